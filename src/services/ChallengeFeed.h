#pragma once
// What the game tells the offerwall's challenges, one call where each event
// happens. Each game's end also counts as a finished game.
namespace challenge_feed {

// A level-mode game won at `level`.
void LevelWon(int level);
// A cannon-mode game over for good; a difficulty-mode one counts its final
// score for the stored setting ("easy" or "hard").
void ShooterGameOver(bool levelMode, int score);
// A tap-mode game over for good, with its score (one point a brain).
void TapGameOver(int score);
// A cannon skill bought.
void SkillBought();

}  // namespace challenge_feed
