/*
 * Counts points for the running game and, in gameThree, turns reaching the goal into a win. Start
 * resets the static state and copies the scene's references into static fields, because AddPoint
 * and YouWin are static and have no instance to read them from. Start must therefore run before
 * points are added.
 */
#include "shooter/ScoreScript.h"

#include "platform/Render.h"
#include "platform/Settings.h"
#include "services/AdsScript.h"
#include "shell/staticSoundScript.h"
#include "shell/staticTapjoyAdsHelper.h"
#include "shooter/CollectorScript.h"
#include "shooter/LevelScript.h"
#include "shooter/ShooterReport.h"
#include "services/ChallengeFeed.h"

using namespace engine;

void ScoreScript::Start() {
    // Static values outlive the scene, so a new game has to clear them itself.
    score = 0;
    won = false;
    ScoreText = GetComponent<Text>();
    neededBrains = LevelScript::brainsNeeded;
    if (LevelScript::gameThree) ShowScore();
    MakeThemStatic();
    ShooterReport::Update();
}

void ScoreScript::MakeThemStatic() {
    YouWinScreen = YouWinParent ? YouWinParent->gameObject() : nullptr;
    LevelBonus = levelBonus;
    YourCoins = yourCoins;
    EarnedCoins = earnedCoins;
    stFreeCoinsButton = FreeCoinsButton;
}

void ScoreScript::ShowScore() {
    Text* t = ScoreText.get();
    if (!t) return;
    t->text = std::to_string(score);
    // With a goal the label shows both figures, such as 7/20; otherwise just the score.
    if (LevelScript::gameThree) {
        t->text += '/';
        t->text += std::to_string(neededBrains);
    }
}

void ScoreScript::AddPoint(int add) {
    // Points that arrive after the win or the game over are dropped, so the bonus can't be paid
    // twice through here.
    if (won || CollectorScript::gameOver) return;
    // Added as long long so the sum can't overflow before it is clamped to the int range.
    score = Mathf::ClampToInt(static_cast<long long>(score) + add);
    ShowScore();
    if (Text* t = ScoreText.get()) ScreenEffects::Pulse(t->gameObject());  // a change, not the first showing
    ShooterReport::Update();
    if (LevelScript::gameThree && score >= neededBrains) YouWin();
}

void ScoreScript::YouWin() {
    won = true;
    SetNextLevelValues();
    // Has to come before the labels are filled, as they start with the prefixes it sets.
    SetLanguage();
    // A won level pays its level bonus, shown on the win screen.
    const int bonus = LevelScript::levelBonus > 0 ? LevelScript::levelBonus : 0;
    staticTapjoyAdsHelper::OnCoinsChanged(bonus);
    if (Text* t = LevelBonus.get()) t->text = std::string(1, '+').append(std::to_string(bonus));
    if (Text* t = EarnedCoins.get()) t->text = earnedcoins + std::to_string(bonus);
    if (Text* t = YourCoins.get()) t->text = yourcoins + std::to_string(PlayerPrefs::GetInt("coins", 0));
    if (YouWinScreen) YouWinScreen->SetActive(true);
    staticSoundScript::PlayWinSound();
    ShooterReport::Update();
    AdsScript::EndOfLevel(LevelScript::gN);
    challenge_feed::LevelWon(LevelScript::level);
}

void ScoreScript::SetNextLevelValues() {
    // With nothing stored the current level counts as 1, so the first win stores 2.
    PlayerPrefs::SetInt("level", Mathf::ClampToInt(static_cast<long long>(PlayerPrefs::GetInt("level", 1)) + 1));
}

void ScoreScript::SetLanguage() {
    if (PlayerPrefs::GetString("language") == "deutsch") {
        yourcoins = "DEINE COINS: ";
        earnedcoins = "GESAMMELTE COINS: ";
    } else {
        yourcoins = "YOUR COINS: ";
        earnedcoins = "EARNED COINS ";
    }
}
