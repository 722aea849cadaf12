#pragma once
// The leaderboards on the Android path, through the game-services plugin:
// sign the player in, post the stored best of a mode and show its board.
// On the menu's UI_Manager object; the leaderboard buttons call PostScore.
#include <string>

#include "platform/Object.h"

class GoogleServicesScript : public engine::Component {
public:
    // The board ids, read from the configuration when the object is made.
    std::string leaderBoardOne;     // tap mode
    std::string easyLeaderboardID;  // difficulty mode, easy
    std::string hardLeaderboardID;  // difficulty mode, hard
    std::string levelLB;            // level mode

    // The stored "mode", read once at start.
    std::string mode;
    // Score and board of the last PostScore.
    int highscore = 0;
    std::string leaderboardID;

    // Set in the scene, not used.
    std::string achievement;
    std::string incremental;

    GoogleServicesScript();
    void Start() override;

    // Posts the stored best of mode `gameNum` (LevelScript::gN) and shows its board.
    void PostScore(int gameNum);
    // Signs in, then shows the board of the last PostScore.
    void ShowLeaderboard();
    // Signs in, then shows the achievements screen.
    void ShowAchievements();
};
