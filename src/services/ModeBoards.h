#pragma once
// The game's four leaderboards, and which stored best each one is posted.
#include <string>

#include "platform/Object.h"

enum class ModeBoard { TapMode, Easy, Hard, LevelMode };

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
