/*
 * Maps a mode number and difficulty to a board and the key of its stored best, and words the log
 * line for a board without an id.
 */
#include "services/ModeBoards.h"

#include "platform/Log.h"

ModePick PickBoard(int gameNum, const std::string& difficulty) {
    switch (gameNum) {
        case 1: return {ModeBoard::TapMode, "highscore"};
        case 2: return difficulty == "easy" ? ModePick{ModeBoard::Easy, "easyhighscore"} : ModePick{ModeBoard::Hard, "hardhighscore"};
        default: return {ModeBoard::LevelMode, "level"};
    }
}

void LogMissingBoardId(const char* who, ModeBoard board, const char* configKey) {
    // Indexed by the enum's value, so the order must match ModeBoard: Hard is 2 and gives "hard
    // difficulty".
    static constexpr const char* kNames[] = {"tap mode", "easy difficulty", "hard difficulty", "level mode"};
    engine::Debug::Log(std::string(who) + ": the " + kNames[static_cast<int>(board)] + " board has no id (" + configKey +
                       " in the configuration); nothing is posted");
}
