/*
 * Keeps scores and an anonymous player account on the device and exchanges them with a board
 * server over HTTP. A score goes to the local board first, then into an outbox folder as a file
 * holding the game that made it. One sender works through that folder, oldest file first, and
 * removes a file once the server has taken or refused it, so unsent reports survive a restart.
 * Sending needs an account, which is read from disk or requested once while other work queues
 * behind it. The board screen shows local data at once and is redrawn when the server answers.
 */
#include "platform/packages/OnlineGameServices.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <random>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/Base64.h"
#include "platform/DataFiles.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Replay.h"

namespace engine::packages {
namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// An account file is a few hundred bytes; a report holds one best game.
constexpr std::size_t kMostAccountBytes = 64u << 10;
// Base64 turns 3 bytes into 4 characters, so 300 bytes of replay take 400. The extra 64 KiB leave
// room for padding and the JSON fields around it.
constexpr std::size_t kMostReportBytes = replay::kMostFileBytes / 3 * 4 + (64u << 10);
constexpr std::size_t kMostBoardAnswer = 1u << 20;
constexpr std::size_t kMostListed = 100;  // the API's largest top
constexpr std::size_t kMostNeighbours = 21;
constexpr const char* kLog = "boards: ";

// What the game puts in a path or a header: ids, tokens and replay handles
// the server made. Anything else is not one of them.
bool PlainId(std::string_view s, std::size_t most = 128) {
    // Empty counts as not plain, so a missing JSON field, which Text returns as "", is refused by
    // the same test as a malformed one.
    if (s.empty() || s.size() > most) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
    });
}

// A board id as one segment of a path.
std::string PathSegment(std::string_view s) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The loop variable must be unsigned: for a byte of 0x80 or more, a negative char would make c
    // >> 4 index outside kHex. A slash, 0x2F, becomes %2F and so cannot split the path; a space
    // becomes %20.
    for (unsigned char c : s) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// 128 random bits as hex: from the system, never from the game's own
// random source, whose draws a recorded game must see unchanged.
std::string NewReportId() {
    // Four draws of 8 hex digits give 32 characters, which is within the 64 that SendNext accepts
    // when it reads the report back.
    static std::random_device device;
    std::string id;
    for (int i = 0; i < 4; ++i) {
        // Eight digits and the terminating zero. The zero padding in %08x keeps the length fixed
        // even when a draw is small.
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(device()));
        id += part;
    }
    return id;
}

// A missing key and a value of another type both give "", so callers test for empty and need no
// type check of their own. The argument must be a JSON object.
std::string Text(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A whole number that fits, never a float cast.
bool Integer(const json& j, const char* key, std::int64_t& out) {
    auto it = j.find(key);
    if (it == j.end()) return false;
    // The library's is_number_integer is also true for unsigned values, hence the second test. Its
    // parser stores non-negative numbers as unsigned, so in parsed text -5 takes this branch and 5
    // takes the next one.
    if (it->is_number_integer() && !it->is_number_unsigned()) {
        out = it->get<std::int64_t>();
        return true;
    }
    // The range is checked before the cast: 9223372036854775808, one above INT64_MAX, is refused
    // instead of turning negative. A float such as 5.0 matches neither branch.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX)) {
        out = static_cast<std::int64_t>(it->get<std::uint64_t>());
        return true;
    }
    return false;
}

// A replay handle: the submission's number or id, as the server gave it.
std::string Handle(const json& j) {
    // Both forms end up as text that passes PlainId, because Watch puts the handle in a URL and a
    // file name. Zero, negative numbers and unfit strings give "", which Watch ignores.
    auto it = j.find("submission");
    if (it == j.end()) return {};
    if (it->is_string()) return PlainId(it->get_ref<const std::string&>(), 64) ? it->get<std::string>() : std::string();
    std::int64_t n = 0;
    if (Integer(j, "submission", n) && n > 0) return std::to_string(n);
    return {};
}

// Rank and score are required, while name and replay may end up empty. On false the entry can be
// half filled, so the caller must drop it.
bool ReadEntry(const json& j, const std::string& me, BoardEntry& e) {
    std::int64_t rank = 0;
    // The rank is read as 64 bits and limited to 1..INT_MAX before it is narrowed to int below.
    if (!j.is_object() || !Integer(j, "rank", rank) || rank < 1 || rank > INT_MAX || !Integer(j, "score", e.score)) return false;
    e.rank = static_cast<int>(rank);
    e.name = Text(j, "name");
    e.replay = Handle(j);
    e.isPlayer = !me.empty() && Text(j, "account") == me;
    return true;
}

// An absent or null list is fine and adds nothing. A list over the limit or one bad entry fails
// the whole answer: 101 entries under "top" are refused, not cut to 100.
bool ReadEntries(const json& j, const char* key, std::size_t most, const std::string& me, std::vector<BoardEntry>& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return true;
    if (!it->is_array() || it->size() > most) return false;
    for (const json& item : *it) {
        BoardEntry e;
        if (!ReadEntry(item, me, e)) return false;
        out.push_back(std::move(e));
    }
    return true;
}

}  // namespace

// On false the view may already hold some entries, so it must not be shown; FetchBoard then builds
// a fresh local view instead.
bool ReadBoardAnswer(const std::string& body, const std::string& board, const std::string& me, BoardView& view) {
    // With exceptions switched off, text that is not JSON gives a discarded value, which is not an
    // object, so the next line covers both cases. The same parse call is used throughout.
    const json j = json::parse(body, nullptr, false);
    if (!j.is_object()) return false;
    view.board = board;
    if (!ReadEntries(j, "top", kMostListed, me, view.top) || !ReadEntries(j, "neighbours", kMostNeighbours, me, view.neighbours))
        return false;
    auto own = j.find("own");
    if (own != j.end() && !own->is_null()) {
        BoardEntry e;
        if (!ReadEntry(*own, me, e)) return false;
        // The "own" entry is the player's by its place in the answer, even if it carries no
        // account field for ReadEntry to match.
        e.isPlayer = true;
        view.own = std::move(e);
    }
    return true;
}

namespace {

// The server's refusal in its own words, made safe for one log line.
std::string Refusal(const http::Response& r) {
    // Without an answer there is no status or body to quote, only the transport's error text.
    if (!r.answered()) return r.error;
    const json j = json::parse(r.body, nullptr, false);
    std::string code = j.is_object() ? Text(j, "error") : std::string();
    std::string message = j.is_object() ? Text(j, "message") : std::string();
    std::string out = "status " + std::to_string(r.status);
    // The server's text is cut before it is made printable, so a long answer cannot flood the log.
    if (!code.empty()) out += ", " + files::Printable(code.substr(0, 64), false);
    if (!message.empty()) out += ": " + files::Printable(message.substr(0, 300), false);
    return out;
}

// An account as the server or the account file holds it: none unless its
// id and token are plain ids. `server` gets the server it belongs to ("" when none is named).
std::optional<OnlineGameServices::Account> AccountIn(const json& j, std::string* server = nullptr) {
    if (!j.is_object()) return std::nullopt;
    // Written before the id and token are checked, so the caller learns the named server even when
    // the account itself is rejected.
    if (server) *server = Text(j, "server");
    OnlineGameServices::Account a{Text(j, "id"), Text(j, "token"), Text(j, "name")};
    if (!PlainId(a.id) || !PlainId(a.token)) return std::nullopt;
    return a;
}

// Names sort by time because the microsecond stamp is padded to 20 digits: 1700000000000000
// becomes 00001700000000000000. Outbox relies on this to put the oldest report first.
std::string OutboxName(const std::string& reportId) {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    char stamp[24];
    std::snprintf(stamp, sizeof stamp, "%020lld", static_cast<long long>(std::max<long long>(0, micros)));
    return std::string(stamp) + "-" + reportId + ".json";
}

}  // namespace

// Trailing slashes are removed because the request paths start with one. The trimmed URL is also
// what the account file stores and is compared with, so a slash more or less in the configuration
// does not look like another server.
OnlineGameServices::OnlineGameServices(OnlineOptions options) : o_(std::move(options)) {
    while (!o_.url.empty() && o_.url.back() == '/') o_.url.pop_back();
}

OnlineGameServices::~OnlineGameServices() = default;

// The account header is added only when an account is loaded, so the request that creates one goes
// out without it. Callers fill in the body and the answer limit themselves.
http::Request OnlineGameServices::Ask(const std::string& method, const std::string& path) const {
    http::Request r;
    r.method = method;
    r.url = o_.url + path;
    r.timeoutSeconds = o_.timeoutSeconds;
    if (account_) r.headers.emplace_back("Authorization", "Bearer " + account_->id + ":" + account_->token);
    if (method != "GET") r.headers.emplace_back("Content-Type", "application/json");
    return r;
}

// ---- the account ----------------------------------------------------------

void OnlineGameServices::LoadAccount() {
    // The file is read once per run whatever the outcome. The flag is set first, so the early
    // returns below count as read too.
    if (accountRead_) return;
    accountRead_ = true;
    if (o_.dataDir.empty()) return;
    const fs::path file = o_.dataDir / kAccountFile;
    files::ReadResult r = files::ReadWhole(file, kMostAccountBytes);
    // No file is the normal first run: account_ stays empty but not blocked, which lets
    // EnsureAccount ask for a new one.
    if (r.state == files::ReadResult::State::Missing) return;
    if (r.state == files::ReadResult::State::Read) {
        std::string server;
        std::optional<Account> a = AccountIn(json::parse(r.bytes, nullptr, false), &server);
        // A token goes only to the server that issued it: with another address
        // configured, that account is kept aside and this server gets its own.
        const bool otherServer = !server.empty() && server != o_.url;
        // A file that names no server is accepted as this server's, since otherServer needs a name
        // that differs.
        if (a && !otherServer) {
            account_ = std::move(a);
            return;
        }
        std::string why;
        fs::path aside;
        if (otherServer && files::KeepAside(file, r.bytes, aside, why)) {
            Debug::Log(kLog + std::string("the kept account is another board server's; it was kept as ") + aside.string() +
                       " and a new account will be made");
            return;
        }
    }
    // Not ours to overwrite as it is: a new account replaces it only once it is kept aside.
    std::string why;
    fs::path aside;
    if (r.state == files::ReadResult::State::Read && files::KeepAside(file, r.bytes, aside, why)) {
        Debug::LogWarning(kLog + file.string() + " cannot be read; it was kept as " + aside.string() + " and a new account will be made");
        return;
    }
    Debug::LogWarning(kLog + file.string() + " cannot be read (" + (r.why.empty() ? why : r.why) +
                      "); it is left as it is and the boards stay local this run");
    // Makes EnsureAccount run its callbacks at once without an account, so no new one is requested
    // and written over the file.
    accountBlocked_ = true;
}

// Writes the account under the folder lock, so that two games sharing the folder cannot both
// write. With `replace` false, an account already there for this server wins and `a` is dropped.
// On false, account_ is as it was before.
bool OnlineGameServices::KeepAccount(const Account& a, bool replace) {
    std::string why;
    files::FolderLock lock;
    if (!files::MakeFolder(o_.dataDir, why) || !lock.Acquire(o_.dataDir / files::kFolderLockName, why)) {
        Debug::LogWarning(kLog + std::string("the account cannot be kept (") + why + ")");
        return false;
    }
    const fs::path file = o_.dataDir / kAccountFile;
    // Another game on this folder may have made one meanwhile: that one stays.
    files::ReadResult r = files::ReadWhole(file, kMostAccountBytes);
    // Read again inside the lock: LoadAccount looked before the server was asked, and the file may
    // have appeared since.
    if (r.state == files::ReadResult::State::Read && !replace) {
        std::string server;
        std::optional<Account> there = AccountIn(json::parse(r.bytes, nullptr, false), &server);
        if (there && (server.empty() || server == o_.url)) {
            account_ = std::move(there);
            return true;
        }
    }
    const json j = {{"id", a.id}, {"token", a.token}, {"name", a.name}, {"server", o_.url}};
    if (!files::ReplaceAtomically(file, j.dump(1, ' ', false, json::error_handler_t::replace) + "\n", why)) {
        Debug::LogWarning(kLog + std::string("the account cannot be kept (") + why + ")");
        return false;
    }
    // Set only after the write succeeded, so a new account that could not be stored is not used
    // either.
    account_ = a;
    return true;
}

// Runs `then` once it is known whether there is an account, not only when there is one: it also
// runs after a refusal or a failed write. Callbacks must therefore check account_ themselves. It
// may run before this call returns.
void OnlineGameServices::EnsureAccount(std::function<void()> then) {
    LoadAccount();
    if (account_ || accountBlocked_) {
        if (then) then();
        return;
    }
    if (then) afterAccount_.push_back(std::move(then));
    // One creation request serves everyone who asks meanwhile; a second would make a second player
    // on the server.
    if (makingAccount_) return;
    makingAccount_ = true;
    client_.Send(Ask("POST", "/v1/accounts"), [this](const http::Response& r) {
        makingAccount_ = false;
        if (r.status == 201 || r.status == 200) {
            if (const std::optional<Account> a = AccountIn(json::parse(r.body, nullptr, false))) {
                if (KeepAccount(*a)) Debug::Log(kLog + std::string("signed in as a new player, ") + files::Printable(a->name, true));
            } else {
                Debug::LogWarning(kLog + std::string("the server's new account cannot be read; the boards stay local for now"));
            }
        } else {
            Debug::Log(kLog + std::string("no account yet (") + Refusal(r) + "); the boards stay local for now");
        }
        // The list is moved out before it is run, because a callback may call EnsureAccount again
        // and append to it, which would invalidate the loop.
        auto waiting = std::move(afterAccount_);
        afterAccount_.clear();
        for (auto& f : waiting) f();
    });
}

// Signing in succeeds locally without waiting for the server, so play and local boards work
// offline. KickSender then picks up reports left by earlier runs; if an account is still being
// made, they wait for that same request.
void OnlineGameServices::Authenticate(Answer done) {
    LoadAccount();
    signedIn_ = true;
    Reply(done, true);
    EnsureAccount(nullptr);
    KickSender();
}

// ---- score reports --------------------------------------------------------

std::vector<fs::path> OnlineGameServices::Outbox() const {
    std::vector<fs::path> files;
    std::error_code ec;
    // A folder that does not exist yet sets the error code instead of throwing, and the list comes
    // back empty.
    for (fs::directory_iterator it(o_.dataDir / kOutbox, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.extension() == ".json" && it->is_regular_file(ec)) files.push_back(p);
    }
    // Directory order is unspecified; sorting the names gives oldest first.
    std::sort(files.begin(), files.end());
    return files;
}

// Answers true once the report is queued, not when the server has taken it. Where nothing new is
// queued, the answer is whether the device's own board kept the score, except that a score
// CanKeepScore rejects answers false.
void OnlineGameServices::ReportScore(std::int64_t score, const std::string& board, Answer done) {
    if (!CanKeepScore(board, signedIn_)) {
        Reply(done, false);
        return;
    }
    // The device's own board first: it is what shows while offline.
    const bool kept = LocalGameServices::Instance().boards().Keep(board, score);
    auto mode = o_.modeOfBoard.find(board);
    // A board without a mode has no recorded game to send along, and without a data folder there
    // is no outbox, so the score stays local.
    if (mode == o_.modeOfBoard.end() || o_.dataDir.empty()) {
        Reply(done, kept);
        return;
    }
    if (!reported_) reported_.emplace(o_.dataDir, kReportedFile);
    // Only a new best is queued: after 500 was reported, 500 and 450 stop here and 501 goes on.
    // The sender is still kicked, since older reports may be waiting.
    if (auto before = reported_->Best(board); before && *before >= score) {
        Reply(done, kept);  // this best is queued or sent already
        KickSender();
        return;
    }
    // The server takes a score only with the game that made it.
    const std::string bestGame = replay::BestGameFile(o_.dataDir.string(), mode->second);
    // The limit is the one kMostReportBytes is derived from, so a report built from this game can
    // be read back by SendNext.
    files::ReadResult game = files::ReadWhole(bestGame, replay::kMostFileBytes);
    if (game.state != files::ReadResult::State::Read) {
        Debug::Log(kLog + std::string("no best game of the ") + mode->second + " mode is kept (" +
                   (game.why.empty() ? "none recorded" : game.why) + "); the score " + std::to_string(score) +
                   " stays on this device's board");
        Reply(done, kept);
        return;
    }
    const std::string reportId = NewReportId();
    const json report = {{"board", board}, {"reportId", reportId}, {"score", score}, {"replay", base64::Encode(game.bytes)}};
    std::string why;
    const fs::path outbox = o_.dataDir / kOutbox;
    if (!files::MakeFolder(outbox, why) ||
        !files::ReplaceAtomically(outbox / OutboxName(reportId), report.dump(-1, ' ', false, json::error_handler_t::replace), why)) {
        Debug::LogWarning(kLog + std::string("the report of ") + std::to_string(score) + " cannot be queued (" + why +
                          "); it goes with the next best");
        Reply(done, kept);
        return;
    }
    // Noted only once the file is in the outbox. The other way round, a failed write would mark
    // the score as reported with nothing queued, and the check above would hold it back from then
    // on.
    reported_->Keep(board, score);
    Reply(done, true);
    KickSender();
}

// May be called at any time: it does nothing while a report is under way, a retry timer runs or
// the sender has stopped, which keeps reports going out one by one.
void OnlineGameServices::KickSender() {
    if (sending_ || retryWaiting_ || senderStopped_ || o_.dataDir.empty()) return;
    SendNext();
}

void OnlineGameServices::DropReport(const fs::path& file, const std::string& why) {
    std::string failed;
    if (!files::RemoveFile(file, failed)) Debug::LogWarning(kLog + failed);
    Debug::Log(kLog + why);
}

// Doubles the wait with each failure in a row. With a first wait of 5 seconds it gives 5, 10, 20;
// a server asking for 60 raises that to 60, and longestRetrySeconds caps the result. The exponent
// stops at 30. Zero or less means the server named no wait.
void OnlineGameServices::Retry(int retryAfter) {
    sending_ = false;
    ++failures_;
    double wait = o_.firstRetrySeconds * std::pow(2.0, std::min(failures_ - 1, 30));
    if (retryAfter > 0) wait = std::max(wait, static_cast<double>(retryAfter));
    wait = std::min(wait, o_.longestRetrySeconds);
    retryWaiting_ = true;
    client_.After(wait, [this] {
        retryWaiting_ = false;
        KickSender();
    });
}

// Sends the oldest report, and its answer calls this again until the outbox is empty. sending_
// stays true across the whole chain, so KickSender cannot start a second one.
void OnlineGameServices::SendNext() {
    const std::vector<fs::path> queued = Outbox();
    if (queued.empty()) {
        sending_ = false;
        return;
    }
    sending_ = true;
    LoadAccount();
    if (!account_) {
        EnsureAccount([this] {
            // EnsureAccount also calls back without an account; going on would ask again at once,
            // so the next try waits for the timer.
            if (!account_) return Retry(-1);
            SendNext();
        });
        return;
    }
    const fs::path file = queued.front();
    files::ReadResult r = files::ReadWhole(file, kMostReportBytes);
    // A failed read gives a null value, which leaves board and reportId empty and so lands in the
    // branch for unreadable reports. The order of the tests there matters: a non-empty board
    // proves that this is an object before "replay" is looked up.
    json report = r.state == files::ReadResult::State::Read ? json::parse(r.bytes, nullptr, false) : json();
    std::int64_t score = 0;
    const std::string board = report.is_object() ? Text(report, "board") : std::string();
    const std::string reportId = report.is_object() ? Text(report, "reportId") : std::string();
    if (board.empty() || !PlainId(reportId, 64) || !Integer(report, "score", score) || !report.contains("replay") ||
        !report["replay"].is_string()) {
        // Not a report this game wrote: kept aside, out of the queue.
        fs::path aside;
        std::string why;
        if (r.state == files::ReadResult::State::Read && files::KeepAside(file, r.bytes, aside, why)) {
            DropReport(file, "the queued report " + file.filename().string() + " cannot be read; it was kept as " + aside.string());
            return SendNext();
        }
        Debug::LogWarning(kLog + std::string("the queued report ") + file.string() + " cannot be read or kept aside (" +
                          (r.why.empty() ? why : r.why) + "); reports wait until it is gone");
        sending_ = false;
        // The bad file would sort to the front again on each try, so the sender stops instead of
        // looping on it.
        senderStopped_ = true;
        return;
    }
    http::Request q = Ask("POST", "/v1/boards/" + PathSegment(board) + "/scores");
    // The reportId comes from the queued file, so a report sent again after a lost answer carries
    // the same id. The board is named in the path, not in the body.
    q.body = json{{"reportId", reportId}, {"score", score}, {"replay", report["replay"]}}.dump(-1, ' ', false, json::error_handler_t::replace);
    client_.Send(std::move(q), [this, file, board, score](const http::Response& a) {
        // Board ids are configuration, never logged: the board goes by its mode.
        const auto mode = o_.modeOfBoard.find(board);
        const std::string what = "the report of " + std::to_string(score) + " on the " +
                                 (mode != o_.modeOfBoard.end() ? mode->second + " board" : std::string("board"));
        // The status alone decides that the report was taken. The rank is only for the log, so an
        // unreadable body does not cause a resend.
        if (a.status == 200) {
            failures_ = 0;
            const json j = json::parse(a.body, nullptr, false);
            std::int64_t rank = 0;
            const bool ranked = j.is_object() && Integer(j, "rank", rank);
            DropReport(file, what + " was taken" + (ranked ? " (rank " + std::to_string(rank) + ")" : std::string()));
            RefreshShownBoard(board);
            return SendNext();
        }
        if (a.status == 401 || a.status == 403) {
            // Sending again as this account will not help: the reports wait for the next run.
            Debug::LogWarning(kLog + std::string("the server does not take this account's reports (") + Refusal(a) +
                              "); they wait in the outbox");
            sending_ = false;
            senderStopped_ = true;
            return;
        }
        // These may pass with time, so the file stays queued and the same report is tried again
        // after the wait.
        if (a.status == 429 || a.status >= 500 || !a.answered()) {
            Debug::Log(kLog + what + " waits (" + Refusal(a) + ")");
            return Retry(a.retryAfter);
        }
        // Refused for good (422 and the other refusals): sending it again changes nothing.
        failures_ = 0;
        // Dropped so that one refused report does not hold up those behind it.
        DropReport(file, "the server refused " + what + " (" + Refusal(a) + ")");
        SendNext();
    });
}

// ---- the board screen -----------------------------------------------------

BoardView OnlineGameServices::LocalBoard(const std::string& board, bool offline) {
    BoardView view = LocalGameServices::Instance().Board(board);
    view.offline = offline;
    return view;
}

void OnlineGameServices::ShowLeaderboardUI(const std::string& board) {
    if (!CanShowBoard(board, signedIn_, screens_)) return;
    // The device's board at once; the server's replaces it when it comes.
    screens_.showBoard(LocalBoard(board, false));
    // The number marks the latest request. If board A is asked as 1 and board B as 2, a late
    // answer to 1 no longer matches boardAsks_ and is ignored.
    const std::uint64_t ask = ++boardAsks_;
    EnsureAccount([this, board, ask] { FetchBoard(board, ask); });
}

// The board button reports and shows at once, so the board on the screen was
// read before the server had checked the score: read again once it has.
void OnlineGameServices::RefreshShownBoard(const std::string& board) {
    if (!screens_.showingBoard) return;
    const auto mode = o_.modeOfBoard.find(board);
    if (mode == o_.modeOfBoard.end()) return;
    // Several board ids can share one mode, and the one on screen need not be the one reported to,
    // so the screen is asked about each id of that mode.
    for (const auto& [id, m] : o_.modeOfBoard) {
        if (m != mode->second || !screens_.showingBoard(id)) continue;
        const std::uint64_t ask = ++boardAsks_;
        FetchBoard(id, ask);
        return;
    }
}

// With an account, the request also names the player. The id goes in unescaped because AccountIn
// admitted only plain ones. On failure, this device's board is shown again, marked offline.
void OnlineGameServices::FetchBoard(const std::string& board, std::uint64_t ask) {
    std::string path = "/v1/boards/" + PathSegment(board) + "?top=10&neighbours=2";
    if (account_) path += "&around=" + account_->id;
    http::Request q = Ask("GET", path);
    q.maxAnswerBytes = kMostBoardAnswer;
    client_.Send(std::move(q), [this, board, ask](const http::Response& r) {
        // Only the last board asked for, and only while its screen is open.
        if (ask != boardAsks_ || !screens_.showingBoard || !screens_.showingBoard(board)) return;
        BoardView view;
        if (r.status == 200 && ReadBoardAnswer(r.body, board, account_ ? account_->id : std::string(), view)) {
            view.watch = [this](const std::string& replay) { Watch(replay); };
            // Renaming and refreshing are offered only with an account; watching a listed game
            // needs none.
            if (account_) {
                view.playerName = account_->name;
                view.rename = [this](const std::string& name, std::function<void(const std::string&)> answer) { Rename(name, std::move(answer)); };
                view.refresh = [this, board] { ShowLeaderboardUI(board); };
            }
            screens_.showBoard(view);
            // The server is there again: what waits goes now.
            if (retryWaiting_) {
                // Cleared first, because KickSender returns while a retry is pending. The answer
                // just received shows that the server can be reached, so the rest of the wait is
                // pointless.
                retryWaiting_ = false;
                KickSender();
            }
            return;
        }
        Debug::Log(kLog + std::string("the board cannot be fetched (") +
                   (r.status == 200 ? std::string("the answer cannot be read") : Refusal(r)) + "); this device's board is shown");
        screens_.showBoard(LocalBoard(board, true));
    });
}

void OnlineGameServices::Watch(const std::string& replay) {
    // The handle becomes part of a file name and a URL. PlainId allows no dots or slashes, so it
    // cannot point outside the folder.
    if (!PlainId(replay, 64) || o_.dataDir.empty()) return;
#ifdef __EMSCRIPTEN__
    // The page's storage is small and kept: a game fetched to watch is scratch.
    const fs::path folder = "/tmp/mindsmasher-online";
#else
    const fs::path folder = o_.dataDir / "replays" / "online";
#endif
    const fs::path file = folder / (replay + ".mmr");
    replay::Replay r;
    std::string why;
    // A listed game never changes: one fetched before plays as it is.
    if (replay::Load(file.string(), r, why)) {
        replay::RequestWatch(file.string());
        return;
    }
    http::Request q = Ask("GET", "/v1/submissions/" + replay + "/replay");
    q.maxAnswerBytes = replay::kMostFileBytes;
    client_.Send(std::move(q), [file, folder, replay](const http::Response& a) {
        replay::Replay game;
        // Doubles as the result: each step that fails leaves text here, and empty at the end means
        // the game can be watched. Decoding comes before writing, so a body that is not a playable
        // game does not reach the folder.
        std::string problem;
        if (a.status != 200) problem = Refusal(a);
        else if (!replay::Decode(a.body, game, problem)) problem = "it is not a game this build plays: " + problem;
        else if (!files::MakeFolder(folder, problem) || !files::ReplaceAtomically(file, a.body, problem)) problem = "it cannot be kept: " + problem;
        if (!problem.empty()) {
            Debug::Log(kLog + std::string("the game ") + replay + " cannot be watched (" + problem + ")");
            return;
        }
        replay::RequestWatch(file.string());
    });
}

// Calls `answer` with "" on success, otherwise with text to show the player. `answer` may be
// empty.
void OnlineGameServices::Rename(const std::string& name, std::function<void(const std::string& problem)> answer) {
    if (!account_) {
        if (answer) answer("there is no account to name yet");
        return;
    }
    http::Request q = Ask("PUT", "/v1/accounts/" + account_->id + "/name");
    q.body = json{{"name", name}}.dump(-1, ' ', false, json::error_handler_t::replace);
    // The id is copied at sending time, so an answer that arrives after the account changed is not
    // applied to the new one.
    client_.Send(std::move(q), [this, id = account_->id, answer = std::move(answer)](const http::Response& r) {
        const json j = r.status == 200 ? json::parse(r.body, nullptr, false) : json();
        // The name the server returns is the one kept, which may differ from the one typed. A 200
        // without a name counts as a failure.
        const std::string taken = j.is_object() ? Text(j, "name") : std::string();
        if (r.status == 200 && !taken.empty() && account_ && account_->id == id) {
            Account renamed = *account_;
            renamed.name = taken;
            // Replacing is needed here: without it, KeepAccount would find the stored account,
            // keep that one and bring back the old name.
            KeepAccount(renamed, true);
            // Set again because KeepAccount leaves account_ alone when it cannot write; the new
            // name then still holds for this run.
            account_ = renamed;
            Debug::Log(kLog + std::string("the player's name is now ") + files::Printable(taken, true));
            if (answer) answer("");
            return;
        }
        const json refusal = r.answered() ? json::parse(r.body, nullptr, false) : json();
        // Only a 400 has its message shown as it is. Other refusals fall back to the status text,
        // and no answer gives a plain sentence about the connection.
        std::string problem = r.status == 400 && refusal.is_object() ? Text(refusal, "message") : std::string();
        if (problem.empty()) problem = r.answered() ? Refusal(r) : "the server cannot be reached";
        Debug::Log(kLog + std::string("the name was not taken (") + Refusal(r) + ")");
        if (answer) answer(files::Printable(problem.substr(0, 160), false));
    });
}

void OnlineGameServices::ShowAchievementsUI() {
    // The game unlocks none: the screen lists the five, as the device's does.
    if (CanShowAchievements(signedIn_, screens_)) screens_.showAchievements();
}

}  // namespace engine::packages
