// The store in one SQLite file, written ahead (WAL) and synced at every
// commit: an answered score survives a kill or a power cut.
//
// Ranks come from counts kept in the same transaction as the entries:
// score_counts (entries per score), score_buckets (the same over bands of
// 128 scores) and tie_counts (the entries of one score by bands of 1024
// submission ids). A rank is a sum over a few hundred small rows and a count
// inside one band of ties: on a board of a million where 8 % share the
// lowest score, counting the ties ahead straight from the entries took 13 ms
// at p99.
#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "Bands.h"
#include "Stores.h"

namespace boards {

namespace {

// At most this many store calls run at once; a further one waits in Conn until a connection comes
// back.
constexpr int kConnections = 8;
// How long SQLite keeps retrying on a locked file before the call fails, which then surfaces as
// Failed.
constexpr int kBusyMs = 10000;

// Runs at each open, so each statement must tolerate what already exists. AUTOINCREMENT keeps
// submission ids growing without reuse, which lets a lower id stand for an earlier submission in
// ties. entries holds one row per board and account, pointing at the submission that set its best
// score; the three count tables are derived from it. The entries_by_rank index has the sort order
// used by Top and Around.
const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts(
  id TEXT PRIMARY KEY,
  token_hash TEXT NOT NULL,
  name TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  level_reached INTEGER NOT NULL DEFAULT 1);
CREATE TABLE IF NOT EXISTS submissions(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account TEXT NOT NULL REFERENCES accounts(id),
  board TEXT NOT NULL,
  report_id TEXT NOT NULL,
  score INTEGER NOT NULL,
  frames INTEGER NOT NULL,
  replay BLOB NOT NULL,
  verified_at INTEGER NOT NULL,
  UNIQUE(account, report_id));
CREATE TABLE IF NOT EXISTS entries(
  board TEXT NOT NULL,
  account TEXT NOT NULL,
  score INTEGER NOT NULL,
  submission INTEGER NOT NULL,
  PRIMARY KEY(board, account));
CREATE INDEX IF NOT EXISTS entries_by_rank ON entries(board, score DESC, submission ASC);
CREATE TABLE IF NOT EXISTS score_counts(
  board TEXT NOT NULL,
  score INTEGER NOT NULL,
  n INTEGER NOT NULL,
  PRIMARY KEY(board, score));
CREATE TABLE IF NOT EXISTS score_buckets(
  board TEXT NOT NULL,
  bucket INTEGER NOT NULL,
  n INTEGER NOT NULL,
  PRIMARY KEY(board, bucket));
CREATE TABLE IF NOT EXISTS tie_counts(
  board TEXT NOT NULL,
  score INTEGER NOT NULL,
  band INTEGER NOT NULL,
  n INTEGER NOT NULL,
  PRIMARY KEY(board, score, band));
)sql";

// A file made before the banded counts gets them summed from its entries,
// in the same transaction that makes their tables.
const char* const kBandedCounts = R"sql(
INSERT INTO score_buckets SELECT board, score >> 7, COUNT(*) FROM entries GROUP BY board, score >> 7;
INSERT INTO tie_counts SELECT board, score, submission >> 10, COUNT(*) FROM entries GROUP BY board, score, submission >> 10;
)sql";

// Carries SQLite's message. Open turns it into a return value; the other store methods let it pass
// to their caller.
struct Failed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One prepared statement, reset when it goes out of scope.
class Stmt {
public:
    Stmt(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) throw Failed(sqlite3_errmsg(db));
    }
    // Finalizing also ends a read that stopped before its last row, so methods may return after
    // one Step.
    ~Stmt() { sqlite3_finalize(s_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    // Parameters count from 1, columns from 0. SQLITE_TRANSIENT makes SQLite copy the bytes, so a
    // temporary string may be passed, as HasTable does.
    Stmt& Bind(int i, const std::string& v) {
        Check(sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Stmt& Blob(int i, const std::string& v) {
        Check(sqlite3_bind_blob64(s_, i, v.data(), v.size(), SQLITE_TRANSIENT));
        return *this;
    }
    Stmt& Bind(int i, std::int64_t v) {
        Check(sqlite3_bind_int64(s_, i, v));
        return *this;
    }
    // True while there is a row.
    bool Step() {
        const int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw Failed(sqlite3_errmsg(db_));
    }
    // For statements that fail on a taken key instead of throwing.
    int StepCode() { return sqlite3_step(s_); }
    // A NULL column reads as 0.
    std::int64_t Int(int c) const { return sqlite3_column_int64(s_, c); }
    std::string Text(int c) const {
        // Read as a blob with an explicit length, so bytes of value zero survive and the same
        // method serves text columns and replays. SQLite gives a null pointer for NULL and for a
        // blob of no bytes; both become an empty string.
        const auto* p = static_cast<const char*>(sqlite3_column_blob(s_, c));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s_, c))) : std::string();
    }

private:
    void Check(int rc) const {
        if (rc != SQLITE_OK) throw Failed(sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
};

// Runs all statements in the text, which kSchema and kBandedCounts rely on. The message belongs to
// SQLite, so it is copied before it is freed and thrown.
void Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string why = err ? err : "failed";
        sqlite3_free(err);
        throw Failed(why);
    }
}

// A write transaction: rolled back unless committed.
class Tx {
public:
    // IMMEDIATE takes the write lock before the first read. What the transaction reads therefore
    // stays true until it writes; a plain BEGIN could read, then fail to become a writer because
    // another connection had committed in between.
    explicit Tx(sqlite3* db) : db_(db) { Exec(db, "BEGIN IMMEDIATE"); }
    ~Tx() {
        // The result is ignored because a destructor must not throw, possibly while another
        // exception is already on its way.
        if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit() {
        Exec(db_, "COMMIT");
        // Set only after COMMIT succeeded: if Exec throws, the destructor still rolls back and the
        // connection does not return to the pool inside a transaction.
        done_ = true;
    }

private:
    sqlite3* db_;
    bool done_ = false;
};

// The columns every board read takes, in this order.
const char* const kEntryColumns =
    "SELECT e.account, a.name, e.score, e.submission, s.verified_at FROM entries e "
    "JOIN accounts a ON a.id = e.account JOIN submissions s ON s.id = e.submission ";

// Depends on column order: the first five must match kEntryColumns, and Submission's own SELECT
// repeats that order. The rank is left for the caller to fill in.
Entry ReadEntry(const Stmt& s) {
    Entry e;
    e.accountId = s.Text(0);
    e.name = s.Text(1);
    e.score = s.Int(2);
    e.submissionId = s.Int(3);
    e.verifiedAt = s.Int(4);
    return e;
}

// Each public call after Open borrows one connection through Conn and declares it first, so
// statements and transactions are destroyed before the connection goes back. The private helpers
// take a sqlite3* instead of borrowing again: if every connection were held by a call waiting for
// a second one, none would ever return.
class SqliteStore : public Store {
public:
    ~SqliteStore() override {
        // Covers a half-finished Open too, since all_ holds each handle from the moment it exists.
        // No call may still be running here.
        for (sqlite3* db : all_) sqlite3_close(db);
    }

    bool Open(const std::string& path, std::string& why) {
        try {
            for (int i = 0; i < kConnections; ++i) {
                sqlite3* db = nullptr;
                const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
                // SQLite can hand back a handle even when opening fails, and that handle must be
                // closed as well, so it is stored before rc is looked at.
                if (db) all_.push_back(db);
                if (rc != SQLITE_OK) throw Failed(db ? sqlite3_errmsg(db) : "out of memory");
                sqlite3_busy_timeout(db, kBusyMs);
                if (i == 0) {
                    // WAL mode is a property of the file, so one connection sets it for the rest.
                    // It cannot be changed inside a transaction, hence before Tx.
                    Exec(db, "PRAGMA journal_mode=WAL");
                    Tx tx(db);
                    // Has to be asked before kSchema runs, because that creates the table and the
                    // answer would then be yes for every file.
                    const bool banded = HasTable(db, "tie_counts");
                    Exec(db, kSchema);
                    // The shifts in kBandedCounts must agree with BandOf and TieBandOf, which
                    // Recount uses for the same rows. Score 300 lands in bucket 300 >> 7 = 2 and
                    // submission 5000 in band 5000 >> 10 = 4. In a new file entries is empty and
                    // nothing is inserted.
                    if (!banded) Exec(db, kBandedCounts);
                    tx.Commit();
                }
                // Unlike the journal mode, this and foreign_keys belong to a connection, so each
                // one sets them. SQLite ignores foreign_keys inside a transaction, so it must stay
                // outside the Tx block.
                Exec(db, "PRAGMA synchronous=FULL");
                Exec(db, "PRAGMA foreign_keys=ON");
            }
        } catch (const Failed& e) {
            why = path + ": " + e.what();
            return false;
        }
        // The pool fills only once every connection is set up. No lock is taken, so Open must
        // finish before other threads use the store.
        free_ = all_;
        return true;
    }

    bool CreateAccount(const Account& a) override {
        Conn c(*this);
        Stmt s(c.db, "INSERT INTO accounts(id, token_hash, name, created_at, level_reached) VALUES(?1, ?2, ?3, ?4, ?5)");
        s.Bind(1, a.id).Bind(2, a.tokenHash).Bind(3, a.name).Bind(4, a.createdAt).Bind(5, a.levelReached);
        // Step would throw on a taken id; here that is an ordinary answer, false. Extended result
        // codes are off by default, so it arrives as plain SQLITE_CONSTRAINT. Switching them on
        // would send it to the throw below.
        const int rc = s.StepCode();
        if (rc == SQLITE_DONE) return true;
        if (rc == SQLITE_CONSTRAINT) return false;
        throw Failed(sqlite3_errmsg(c.db));
    }

    std::optional<Account> FindAccount(const std::string& id) override {
        Conn c(*this);
        Stmt s(c.db, "SELECT id, token_hash, name, created_at, level_reached FROM accounts WHERE id = ?1");
        s.Bind(1, id);
        if (!s.Step()) return std::nullopt;
        Account a;
        a.id = s.Text(0);
        a.tokenHash = s.Text(1);
        a.name = s.Text(2);
        a.createdAt = s.Int(3);
        a.levelReached = s.Int(4);
        return a;
    }

    bool SetName(const std::string& id, const std::string& name) override {
        Conn c(*this);
        Stmt s(c.db, "UPDATE accounts SET name = ?2 WHERE id = ?1");
        s.Bind(1, id).Bind(2, name);
        s.Step();
        // SQLite counts matched rows even if the name stays the same, so false means there is no
        // such account.
        return sqlite3_changes(c.db) > 0;
    }

    // Stores the submission, then the account's best entry, the counts and the level, all in one
    // transaction. A throw at any step undoes all of them, so the counts cannot drift from the
    // entries.
    RecordResult RecordVerified(const Verified& v) override {
        Conn c(*this);
        Tx tx(c.db);
        RecordResult out;
        {
            // A report is identified by account and report_id alone, as in the UNIQUE constraint.
            // A repeat gets the id of the first submission, and its best comes from the board
            // stored with that one, not from v.board.
            Stmt s(c.db, "SELECT id, board, score FROM submissions WHERE account = ?1 AND report_id = ?2");
            s.Bind(1, v.accountId).Bind(2, v.reportId);
            if (s.Step()) {
                out.duplicate = true;
                out.submissionId = s.Int(0);
                // Without an entry on that board, the stored submission's own score is the answer.
                out.best = BestOf(c.db, s.Text(1), v.accountId).value_or(s.Int(2));
                return out;  // nothing written: the transaction rolls back
            }
        }
        {
            Stmt s(c.db, "INSERT INTO submissions(account, board, report_id, score, frames, replay, verified_at) "
                         "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
            s.Bind(1, v.accountId).Bind(2, v.board).Bind(3, v.reportId).Bind(4, v.score).Bind(5, v.frames).Blob(6, v.replay).Bind(7, v.now);
            // With foreign keys on, an unknown account makes this throw and the transaction roll
            // back.
            s.Step();
            // The value is kept per connection, and this call holds the connection alone, so no
            // other thread's insert can show up here.
            out.submissionId = sqlite3_last_insert_rowid(c.db);
        }
        std::optional<std::int64_t> old, oldSubmission;
        {
            Stmt s(c.db, "SELECT score, submission FROM entries WHERE board = ?1 AND account = ?2");
            s.Bind(1, v.board).Bind(2, v.accountId);
            if (s.Step()) {
                old = s.Int(0);
                oldSubmission = s.Int(1);
            }
        }
        // An equal score does not replace the entry: the earlier submission keeps its place among
        // the ties.
        if (!old || v.score > *old) {
            // The old pair must leave the counts before the new one enters. Going from 300 to 310,
            // score_counts loses one at 300 and gains one at 310, while bucket 2 goes down and up
            // again, since both scores shift to 2. Leaving this out would count the account twice.
            if (old) Recount(c.db, v.board, *old, *oldSubmission, -1);
            Stmt put(c.db, "INSERT INTO entries(board, account, score, submission) VALUES(?1, ?2, ?3, ?4) "
                           "ON CONFLICT(board, account) DO UPDATE SET score = excluded.score, submission = excluded.submission");
            put.Bind(1, v.board).Bind(2, v.accountId).Bind(3, v.score).Bind(4, out.submissionId).Step();
            Recount(c.db, v.board, v.score, out.submissionId, 1);
            out.newBest = true;
            out.best = v.score;
        } else {
            out.best = *old;
        }
        // Zero or less leaves the level alone, and the WHERE clause lets it only rise: reporting
        // level 3 for an account at 5 changes no row.
        if (v.levelReached > 0) {
            Stmt lvl(c.db, "UPDATE accounts SET level_reached = ?2 WHERE id = ?1 AND level_reached < ?2");
            lvl.Bind(1, v.accountId).Bind(2, v.levelReached).Step();
        }
        tx.Commit();
        return out;
    }

    std::vector<Entry> Top(const std::string& board, int n) override {
        Conn c(*this);
        Stmt s(c.db, (std::string(kEntryColumns) + "WHERE e.board = ?1 ORDER BY e.score DESC, e.submission ASC LIMIT ?2").c_str());
        s.Bind(1, board).Bind(2, n);
        std::vector<Entry> out;
        while (s.Step()) {
            out.push_back(ReadEntry(s));
            // Rows arrive best first, so the size after the push is the rank: 1 for the first row.
            out.back().rank = static_cast<std::int64_t>(out.size());
        }
        return out;
    }

    std::optional<Entry> EntryOf(const std::string& board, const std::string& accountId) override {
        Conn c(*this);
        return Own(c.db, board, accountId);
    }

    // Returns up to n entries on each side of the account's own, in rank order, or nothing if the
    // account has no entry on the board. Neighbours need no rank query of their own; theirs follow
    // from their distance to the own entry.
    std::vector<Entry> Around(const std::string& board, const std::string& accountId, int n) override {
        Conn c(*this);
        const std::optional<Entry> own = Own(c.db, board, accountId);
        if (!own) return {};
        // Each side from two index seeks: the same score (by submission), then the scores past it.
        auto side = [&](const char* sameSql, const char* pastSql) {
            std::vector<Entry> got;
            for (const char* sql : {sameSql, pastSql}) {
                if (static_cast<int>(got.size()) >= n) break;
                Stmt s(c.db, (std::string(kEntryColumns) + sql).c_str());
                s.Bind(1, board).Bind(2, own->score).Bind(3, own->submissionId).Bind(4, static_cast<std::int64_t>(n) - static_cast<std::int64_t>(got.size()));
                while (s.Step()) got.push_back(ReadEntry(s));
            }
            return got;
        };
        // Going up, the nearest entry is the latest of the earlier ties, then the lowest higher
        // score, and within that score its latest submission. The condition ?3 = ?3 filters
        // nothing; it lets both statements name the same four parameters.
        std::vector<Entry> above = side(
            "WHERE e.board = ?1 AND e.score = ?2 AND e.submission < ?3 ORDER BY e.submission DESC LIMIT ?4",
            "WHERE e.board = ?1 AND e.score > ?2 AND ?3 = ?3 ORDER BY e.score ASC, e.submission DESC LIMIT ?4");
        std::vector<Entry> below = side(
            "WHERE e.board = ?1 AND e.score = ?2 AND e.submission > ?3 ORDER BY e.submission ASC LIMIT ?4",
            "WHERE e.board = ?1 AND e.score < ?2 AND ?3 = ?3 ORDER BY e.score DESC, e.submission ASC LIMIT ?4");
        std::vector<Entry> out;
        // Walked backwards to put the farthest entry first. With own rank 10 and three above, i
        // runs 2, 1, 0 and gives ranks 7, 8, 9. The decrement inside the test keeps the unsigned
        // index from wrapping and skips an empty list.
        for (std::size_t i = above.size(); i-- > 0;) {
            above[i].rank = own->rank - static_cast<std::int64_t>(i) - 1;
            out.push_back(above[i]);
        }
        out.push_back(*own);
        for (std::size_t i = 0; i < below.size(); ++i) {
            below[i].rank = own->rank + static_cast<std::int64_t>(i) + 1;
            out.push_back(below[i]);
        }
        return out;
    }

    std::int64_t Count(const std::string& board) override {
        Conn c(*this);
        // Each entry is counted in exactly one bucket, so the sum is the number of accounts on the
        // board. COALESCE turns the NULL sum of an empty board into 0.
        Stmt s(c.db, "SELECT COALESCE(SUM(n), 0) FROM score_buckets WHERE board = ?1");
        s.Bind(1, board);
        return s.Step() ? s.Int(0) : 0;
    }

    std::optional<std::string> Replay(std::int64_t submissionId) override {
        Conn c(*this);
        Stmt s(c.db, "SELECT replay FROM submissions WHERE id = ?1");
        s.Bind(1, submissionId);
        // No value means no such submission; a stored replay of no bytes comes back as an empty
        // string.
        if (!s.Step()) return std::nullopt;
        return s.Text(0);
    }

    // Reads submissions rather than entries, so it also finds those that are not their account's
    // best. That is why it fills in the board and gives no rank.
    std::optional<Entry> Submission(std::int64_t submissionId) override {
        Conn c(*this);
        Stmt s(c.db, "SELECT s.account, a.name, s.score, s.id, s.verified_at, s.board FROM submissions s "
                     "JOIN accounts a ON a.id = s.account WHERE s.id = ?1");
        s.Bind(1, submissionId);
        if (!s.Step()) return std::nullopt;
        Entry e = ReadEntry(s);
        e.board = s.Text(5);
        return e;
    }

private:
    // A connection of the pool for the length of one call.
    struct Conn {
        explicit Conn(SqliteStore& st) : store(st) {
            std::unique_lock<std::mutex> lock(st.m_);
            // The condition is checked again after each wake-up, since another call may have taken
            // the connection first.
            st.cv_.wait(lock, [&] { return !st.free_.empty(); });
            db = st.free_.back();
            st.free_.pop_back();
        }
        ~Conn() {
            {
                std::lock_guard<std::mutex> lock(store.m_);
                store.free_.push_back(db);
            }
            // Signalled after the lock is released, so the woken thread does not run straight into
            // a held mutex.
            store.cv_.notify_one();
        }
        Conn(const Conn&) = delete;
        Conn& operator=(const Conn&) = delete;
        SqliteStore& store;
        sqlite3* db = nullptr;
    };

    static bool HasTable(sqlite3* db, const char* name) {
        Stmt s(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
        s.Bind(1, std::string(name));
        return s.Step();
    }

    // An entry of (score, submission) counted in (delta 1) or out (delta -1)
    // of its score's, its band's and its band of ties' rows; a row at 0 goes.
    static void Recount(sqlite3* db, const std::string& board, std::int64_t score, std::int64_t submission, int delta) {
        const std::int64_t d = delta;
        Stmt(db, "INSERT INTO score_counts(board, score, n) VALUES(?1, ?2, ?3) "
                 "ON CONFLICT(board, score) DO UPDATE SET n = n + excluded.n")
            .Bind(1, board).Bind(2, score).Bind(3, d).Step();
        Stmt(db, "INSERT INTO score_buckets(board, bucket, n) VALUES(?1, ?2, ?3) "
                 "ON CONFLICT(board, bucket) DO UPDATE SET n = n + excluded.n")
            .Bind(1, board).Bind(2, BandOf(score)).Bind(3, d).Step();
        Stmt(db, "INSERT INTO tie_counts(board, score, band, n) VALUES(?1, ?2, ?3, ?4) "
                 "ON CONFLICT(board, score, band) DO UPDATE SET n = n + excluded.n")
            .Bind(1, board).Bind(2, score).Bind(3, TieBandOf(submission)).Bind(4, d).Step();
        // Only counting out can bring a row to 0. Dropping such rows keeps the sums in Own short.
        if (delta >= 0) return;
        Stmt(db, "DELETE FROM score_counts WHERE board = ?1 AND score = ?2 AND n <= 0").Bind(1, board).Bind(2, score).Step();
        Stmt(db, "DELETE FROM score_buckets WHERE board = ?1 AND bucket = ?2 AND n <= 0").Bind(1, board).Bind(2, BandOf(score)).Step();
        Stmt(db, "DELETE FROM tie_counts WHERE board = ?1 AND score = ?2 AND band = ?3 AND n <= 0")
            .Bind(1, board).Bind(2, score).Bind(3, TieBandOf(submission)).Step();
    }

    static std::optional<std::int64_t> BestOf(sqlite3* db, const std::string& board, const std::string& account) {
        Stmt s(db, "SELECT score FROM entries WHERE board = ?1 AND account = ?2");
        s.Bind(1, board).Bind(2, account);
        if (!s.Step()) return std::nullopt;
        return s.Int(0);
    }

    // Its rank as Bands.h says, in one read transaction, so the entry and
    // its rank agree.
    static std::optional<Entry> Own(sqlite3* db, const std::string& board, const std::string& account) {
        Exec(db, "BEGIN");
        // Declared before the statements, so it is destroyed after them: COMMIT runs once they are
        // finalized, on each return and also on a throw.
        struct End {
            sqlite3* db;
            ~End() { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); }
        } end{db};
        Stmt s(db, (std::string(kEntryColumns) + "WHERE e.board = ?1 AND e.account = ?2").c_str());
        s.Bind(1, board).Bind(2, account);
        if (!s.Step()) return std::nullopt;
        Entry e = ReadEntry(s);
        const RankBounds b = RankBoundsOf(e.score, e.submissionId);
        // Adds up four groups ahead of the entry that do not overlap. For score 300 and submission
        // 5000, with the bands of kBandedCounts, these are buckets above 2, scores 301 to 383,
        // ties in bands below 4, and ties with ids 4096 to 4999. Only the last is counted from the
        // entries themselves.
        Stmt r(db, "SELECT (SELECT COALESCE(SUM(n), 0) FROM score_buckets WHERE board = ?1 AND bucket > ?4)"
                   " + (SELECT COALESCE(SUM(n), 0) FROM score_counts WHERE board = ?1 AND score > ?2 AND score <= ?5)"
                   " + (SELECT COALESCE(SUM(n), 0) FROM tie_counts WHERE board = ?1 AND score = ?2 AND band < ?6)"
                   " + (SELECT COUNT(*) FROM entries WHERE board = ?1 AND score = ?2 AND submission >= ?7 AND submission < ?3)");
        r.Bind(1, board).Bind(2, e.score).Bind(3, e.submissionId).Bind(4, b.band).Bind(5, b.bandLast).Bind(6, b.tieBand).Bind(7, b.tieFirst);
        // The sum counts those ahead, so the leader has 0 and gets rank 1.
        e.rank = r.Step() ? r.Int(0) + 1 : 0;
        return e;
    }

    // Guards free_ once the store is open; all_ does not change after Open.
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<sqlite3*> all_, free_;
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path, std::string& why) {
    auto store = std::make_unique<SqliteStore>();
    // On failure, why holds the path and the reason, and destroying the store closes whatever was
    // opened.
    if (!store->Open(path, why)) return nullptr;
    return store;
}

}  // namespace boards
