/*
 * Posting and showing happen inside the answer to a sign-in that the press asks for, so neither
 * follows a failed sign-in or a component that has gone. Start comes first: it hands over the
 * game's own screens and loads the mode that PostScore picks its board by. PostScore leaves its
 * board behind for ShowLeaderboard.
 */
#include "services/GoogleServicesScript.h"

#include <cstdint>

#include "platform/Settings.h"
#include "platform/packages/GameServices.h"
#include "services/LeaderboardPanel.h"
#include "services/ModeBoards.h"

using engine::packages::GameServices;
using engine::packages::Social;

GoogleServicesScript::GoogleServicesScript()
    : leaderBoardOne(kGoogleBoardIds[0]),
      easyLeaderboardID(kGoogleBoardIds[1]),
      hardLeaderboardID(kGoogleBoardIds[2]),
      levelLB(kGoogleBoardIds[3]) {
    Expose("ShowLeaderboard", &GoogleServicesScript::ShowLeaderboard);
    Expose("ShowAchievements", &GoogleServicesScript::ShowAchievements);
}

void GoogleServicesScript::Start() {
    GameServices::Activate();
    // Drawn by the game wherever the platform has no screens of its own.
    Social::Active().UseScreens(LeaderboardPanel::Screens());
    mode = engine::PlayerPrefs::GetString("mode", "hard");
}

void GoogleServicesScript::PostScore(int gameNum) {
    const ModePick pick = PickBoard(gameNum, mode);
    // One number indexes this list and kGoogleBoardIds, so both keep ModeBoard's order: 1 gives
    // the easy board.
    const std::string* boards[] = {&leaderBoardOne, &easyLeaderboardID, &hardLeaderboardID, &levelLB};
    const auto which = static_cast<int>(pick.board);
    highscore = engine::PlayerPrefs::GetInt(pick.scoreKey, 0);
    // Set ahead of the check for an empty id, so ShowLeaderboard follows the last press even when
    // that one posted nothing.
    leaderboardID = *boards[which];
    if (leaderboardID.empty()) {
        LogMissingBoardId("GoogleServicesScript", pick.board, kGoogleBoardIds[which].key);
        return;
    }
    // This press's score and board: a second press before the sign-in answers must not change them.
    const std::int64_t score = highscore;
    const std::string board = leaderboardID;
    Social::Active().Authenticate([self = engine::Ref<GoogleServicesScript>(this), score, board](bool signedIn) {
        if (!signedIn || !StillThere(self)) return;
        // With no callback given, the board opens without waiting to hear whether the score was
        // taken.
        Social::Active().ReportScore(score, board, nullptr);
        Social::Active().ShowLeaderboardUI(board);
    });
}

void GoogleServicesScript::ShowLeaderboard() {
    // The board is copied at the press, so a PostScore made before the answer does not change
    // which one opens.
    Social::Active().Authenticate([self = engine::Ref<GoogleServicesScript>(this), board = leaderboardID](bool signedIn) {
        if (signedIn && StillThere(self)) Social::Active().ShowLeaderboardUI(board);
    });
}

void GoogleServicesScript::ShowAchievements() {
    Social::Active().Authenticate([self = engine::Ref<GoogleServicesScript>(this)](bool signedIn) {
        if (signedIn && StillThere(self)) Social::Active().ShowAchievementsUI();
    });
}
