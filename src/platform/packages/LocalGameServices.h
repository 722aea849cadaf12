#pragma once
// The social platform of the desktop build: it works offline. Sign-in always
// works (tests can make it fail), the local user's best on each board is kept
// in <data dir>/leaderboards.txt, and the board and achievements screens are
// drawn by whatever BoardScreens the game installed.
//
// A board may start with house rivals, so a new player sees where they
// stand: configuration lines `local.rivals.<board id> = NAME SCORE, NAME SCORE, ...`.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/packages/GameServices.h"

namespace engine::packages {

// The local user's best on each board: "leaderboards.txt" in the data folder,
// apart from the settings. Every change reaches the disk at once and
// atomically, under the folder's lock and merged with what is there (the
// better score of each board stays), so two games on one folder lose nothing;
// a damaged file is kept aside and its readable lines are used.
class LocalBoardFile {
public:
    // Reads <dataDir>/leaderboards.txt (or another file of the same kind) if
    // it is there; an empty folder keeps scores in memory only.
    explicit LocalBoardFile(std::filesystem::path dataDir, const std::string& fileName = "leaderboards.txt");

    const std::filesystem::path& folder() const { return dir_; }
    std::optional<std::int64_t> Best(const std::string& board) const;
    // Keeps the better of the stored best and `score`. False when the board
    // cannot be kept on disk this time (it is kept in memory, and the next new
    // best writes every best held).
    bool Keep(const std::string& board, std::int64_t score);

private:
    void Load();
    bool Save();

    std::filesystem::path dir_;
    std::filesystem::path file_;
    std::map<std::string, std::int64_t> best_;
    bool saving_ = true;    // the last write reached the disk
    bool refused_ = false;  // never written this run: that would lose data
};

// What every platform here checks before it acts; the log says why not.
// A score can be kept: a board named, the player signed in.
bool CanKeepScore(const std::string& board, bool signedIn);
// A board's screen can be opened: a board chosen, the player signed in, a screen to draw it on.
bool CanShowBoard(const std::string& board, bool signedIn, const BoardScreens& screens);
// The achievements screen can be opened: the player signed in, a screen to draw it on.
bool CanShowAchievements(bool signedIn, const BoardScreens& screens);

// Answers `done` between frames, as a real service's answers arrive.
void Reply(const SocialPlatform::Answer& done, bool success);

// The house rivals the configuration gives a board, best first.
std::vector<BoardEntry> HouseRivals(const std::string& board);

class LocalGameServices final : public SocialPlatform {
public:
    // How many entries a board screen lists.
    static constexpr std::size_t kTopEntries = 10;

    static LocalGameServices& Instance();

    void Authenticate(Answer done) override;
    void ReportScore(std::int64_t score, const std::string& board, Answer done) override;
    void ShowLeaderboardUI(const std::string& board) override;
    void ShowAchievementsUI() override;
    void UseScreens(BoardScreens screens) override { screens_ = std::move(screens); }

    bool authenticated() const { return authenticated_; }
    // Whether sign-ins work from now on (they do unless a test says otherwise).
    void SetSignInWorks(bool works) { signInWorks_ = works; }
    // Signed out, no screens, the board file to be read again.
    void Reset();
    // A board as its screen shows it: the house rivals and the local user's best.
    BoardView Board(const std::string& board);
    // The boards of the data folder the stored settings live in.
    LocalBoardFile& boards();

private:
    bool authenticated_ = false;
    bool signInWorks_ = true;
    BoardScreens screens_;
    std::optional<LocalBoardFile> boards_;
};

}  // namespace engine::packages
