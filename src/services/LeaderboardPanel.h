#pragma once
// The board and achievements screens the game draws itself, for a social
// platform without screens of its own (the local one of the desktop build):
// UI on a canvas of its own over the current scene, in the stored language.
//
// Board screen: "Leaderboard Canvas" > "Leaderboard Screen" > "Leaderboard Panel"
// with "Leaderboard Title", "Leaderboard Board Name", the rows
// "Leaderboard Row 1".."Leaderboard Row 10" (each with "... Rank", "... Name",
// "... Score"), "Leaderboard Own Row" when the player ranks below them, and
// "Leaderboard Close". Achievements screen: "Achievements Canvas", ...,
// "Achievement 1".."Achievement 5", "Achievements Close".
#include "platform/Math.h"
#include "platform/packages/GameServices.h"

struct LeaderboardPanel {
    // Above every scene canvas.
    static constexpr int kSortingOrder = 10000;
    // The tint of the player's own row.
    static constexpr engine::Color kHighlight{1, 0.85f, 0.3f, 1};

    // The screens to hand to the social platform.
    static engine::packages::BoardScreens Screens();
    // Opens one of the screens, in place of any that is open.
    static void ShowBoard(const engine::packages::BoardView& view);
    static void ShowAchievements();
};
