// What every board store must do, run against each store on a real database.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "Store.h"
#include "Stores.h"
#include "support/Postgres.h"

namespace {
namespace fs = std::filesystem;
using boards::Account;
using boards::Entry;
using boards::Store;
using boards::Verified;

std::string AccountId(int i) {
    char buf[33];
    std::snprintf(buf, sizeof buf, "%032x", i);
    return buf;
}

Account MakeAccount(int i) {
    Account a;
    a.id = AccountId(i);
    a.tokenHash = std::string(64, 'a' + i % 6);
    a.name = "PLAYER-" + std::to_string(i);
    a.createdAt = 1700000000 + i;
    return a;
}

Verified Report(int account, const std::string& board, const std::string& reportId, std::int64_t score) {
    Verified v;
    v.accountId = AccountId(account);
    v.board = board;
    v.reportId = reportId;
    v.score = score;
    v.frames = 600 + score;
    v.replay = "replay of " + reportId;
    v.now = 1700001000;
    return v;
}

// The stores under test; the SQLite one joins when it is built in.
std::vector<std::string> Kinds() {
    std::vector<std::string> kinds{"postgresql"};
#ifdef MM_BOARDS_SQLITE
    kinds.push_back("sqlite");
#endif
    return kinds;
}

class StoreTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        std::string why;
        if (GetParam() == "postgresql") {
            pg_ = test_pg::Postgres::Start(why);
            ASSERT_TRUE(pg_) << why;
        } else {
            dir_ = fs::temp_directory_path() / ("mm-store-" + std::to_string(::getpid()));
            fs::create_directories(dir_);
        }
        store_ = Open();
        ASSERT_TRUE(store_);
    }
    void TearDown() override {
        store_.reset();
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // Another opening of the same database: a second server, or a restart.
    std::unique_ptr<Store> Open() {
        std::string why;
        std::unique_ptr<Store> s;
        if (pg_) s = boards::OpenPgStore(pg_->Url(), why);
#ifdef MM_BOARDS_SQLITE
        else s = boards::OpenSqliteStore((dir_ / "boards.db").string(), why);
#endif
        EXPECT_TRUE(s) << why;
        return s;
    }

    void Accounts(int n) {
        for (int i = 1; i <= n; ++i) ASSERT_TRUE(store_->CreateAccount(MakeAccount(i)));
    }

    std::unique_ptr<test_pg::Postgres> pg_;
    fs::path dir_;
    std::unique_ptr<Store> store_;
};

// The ranks a board must show: score high to low, ties by the earlier submission.
struct Model {
    struct Line {
        std::int64_t score, submission;
        int account;
    };
    std::vector<Line> lines;
    void Sort() {
        std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
            return std::tie(b.score, a.submission) < std::tie(a.score, b.submission);
        });
    }
};

TEST_P(StoreTest, AccountsAreCreatedFoundRenamedAndNeverTakenTwice) {
    Account a = MakeAccount(1);
    a.levelReached = 4;
    ASSERT_TRUE(store_->CreateAccount(a));
    Account clash = MakeAccount(2);
    clash.id = a.id;
    EXPECT_FALSE(store_->CreateAccount(clash)) << "an id is one account's";

    auto found = store_->FindAccount(a.id);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->tokenHash, a.tokenHash) << "the first account stays as it was";
    EXPECT_EQ(found->name, a.name);
    EXPECT_EQ(found->createdAt, a.createdAt);
    EXPECT_EQ(found->levelReached, 4);
    EXPECT_FALSE(store_->FindAccount(AccountId(99)));

    // Names are data, never SQL.
    const std::string name = "Ro'bert\"); DROP TABLE accounts;--";
    EXPECT_TRUE(store_->SetName(a.id, name));
    EXPECT_EQ(store_->FindAccount(a.id)->name, name);
    EXPECT_FALSE(store_->SetName(AccountId(99), "NOBODY"));
}

TEST_P(StoreTest, ABestIsKeptATieKeepsTheEarlierAndAReportIsStoredOnce) {
    Accounts(2);
    const auto first = store_->RecordVerified(Report(1, "tap", "r1-aaaaa", 100));
    EXPECT_TRUE(first.newBest);
    EXPECT_FALSE(first.duplicate);
    EXPECT_EQ(first.best, 100);

    const auto lower = store_->RecordVerified(Report(1, "tap", "r2-aaaaa", 50));
    EXPECT_FALSE(lower.newBest);
    EXPECT_EQ(lower.best, 100);
    EXPECT_NE(lower.submissionId, first.submissionId) << "a lower score is still stored with its replay";
    EXPECT_EQ(store_->Replay(lower.submissionId), "replay of r2-aaaaa");

    const auto tie = store_->RecordVerified(Report(1, "tap", "r3-aaaaa", 100));
    EXPECT_FALSE(tie.newBest);
    EXPECT_EQ(store_->EntryOf("tap", AccountId(1))->submissionId, first.submissionId) << "a tie keeps the earlier";

    const auto better = store_->RecordVerified(Report(1, "tap", "r4-aaaaa", 150));
    EXPECT_TRUE(better.newBest);
    EXPECT_EQ(better.best, 150);

    // The same report id again, even with another score or board, writes nothing.
    for (const char* board : {"tap", "easy"}) {
        Verified again = Report(1, board, "r2-aaaaa", 999);
        again.replay = "forged";
        again.levelReached = 50;
        const auto dup = store_->RecordVerified(again);
        EXPECT_TRUE(dup.duplicate) << board;
        EXPECT_FALSE(dup.newBest) << board;
        EXPECT_EQ(dup.submissionId, lower.submissionId) << board;
        EXPECT_EQ(dup.best, 150) << board;
    }
    EXPECT_EQ(store_->Replay(lower.submissionId), "replay of r2-aaaaa");
    EXPECT_EQ(store_->EntryOf("tap", AccountId(1))->score, 150);
    EXPECT_FALSE(store_->EntryOf("easy", AccountId(1)));
    EXPECT_EQ(store_->FindAccount(AccountId(1))->levelReached, 1);

    // Another account may use the same report id.
    EXPECT_FALSE(store_->RecordVerified(Report(2, "tap", "r2-aaaaa", 10)).duplicate);
    EXPECT_EQ(store_->Count("tap"), 2);
    EXPECT_EQ(store_->Count("easy"), 0);
}

TEST_P(StoreTest, TheTopIsByScoreThenByTheEarlierVerifiedSubmission) {
    Accounts(5);
    // Account 4 reaches 50 last, by an improvement: it ranks after the 50s already there.
    store_->RecordVerified(Report(4, "hard", "a4-first", 20));
    store_->RecordVerified(Report(3, "hard", "a3-first", 50));
    store_->RecordVerified(Report(1, "hard", "a1-first", 30));
    store_->RecordVerified(Report(2, "hard", "a2-first", 50));
    store_->RecordVerified(Report(5, "hard", "a5-first", 10));
    store_->RecordVerified(Report(4, "hard", "a4-later", 50));
    store_->RecordVerified(Report(5, "easy", "a5-other", 999));  // another board

    const auto top = store_->Top("hard", 10);
    ASSERT_EQ(top.size(), 5u);
    const std::vector<std::pair<int, std::int64_t>> want{{3, 50}, {2, 50}, {4, 50}, {1, 30}, {5, 10}};
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(top[i].rank, static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(top[i].accountId, AccountId(want[i].first)) << "line " << i + 1;
        EXPECT_EQ(top[i].score, want[i].second) << "line " << i + 1;
        EXPECT_EQ(top[i].name, "PLAYER-" + std::to_string(want[i].first));
        EXPECT_EQ(store_->EntryOf("hard", top[i].accountId)->rank, top[i].rank);
    }
    EXPECT_EQ(top[2].verifiedAt, 1700001000);
    EXPECT_EQ(store_->Replay(top[2].submissionId), "replay of a4-later");
    EXPECT_EQ(store_->Top("hard", 2).size(), 2u);
    EXPECT_TRUE(store_->Top("hard", 0).empty());
    EXPECT_TRUE(store_->Top("nosuchboard", 10).empty());
}

// Ranks and neighbours of every account on a board with many ties, scores
// far apart and close together, and accounts that improved.
TEST_P(StoreTest, RanksAndNeighboursMatchTheOrderOfTheWholeBoard) {
    const int n = 60;
    Accounts(n);
    std::mt19937 rng(7);
    const std::vector<std::int64_t> scores{0, 1, 5, 5, 127, 128, 129, 255, 256, 1000, 20000, 70000};
    Model model;
    std::map<int, std::size_t> lineOf;
    for (int round = 0; round < 3; ++round) {
        if (round > 0) {
            // Many submissions that change no rank, so later ties stand far
            // from earlier ones in submission order.
            for (int i = 0; i < 1100; ++i) store_->RecordVerified(Report(n, "tap", "filler-" + std::to_string(round) + "-" + std::to_string(i), i));
        }
        for (int a = 1; a <= n; ++a) {
            if (round > 0 && rng() % 3 != 0) continue;
            const std::int64_t score = scores[rng() % scores.size()];
            const auto r = store_->RecordVerified(
                Report(a, "levels", "a" + std::to_string(a) + "-r" + std::to_string(round), score));
            if (!lineOf.count(a)) {
                lineOf[a] = model.lines.size();
                model.lines.push_back({score, r.submissionId, a});
            } else if (score > model.lines[lineOf[a]].score) {
                model.lines[lineOf[a]] = {score, r.submissionId, a};
            }
        }
    }
    model.Sort();
    ASSERT_EQ(store_->Count("levels"), n);
    const auto top = store_->Top("levels", 100);
    ASSERT_EQ(top.size(), static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const auto& line = model.lines[i];
        EXPECT_EQ(top[i].accountId, AccountId(line.account)) << "rank " << i + 1;
        const auto own = store_->EntryOf("levels", AccountId(line.account));
        ASSERT_TRUE(own);
        EXPECT_EQ(own->rank, i + 1) << "score " << line.score;
        EXPECT_EQ(own->score, line.score);
        EXPECT_EQ(own->submissionId, line.submission);

        for (int k : {0, 1, 3}) {
            const auto around = store_->Around("levels", AccountId(line.account), k);
            const int from = std::max(0, i - k), to = std::min(n - 1, i + k);
            ASSERT_EQ(around.size(), static_cast<std::size_t>(to - from + 1)) << "rank " << i + 1 << " k " << k;
            for (int j = from; j <= to; ++j) {
                EXPECT_EQ(around[j - from].rank, j + 1);
                EXPECT_EQ(around[j - from].accountId, AccountId(model.lines[j].account)) << "rank " << j + 1;
            }
        }
    }
    EXPECT_FALSE(store_->EntryOf("levels", AccountId(n + 1)));
    EXPECT_TRUE(store_->Around("levels", AccountId(n + 1), 2).empty());
    EXPECT_TRUE(store_->Around("tap", AccountId(1), 2).empty());
}

TEST_P(StoreTest, AReplayIsKeptByteForByte) {
    Accounts(1);
    Verified v = Report(1, "easy", "bytes-01", 42);
    v.replay.clear();
    for (int i = 0; i < 3 * 256; ++i) v.replay.push_back(static_cast<char>(i % 256));
    const auto r = store_->RecordVerified(v);
    EXPECT_EQ(store_->Replay(r.submissionId), v.replay);
    const auto sub = store_->Submission(r.submissionId);
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->board, "easy");
    EXPECT_EQ(sub->score, 42);
    EXPECT_EQ(sub->accountId, AccountId(1));
    EXPECT_EQ(sub->submissionId, r.submissionId);
    EXPECT_FALSE(store_->Replay(r.submissionId + 1000));
    EXPECT_FALSE(store_->Submission(r.submissionId + 1000));
}

TEST_P(StoreTest, TheLevelReachedOnlyRises) {
    Accounts(1);
    const std::vector<std::pair<std::int64_t, std::int64_t>> steps{{5, 5}, {3, 5}, {0, 5}, {9, 9}};
    int i = 0;
    for (const auto& [reached, want] : steps) {
        Verified v = Report(1, "levels", "level-" + std::to_string(i++), reached);
        v.levelReached = reached;
        store_->RecordVerified(v);
        EXPECT_EQ(store_->FindAccount(AccountId(1))->levelReached, want) << "after " << reached;
    }
}

TEST_P(StoreTest, TheSchemaIsMadeOnceAndKeptOnReopening) {
    Accounts(1);
    store_->RecordVerified(Report(1, "tap", "kept-001", 77));
    store_ = Open();
    ASSERT_TRUE(store_);
    EXPECT_EQ(store_->EntryOf("tap", AccountId(1))->score, 77);
    EXPECT_EQ(store_->Count("tap"), 1);
}

// Two servers on one database, several threads each, writing the same
// accounts on one board: every account's best survives, and the counts
// behind the ranks agree with the entries.
TEST_P(StoreTest, WritersAtOnceLoseNoBestAndKeepTheRanksRight) {
    const int accounts = 4, threads = 8, each = 25;
    Accounts(accounts);
    auto second = Open();
    ASSERT_TRUE(second);
    std::mutex mu;
    std::map<int, std::vector<std::pair<std::int64_t, std::int64_t>>> posted;  // account -> (score, submission)
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            Store& s = t % 2 ? *second : *store_;
            std::mt19937 rng(t);
            for (int i = 0; i < each; ++i) {
                const int a = 1 + static_cast<int>(rng() % accounts);
                const std::int64_t score = static_cast<std::int64_t>(rng() % 300);
                const auto r = s.RecordVerified(Report(a, "tap", "t" + std::to_string(t) + "-" + std::to_string(i), score));
                std::lock_guard<std::mutex> lock(mu);
                posted[a].push_back({score, r.submissionId});
            }
        });
    }
    for (auto& th : pool) th.join();

    Model model;
    for (const auto& [a, list] : posted) {
        // The best, and among equal bests the earliest.
        auto best = *std::min_element(list.begin(), list.end(), [](auto x, auto y) {
            return std::make_pair(-x.first, x.second) < std::make_pair(-y.first, y.second);
        });
        model.lines.push_back({best.first, best.second, a});
    }
    model.Sort();
    EXPECT_EQ(store_->Count("tap"), static_cast<std::int64_t>(model.lines.size()));
    for (std::size_t i = 0; i < model.lines.size(); ++i) {
        const auto own = store_->EntryOf("tap", AccountId(model.lines[i].account));
        ASSERT_TRUE(own);
        EXPECT_EQ(own->score, model.lines[i].score);
        EXPECT_EQ(own->submissionId, model.lines[i].submission);
        EXPECT_EQ(own->rank, static_cast<std::int64_t>(i + 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::ValuesIn(Kinds()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
