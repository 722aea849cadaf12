/*
 * Keeps the listener volume, the stored "sound" and the button picture in step.
 */
#include "shell/SoundButtonScript.h"

#include "platform/Audio.h"
#include "platform/Settings.h"
#include "shell/staticSoundScript.h"

using namespace engine;

void SoundButtonScript::Start() {
    // A missing entry reads as 1, so a first start stays audible and keeps the picture set in the
    // scene.
    if (PlayerPrefs::GetInt("sound", 1) == 0) {
        AudioListener::SetVolume(0);
        Show(buttonOff);
    }
}

void SoundButtonScript::Sound() {
    if (PlayerPrefs::GetInt("sound", 1) == 1) {
        AudioListener::SetVolume(0);
        PlayerPrefs::SetInt("sound", 0);
        Show(buttonOff);
    } else {
        AudioListener::SetVolume(1);
        PlayerPrefs::SetInt("sound", 1);
        Show(buttonOn);
        // Only now: a cue played while muted would not be heard anyway.
        staticSoundScript::PlayButtonSound();
    }
}

void SoundButtonScript::Show(const SpriteRef& picture) const {
    // Without a button, or an Image on it, only the picture is skipped; volume and setting still
    // change.
    Button* b = sButton.get();
    if (Image* img = b ? b->GetComponent<Image>() : nullptr) img->sprite = picture;
}
