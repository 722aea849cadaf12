#pragma once
// The board and achievements screens the game draws itself, for a social
// platform without screens of its own (the local one of the desktop build):
// UI on a canvas of its own over the current scene, in the stored language.
//
// Board screen: "Leaderboard Canvas" > "Leaderboard Screen" > "Leaderboard Panel"
// with "Leaderboard Title", "Leaderboard Board Name", the rows
// "Leaderboard Row 1".."Leaderboard Row 10" (each with "... Rank", "... Name",
// "... Score" and, for a game that can be watched, "... Watch"),
// "Leaderboard Own Row" when the player ranks below them, with
// "Leaderboard Neighbour N" around it when the board has them,
// "Leaderboard Offline" on a board kept on the device because the server
// cannot be reached, and "Leaderboard Close". Achievements screen: "Achievements Canvas", ...,
// "Achievement 1".."Achievement 5", "Achievements Close".
#include <functional>
#include <string>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/packages/GameServices.h"
#include "scenes/SceneParts.h"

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
    // Whether the board screen is open on that board.
    static bool ShowingBoard(const std::string& board);

    // A screen of this kind on its own canvas, in place of any that is open:
    // "<prefix> Canvas" > "<prefix> Screen" > "<prefix> Panel" with
    // "<prefix> Title" and "<prefix> Close", which closes it and then calls
    // `closed`. Returns the panel; call it inside a build scope.
    static engine::GameObject* OpenFrame(const std::string& prefix, const scene::Words& title,
                                         std::function<void()> closed = {}, engine::Vector2 size = {960, 1600});
    // Closes the open screen of `prefix`, if it is open, without calling its `closed`.
    static void CloseFrame(const std::string& prefix);
};
