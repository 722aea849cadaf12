#include "shell/UI_Manager.h"

#include "layout/Extensions.h"
#include "platform/Settings.h"
#include "shell/staticSoundScript.h"

using namespace engine;

namespace {

constexpr float kSwitchOnAlpha = 1.0f;
constexpr float kSwitchOffAlpha = 0.5f;

void showSwitch(bool isOn, const std::string& soundName, AudioSource* audio, Button* button, Text* text) {
    Extensions::SetTransparency(button ? button->GetComponent<Image>() : nullptr, isOn ? kSwitchOnAlpha : kSwitchOffAlpha);
    if (audio) audio->SetVolume(isOn ? 1.0f : 0.0f);
    if (text) text->text = soundName + (isOn ? UI_Manager::on : UI_Manager::off);
}

}  // namespace

void UI_Manager::Start() {
    if (musicButton) {
        FindSoundLabels();
        SetUpSoundButtons();
    }
    // Back after the end-of-game stop or a restart; a switched-off music
    // source plays on at volume 0.
    staticSoundScript::StartMusicIfNotPlaying();
}

void UI_Manager::FindSoundLabels() {
    if (Button* b = musicButton.get()) musicText = b->GetComponentInChildren<Text>(true);
    if (Button* b = sfxButton.get()) sfxText = b->GetComponentInChildren<Text>(true);
}

void UI_Manager::SetUpStrings() {
    const std::string language = PlayerPrefs::GetString("language");
    if (language == "deutsch") {
        musicName = "MUSIK";
        on = ": AN";
        off = ": AUS";
    } else if (language == "italiano") {
        musicName = "MUSICA";
        on = ": acceso";
        off = ": spento";
    } else {
        musicName = "MUSIC";
        on = ": ON";
        off = ": OFF";
    }
}

void UI_Manager::SetUpSoundButtons() {
    SetUpStrings();
    SetUpSoundButton("music", musicName, staticSoundScript::music.get(), musicButton.get(), musicText.get());
    SetUpSoundButton("sfx", sfxName, staticSoundScript::sfx.get(), sfxButton.get(), sfxText.get());
}

void UI_Manager::SetUpSoundButton(const std::string& prefsName, const std::string& soundName, AudioSource* audio,
                                  Button* button, Text* text) {
    showSwitch(PlayerPrefs::GetInt(prefsName, 1) == 1, soundName, audio, button, text);
}

void UI_Manager::SoundButtonClicked(const std::string& prefsName, const std::string& soundName, AudioSource* audio,
                                    Button* button, Text* text) {
    const bool turnOn = PlayerPrefs::GetInt(prefsName, 1) != 1;
    showSwitch(turnOn, soundName, audio, button, text);
    PlayerPrefs::SetInt(prefsName, turnOn ? 1 : 0);
    staticSoundScript::PlayButtonSound();
}

void UI_Manager::MusicButton() {
    SoundButtonClicked("music", musicName, staticSoundScript::music.get(), musicButton.get(), musicText.get());
}

void UI_Manager::SfxButton() {
    SoundButtonClicked("sfx", sfxName, staticSoundScript::sfx.get(), sfxButton.get(), sfxText.get());
}
