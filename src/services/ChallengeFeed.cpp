/*
 * Turns game events into progress counts for the offerwall, with a level or score sent ahead of
 * the finished-game count. Nothing is remembered here, so a repeated call is sent again.
 */
#include "services/ChallengeFeed.h"

#include "platform/Settings.h"
#include "platform/packages/Offerwall.h"

using engine::packages::Offers;
using engine::packages::Progress;

namespace challenge_feed {

void LevelWon(int level) {
    Offers::Active().Track(Progress::LevelWon, level);
    Offers::Active().Track(Progress::GameFinished);
}

void ShooterGameOver(bool levelMode, int score) {
    // A level-mode game over sends no score. Otherwise any stored setting but "hard", or none at
    // all, counts as easy.
    if (!levelMode)
        Offers::Active().Track(engine::PlayerPrefs::GetString("mode", "easy") == "hard" ? Progress::HardScore : Progress::EasyScore,
                               score);
    Offers::Active().Track(Progress::GameFinished);
}

void TapGameOver(int score) {
    Offers::Active().Track(Progress::TapBrains, score);
    Offers::Active().Track(Progress::GameFinished);
}

void SkillBought() { Offers::Active().Track(Progress::SkillBought); }

}  // namespace challenge_feed
