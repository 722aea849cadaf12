/*
 * Handles the menu-style buttons of a scene. At start it finds the components on its own object,
 * copies the question screens into statics so that static code can show them, and brings the music
 * and effects switches into line with the stored settings. Each switch changes its volume, picture
 * and label through one shared helper. Mode buttons raise the loading screen before they load, and
 * the answers to share and rate are tracked, with a refusal kept in the store.
 */
#include "shell/UI_Manager.h"

#include "layout/Extensions.h"
#include "platform/Config.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Screen.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "services/GoogleServicesScript.h"
#include "services/GameCenterScript.h"
#include "services/ShareAndRate.h"
#include "platform/packages/EventTracker.h"
#include "shell/LoadScenes.h"
#include "shell/staticSoundScript.h"
#include "shell/staticTapjoyAdsHelper.h"

using namespace engine;

namespace {

constexpr float kSwitchOnAlpha = 1.0f;
constexpr float kSwitchOffAlpha = 0.5f;

// Applies one state to picture, source and label; a null source or label is skipped. With the
// English words and soundName "MUSIC", on gives alpha 1, volume 1 and "MUSIC: ON", while off gives
// alpha 0.5, volume 0 and "MUSIC: OFF". SetUpStrings has to run first, as it fills the static on
// and off.
void showSwitch(bool isOn, const std::string& soundName, AudioSource* audio, Button* button, Text* text) {
    Extensions::SetTransparency(button ? button->GetComponent<Image>() : nullptr, isOn ? kSwitchOnAlpha : kSwitchOffAlpha);
    if (audio) audio->SetVolume(isOn ? 1.0f : 0.0f);
    if (text) text->text = soundName + (isOn ? UI_Manager::on : UI_Manager::off);
}

}  // namespace

void UI_Manager::Awake() {
    // Below 15 the application's rate is left alone, so the default 0 changes nothing.
    if (targetFrameRate >= 15) Application::targetFrameRate = targetFrameRate;
}

void UI_Manager::Start() {
    gss = GetComponent<GoogleServicesScript>();
    gcs = GetComponent<GameCenterScript>();
    sar = GetComponent<ShareAndRate>();
    // Each manager that starts overwrites these, so they refer to the screens of the one started
    // last.
    staticShareScreen = shareScreen;
    staticRateScreen = rateScreen;
    if (musicButton) {
        // The labels are found first because SetUpSoundButtons writes into them.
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

// Any other word, the empty one included, gets the English labels. sfxName is the same in all
// three languages and is not touched here.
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
    // A stored 1 becomes 0 and anything else becomes 1. A missing value reads as 1, so the first
    // press switches off.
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

namespace {
void SetShown(Image* i, bool shown) {
    if (i) i->gameObject()->SetActive(shown);
}

// The maker's pages come from the configuration; only web addresses are opened.
void OpenPage(const std::string& key) {
    const std::string url = Config::Get(key);
    if (url.empty()) Debug::Log("no address configured for " + key);
    else Application::OpenURL(url);
}
}  // namespace

void UI_Manager::LoadBehindLoadingScreen(const std::string& scene) {
    // Raised before the load is asked for; a scene without a loading screen still loads, as
    // SetShown skips null.
    SetShown(loadingScreen.get(), true);
    // A scene that is not there leaves the menu usable rather than under the loading screen.
    if (!SceneManager::LoadScene(scene)) SetShown(loadingScreen.get(), false);
}

void UI_Manager::Play(const std::string& scene) {
    staticSoundScript::PlayButtonSound();
    LoadBehindLoadingScreen(scene);
}

// A "tutorialTwo" of 0, or none stored, opens TutorialTwo; any other value goes straight to
// GameTwo. The mode is stored before the load so that the next scene can read it.
void UI_Manager::PlayMode(const std::string& mode) {
    PlayerPrefs::SetString("mode", mode);
    staticSoundScript::PlayButtonSound();
    LoadBehindLoadingScreen(PlayerPrefs::GetInt("tutorialTwo", 0) != 0 ? "GameTwo" : "TutorialTwo");
}

void UI_Manager::SetModeName(Text* t) {
    if (t) PlayerPrefs::SetString("modeName", t->text);
}

void UI_Manager::TutorialThree() {
    PlayerPrefs::SetString("tutorialThree", "notCompleted");
    Play("GameThree");
}

void UI_Manager::Shop() { LoadScenes::LoadScene("Shop"); }

void UI_Manager::Menu() {
    staticSoundScript::PlayButtonSound();
    // The menu-style pause leaves the scale at 0, and time would stay frozen in the menu without
    // this reset.
    Time::timeScale = 1;
    SceneManager::LoadScene("Menu");
}

void UI_Manager::Pause(Image* pauseScreen) {
    staticSoundScript::PauseMusic();
    staticSoundScript::PlayButtonSound();
    SetShown(pauseScreen, true);
    Time::timeScale = 0;
    staticTapjoyAdsHelper::ShowPauseAd();
}

// Restores time and music only; the pause screen is left as it is, since Pause keeps no reference
// to it.
void UI_Manager::Continue() {
    staticSoundScript::PlayButtonSound();
    Time::timeScale = 1;
    staticSoundScript::ResumeMusic();
}

void UI_Manager::ShowScreen(Image* i) {
    staticSoundScript::PlayButtonSound();
    SetShown(i, true);
}

void UI_Manager::HideScreen(Image* i) {
    staticSoundScript::PlayButtonSound();
    SetShown(i, false);
}

void UI_Manager::PlayButtonSound() { staticSoundScript::PlayButtonSound(); }

void UI_Manager::ShowLeaderboard(int gameNum) {
    staticSoundScript::PlayButtonSound();
    if (GoogleServicesScript* g = gss.get()) g->PostScore(gameNum);
    else Debug::Log("leaderboard " + std::to_string(gameNum) + ": this scene has no game services");
}

void UI_Manager::ShowOffers() {
    staticSoundScript::PlayButtonSound();
    staticTapjoyAdsHelper::ShowOffers();
}

void UI_Manager::ShowVideo() {
    staticSoundScript::PlayButtonSound();
    staticTapjoyAdsHelper::ShowVideo();
}

void UI_Manager::ShowFreeGemsScreen() {
    staticSoundScript::PlayButtonSound();
    staticTapjoyAdsHelper::ShowFreeGemsScreen();
}

namespace {
// The answers to share and rate go to the offerwall package's analytics.
void Track(const std::string& name, const std::string& parameter1, const std::string& parameter2) {
    packages::EventTracker::Active().TrackEvent("", name, parameter1, parameter2, 0);
}
bool InMenu() { return SceneManager::GetActiveSceneName() == "Menu"; }
}  // namespace

void UI_Manager::Share() {
    staticSoundScript::PlayButtonSound();
    if (ShareAndRate* s = sar.get()) s->OnAndroidTextSharingClick();
    else Debug::Log("share: this scene cannot share");
    // In the menu the event carries "MainMenu" and no answer; in any other scene it carries
    // "DidShare" and "GameOver".
    if (InMenu()) Track("Sharing", "", "MainMenu");
    else Track("Sharing", "DidShare", "GameOver");
}

void UI_Manager::Rate() {
    staticSoundScript::PlayButtonSound();
    if (ShareAndRate* s = sar.get()) s->RateUs();
    else Debug::Log("rate: this scene cannot rate");
    // Pressing rate already counts as an answer, so the question is not shown again. Share sets no
    // such flag, and its question can return.
    PlayerPrefs::SetInt("DontRateGame", 1);
    if (InMenu()) Track("Rating", "", "MainMenu");
    else Track("Rating", "DidRate", "GameOver");
}

void UI_Manager::DontAskAgainShare() {
    staticSoundScript::PlayButtonSound();
    PlayerPrefs::SetInt("DontShareGame", 1);
    Track("Sharing", "DontAskAgain", "");
}

// Stores nothing, so ShowShareScreen can ask again another time.
void UI_Manager::ShareLater() { Track("Sharing", "Later", ""); }

void UI_Manager::RateLater() { Track("Rating", "Later", ""); }

void UI_Manager::DontAskAgainRate() {
    staticSoundScript::PlayButtonSound();
    PlayerPrefs::SetInt("DontRateGame", 1);
    Track("Rating", "DontAskAgain", "");
}

void UI_Manager::ShowQuestionScreen(bool share) {
    if (share) ShowShareScreen();
    else ShowRateScreen();
}

// Any stored value other than 0 means never again. Being static, it shows the screen left by the
// manager started last.
void UI_Manager::ShowShareScreen() {
    if (PlayerPrefs::GetInt("DontShareGame", 0) != 0) {
        Debug::Log("DontShareGame is true");
        return;
    }
    SetShown(staticShareScreen.get(), true);
}

void UI_Manager::ShowRateScreen() {
    if (PlayerPrefs::GetInt("DontRateGame", 0) != 0) {
        Debug::Log("DontRateGame is true");
        return;
    }
    SetShown(staticRateScreen.get(), true);
}

void UI_Manager::QuorvelGames() {
    staticSoundScript::PlayButtonSound();
    // With no address configured under this key, OpenPage only writes a log line.
    OpenPage("links.developer_page");
}

void UI_Manager::OpenInstaPage() { OpenPage("links.social_page"); }
