#pragma once
// Where the board server keeps accounts, verified scores and their replays.
// Two implementations stand behind it: SQLite (one file, the default) and
// PostgreSQL (several servers over one database). Every method may be called
// from several threads at once; each call is one transaction.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace boards {

struct Account {
    std::string id;         // 32 lowercase hex digits
    std::string tokenHash;  // SHA-256 of the token, lowercase hex; the token itself is never kept
    std::string name;       // the display name
    std::int64_t createdAt = 0;   // Unix seconds
    std::int64_t levelReached = 1;  // the level mode's level reached by verified wins (1 before any)
};

// One line of a board: an account's best verified score there.
struct Entry {
    std::int64_t rank = 0;     // 1 for the best; by score, then by the earlier verified submission
    std::string accountId;
    std::string name;
    std::int64_t score = 0;
    std::int64_t submissionId = 0;  // the accepted submission whose replay made this score
    std::int64_t verifiedAt = 0;    // Unix seconds
    std::string board;              // Submission(): the board it was posted to
};

// A submission the verifier accepted.
struct Verified {
    std::string accountId;
    std::string board;          // the board's key: its mode
    std::string reportId;       // the game's own id of the report: a report sent twice is stored once
    std::int64_t score = 0;
    std::int64_t frames = 0;
    std::string replay;         // the replay file's bytes, kept so anyone can watch it
    std::int64_t levelReached = 0;  // level mode: the level the win reached (0 otherwise)
    std::int64_t now = 0;       // Unix seconds
};

struct RecordResult {
    std::int64_t submissionId = 0;
    bool duplicate = false;   // the report id was already stored: nothing new was written
    bool newBest = false;     // the account's entry on the board now holds this score
    std::int64_t best = 0;    // the account's best on the board after the call
};

// Thrown when the database cannot be reached or stays too busy for now;
// nothing was written, and the same call may succeed later.
struct StoreUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Store {
public:
    virtual ~Store() = default;

    // False when the id is taken (nothing written).
    virtual bool CreateAccount(const Account& a) = 0;
    virtual std::optional<Account> FindAccount(const std::string& id) = 0;
    virtual bool SetName(const std::string& id, const std::string& name) = 0;

    // One transaction: the submission with its replay, the account's entry
    // when the score beats it (a tie keeps the earlier), the level reached.
    // A report id the account already used writes nothing and answers the
    // stored submission (duplicate = true).
    virtual RecordResult RecordVerified(const Verified& v) = 0;

    // The best `n` entries of a board, best first.
    virtual std::vector<Entry> Top(const std::string& board, int n) = 0;
    // The account's entry with its rank; none when it has no score there.
    virtual std::optional<Entry> EntryOf(const std::string& board, const std::string& accountId) = 0;
    // The account's entry with the `n` ranked just above and the `n` just
    // below it, best first, each with its rank; empty when it has no score there.
    virtual std::vector<Entry> Around(const std::string& board, const std::string& accountId, int n) = 0;
    virtual std::int64_t Count(const std::string& board) = 0;
    // The replay of an accepted submission; none when there is no such submission.
    virtual std::optional<std::string> Replay(std::int64_t submissionId) = 0;

    // What a submission was: its account, board and score; none when absent.
    virtual std::optional<Entry> Submission(std::int64_t submissionId) = 0;
};

}  // namespace boards
