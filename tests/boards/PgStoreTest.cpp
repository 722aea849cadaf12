// The PostgreSQL store's own cases: its address kept out of messages, and a
// database killed under load.
#include <gtest/gtest.h>

#include <pqxx/pqxx>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PgCounts.h"
#include "PgStore.h"
#include "Store.h"
#include "Stores.h"
#include "support/Postgres.h"

namespace {
using boards::Verified;

TEST(PgStoreTest, APasswordNeverShowsInAMessage) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"postgresql://boards:s3cret@db.example:5432/boards", "postgresql://boards:***@db.example:5432/boards"},
        {"postgresql://boards:s3cret@db.example", "postgresql://boards:***@db.example"},
        {"postgres://u:s3cret@h?sslmode=require", "postgres://u:***@h?sslmode=require"},
        {"postgresql:///boards?host=/run/pg&password=s3cret&user=u", "postgresql:///boards?host=/run/pg&password=***&user=u"},
        {"host=db user=u password=s3cret dbname=boards", "host=db user=u password=*** dbname=boards"},
        {"postgresql://boards@db.example/boards", "postgresql://boards@db.example/boards"},
    };
    for (const auto& [url, want] : cases) EXPECT_EQ(boards::RedactedDbUrl(url), want) << url;

    // Nothing listens there: the reason tells so, without the password.
    for (const std::string url : {"postgresql://boards:s3cret@127.0.0.1:1/boards?connect_timeout=5",
                                  "postgresql:///x?host=/nonexistent&password=s3cret", "postgresql://u:s3cret@[::1",
                                  "postgresql://u:s3cret@h:99999999999/x"}) {
        std::string why;
        EXPECT_FALSE(boards::OpenPgStore(url, why));
        EXPECT_FALSE(why.empty()) << url;
        EXPECT_EQ(why.find("s3cret"), std::string::npos) << why;
    }
}

// SIGKILL to the database while several threads record: every submission a
// call answered is there whole after the restart, a report sent again after
// the crash is stored once, and the ranks' counts still agree.
TEST(PgStoreTest, AKilledDatabaseLosesNoAnsweredSubmissionAndHalfWritesNone) {
    std::string why;
    auto pg = test_pg::Postgres::Start(why);
    ASSERT_TRUE(pg) << why;
    auto store = boards::OpenPgStore(pg->Url(), why);
    ASSERT_TRUE(store) << why;
    const int accounts = 20, threads = 6, each = 60;
    for (int i = 0; i < accounts; ++i) {
        boards::Account a;
        a.id = std::string(30, '0') + std::to_string(10 + i);
        a.tokenHash = std::string(64, 'f');
        a.name = "P" + std::to_string(i);
        ASSERT_TRUE(store->CreateAccount(a));
    }

    struct Answer {
        Verified v;
        boards::RecordResult r;
    };
    std::mutex mu;
    std::vector<Answer> answers;
    std::atomic<int> answered{0}, failed{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            for (int i = 0; i < each; ++i) {
                Verified v;
                v.accountId = std::string(30, '0') + std::to_string(10 + (t * 7 + i) % accounts);
                v.board = i % 2 ? "tap" : "hard";
                v.reportId = "t" + std::to_string(t) + "-" + std::to_string(i);
                v.score = (t * 131 + i * 37) % 400;
                v.frames = 1000;
                v.replay = std::string(4000 + i, static_cast<char>(t)) + v.reportId;
                v.now = 1700000000 + i;
                // The game sends a report again until it is answered; give up only
                // when the database stays away far longer than a restart takes.
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
                while (std::chrono::steady_clock::now() < deadline) {
                    try {
                        const auto r = store->RecordVerified(v);
                        std::lock_guard<std::mutex> lock(mu);
                        answers.push_back({v, r});
                        ++answered;
                        break;
                    } catch (const std::exception&) {
                        ++failed;
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    }
                }
            }
        });
    }
    // Kill it once the load is well under way, and bring it back once a
    // call has failed for the kill.
    while (answered < threads * each / 3) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    pg->Kill();
    while (failed == 0 && answered < threads * each) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(pg->Restart(why)) << why;
    for (auto& th : pool) th.join();
    ASSERT_EQ(answers.size(), static_cast<std::size_t>(threads * each)) << "every report answered after the restart";
    EXPECT_GT(failed.load(), 0) << "the kill came during the load";

    // A fresh opening, as a restarted server makes.
    auto after = boards::OpenPgStore(pg->Url(), why);
    ASSERT_TRUE(after) << why;
    std::map<std::pair<std::string, std::string>, std::int64_t> best;
    for (const auto& a : answers) {
        const auto sub = after->Submission(a.r.submissionId);
        ASSERT_TRUE(sub) << a.v.reportId;
        EXPECT_EQ(sub->score, a.v.score);
        EXPECT_EQ(sub->board, a.v.board);
        EXPECT_EQ(sub->accountId, a.v.accountId);
        EXPECT_EQ(after->Replay(a.r.submissionId), a.v.replay) << a.v.reportId;
        auto& b = best[{a.v.board, a.v.accountId}];
        b = std::max(b, a.v.score);
    }
    for (const auto& [key, score] : best) EXPECT_EQ(after->EntryOf(key.first, key.second)->score, score);

    pqxx::connection c(pg->Url());
    pqxx::read_transaction tx(c);
    EXPECT_EQ(tx.exec1("SELECT count(*) FROM submissions")[0].as<long>(), threads * each) << "none stored twice";
    tx.commit();
    boards_test::ExpectPgCountsAgree(pg->Url());
}

}  // namespace
