// A board of a million accounts in each store, read as the board screen
// reads it: the top 10, then the player's own rank with two neighbours
// either side. Prints p50, p99 and the worst over 2000 random players, and
// the same for recording a better score.
//
//   boards_store_bench [--store sqlite|postgresql|both] [--accounts N] [--queries N]
//                      [--db postgresql://...] [--sqlite FILE] [--board ID] [--accounts-out FILE]
//
// Without --db it starts a PostgreSQL of its own in a temporary folder;
// without --sqlite the SQLite file is a temporary one. Given, they are kept
// filled, so a server can be started on them (--board a configured board id)
// and read over HTTP around the accounts written to --accounts-out.
#include <pqxx/pqxx>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "Store.h"
#include "Stores.h"
#include "support/Postgres.h"

namespace {
using Clock = std::chrono::steady_clock;

// The double period keeps fractions of a millisecond, so a read of 250 microseconds prints as
// 0.250 rather than 0.
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Takes its own copy of the samples because it sorts them; Measure's vectors keep their order.
void Report(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    // The value at rank q is the sample at index q * n, rounded down and held to the last one.
    // With 2000 samples p50 is index 1000 and p99 index 1980; with the 500 writes they are 250 and
    // 495.
    const auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))]; };
    std::printf("%-40s n=%zu  p50 %.3f ms  p99 %.3f ms  max %.3f ms\n", what, ms.size(), at(0.50), at(0.99), ms.back());
}

// Gives the account id as 32 lowercase hex digits padded with zeros, so 255 ends in "ff" after
// thirty zeros. FillPostgres builds the same text with lpad(to_hex(i), 32, '0'); the two must
// agree, or Measure would ask PostgreSQL for accounts that are not there.
std::string AccountId(std::int64_t i) {
    char buf[33];
    std::snprintf(buf, sizeof buf, "%032llx", static_cast<unsigned long long>(i));
    return buf;
}

// Scores with a long tail over 0..20000: most players near the bottom
// (8 % tied at 0), few high. The same shape the PostgreSQL fill draws.
std::int64_t DrawScore(std::mt19937_64& rng) {
    const double u = std::uniform_real_distribution<double>(0.0, 1.0)(rng);
    // The fourth power pulls scores down: u = 0.5 gives 1250, and every u below about 0.084
    // truncates to 0. The highest result is 19999, which the writes in Measure rely on.
    return static_cast<std::int64_t>(20000.0 * u * u * u * u);
}

// Fills tables that must already exist, so the store has to be opened first. Everything up to the
// commit is one transaction: a failing statement throws, and the uncommitted work is rolled back.
void FillPostgres(const std::string& url, const std::string& board, std::int64_t accounts) {
    pqxx::connection c(url);
    pqxx::work tx(c);
    // Fixes the sequence random() gives on this connection, so the scores repeat from run to run.
    // It has to come before the table below draws them.
    tx.exec("SELECT setseed(0.25)");
    // The draws are stored once in a table, because each further call of random() would give new
    // scores and the entries, submissions and counts would no longer agree.
    tx.exec_params(
        "CREATE TEMP TABLE fill ON COMMIT DROP AS SELECT i, lpad(to_hex(i), 32, '0') AS account,"
        " floor(20000 * power(random(), 4))::bigint AS score FROM generate_series(1, $1::bigint) i",
        accounts);
    tx.exec("INSERT INTO accounts SELECT account, repeat('a', 64), 'PLAYER-' || i, 1700000000, 1 FROM fill");
    tx.exec_params(
        "INSERT INTO submissions(id, account, board, report_id, score, frames, replay, verified_at)"
        " SELECT i, account, $1, 'fill-' || i, score, 10800, '\\x00'::bytea, 1700000000 + i FROM fill",
        board);
    // The ids above were written explicitly, which does not move the sequence. Setting it to the
    // highest id makes the next drawn id a free one.
    tx.exec("SELECT setval('submissions_id_seq', (SELECT max(id) FROM submissions))");
    tx.exec_params("INSERT INTO entries SELECT $1, account, score, i FROM fill", board);
    tx.exec_params("INSERT INTO score_counts SELECT $1, score, count(*) FROM fill GROUP BY score", board);
    // A bucket spans 128 scores: 1250 >> 7 is 9, which covers 1152 to 1279.
    tx.exec_params("INSERT INTO score_buckets SELECT $1, score >> 7, count(*) FROM fill GROUP BY score >> 7", board);
    // Players tied on a score are counted in bands of 1024 submission ids: id 3000 falls in band
    // 2, ids 2048 to 3071.
    tx.exec_params("INSERT INTO tie_counts SELECT $1, score, i >> 10, count(*) FROM fill GROUP BY score, i >> 10", board);
    tx.commit();
    // VACUUM cannot run inside a transaction block, hence the nontransaction after the commit.
    // ANALYZE gives the planner statistics on the new rows.
    pqxx::nontransaction(c).exec("VACUUM ANALYZE");
}

// Reports a failure on stderr and returns false, so callers can chain steps with && and stop at
// the first that fails. The message is SQLite's allocation and is released with sqlite3_free.
bool SqliteExec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
    std::fprintf(stderr, "sqlite: %s\n", err ? err : "failed");
    sqlite3_free(err);
    return false;
}

// Straight into the file the store made, in one transaction; the counts
// are then summed from the entries by SQL, as the store keeps them.
bool FillSqlite(const std::string& path, const std::string& board, std::int64_t accounts) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
    // Without an open transaction SQLite would commit each INSERT on its own, three for every
    // account. From here on ok carries the first failure past all later steps.
    bool ok = SqliteExec(db, "BEGIN");
    // The statements start as null because a failed step skips the remaining prepares, and
    // finalizing a null statement does nothing.
    sqlite3_stmt* acc = nullptr;
    sqlite3_stmt* sub = nullptr;
    sqlite3_stmt* ent = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO accounts VALUES(?1, ?2, ?3, 1700000000, 1)", -1, &acc, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db, "INSERT INTO submissions(id, account, board, report_id, score, frames, replay, verified_at) "
                                "VALUES(?1, ?2, ?3, ?4, ?5, 10800, x'00', 1700000000 + ?1)", -1, &sub, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db, "INSERT INTO entries VALUES(?1, ?2, ?3, ?4)", -1, &ent, nullptr) == SQLITE_OK;
    const std::string hash(64, 'a');
    // A fixed seed repeats the same scores each run. They share the distribution of the PostgreSQL
    // fill but not its individual values.
    std::mt19937_64 rng(25);
    for (std::int64_t i = 1; ok && i <= accounts; ++i) {
        const std::string id = AccountId(i), name = "PLAYER-" + std::to_string(i), report = "fill-" + std::to_string(i);
        const std::int64_t score = DrawScore(rng);
        // SQLITE_STATIC means SQLite keeps the pointer without copying the text. The strings must
        // therefore live until the steps below are done, which the loop body's scope ensures.
        sqlite3_bind_text(acc, 1, id.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(acc, 2, hash.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(acc, 3, name.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int64(sub, 1, i);
        sqlite3_bind_text(sub, 2, id.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(sub, 3, board.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(sub, 4, report.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int64(sub, 5, score);
        sqlite3_bind_text(ent, 1, board.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(ent, 2, id.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int64(ent, 3, score);
        sqlite3_bind_int64(ent, 4, i);
        for (sqlite3_stmt* s : {acc, sub, ent}) {
            // An INSERT that worked returns SQLITE_DONE, not SQLITE_OK. The reset afterwards is
            // needed before the next round can bind new values.
            ok = ok && sqlite3_step(s) == SQLITE_DONE;
            sqlite3_reset(s);
        }
    }
    // Comes before the close, since sqlite3_close refuses while statements are still open.
    for (sqlite3_stmt* s : {acc, sub, ent}) sqlite3_finalize(s);
    const std::string counts = "INSERT INTO score_counts SELECT board, score, count(*) FROM entries WHERE board = '" + board +
                               "' GROUP BY board, score";
    ok = ok && SqliteExec(db, counts.c_str());
    // Only where the store keeps them (a store of an older layout has no such tables).
    sqlite3_stmt* has = nullptr;
    // The presence of tie_counts stands for score_buckets too. If the prepare fails, has stays
    // null and both are skipped.
    sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE name = 'tie_counts'", -1, &has, nullptr);
    const bool banded = has && sqlite3_step(has) == SQLITE_ROW;
    sqlite3_finalize(has);
    if (banded) {
        // Two statements in one string, which sqlite3_exec runs in turn. The shifts must match
        // those in FillPostgres.
        const std::string more =
            "INSERT INTO score_buckets SELECT board, score >> 7, count(*) FROM entries WHERE board = '" + board +
            "' GROUP BY board, score >> 7; INSERT INTO tie_counts SELECT board, score, submission >> 10, count(*) FROM entries"
            " WHERE board = '" + board + "' GROUP BY board, score, submission >> 10";
        ok = ok && SqliteExec(db, more.c_str());
    }
    // After an earlier failure COMMIT is skipped, and closing the connection rolls the transaction
    // back.
    ok = ok && SqliteExec(db, "COMMIT") && SqliteExec(db, "ANALYZE");
    sqlite3_close(db);
    return ok;
}

// Times reads first and writes after them, so the reads see the board as it was filled. The fixed
// seeds ask both stores for the same accounts in the same order.
void Measure(const char* name, boards::Store& store, const std::string& board, std::int64_t accounts, int queries,
             const std::string& accountsOut) {
    std::printf("== %s: %lld on the board\n", name, static_cast<long long>(store.Count(board)));
    std::mt19937_64 rng(11);
    std::uniform_int_distribution<std::int64_t> pick(1, accounts);
    if (!accountsOut.empty()) {
        std::ofstream out(accountsOut);
        // A separate generator, so that asking for the accounts file does not change which players
        // are measured.
        std::mt19937_64 other(12);
        for (int i = 0; i < 1000; ++i) out << AccountId(pick(other)) << "\n";
    }
    // Warm the caches as a running server has them.
    for (int i = 0; i < 200; ++i) store.Around(board, AccountId(pick(rng)), 2);

    std::vector<double> read, rank, write;
    std::int64_t checksum = 0;
    for (int q = 0; q < queries; ++q) {
        const std::string id = AccountId(pick(rng));
        // t0 to t2 is the whole screen and t1 to t2 the player's own part; picking the id stays
        // outside both.
        const auto t0 = Clock::now();
        const auto top = store.Top(board, 10);
        const auto t1 = Clock::now();
        const auto around = store.Around(board, id, 2);
        const auto t2 = Clock::now();
        read.push_back(Ms(t2 - t0));
        rank.push_back(Ms(t2 - t1));
        // With ten top lines and five around the player, 2000 queries add up to 30000. A far lower
        // total means the board was not filled as expected.
        checksum += static_cast<std::int64_t>(top.size() + around.size());
    }
    // Better scores for random players: each moves an entry and its counts.
    for (int q = 0; q < queries / 4; ++q) {
        boards::Verified v;
        v.accountId = AccountId(pick(rng));
        v.board = board;
        v.reportId = "bench-" + std::to_string(q);
        // Above every filled score and rising with q, so a player picked twice still improves the
        // second time.
        v.score = 20001 + q;
        v.frames = 10800;
        v.replay = std::string(12000, 'r');
        v.now = 1800000000;
        // The clock starts after the report and its 12000-byte replay are built, leaving only the
        // store's work in the figure.
        const auto t0 = Clock::now();
        store.RecordVerified(v);
        write.push_back(Ms(Clock::now() - t0));
    }
    Report("top 10 + own rank + 2 neighbours each side", read);
    Report("  of which own rank + neighbours", rank);
    Report("record a better score (12 KB replay)", write);
    std::printf("(%lld lines read)\n", static_cast<long long>(checksum));
}

}  // namespace

int main(int argc, char** argv) {
    std::int64_t accounts = 1000000;
    int queries = 2000;
    std::string which = "both", url, sqlitePath, board = "bench", accountsOut;
    // Options are read in pairs; an unknown one is skipped with its value, and a last argument
    // without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        // Text that is no number reads as 0 and becomes 1, which keeps the range 1 to accounts
        // valid when players are picked.
        if (opt == "--accounts") accounts = std::max(1LL, std::atoll(argv[i + 1]));
        else if (opt == "--queries") queries = std::max(1, std::atoi(argv[i + 1]));
        else if (opt == "--db") url = argv[i + 1];
        else if (opt == "--sqlite") sqlitePath = argv[i + 1];
        else if (opt == "--store") which = argv[i + 1];
        else if (opt == "--board") board = argv[i + 1];
        else if (opt == "--accounts-out") accountsOut = argv[i + 1];
    }
    std::string why;
    if (which == "both" || which == "sqlite") {
        // Noted before the path is filled in, because it decides whether the file is deleted at
        // the end.
        const bool temporary = sqlitePath.empty();
        if (temporary) sqlitePath = (std::filesystem::temp_directory_path() / ("boards-bench-" + std::to_string(getpid()) + ".sqlite")).string();
        auto store = boards::OpenSqliteStore(sqlitePath, why);
        if (!store) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return 1;
        }
        const auto fillStart = Clock::now();
        if (!FillSqlite(sqlitePath, board, accounts)) return 1;
        std::printf("filled %lld accounts into SQLite in %.1f s\n", static_cast<long long>(accounts), Ms(Clock::now() - fillStart) / 1000);
        Measure("SQLite", *store, board, accounts, queries, accountsOut);
        // Lets go of the store before its files are removed.
        store.reset();
        if (temporary)
            for (const char* tail : {"", "-wal", "-shm"}) std::filesystem::remove(sqlitePath + tail);
    }
    if (which == "both" || which == "postgresql") {
        // Declared before the store, so it is destroyed after it and the server outlasts the
        // store's use of it.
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
        const auto fillStart = Clock::now();
        FillPostgres(url, board, accounts);
        std::printf("filled %lld accounts into PostgreSQL in %.1f s\n", static_cast<long long>(accounts), Ms(Clock::now() - fillStart) / 1000);
        Measure("PostgreSQL", *store, board, accounts, queries, accountsOut);
    }
    return 0;
}
