#pragma once
// The menu-style manager of a scene. This file holds its sound switches: the
// music and effects buttons, their labels in the chosen language, and the
// restart of the music when a scene with a manager starts.
#include <string>

#include "platform/Audio.h"
#include "platform/Object.h"
#include "platform/UI.h"

class UI_Manager : public engine::Component {
public:
    // Set in the scene; empty in scenes without the switches.
    engine::Ref<engine::Button> musicButton;
    engine::Ref<engine::Button> sfxButton;
    // Found at start: the label inside each switch.
    engine::Ref<engine::Text> musicText;
    engine::Ref<engine::Text> sfxText;

    // Label parts; musicName, on and off follow the language (SetUpStrings).
    inline static std::string musicName;
    inline static std::string sfxName = "SFX";
    inline static std::string on;
    inline static std::string off;

    void Start() override;

    // Label parts for the stored "language".
    static void SetUpStrings();
    // Labels and applies both switches from the stored settings; also the
    // relabelling after a language change.
    void SetUpSoundButtons();
    // Shows one switch as stored: picture alpha, source volume and label.
    static void SetUpSoundButton(const std::string& prefsName, const std::string& soundName, engine::AudioSource* audio,
                                 engine::Button* button, engine::Text* text);
    // Flips one switch, stores it, then plays the button cue (silent when the
    // effects were just switched off).
    static void SoundButtonClicked(const std::string& prefsName, const std::string& soundName, engine::AudioSource* audio,
                                   engine::Button* button, engine::Text* text);

    // Button handlers.
    void MusicButton();
    void SfxButton();

private:
    void FindSoundLabels();
};
