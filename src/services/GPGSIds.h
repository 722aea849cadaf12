#pragma once
// The ids the game-services console issued for the game's boards and
// achievements. None is built in: each constant names its line of the
// configuration file and reads it when used.
#include <string>

#include "platform/Config.h"

// An id from the configuration file, read when it is used.
struct ConfigId {
    const char* key;
    std::string value() const { return engine::Config::Get(key); }
    operator std::string() const { return value(); }  // NOLINT: reads like the constant it stands for
};

struct GPGSIds {
    static constexpr ConfigId leaderboard_leaderboard{"gpgs.leaderboard_leaderboard"};  // tap mode
    static constexpr ConfigId leaderboard_easy{"gpgs.leaderboard_easy"};                // difficulty mode, easy
    static constexpr ConfigId leaderboard_hard{"gpgs.leaderboard_hard"};                // difficulty mode, hard
    static constexpr ConfigId leaderboard_highscore{"gpgs.leaderboard_highscore"};      // level mode
    static constexpr ConfigId leaderboard_highscore_2{"gpgs.leaderboard_highscore_2"};  // not used
    // Shown in the achievements screen only; the game unlocks none.
    static constexpr ConfigId achievement_newbie{"gpgs.achievement_newbie"};
    static constexpr ConfigId achievement_advanced{"gpgs.achievement_advanced"};
    static constexpr ConfigId achievement_incredible{"gpgs.achievement_incredible"};
    static constexpr ConfigId achievement_encyclopedia{"gpgs.achievement_encyclopedia"};
    static constexpr ConfigId achievement_master_of_memory{"gpgs.achievement_master_of_memory"};
};

namespace mindsmash {
// The same ids a second time, under the game's own namespace.
struct GPGSIDs : ::GPGSIds {};
}  // namespace mindsmash
