// The PostgreSQL store: several board servers over one database.
//
// Ranks come from counts kept in the same transaction as the entries:
// score_counts (how many entries hold each score on a board), score_buckets
// (the same summed over bands of 128 scores) and tie_counts (the entries of
// one score by bands of 1024 submission ids). A rank is then a sum over a few
// hundred small rows and a count of at most one band of ties, never a count
// over the board: on a board of a million where 8 % share the lowest score,
// counting the ties ahead alone took 80 ms at p99. Neighbours are index seeks
// from the account's own entry.
//
// Writes of one account are serialised by a row lock on the account, and the
// counts are always locked lowest score first, so two servers writing at once
// neither lose an update nor deadlock each other.
#include <pqxx/pqxx>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Bands.h"
#include "PgStore.h"
#include "Stores.h"

namespace boards {
namespace {

// Scores 0..20000 make 157 bands (Bands.h); a rank sums at most that many
// bands and the scores inside its own band.

std::string Scrubbed(std::string text, const std::string& url);

// Every statement the store runs, prepared once per connection.
const std::pair<const char*, const char*> kStatements[] = {
    {"create_account",
     "INSERT INTO accounts(id, token_hash, name, created_at, level_reached) VALUES ($1, $2, $3, $4, $5) "
     "ON CONFLICT (id) DO NOTHING"},
    {"find_account", "SELECT id, token_hash, name, created_at, level_reached FROM accounts WHERE id = $1"},
    {"set_name", "UPDATE accounts SET name = $2 WHERE id = $1"},
    {"lock_account", "SELECT level_reached FROM accounts WHERE id = $1 FOR UPDATE"},
    {"insert_submission",
     "INSERT INTO submissions(account, board, report_id, score, frames, replay, verified_at) "
     "VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (account, report_id) DO NOTHING RETURNING id"},
    {"find_report", "SELECT id, board FROM submissions WHERE account = $1 AND report_id = $2"},
    {"entry_for_update", "SELECT score, submission FROM entries WHERE board = $1 AND account = $2 FOR UPDATE"},
    {"entry_score", "SELECT score FROM entries WHERE board = $1 AND account = $2"},
    {"insert_entry", "INSERT INTO entries(board, account, score, submission) VALUES ($1, $2, $3, $4)"},
    {"update_entry", "UPDATE entries SET score = $3, submission = $4 WHERE board = $1 AND account = $2"},
    {"count_down", "UPDATE score_counts SET n = n - 1 WHERE board = $1 AND score = $2"},
    {"count_drop", "DELETE FROM score_counts WHERE board = $1 AND score = $2 AND n <= 0"},
    {"count_up",
     "INSERT INTO score_counts(board, score, n) VALUES ($1, $2, 1) "
     "ON CONFLICT (board, score) DO UPDATE SET n = score_counts.n + 1"},
    {"band_down", "UPDATE score_buckets SET n = n - 1 WHERE board = $1 AND bucket = $2"},
    {"band_up",
     "INSERT INTO score_buckets(board, bucket, n) VALUES ($1, $2, 1) "
     "ON CONFLICT (board, bucket) DO UPDATE SET n = score_buckets.n + 1"},
    {"tie_down", "UPDATE tie_counts SET n = n - 1 WHERE board = $1 AND score = $2 AND band = $3"},
    {"tie_drop", "DELETE FROM tie_counts WHERE board = $1 AND score = $2 AND band = $3 AND n <= 0"},
    {"tie_up",
     "INSERT INTO tie_counts(board, score, band, n) VALUES ($1, $2, $3, 1) "
     "ON CONFLICT (board, score, band) DO UPDATE SET n = tie_counts.n + 1"},
    {"raise_level", "UPDATE accounts SET level_reached = GREATEST(level_reached, $2) WHERE id = $1"},
    // Entries are picked on the rank index alone and named afterwards: with
    // the joins inside the seek, the planner merge-joined a large tie group
    // with the submissions in id order (100 ms on a board of a million).
    {"top",
     "SELECT e.account, a.name, e.score, e.submission, s.verified_at FROM "
     "(SELECT account, score, submission FROM entries WHERE board = $1 ORDER BY score DESC, submission ASC LIMIT $2) e "
     "JOIN accounts a ON a.id = e.account JOIN submissions s ON s.id = e.submission "
     "ORDER BY e.score DESC, e.submission ASC"},
    {"own_entry",
     "SELECT e.account, a.name, e.score, e.submission, s.verified_at FROM entries e "
     "JOIN accounts a ON a.id = e.account JOIN submissions s ON s.id = e.submission "
     "WHERE e.board = $1 AND e.account = $2"},
    // How many entries stand ahead of (score $2, submission $3): whole score
    // bands above its band ($4), the scores above it inside its band (up to
    // $5), the ties in earlier bands of ids ($6), the ties before it in its own
    // band (from $7).
    {"ahead",
     "SELECT (SELECT COALESCE(SUM(n), 0) FROM score_buckets WHERE board = $1 AND bucket > $4)"
     " + (SELECT COALESCE(SUM(n), 0) FROM score_counts WHERE board = $1 AND score > $2 AND score <= $5)"
     " + (SELECT COALESCE(SUM(n), 0) FROM tie_counts WHERE board = $1 AND score = $2 AND band < $6)"
     " + (SELECT COUNT(*) FROM entries WHERE board = $1 AND score = $2 AND submission >= $7 AND submission < $3)"},
    // The n just above, nearest first: ties that came earlier, then higher
    // scores; each half a seek on the rank index.
    {"above",
     "SELECT e.account, a.name, e.score, e.submission, s.verified_at FROM "
     "((SELECT account, score, submission FROM entries WHERE board = $1 AND score = $2 AND submission < $3"
     "  ORDER BY submission DESC LIMIT $4)"
     " UNION ALL "
     " (SELECT account, score, submission FROM entries WHERE board = $1 AND score > $2"
     "  ORDER BY score ASC, submission DESC LIMIT $4)) e "
     "JOIN accounts a ON a.id = e.account JOIN submissions s ON s.id = e.submission "
     "ORDER BY e.score ASC, e.submission DESC LIMIT $4"},
    // The n just below, nearest first.
    {"below",
     "SELECT e.account, a.name, e.score, e.submission, s.verified_at FROM "
     "((SELECT account, score, submission FROM entries WHERE board = $1 AND score = $2 AND submission > $3"
     "  ORDER BY submission ASC LIMIT $4)"
     " UNION ALL "
     " (SELECT account, score, submission FROM entries WHERE board = $1 AND score < $2"
     "  ORDER BY score DESC, submission ASC LIMIT $4)) e "
     "JOIN accounts a ON a.id = e.account JOIN submissions s ON s.id = e.submission "
     "ORDER BY e.score DESC, e.submission ASC LIMIT $4"},
    {"count", "SELECT COALESCE(SUM(n), 0) FROM score_buckets WHERE board = $1"},
    {"replay", "SELECT replay FROM submissions WHERE id = $1"},
    {"submission",
     "SELECT s.account, a.name, s.board, s.score, s.id, s.verified_at FROM submissions s "
     "JOIN accounts a ON a.id = s.account WHERE s.id = $1"},
};

// The schema, made when missing. Run under an advisory lock, so servers
// starting together do not race to create the same table.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS accounts("
    " id text PRIMARY KEY, token_hash text NOT NULL, name text NOT NULL,"
    " created_at bigint NOT NULL, level_reached bigint NOT NULL DEFAULT 1)",
    "CREATE TABLE IF NOT EXISTS submissions("
    " id bigserial PRIMARY KEY, account text NOT NULL REFERENCES accounts(id), board text NOT NULL,"
    " report_id text NOT NULL, score bigint NOT NULL, frames bigint NOT NULL, replay bytea NOT NULL,"
    " verified_at bigint NOT NULL, UNIQUE (account, report_id))",
    "CREATE TABLE IF NOT EXISTS entries("
    " board text NOT NULL, account text NOT NULL REFERENCES accounts(id), score bigint NOT NULL,"
    " submission bigint NOT NULL REFERENCES submissions(id), PRIMARY KEY (board, account))",
    "CREATE INDEX IF NOT EXISTS entries_rank ON entries(board, score DESC, submission ASC)",
    "CREATE TABLE IF NOT EXISTS score_counts("
    " board text NOT NULL, score bigint NOT NULL, n bigint NOT NULL, PRIMARY KEY (board, score))",
    "CREATE TABLE IF NOT EXISTS score_buckets("
    " board text NOT NULL, bucket bigint NOT NULL, n bigint NOT NULL, PRIMARY KEY (board, bucket))",
    "CREATE TABLE IF NOT EXISTS tie_counts("
    " board text NOT NULL, score bigint NOT NULL, band bigint NOT NULL, n bigint NOT NULL,"
    " PRIMARY KEY (board, score, band))",
};
constexpr long kMigrationLock = 0x6d6d626f61726473;  // "mmboards"

Entry EntryFrom(const pqxx::row& r) {
    Entry e;
    e.accountId = r[0].as<std::string>();
    e.name = r[1].as<std::string>();
    e.score = r[2].as<std::int64_t>();
    e.submissionId = r[3].as<std::int64_t>();
    e.verifiedAt = r[4].as<std::int64_t>();
    return e;
}

class PgStore final : public Store {
public:
    explicit PgStore(std::string url) : url_(std::move(url)) {}

    // The first connection, made at opening so a wrong address is told at once.
    void Open() {
        auto c = Connect();
        pqxx::work tx(*c);
        tx.exec_params("SELECT pg_advisory_xact_lock($1)", kMigrationLock);
        for (const char* sql : kSchema) tx.exec(sql);
        tx.commit();
        Release(std::move(c));
    }

    bool CreateAccount(const Account& a) override {
        return Run([&](pqxx::connection& c) {
            pqxx::work tx(c);
            const auto r = tx.exec_prepared("create_account", a.id, a.tokenHash, a.name, a.createdAt, a.levelReached);
            tx.commit();
            return r.affected_rows() == 1;
        });
    }

    std::optional<Account> FindAccount(const std::string& id) override {
        return Run([&](pqxx::connection& c) -> std::optional<Account> {
            pqxx::read_transaction tx(c);
            const auto r = tx.exec_prepared("find_account", id);
            if (r.empty()) return std::nullopt;
            Account a;
            a.id = r[0][0].as<std::string>();
            a.tokenHash = r[0][1].as<std::string>();
            a.name = r[0][2].as<std::string>();
            a.createdAt = r[0][3].as<std::int64_t>();
            a.levelReached = r[0][4].as<std::int64_t>();
            return a;
        });
    }

    bool SetName(const std::string& id, const std::string& name) override {
        return Run([&](pqxx::connection& c) {
            pqxx::work tx(c);
            const auto r = tx.exec_prepared("set_name", id, name);
            tx.commit();
            return r.affected_rows() == 1;
        });
    }

    // Safe to run again after a connection lost at commit: the report id is
    // unique per account, so a second run finds the first one's submission.
    RecordResult RecordVerified(const Verified& v) override {
        return Run([&](pqxx::connection& c) {
            pqxx::work tx(c);
            RecordResult out;
            if (tx.exec_prepared("lock_account", v.accountId).empty())
                throw std::invalid_argument("no such account");
            const auto ins = tx.exec_prepared("insert_submission", v.accountId, v.board, v.reportId, v.score, v.frames,
                                              pqxx::binarystring(v.replay.data(), v.replay.size()), v.now);
            if (ins.empty()) {
                const auto had = tx.exec_prepared("find_report", v.accountId, v.reportId);
                out.duplicate = true;
                out.submissionId = had.at(0)[0].as<std::int64_t>();
                const auto best = tx.exec_prepared("entry_score", had[0][1].as<std::string>(), v.accountId);
                out.best = best.empty() ? 0 : best[0][0].as<std::int64_t>();
                tx.commit();
                return out;
            }
            out.submissionId = ins[0][0].as<std::int64_t>();
            const auto entry = tx.exec_prepared("entry_for_update", v.board, v.accountId);
            if (entry.empty()) {
                tx.exec_prepared("insert_entry", v.board, v.accountId, v.score, out.submissionId);
                tx.exec_prepared("count_up", v.board, v.score);
                tx.exec_prepared("band_up", v.board, BandOf(v.score));
                tx.exec_prepared("tie_up", v.board, v.score, TieBandOf(out.submissionId));
                out.newBest = true;
                out.best = v.score;
            } else {
                const auto old = entry[0][0].as<std::int64_t>();
                const auto oldSubmission = entry[0][1].as<std::int64_t>();
                out.best = old;
                if (v.score > old) {
                    tx.exec_prepared("update_entry", v.board, v.accountId, v.score, out.submissionId);
                    // Table by table, lower score first, as every writer does.
                    tx.exec_prepared("count_down", v.board, old);
                    tx.exec_prepared("count_drop", v.board, old);
                    tx.exec_prepared("count_up", v.board, v.score);
                    if (BandOf(old) != BandOf(v.score)) {
                        tx.exec_prepared("band_down", v.board, BandOf(old));
                        tx.exec_prepared("band_up", v.board, BandOf(v.score));
                    }
                    tx.exec_prepared("tie_down", v.board, old, TieBandOf(oldSubmission));
                    tx.exec_prepared("tie_drop", v.board, old, TieBandOf(oldSubmission));
                    tx.exec_prepared("tie_up", v.board, v.score, TieBandOf(out.submissionId));
                    out.newBest = true;
                    out.best = v.score;
                }
            }
            if (v.levelReached > 0) tx.exec_prepared("raise_level", v.accountId, v.levelReached);
            tx.commit();
            return out;
        });
    }

    std::vector<Entry> Top(const std::string& board, int n) override {
        if (n <= 0) return {};
        return Run([&](pqxx::connection& c) {
            pqxx::read_transaction tx(c);
            std::vector<Entry> out;
            for (const auto& r : tx.exec_prepared("top", board, n)) {
                out.push_back(EntryFrom(r));
                out.back().rank = static_cast<std::int64_t>(out.size());
            }
            return out;
        });
    }

    std::optional<Entry> EntryOf(const std::string& board, const std::string& accountId) override {
        return Run([&](pqxx::connection& c) -> std::optional<Entry> {
            // One snapshot for the entry and the counts, so the rank matches the board.
            pqxx::transaction<pqxx::repeatable_read, pqxx::read_only> tx(c);
            return Own(tx, board, accountId);
        });
    }

    std::vector<Entry> Around(const std::string& board, const std::string& accountId, int n) override {
        n = std::max(n, 0);
        return Run([&](pqxx::connection& c) {
            pqxx::transaction<pqxx::repeatable_read, pqxx::read_only> tx(c);
            std::vector<Entry> out;
            const auto own = Own(tx, board, accountId);
            if (!own) return out;
            if (n > 0) {
                std::vector<Entry> up;  // nearest first
                for (const auto& r : tx.exec_prepared("above", board, own->score, own->submissionId, n)) {
                    up.push_back(EntryFrom(r));
                    up.back().rank = own->rank - static_cast<std::int64_t>(up.size());
                }
                out.assign(up.rbegin(), up.rend());
            }
            out.push_back(*own);
            if (n > 0) {
                std::int64_t below = 0;
                for (const auto& r : tx.exec_prepared("below", board, own->score, own->submissionId, n)) {
                    out.push_back(EntryFrom(r));
                    out.back().rank = own->rank + ++below;
                }
            }
            return out;
        });
    }

    std::int64_t Count(const std::string& board) override {
        return Run([&](pqxx::connection& c) {
            pqxx::read_transaction tx(c);
            return tx.exec_prepared1("count", board)[0].as<std::int64_t>();
        });
    }

    std::optional<std::string> Replay(std::int64_t submissionId) override {
        return Run([&](pqxx::connection& c) -> std::optional<std::string> {
            pqxx::read_transaction tx(c);
            const auto r = tx.exec_prepared("replay", submissionId);
            if (r.empty()) return std::nullopt;
            return pqxx::binarystring(r[0][0]).str();
        });
    }

    std::optional<Entry> Submission(std::int64_t submissionId) override {
        return Run([&](pqxx::connection& c) -> std::optional<Entry> {
            pqxx::read_transaction tx(c);
            const auto r = tx.exec_prepared("submission", submissionId);
            if (r.empty()) return std::nullopt;
            Entry e;
            e.accountId = r[0][0].as<std::string>();
            e.name = r[0][1].as<std::string>();
            e.board = r[0][2].as<std::string>();
            e.score = r[0][3].as<std::int64_t>();
            e.submissionId = r[0][4].as<std::int64_t>();
            e.verifiedAt = r[0][5].as<std::int64_t>();
            return e;
        });
    }

private:
    template <typename Tx>
    std::optional<Entry> Own(Tx& tx, const std::string& board, const std::string& accountId) {
        const auto r = tx.exec_prepared("own_entry", board, accountId);
        if (r.empty()) return std::nullopt;
        Entry e = EntryFrom(r[0]);
        const RankBounds b = RankBoundsOf(e.score, e.submissionId);
        e.rank = 1 + tx.exec_prepared1("ahead", board, e.score, e.submissionId, b.band, b.bandLast, b.tieBand, b.tieFirst)[0]
                         .template as<std::int64_t>();
        return e;
    }

    std::unique_ptr<pqxx::connection> Connect() {
        auto c = std::make_unique<pqxx::connection>(url_);
        for (const auto& [name, sql] : kStatements) c->prepare(name, sql);
        return c;
    }

    std::unique_ptr<pqxx::connection> Acquire() {
        {
            std::lock_guard<std::mutex> lock(mu_);
            if (!idle_.empty()) {
                auto c = std::move(idle_.back());
                idle_.pop_back();
                return c;
            }
        }
        return Connect();  // outside the lock: a slow connect holds up no one else
    }

    void Release(std::unique_ptr<pqxx::connection> c) {
        if (!c || !c->is_open()) return;
        std::lock_guard<std::mutex> lock(mu_);
        idle_.push_back(std::move(c));
    }

    // Runs one transaction on a pooled connection. A lost connection is
    // dropped with every idle one (a restarted database broke them all) and
    // the work tried again on a fresh one; so is a transaction the database
    // gave up on for a conflict. What still fails is thrown, without the
    // address (it may hold a password).
    template <typename F>
    auto Run(F&& work) -> decltype(work(std::declval<pqxx::connection&>())) {
        constexpr int kTries = 4;
        for (int attempt = 1;; ++attempt) {
            std::unique_ptr<pqxx::connection> c;
            try {
                c = Acquire();
                auto result = work(*c);
                Release(std::move(c));
                return result;
            } catch (const pqxx::failure& e) {
                const bool lost = !c || !c->is_open() || Lost(e);
                const bool conflict = dynamic_cast<const pqxx::transaction_rollback*>(&e) != nullptr;
                if (lost) {
                    std::lock_guard<std::mutex> lock(mu_);
                    idle_.clear();
                } else {
                    Release(std::move(c));
                }
                if (!lost && !conflict) throw;
                if (attempt == kTries)
                    throw StoreUnavailable(std::string(lost ? "the database cannot be reached: " : "the database is too busy: ") +
                                             Scrubbed(e.what(), url_));
            } catch (...) {
                Release(std::move(c));  // its transaction was rolled back; the connection is still good
                throw;
            }
        }
    }

    static bool Lost(const pqxx::failure& e) {
        if (dynamic_cast<const pqxx::broken_connection*>(&e) || dynamic_cast<const pqxx::in_doubt_error*>(&e) ||
            dynamic_cast<const pqxx::statement_completion_unknown*>(&e))
            return true;
        // Class 08 (connection exception) and 57 (operator intervention: a
        // shutdown or a crash of another backend) end the session.
        const auto* sql = dynamic_cast<const pqxx::sql_error*>(&e);
        return sql && (sql->sqlstate().rfind("08", 0) == 0 || sql->sqlstate().rfind("57", 0) == 0);
    }

    const std::string url_;
    std::mutex mu_;
    std::vector<std::unique_ptr<pqxx::connection>> idle_;
};

}  // namespace

namespace {

// Where the address holds a password: the user info of a URI and any
// password= key, as (offset, length).
std::vector<std::pair<std::size_t, std::size_t>> PasswordSpans(const std::string& url) {
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    const auto scheme = url.find("://");
    if (scheme != std::string::npos) {
        const auto start = scheme + 3;
        const auto end = std::min(url.find_first_of("/?", start), url.size());
        const auto at = url.rfind('@', end);
        const auto colon = url.find(':', start);
        if (at != std::string::npos && at >= start && colon < at) spans.push_back({colon + 1, at - colon - 1});
    }
    for (std::size_t at = 0; (at = url.find("password=", at)) != std::string::npos;) {
        const bool keyStart = at == 0 || url[at - 1] == '?' || url[at - 1] == '&' || url[at - 1] == ' ';
        at += 9;
        if (!keyStart) continue;
        const auto end = std::min(url.find_first_of("& ", at), url.size());
        spans.push_back({at, end - at});
    }
    return spans;
}

// `text` with every password of `url` in it replaced: libpq quotes a
// malformed address whole in its message.
std::string Scrubbed(std::string text, const std::string& url) {
    for (const auto& [at, len] : PasswordSpans(url)) {
        const std::string secret = url.substr(at, len);
        if (secret.empty()) continue;
        for (std::size_t p = 0; (p = text.find(secret, p)) != std::string::npos; p += 3) text.replace(p, secret.size(), "***");
    }
    return text;
}

}  // namespace

std::string RedactedDbUrl(const std::string& url) {
    auto spans = PasswordSpans(url);
    std::sort(spans.begin(), spans.end());
    std::string out = url;
    for (auto it = spans.rbegin(); it != spans.rend(); ++it) out.replace(it->first, it->second, "***");
    return out;
}

std::unique_ptr<Store> OpenPgStore(const std::string& url, std::string& why) {
    try {
        auto store = std::make_unique<PgStore>(url);
        store->Open();
        return store;
    } catch (const std::exception& e) {
        why = "cannot open the PostgreSQL store at " + RedactedDbUrl(url) + ": " + Scrubbed(e.what(), url);
        return nullptr;
    }
}

}  // namespace boards
