/*
 * Turns contacts at the bottom of the field into lost lives and removed bullets, and runs the end
 * of a game. GameOver either opens the save-me offer, from which SaveMe leads back through
 * Continue and GiveUp leads on, or goes straight to RealGameOver. gameOver holds during the offer
 * and on the final screen, finalGameOver only on the latter. The offer merely deactivates the
 * listed objects because a continue needs them again; the final end destroys them.
 */
#include "shooter/CollectorScript.h"

#include "platform/Physics.h"
#include "platform/Settings.h"
#include "services/AdsScript.h"
#include "shooter/ComboBar.h"
#include "shell/staticSoundScript.h"
#include "shell/staticTapjoyAdsHelper.h"
#include "shooter/LevelScript.h"
#include "shooter/LifeScript.h"
#include "shooter/ScoreScript.h"
#include "shooter/ShooterReport.h"
#include "services/ChallengeFeed.h"

using namespace engine;

// Static flags outlive a scene, so a new game has to clear them; a gameOver left true would keep
// the spawner from sending more brains.
void CollectorScript::Awake() {
    gameOver = false;
    finalGameOver = false;
}

void CollectorScript::Start() {
    collectorReference = this;
    staticSoundScript::StartMusicIfNotPlaying();
}

void CollectorScript::OnTriggerEnter2D(Collider2D* other) {
    // After a win, brains still falling cost no life.
    if (other->CompareTag("brain") && !ScoreScript::won) {
        if (LifeScript* l = lifeScript.get()) l->LoseALife();
    }
    if (other->CompareTag("projectile")) Destroy(other->gameObject());
}

void CollectorScript::GameOver() {
    if (saveMeOption) {
        staticTapjoyAdsHelper::UpdateCoinText();
        gameOver = true;
        DeactivateTheObjects();
        if (SaveGoScreen) SaveGoScreen->SetActive(true);
    } else {
        RealGameOver();
    }
    staticSoundScript::PlayGameOverSound();
    ShooterReport::Update();
}

void CollectorScript::SaveMe() {
    staticSoundScript::PlayButtonSound();
    // The balance is read afresh from the settings at each press. At a price of 100, 99 coins are
    // refused and 100 are enough.
    coins = PlayerPrefs::GetInt("coins", 0);
    if (coins < savemePrice) {
        staticTapjoyAdsHelper::ShowNEGS();
        return;
    }
    staticTapjoyAdsHelper::OnCoinsChanged(-savemePrice);
    Continue();
}

void CollectorScript::Continue() {
    staticSoundScript::PlayButtonSound();
    if (SaveGoScreen) SaveGoScreen->SetActive(false);
    ActivateTheObjects();
    gameOver = false;
    if (LifeScript* l = lifeScript.get()) l->Restart();
    // A continue restores what ended the game: an empty energy bar refuses
    // every attack, so three new lives alone could never score again.
    if (!gameThree)
        if (ComboBar* b = energyBar.get()) b->Refill();
    ShooterReport::Update();
}

void CollectorScript::GiveUp() {
    staticSoundScript::PlayButtonSound();
    if (SaveGoScreen) SaveGoScreen->SetActive(false);
    RealGameOver();
}

void CollectorScript::ShowFreeCoinsScreen() {
    staticSoundScript::PlayButtonSound();
    staticTapjoyAdsHelper::ShowFreeGemsScreen();
}

void CollectorScript::RealGameOver() {
    // Set here too, because a game without the save-me offer arrives without passing the branch
    // that sets it.
    gameOver = true;
    finalGameOver = true;
    DestroyTheObjects();
    if (!gameThree) SetUpEndScore();
    if (goScreen) goScreen->SetActive(true);
    ShooterReport::Update();
    AdsScript::EndOfLevel(LevelScript::gN);
    challenge_feed::ShooterGameOver(gameThree, ScoreScript::score);
}

void CollectorScript::SetUpEndScore() {
    // Each difficulty keeps its own best: mode "easy" is stored under "easyhighscore". Only a
    // strictly higher score replaces it, so equalling the best does not show the new-highscore
    // object.
    const std::string key = PlayerPrefs::GetString("mode", "easy") + "highscore";
    int best = PlayerPrefs::GetInt(key, 0);
    if (best < ScoreScript::score) {
        PlayerPrefs::SetInt(key, ScoreScript::score);
        best = ScoreScript::score;
        if (newHighscore) newHighscore->SetActive(true);
    }
    if (scoreText) scoreText->text = std::to_string(ScoreScript::score);
    if (highscoreText) highscoreText->text = std::to_string(best);
}

void CollectorScript::ActivateTheObjects() {
    for (auto& o : DestroyOnGameOver)
        if (o) o->SetActive(true);
}
void CollectorScript::DeactivateTheObjects() {
    for (auto& o : DestroyOnGameOver)
        if (o) o->SetActive(false);
}
void CollectorScript::DestroyTheObjects() {
    for (auto& o : DestroyOnGameOver)
        if (o) Destroy(o.get());
}
