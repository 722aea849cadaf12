#pragma once
// The game-services package: signing the player in, leaderboards and the
// achievements screen.
//
// Game code talks to the active social platform through SocialPlatform only.
// Which implementation stands behind it is the build's choice: a phone build
// installs its plugin and the device's own social platform here; the desktop
// build uses the local one (LocalGameServices.h), which works offline, or
// the online one (OnlineGameServices.h) when a board server is configured.
// Every answer arrives between frames, on the game's thread (Engine::Post).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine::packages {

// One line of a leaderboard as a board screen shows it.
struct BoardEntry {
    int rank = 0;          // 1 for the best; equal scores share a rank
    std::string name;      // empty for the local user, who has no name of their own here
    std::int64_t score = 0;
    bool isPlayer = false;  // the local user's own entry
    std::string replay;     // the handle of the game that made it, for BoardView::watch; empty: none
};

// What a board screen shows: the best entries and the local user's own.
struct BoardView {
    std::string board;             // the board's id
    std::vector<BoardEntry> top;   // best first
    std::optional<BoardEntry> own;  // empty until the user has a score there; may also be in `top`
    // The entries around the user's own, best first and their own among
    // them; empty when the platform has none to give.
    std::vector<BoardEntry> neighbours;
    // The platform's server cannot be reached: this is the board kept on the device.
    bool offline = false;
    // Plays the game of an entry with a replay handle; empty when the platform has none to play.
    std::function<void(const std::string& replay)> watch;
    // The user's name on the board and how to change it; `answer` hears
    // an empty text when the name was taken, else why not. Empty when the
    // platform has no names to change.
    std::string playerName;
    std::function<void(const std::string& name, std::function<void(const std::string& problem)> answer)> rename;
    // Shows this board again, as it is now (after a rename, say); empty when it cannot.
    std::function<void()> refresh;
};

// Draws the board and achievements screens for a platform that has no
// screens of its own. The game installs them; either may be empty.
struct BoardScreens {
    std::function<void(const BoardView&)> showBoard;
    std::function<void()> showAchievements;
    // Whether the screen of that board is open now, for a view that comes
    // late (a server's answer) and replaces it only then; empty: never.
    std::function<bool(const std::string& board)> showingBoard;
};

class SocialPlatform {
public:
    using Answer = std::function<void(bool success)>;

    SocialPlatform() = default;
    SocialPlatform(const SocialPlatform&) = delete;
    SocialPlatform& operator=(const SocialPlatform&) = delete;
    virtual ~SocialPlatform() = default;

    // Signs the local user in; `done` hears whether it worked.
    virtual void Authenticate(Answer done) = 0;
    // Reports a score to a board; `done` (may be empty) hears whether the board took it.
    virtual void ReportScore(std::int64_t score, const std::string& board, Answer done) = 0;
    // Opens the screen of one board.
    virtual void ShowLeaderboardUI(const std::string& board) = 0;
    // Opens the achievements screen.
    virtual void ShowAchievementsUI() = 0;
    // How to draw the two screens; ignored by platforms that have their own.
    virtual void UseScreens(BoardScreens /*screens*/) {}
};

// The social platform the game talks to.
struct Social {
    // The device's own platform until the game-services plugin is activated.
    static SocialPlatform& Active();
    // A build installs the device's own platform here; null: the local one.
    // The platform must outlive its use.
    static void UseDevicePlatform(SocialPlatform* platform);
    // Back to how a process starts: the device's own platform active, none
    // installed, the local one signed out with its screens and boards
    // forgotten. For a new run in the same process, as the tests make.
    static void Reset();
};

struct GameServices {
    // Makes the game-services plugin the active social platform.
    static void Activate();
    // A build installs its plugin here; null: the local one.
    // The plugin must outlive its use.
    static void UsePlugin(SocialPlatform* plugin);
};

}  // namespace engine::packages
