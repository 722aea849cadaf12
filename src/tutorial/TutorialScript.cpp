/*
 * Presses raise count, and SpecialStep turns the new count into a text change, the brain stage or
 * the start of the game. At count 3 presses stop raising it; CrushedBrain takes over until the
 * sixth brain moves it to 4.
 */
#include "tutorial/TutorialScript.h"

#include "platform/Engine.h"
#include "platform/Settings.h"
#include "shooter/ComboBar.h"

using namespace engine;

void TutorialScript::Start() { i = GetComponent<Image>(); }

void TutorialScript::OnOverlayPress() {
    if (count == 1 || count == 3) {
        if (ComboBar* bar = cb.get()) bar->OnPress();
        // During the brain stage a press only attacks.
        if (count == 3) return;
    }
    ++count;
    SpecialStep();
}

void TutorialScript::OnOverlayRelease() {
    if (ComboBar* bar = cb.get()) bar->OnRelease();
    if (count == 3) {
        color = {0, 0, 0, 0};
        if (Image* image = i.get()) image->color = color;
    }
}

void TutorialScript::SpecialStep() {
    const int texts = static_cast<int>(allTexts.size());
    if (count == 3) {
        ActivateBrains();
        SetTextActive(2, false);
    } else if (count >= texts) {
        StartGame();
    } else if (count == 4) {
        SetTextActive(3, true);
    } else {
        StandardStep();
    }
}

void TutorialScript::StandardStep() {
    // Count 3 showed no text of its own, so from 5 on the index lags by one: count 5 hides text 3
    // and shows text 4.
    const int k = count > 4 ? 1 : 0;
    SetTextActive(count - k - 1, false);
    SetTextActive(count - k, true);
}

void TutorialScript::ActivateBrains() {
    if (brains) brains->SetActive(true);
    if (ComboBar* bar = cb.get()) bar->FillBar(100);
}

// Every collected tutorial brain after the sixth moves the texts on once more.
void TutorialScript::CrushedBrain() {
    ++brainCount;
    if (brainCount <= 5) return;
    // Release while count is still 3, so that the overlay colour is cleared too; the half-opaque
    // alpha must come after it or would be wiped.
    OnOverlayRelease();
    color.a = 0.5f;
    if (Image* image = i.get()) image->color = color;
    ++count;
    SpecialStep();
}

void TutorialScript::StartGame() {
    PlayerPrefs::SetInt("tutorialTwo", 1);
    // A mode already stored is kept.
    if (PlayerPrefs::GetString("mode", "").empty()) {
        PlayerPrefs::SetString("mode", "easy");
        PlayerPrefs::SetString("modeName", PlayerPrefs::GetString("language", "") == "deutsch" ? "leicht" : "easy");
    }
    SceneManager::LoadScene("GameTwo");
}

void TutorialScript::SetTextActive(int index, bool on) {
    if (index < 0 || index >= static_cast<int>(allTexts.size())) return;
    if (Text* t = allTexts[static_cast<size_t>(index)].get()) t->gameObject()->SetActive(on);
}
