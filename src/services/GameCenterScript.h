#pragma once
// The leaderboards on the iOS path, through the platform's social interface:
// sign in once, then post the stored best of a mode (no board is shown).
// On the menu's UI_Manager object.
#include <string>

#include "platform/Object.h"

class GameCenterScript : public engine::Component {
public:
    // The board ids, read from the configuration when the object is made.
    std::string lbID1, lbID2, lbID3, lbID4;

    // True once the sign-in attempt has answered, whatever the answer.
    bool loggedIn = false;
    // Score and board of the last report.
    int highscore = 0;
    std::string leaderboardID;

    GameCenterScript();
    void Start() override;

    // Signs in, once per run of this object: a failed attempt is not repeated.
    void Authenticate();
    // Posts the stored best of mode `gameNum` (LevelScript::gN); dropped while
    // the sign-in has not answered yet.
    void ReportScoreToLeaderboard(int gameNum);
};
