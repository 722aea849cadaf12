#pragma once
// The game's four leaderboards, and which stored best each one is posted.
#include <string>

#include "platform/Object.h"
#include "services/GPGSIds.h"

enum class ModeBoard { TapMode, Easy, Hard, LevelMode };

// The store's board ids of the iOS path, one per mode, from the configuration file.
struct GameCenterIds {
    static constexpr ConfigId lbID1{"gamecenter.lbID1"};  // tap mode
    static constexpr ConfigId lbID2{"gamecenter.lbID2"};  // difficulty mode, easy
    static constexpr ConfigId lbID3{"gamecenter.lbID3"};  // difficulty mode, hard
    static constexpr ConfigId lbID4{"gamecenter.lbID4"};  // level mode
};

// Each board's id on the two paths, in the order of ModeBoard.
inline constexpr ConfigId kGoogleBoardIds[] = {GPGSIds::leaderboard_leaderboard, GPGSIds::leaderboard_easy,
                                               GPGSIds::leaderboard_hard, GPGSIds::leaderboard_highscore};
inline constexpr ConfigId kGameCenterBoardIds[] = {GameCenterIds::lbID1, GameCenterIds::lbID2, GameCenterIds::lbID3,
                                                   GameCenterIds::lbID4};

// The mode each board's best game is kept under, in the order of ModeBoard.
inline constexpr const char* kBoardModes[] = {"tap", "easy", "hard", "levels"};

struct ModePick {
    ModeBoard board;
    const char* scoreKey;  // the stored best that is posted
};

// By mode number (LevelScript::gN): 1 the tap mode; 2 the difficulty mode,
// whose "easy" picks the easy board and anything else the hard one; any
// other number the level mode.
ModePick PickBoard(int gameNum, const std::string& difficulty);

// The log line of a board whose id the configuration lacks: `who` posts
// nothing, and says which configuration line to fill in.
void LogMissingBoardId(const char* who, ModeBoard board, const char* configKey);

// The leaderboard script a late answer of the platform is for, unless it (or
// its object) is gone or going: a scene may have changed while signing in.
template <class Script>
Script* StillThere(const engine::Ref<Script>& self) {
    Script* s = self.get();
    return s && !s->destroyed() && !s->gameObject()->destroyed() ? s : nullptr;
}
