/*
 * Spends stored bombs and slow times and runs the effect each one buys. Both activation methods go
 * through PayItem, which takes one from the count, switches the effect object on and schedules
 * DeactivateEffect; ActiveEffect stays set in between and blocks further use.
 */
#include "shooter/ActivateScript.h"

#include "platform/Render.h"
#include "platform/Settings.h"
#include "shell/staticSoundScript.h"

using namespace engine;

// Invoke finds the method by this name, so the string must match the one in PayItem.
ActivateScript::ActivateScript() { Expose("DeactivateEffect", &ActivateScript::DeactivateEffect); }

void ActivateScript::Awake() {
    // A fresh player owns two of each.
    if (PlayerPrefs::GetInt("bombs", -1) == -1) PlayerPrefs::SetInt("bombs", 2);
    // The default -1 tells a count never stored from one spent down to 0, which stays 0.
    if (PlayerPrefs::GetInt("slowtimes", -1) == -1) PlayerPrefs::SetInt("slowtimes", 2);
}

void ActivateScript::Start() {
    if (bombAmount) bombAmount->text = std::to_string(PlayerPrefs::GetInt("bombs", 0));
    if (slowtimeAmount) slowtimeAmount->text = std::to_string(PlayerPrefs::GetInt("slowtimes", 0));
    if (Camera* cam = Camera::main()) normalColor = cam->backgroundColor;
}

void ActivateScript::ActivateBombEffect() { PayItem("bombs", bombAmount.get(), Explosion.get(), explosionDuration); }
void ActivateScript::ActivateSlowTimeEffect() { PayItem("slowtimes", slowtimeAmount.get(), SlowTime.get(), slowdownDuration); }

void ActivateScript::PayItem(const std::string& itemName, Text* text, GameObject* effect, float invokeTime) {
    // Leaves before the click sound and the spending, so a press during an effect costs nothing.
    if (ActiveEffect) return;
    const int count = PlayerPrefs::GetInt(itemName, 0);
    staticSoundScript::PlayButtonSound();
    if (count <= 0) return;
    PlayerPrefs::SetInt(itemName, count - 1);
    if (text) text->text = std::to_string(count - 1);
    if (!effect) return;
    effect->SetActive(true);
    ActiveEffect = effect;
    if (itemName == "slowtimes")
        if (Camera* cam = Camera::main()) cam->backgroundColor = slowDownColor;
    if (itemName == "bombs") staticSoundScript::PlayExplosionSound();
    Invoke("DeactivateEffect", invokeTime);
}

void ActivateScript::DeactivateEffect() {
    if (ActiveEffect) ActiveEffect->SetActive(false);
    ActiveEffect = nullptr;
    // Puts back the colour Start remembered; this runs after a bomb too, though only slow time
    // tints the background.
    if (Camera* cam = Camera::main()) cam->backgroundColor = normalColor;
}
