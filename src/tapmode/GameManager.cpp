/*
 * Keeps the score, runs the timed items and takes a lost game through its screens. GameOver marks
 * the creator lost, then opens the save-me offer or, with the offer off, goes straight to
 * RealGameOver. SaveMeGem takes the price and calls Continue, which sends the brains back to the
 * pool and has BCSrestart start the creator again after a pause. The items share one path:
 * TakeItem spends from the stored count, UseItem switches the object on and schedules its end, and
 * EndItem switches it off. Gems, item counts and highscore live in PlayerPrefs, and the fields are
 * working copies.
 */
#include "tapmode/GameManager.h"

#include <string>

#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/RunReport.h"
#include "platform/Settings.h"
#include "services/AdsScript.h"
#include "shell/staticSoundScript.h"
#include "shooter/CollectorScript.h"
#include "shooter/LevelScript.h"
#include "shooter/ScoreScript.h"
#include "shooter/SimpleObjectPool.h"
#include "tapmode/BackgroundScript.h"
#include "tapmode/BrainCreatorScript.h"
#include "tapmode/BrainScriptOne.h"
#include "services/ChallengeFeed.h"

using namespace engine;

// These names are the strings that Continue and the Use methods hand to Invoke, so a method
// renamed here must be renamed there too.
GameManager::GameManager() {
    Expose("BCSrestart", &GameManager::BCSrestart);
    Expose("DeactivateBomb", &GameManager::DeactivateBomb);
    Expose("DeactivateSlowMotion", &GameManager::DeactivateSlowMotion);
    Expose("DeactivateBigBrains", &GameManager::DeactivateBigBrains);
}

void GameManager::Awake() {
    finalGameOver = false;
    // The cannon modes' end flags outlive their scenes; a tap-mode game has
    // none of them, and a pause must not be refused for a cannon game lost before.
    CollectorScript::gameOver = false;
    CollectorScript::finalGameOver = false;
    ScoreScript::won = false;
}

void GameManager::Start() {
    gems = PlayerPrefs::GetInt("gems", 0);
    SetTexts();
    staticSoundScript::StartMusicIfNotPlaying();
    Report();
}

void GameManager::SetTexts() {
    // A count that was never stored reads as startAmount. TakeItem uses the same default, so the
    // label and the first use agree.
    bombAmount = PlayerPrefs::GetInt("bombs", startAmount);
    slowmotionAmount = PlayerPrefs::GetInt("slowmotions", startAmount);
    bigbrainAmount = PlayerPrefs::GetInt("bigbrains", startAmount);
    if (!bombText) return;
    bombText->text = std::to_string(bombAmount);
    if (slowmotionText) slowmotionText->text = std::to_string(slowmotionAmount);
    if (bigbrainText) bigbrainText->text = std::to_string(bigbrainAmount);
}

void GameManager::AddScore() {
    // Stops at the largest int, since going past it would be signed overflow;
    // BrainScriptOne::CrushMe relies on the score then staying equal.
    if (score < INT32_MAX) ++score;
    // The score labels are built in code and English in every language, as the
    // cannon modes' level label is.
    if (gameScoreText) {
        gameScoreText->text = "SCORE: " + std::to_string(score);
        ScreenEffects::Pulse(gameScoreText->gameObject());
    }
    RunReport::Set("score", static_cast<long long>(score));
}

bool GameManager::lost() const { return bcs && bcs->gameOver; }

bool GameManager::AnyLost() {
    const GameManager* gm = FindObjectOfType<GameManager>();
    return gm && gm->lost();
}

void GameManager::GameOver() {
    // A missed press has set this already, but a brain at the bottom line has not; setting it here
    // makes both ways of losing end alike.
    if (BrainCreatorScript* c = bcs.get()) c->gameOver = true;
    if (saveMePossibility) SaveMeGameOver();
    else RealGameOver();
}

void GameManager::SaveMeGameOver() {
    if (priceText) priceText->text = std::to_string(savemePrice);
    if (goScreen1) goScreen1->SetActive(true);
}

void GameManager::SaveMeGem() {
    staticSoundScript::PlayButtonSound();
    // Read again from the store, so that a change since Start is included.
    gems = PlayerPrefs::GetInt("gems", 0);
    // At a price of 4, 3 gems open the other screen and nothing is spent, with the offer still up;
    // exactly 4 gems pay and leave 0.
    if (gems < savemePrice) {
        if (notEnoughGemsScreen) notEnoughGemsScreen->SetActive(true);
        return;
    }
    gems -= savemePrice;
    PlayerPrefs::SetInt("gems", gems);
    if (myGemsText) myGemsText->text = std::to_string(gems);
    Continue();
}

void GameManager::FindBrains() {
    if (!allBrains.empty()) return;
    for (GameObject* go : GameObject::FindGameObjectsWithTag("brain"))
        if (auto* b = go->GetComponent<BrainScriptOne>()) allBrains.push_back(b);
}

void GameManager::Continue() {
    FindBrains();
    SimpleObjectPool* pool = bcs ? bcs->sop.get() : nullptr;
    for (auto& b : allBrains)
        if (BrainScriptOne* brain = b.get(); brain && pool) pool->ReturnObject(brain->gameObject());
    if (goScreen1) goScreen1->SetActive(false);
    // Doubling past the largest price would overflow: the price stays there.
    savemePrice = savemePrice > INT32_MAX / 2 ? INT32_MAX : savemePrice * 2;
    if (BackgroundScript* bg = backgroundS.get()) bg->Continue();
    Invoke("BCSrestart", kRestartDelay);
    Report();
}

void GameManager::BCSrestart() {
    if (BrainCreatorScript* c = bcs.get()) {
        // Must come before CreateBrain: it clears gameOver, and with that still set CreateBrain
        // would return without a brain and without scheduling the next one.
        c->SetUpStartValues();
        c->CreateBrain();
    }
}

void GameManager::RealGameOver() {
    // GameOver calls this itself only when the offer is off, right after the loss sound; the
    // button sound is for the other way in, from the offer.
    if (saveMePossibility) staticSoundScript::PlayButtonSound();
    DeactivateObjects();
    highscore = PlayerPrefs::GetInt("highscore", 0);
    // Only a higher score is a new highscore: 40 against a stored 40 shows no banner and writes
    // nothing.
    if (highscore < score) {
        if (newHighscore) newHighscore->SetActive(true);
        highscore = score;
        PlayerPrefs::SetInt("highscore", highscore);
    }
    if (scoreText) scoreText->text = "SCORE: " + std::to_string(score);
    if (highscoreText) highscoreText->text = "HIGHSCORE: " + std::to_string(highscore);
    if (goScreen2) goScreen2->SetActive(true);
    // Set before Report, which derives the result "lost" from it.
    finalGameOver = true;
    Report();
    AdsScript::EndOfLevel(LevelScript::gN);
    challenge_feed::TapGameOver(score);
}

void GameManager::DeactivateObjects() {
    if (goScreen1) goScreen1->SetActive(false);
    for (auto& o : DeactivateOnGameOver)
        if (o) o->SetActive(false);
}

void GameManager::Restart() {
    staticSoundScript::PlayButtonSound();
    // Loading the scene anew builds a fresh manager, so the score and the save-me price start
    // over, while gems and item counts stay in PlayerPrefs.
    SceneManager::LoadScene(SceneManager::GetActiveSceneName());
}

void GameManager::StopBrains() {
    FindBrains();
    // Only the velocity is cleared; the brains stay in view where they stopped until Continue
    // returns them to the pool.
    for (auto& b : allBrains)
        if (BrainScriptOne* brain = b.get())
            if (Rigidbody2D* rb = brain->rb.get()) rb->SetVelocity({0, 0});
}

bool GameManager::TakeItem(bool running, const char* key, int& amount, Text* label) {
    // Tested before the count is touched, so that pressing a running item costs nothing.
    if (running) return false;
    amount = PlayerPrefs::GetInt(key, startAmount);
    if (amount <= 0) return false;
    // The new count is stored at once, not when the item ends. With 1 left, this use stores and
    // shows 0, and the next one is refused by the test above.
    --amount;
    PlayerPrefs::SetInt(key, amount);
    if (label) {
        label->text = std::to_string(amount);
        label->color = usedColor;
    }
    return true;
}

void GameManager::UseItem(GameObject* item, const char* method) {
    if (item) item->SetActive(true);
    Invoke(method, kItemSeconds);
}

void GameManager::UseBomb() {
    if (!TakeItem(usingBomb, "bombs", bombAmount, bombText.get())) return;
    UseItem(bomb.get(), "DeactivateBomb");
    usingBomb = true;
    staticSoundScript::PlayExplosionSound();
}

void GameManager::UseSlowMotion() {
    if (!TakeItem(usingSlowmotion, "slowmotions", slowmotionAmount, slowmotionText.get())) return;
    UseItem(slowmotion.get(), "DeactivateSlowMotion");
    // The interval grows by the same factor by which the brains slow down, which keeps their
    // spacing: 6 units a second every 0.5 s is 3 units apart, and 1.5 every 2 s is 3 as well.
    if (BrainCreatorScript* c = bcs.get(); c && c->stdMultiplier > 0) c->invokeTime /= c->stdMultiplier;
    usingSlowmotion = true;
    staticSoundScript::PlayButtonSound();
}

void GameManager::UseBigBrains() {
    if (!TakeItem(usingBigBrains, "bigbrains", bigbrainAmount, bigbrainText.get())) return;
    UseItem(bigbrains.get(), "DeactivateBigBrains");
    usingBigBrains = true;
    staticSoundScript::PlayButtonSound();
}

void GameManager::EndItem(GameObject* item, bool& running, Text* label) {
    if (item) item->SetActive(false);
    // Frees the item for another use, because TakeItem refuses while this is set.
    running = false;
    if (label) label->color = Color::white();
}

void GameManager::DeactivateBomb() { EndItem(bomb.get(), usingBomb, bombText.get()); }
void GameManager::DeactivateBigBrains() { EndItem(bigbrains.get(), usingBigBrains, bigbrainText.get()); }
void GameManager::DeactivateSlowMotion() {
    EndItem(slowmotion.get(), usingSlowmotion, slowmotionText.get());
    // The counterpart of the division in UseSlowMotion. Both must see the same stdMultiplier, so
    // it should not change while the item runs.
    if (BrainCreatorScript* c = bcs.get(); c && c->stdMultiplier > 0) c->invokeTime *= c->stdMultiplier;
}

void GameManager::Report() const {
    RunReport::Set("score", static_cast<long long>(score));
    // Taken from the store because the highscore field stays 0 until RealGameOver loads it.
    RunReport::Set("highscore", static_cast<long long>(PlayerPrefs::GetInt("highscore", 0)));
    RunReport::Set("gems", static_cast<long long>(PlayerPrefs::GetInt("gems", 0)));
    RunReport::Set("result", finalGameOver ? "lost" : "running");
}
