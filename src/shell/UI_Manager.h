#pragma once
// The menu-style manager of a scene: the menu's buttons (modes, difficulty,
// shop, leaderboards, offers, links), the generic show/hide and pause
// handlers, the music and effects switches with their labels in the chosen
// language, and the restart of the music when a scene with a manager starts.
#include <string>

#include "platform/Audio.h"
#include "platform/Object.h"
#include "platform/UI.h"

class GoogleServicesScript;
class GameCenterScript;
class ShareAndRate;

class UI_Manager : public engine::Component {
public:
    // Set in the scene. The loading screen is shown while a mode scene loads.
    engine::Ref<engine::Image> loadingScreen;
    int targetFrameRate = 0;  // 15 or more becomes the application's frame rate
    engine::Ref<engine::Image> shareScreen, rateScreen;
    // The question screens, for code without a reference to the manager.
    inline static engine::Ref<engine::Image> staticShareScreen, staticRateScreen;
    // Found at start on the same object: the leaderboards of the two platforms.
    engine::Ref<GoogleServicesScript> gss;
    engine::Ref<GameCenterScript> gcs;
    // Found at start on the same object: what sharing and rating do.
    engine::Ref<ShareAndRate> sar;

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

    void Awake() override;
    void Start() override;

    // Scene and mode choice.
    void Play(const std::string& scene);
    void PlayMode(const std::string& mode);
    void SetModeName(engine::Text* t);
    void TutorialThree();
    void Shop();
    void Menu();
    // The menu-style pause: freezes the time scale, leaves the pause flag down.
    void Pause(engine::Image* pauseScreen);
    void Continue();
    void ShowScreen(engine::Image* i);
    void HideScreen(engine::Image* i);
    void PlayButtonSound();
    // Posts the stored best of the mode and shows its board.
    void ShowLeaderboard(int gameNum);
    void ShowOffers();
    void ShowVideo();
    void ShowFreeGemsScreen();
    // Share and rate, from the menu, an end screen or a question; each
    // answer is tracked. None hides a question: its screen's HideScreen does.
    void Share();
    void Rate();
    void DontAskAgainShare();
    void ShareLater();
    void RateLater();
    void DontAskAgainRate();
    // The end-of-game question: the share question when `share`, else the
    // rate question. Asked by the end-of-game step.
    static void ShowQuestionScreen(bool share);
    // Each shows its question unless the player said never again.
    static void ShowShareScreen();
    static void ShowRateScreen();
    // The maker's pages.
    void QuorvelGames();
    void OpenInstaPage();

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
    void LoadBehindLoadingScreen(const std::string& scene);
};
