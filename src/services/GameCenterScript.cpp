/*
 * Start asks for a sign-in, and its answer sets the flag that lets reports through. Each report
 * picks board and score from the mode number and the stored settings, and asks again while no
 * answer has come.
 */
#include "services/GameCenterScript.h"

#include <cstdint>

#include "platform/Settings.h"
#include "platform/packages/GameServices.h"
#include "services/ModeBoards.h"

using engine::packages::Social;

GameCenterScript::GameCenterScript()
    : lbID1(kGameCenterBoardIds[0]), lbID2(kGameCenterBoardIds[1]), lbID3(kGameCenterBoardIds[2]), lbID4(kGameCenterBoardIds[3]) {}

void GameCenterScript::Start() { Authenticate(); }

void GameCenterScript::Authenticate() {
    if (loggedIn) return;
    Social::Active().Authenticate([self = engine::Ref<GameCenterScript>(this)](bool) {
        if (GameCenterScript* s = StillThere(self)) s->loggedIn = true;
    });
}

void GameCenterScript::ReportScoreToLeaderboard(int gameNum) {
    const ModePick pick = PickBoard(gameNum, engine::PlayerPrefs::GetString("mode", "easy"));
    // The board's number indexes this list and the configuration ids alike, so both keep
    // ModeBoard's order: 2, the hard board, gives lbID3.
    const std::string* boards[] = {&lbID1, &lbID2, &lbID3, &lbID4};
    const auto which = static_cast<int>(pick.board);
    highscore = engine::PlayerPrefs::GetInt(pick.scoreKey, 0);
    leaderboardID = *boards[which];
    Authenticate();
    // Passes if the answer came within the call above; a later answer does not bring this report
    // back.
    if (!loggedIn) return;
    if (leaderboardID.empty()) {
        LogMissingBoardId("GameCenterScript", pick.board, kGameCenterBoardIds[which].key);
        return;
    }
    Social::Active().ReportScore(static_cast<std::int64_t>(highscore), leaderboardID, nullptr);
}
