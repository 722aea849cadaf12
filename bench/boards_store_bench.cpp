// A board of a million accounts in a real PostgreSQL, read as the board
// screen reads it: the top 10, then the player's own rank with two
// neighbours either side. Prints p50, p99 and the worst over 2000 random
// players, and the same for recording a better score.
//
//   boards_store_bench [--accounts N] [--queries N] [--db postgresql://...]
//
// Without --db it starts a PostgreSQL of its own in a temporary folder.
#include <pqxx/pqxx>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Store.h"
#include "Stores.h"
#include "support/Postgres.h"

namespace {
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Report(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))]; };
    std::printf("%-40s n=%zu  p50 %.3f ms  p99 %.3f ms  max %.3f ms\n", what, ms.size(), at(0.50), at(0.99), ms.back());
}

std::string AccountId(std::int64_t i) {
    char buf[33];
    std::snprintf(buf, sizeof buf, "%032llx", static_cast<unsigned long long>(i));
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    std::int64_t accounts = 1000000;
    int queries = 2000;
    std::string url;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        if (opt == "--accounts") accounts = std::max(1LL, std::atoll(argv[i + 1]));
        else if (opt == "--queries") queries = std::max(1, std::atoi(argv[i + 1]));
        else if (opt == "--db") url = argv[i + 1];
    }
    std::string why;
    std::unique_ptr<test_pg::Postgres> pg;
    if (url.empty()) {
        pg = test_pg::Postgres::Start(why);
        if (!pg) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return 1;
        }
        url = pg->Url();
    }
    auto store = boards::OpenPgStore(url, why);
    if (!store) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }

    // One transaction, generated in the database. Scores have a long tail
    // over 0..20000: most players near the bottom (8 % tied at 0), few high.
    const std::string board = "bench";
    auto fillStart = Clock::now();
    {
        pqxx::connection c(url);
        pqxx::work tx(c);
        tx.exec("SELECT setseed(0.25)");
        tx.exec_params(
            "CREATE TEMP TABLE fill ON COMMIT DROP AS SELECT i, lpad(to_hex(i), 32, '0') AS account,"
            " floor(20000 * power(random(), 4))::bigint AS score FROM generate_series(1, $1::bigint) i",
            accounts);
        tx.exec("INSERT INTO accounts SELECT account, repeat('a', 64), 'PLAYER-' || i, 1700000000, 1 FROM fill");
        tx.exec_params(
            "INSERT INTO submissions(id, account, board, report_id, score, frames, replay, verified_at)"
            " SELECT i, account, $1, 'fill-' || i, score, 10800, '\\x00'::bytea, 1700000000 + i FROM fill",
            board);
        tx.exec("SELECT setval('submissions_id_seq', (SELECT max(id) FROM submissions))");
        tx.exec_params("INSERT INTO entries SELECT $1, account, score, i FROM fill", board);
        tx.exec_params("INSERT INTO score_counts SELECT $1, score, count(*) FROM fill GROUP BY score", board);
        tx.exec_params("INSERT INTO score_buckets SELECT $1, score >> 7, count(*) FROM fill GROUP BY score >> 7", board);
        tx.exec_params("INSERT INTO tie_counts SELECT $1, score, i >> 10, count(*) FROM fill GROUP BY score, i >> 10",
                       board);
        tx.commit();
        pqxx::nontransaction(c).exec("VACUUM ANALYZE");
    }
    std::printf("filled %lld accounts in %.1f s; %lld on the board\n", static_cast<long long>(accounts),
                Ms(Clock::now() - fillStart) / 1000, static_cast<long long>(store->Count(board)));

    std::mt19937_64 rng(11);
    std::uniform_int_distribution<std::int64_t> pick(1, accounts);
    // Warm the caches as a running server has them.
    for (int i = 0; i < 200; ++i) store->Around(board, AccountId(pick(rng)), 2);

    std::vector<double> read, rank, write;
    std::int64_t checksum = 0;
    for (int q = 0; q < queries; ++q) {
        const std::string id = AccountId(pick(rng));
        const auto t0 = Clock::now();
        const auto top = store->Top(board, 10);
        const auto t1 = Clock::now();
        const auto around = store->Around(board, id, 2);
        const auto t2 = Clock::now();
        read.push_back(Ms(t2 - t0));
        rank.push_back(Ms(t2 - t1));
        checksum += static_cast<std::int64_t>(top.size() + around.size());
    }
    // Better scores for random players: each moves an entry and its counts.
    for (int q = 0; q < queries / 4; ++q) {
        const std::int64_t who = pick(rng);
        boards::Verified v;
        v.accountId = AccountId(who);
        v.board = board;
        v.reportId = "bench-" + std::to_string(q);
        v.score = 20001 + q;
        v.frames = 10800;
        v.replay = std::string(12000, 'r');
        v.now = 1800000000;
        const auto t0 = Clock::now();
        store->RecordVerified(v);
        write.push_back(Ms(Clock::now() - t0));
    }
    Report("top 10 + own rank + 2 neighbours each side", read);
    Report("  of which own rank + neighbours", rank);
    Report("record a better score (12 KB replay)", write);
    std::printf("(%lld lines read)\n", static_cast<long long>(checksum));
    return 0;
}
