// The SQLite store's ranks and neighbours, which its index seeks and
// per-score counts must get right without reading the whole board.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "BoardsServer.h"
#include "Stores.h"

namespace {
namespace fs = std::filesystem;

class SqliteStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = boards_test::TempFolder("store");
        std::string why;
        store_ = boards::OpenSqliteStore((dir_ / "b.sqlite").string(), why);
        ASSERT_TRUE(store_) << why;
    }
    void TearDown() override {
        store_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Account(int i) {
        boards::Account a;
        a.id = std::string(30, '0') + std::to_string(10 + i);
        a.tokenHash = std::string(64, 'a');
        a.name = "P" + std::to_string(i);
        EXPECT_TRUE(store_->CreateAccount(a) || store_->FindAccount(a.id));
        return a.id;
    }
    boards::RecordResult Record(const std::string& account, std::int64_t score, const std::string& report, std::int64_t level = 0) {
        boards::Verified v;
        v.accountId = account;
        v.board = "tap";
        v.reportId = report;
        v.score = score;
        v.replay = "replay of " + report;
        v.levelReached = level;
        v.now = 1000;
        return store_->RecordVerified(v);
    }
    std::string Names(const std::vector<boards::Entry>& es) {
        std::string out;
        for (const auto& e : es) out += e.name + "#" + std::to_string(e.rank) + " ";
        return out;
    }
    fs::path dir_;
    std::unique_ptr<boards::Store> store_;
};

TEST_F(SqliteStoreTest, RanksAndNeighboursFollowScoreThenTheEarlierSubmission) {
    // P0 50; P1, P2, P3 40 in that order; P4 30; P5 20 rising to 40 after them all.
    const int scores[] = {50, 40, 40, 40, 30, 20};
    for (int i = 0; i < 6; ++i) Record(Account(i), scores[i], "r" + std::to_string(i) + "-000000");
    const boards::RecordResult up = Record(Account(5), 40, "r5-improved");
    EXPECT_TRUE(up.newBest);
    EXPECT_EQ(up.best, 40);
    EXPECT_EQ(store_->Count("tap"), 6);
    EXPECT_EQ(Names(store_->Top("tap", 10)), "P0#1 P1#2 P2#3 P3#4 P5#5 P4#6 ");
    EXPECT_EQ(Names(store_->Top("tap", 2)), "P0#1 P1#2 ");
    struct Case {
        int who, n;
        const char* around;
    } cases[] = {
        {2, 1, "P1#2 P2#3 P3#4 "},
        {2, 2, "P0#1 P1#2 P2#3 P3#4 P5#5 "},
        {0, 2, "P0#1 P1#2 P2#3 "},
        {4, 2, "P3#4 P5#5 P4#6 "},
        {5, 0, "P5#5 "},
        {3, 10, "P0#1 P1#2 P2#3 P3#4 P5#5 P4#6 "},
    };
    for (const Case& c : cases) {
        const std::string id = Account(c.who);
        EXPECT_EQ(Names(store_->Around("tap", id, c.n)), c.around) << "P" << c.who << " n " << c.n;
        const auto own = store_->EntryOf("tap", id);
        ASSERT_TRUE(own);
        EXPECT_EQ(own->name, "P" + std::to_string(c.who));
    }
    EXPECT_FALSE(store_->EntryOf("tap", Account(9)));
    EXPECT_TRUE(store_->Around("tap", Account(9), 2).empty());
    EXPECT_EQ(store_->Count("easy"), 0);
}

TEST_F(SqliteStoreTest, AWorseScoreOrARepeatedReportLeavesTheEntryAndTheLevelOnlyRises) {
    const std::string a = Account(1);
    const boards::RecordResult first = Record(a, 30, "report-one", 5);
    const boards::RecordResult worse = Record(a, 10, "report-two", 3);
    EXPECT_FALSE(worse.newBest);
    EXPECT_EQ(worse.best, 30);
    const boards::RecordResult again = Record(a, 99, "report-one", 9);
    EXPECT_TRUE(again.duplicate);
    EXPECT_EQ(again.submissionId, first.submissionId);
    EXPECT_EQ(again.best, 30);
    EXPECT_EQ(store_->EntryOf("tap", a)->score, 30);
    EXPECT_EQ(store_->FindAccount(a)->levelReached, 5);
    EXPECT_EQ(store_->Count("tap"), 1);
    EXPECT_EQ(*store_->Replay(worse.submissionId), "replay of report-two");
    EXPECT_FALSE(store_->Replay(worse.submissionId + 100));
    // A tie is no better: the entry keeps the earlier submission.
    const boards::RecordResult tie = Record(a, 30, "report-three");
    EXPECT_FALSE(tie.newBest);
    EXPECT_EQ(store_->EntryOf("tap", a)->submissionId, first.submissionId);
}

// A file written before the banded rank counts existed keeps its board:
// opened again, its ranks come out as before and later writes keep counting.
TEST_F(SqliteStoreTest, AFileOfTheEarlierLayoutKeepsItsRanksOnceOpened) {
    // P0..P3 tie at 40 with over a band of submissions between P1 and P2.
    Record(Account(0), 40, "r0-000000");
    Record(Account(1), 40, "r1-000000");
    for (int i = 0; i < 1100; ++i) Record(Account(9), 5 + i, "filler-" + std::to_string(i));
    Record(Account(2), 40, "r2-000000");
    Record(Account(3), 50, "r3-000000");
    store_.reset();
    const std::string file = (dir_ / "b.sqlite").string();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE score_buckets; DROP TABLE tie_counts", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    std::string why;
    store_ = boards::OpenSqliteStore(file, why);
    ASSERT_TRUE(store_) << why;
    EXPECT_EQ(store_->Count("tap"), 5);
    EXPECT_EQ(Names(store_->Top("tap", 10)), "P9#1 P3#2 P0#3 P1#4 P2#5 ");
    EXPECT_EQ(store_->EntryOf("tap", Account(2))->rank, 5);
    Record(Account(0), 60, "r0-improved");
    EXPECT_EQ(Names(store_->Around("tap", Account(2), 1)), "P1#4 P2#5 ");
    EXPECT_EQ(store_->EntryOf("tap", Account(1))->rank, 4);
    EXPECT_EQ(store_->Count("tap"), 5);
}

}  // namespace
