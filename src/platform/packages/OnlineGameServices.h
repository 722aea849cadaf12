#pragma once
// The social platform of a build that has a board server (the configuration's
// `boards.url`): the boards of every player, each score checked by the server
// playing the game that made it (docs/boards-api.md).
//
// Sign-in is an anonymous account, made on first use and kept in
// <data dir>/boards-account.json (user-only). It always succeeds: without an
// account or a server the boards are the device's own, marked offline, and
// the account is made once the server answers.
//
// A score report is written to <data dir>/boards-outbox/ (one file each,
// atomically) before it is sent, with the bytes of the mode's best game;
// reports go out one at a time, in order, and leave the outbox only when the
// server has taken or refused them. One the network lost waits and goes again
// later (this run, with a growing wait, or the next); the server counts a
// report id once, so none is lost and none counts twice. The local boards
// are kept as well, so the offline board stays right. A taken report reads
// the board on the screen again, so the player's new score shows there.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Http.h"
#include "platform/packages/GameServices.h"
#include "platform/packages/LocalGameServices.h"

namespace engine::packages {

struct OnlineOptions {
    std::string url;                 // the server, e.g. http://127.0.0.1:8470
    std::filesystem::path dataDir;   // the account, the outbox, the best games
    // Board id -> the mode its best game is kept under ("tap", "easy", "hard", "levels").
    std::map<std::string, std::string> modeOfBoard;
    double firstRetrySeconds = 1;    // doubles with each failure in a row
    double longestRetrySeconds = 60;
    double timeoutSeconds = 10;
};

// A board server's answer to a board read as the board screen shows it:
// false, with `view` not to be used, for anything that is not one. Entries
// marked isPlayer are those of account `me` (and `own`); replay handles
// are plain ids, safe in a path.
bool ReadBoardAnswer(const std::string& body, const std::string& board, const std::string& me, BoardView& view);

class OnlineGameServices final : public SocialPlatform {
public:
    static constexpr const char* kAccountFile = "boards-account.json";
    static constexpr const char* kOutbox = "boards-outbox";
    // The best score each board has had a report queued for, so the same best is sent once.
    static constexpr const char* kReportedFile = "boards-reported.txt";

    struct Account {
        std::string id, token, name;
    };

    explicit OnlineGameServices(OnlineOptions options);
    ~OnlineGameServices() override;

    void Authenticate(Answer done) override;
    void ReportScore(std::int64_t score, const std::string& board, Answer done) override;
    void ShowLeaderboardUI(const std::string& board) override;
    void ShowAchievementsUI() override;
    void UseScreens(BoardScreens screens) override { screens_ = std::move(screens); }

    const std::optional<Account>& account() const { return account_; }
    // The reports waiting on disk, oldest first.
    std::vector<std::filesystem::path> Outbox() const;
    // Requests under way.
    std::size_t pending() const { return client_.pending(); }

private:
    void LoadAccount();
    // Keeps a new account unless another game on the folder kept one first (`replace` false).
    bool KeepAccount(const Account& a, bool replace = false);
    // Makes the account unless there is one, then runs `then` either way.
    void EnsureAccount(std::function<void()> then);
    void KickSender();
    void SendNext();
    void Retry(int retryAfter);
    void DropReport(const std::filesystem::path& file, const std::string& why);
    void FetchBoard(const std::string& board, std::uint64_t ask);
    // Reads the board of that mode again if its screen is open.
    void RefreshShownBoard(const std::string& board);
    void Watch(const std::string& replay);
    void Rename(const std::string& name, std::function<void(const std::string& problem)> answer);
    BoardView LocalBoard(const std::string& board, bool offline);
    http::Request Ask(const std::string& method, const std::string& path) const;

    OnlineOptions o_;
    BoardScreens screens_;
    bool signedIn_ = false;
    bool accountRead_ = false;
    bool makingAccount_ = false;
    bool accountBlocked_ = false;  // a file in the account's place that must not be overwritten
    std::optional<Account> account_;
    std::vector<std::function<void()>> afterAccount_;
    bool sending_ = false;
    bool retryWaiting_ = false;
    bool senderStopped_ = false;  // the server does not know the account: not again this run
    int failures_ = 0;
    std::uint64_t boardAsks_ = 0;
    std::optional<LocalBoardFile> reported_;
    http::Client client_;  // last: it goes first, and no answer arrives after
};

}  // namespace engine::packages
