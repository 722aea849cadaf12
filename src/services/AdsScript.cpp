#include "services/AdsScript.h"

#include <md5.h>

#include <cstdio>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Screen.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/packages/LocalAds.h"
#include "shell/UI_Manager.h"
#include "shell/staticSoundScript.h"

using namespace engine;
using engine::packages::Ads;

void AdsScript::Awake() {
    // Every copy, also one about to remove itself, starts the network: harmless twice.
    Ads::Active().Initialize(applicationID);
    // The first one sets the adverts up as it wakes, before the first frame is
    // drawn, so the window has made room for the banner before anything is pressed.
    if (!ads) TakeOver();
}

void AdsScript::Start() {
    if (ads.get() != this) Destroy(gameObject());
}

void AdsScript::TakeOver() {
    if (PlayerPrefs::GetInt("ads", 1) == 0) {
        useBannerAds = false;
        useInterstitialAds = false;
    }
    ads = this;
    DontDestroyOnLoad(gameObject());
    Promote();
    if (useBannerAds) RequestBanner();
    if (useInterstitialAds) RequestInterstitials();
    sUseInterstitialAds = useInterstitialAds;
    sUseShareScreen = useShareScreen;
    sUseRateScreen = useRateScreen;
    myTime = Time::time;
    screenIntervalSeconds = ShareOrRateScreenIntervalSeconds;
}

void AdsScript::Update() {
    // A language change in the menu relabels the house promotions too.
    if (PlayerPrefs::GetString("language", "") != promotedIn_) Promote();
}

void AdsScript::OnDestroy() {
    if (ads.get() != this) return;
    // The live instance goes only when the run ends: so do its adverts.
    if (bannerView) bannerView->Destroy();
    bannerView.reset();
    for (auto& i : interstitial) i.reset();
    ads = {};
}

void AdsScript::RequestBanner() {
    bannerView = Ads::Active().CreateBanner(bannerID, packages::AdSize::SmartBanner, packages::AdPosition::Bottom);
    bannerView->LoadAd(createAdRequest());
}

void AdsScript::RequestInterstitials() {
    for (std::size_t i = 0; i < interstitial.size(); ++i) interstitial[i] = Ads::Active().CreateInterstitial(interstitialID[i]);
}

void AdsScript::ShowBanner() {
    if (bannerView) bannerView->Show();
}

void AdsScript::HideBanner() {
    if (bannerView) bannerView->Hide();
}

packages::AdRequest AdsScript::createAdRequest() {
    return packages::AdRequest::Builder().TagForChildDirectedTreatment(false).Build();
}

void AdsScript::EndOfLevel(int gN) {
    // Mode numbers are 0 to 2; anything else has no interstitial of its own.
    if (sUseInterstitialAds && gN >= 0 && gN < static_cast<int>(interstitial.size()) &&
        interstitial[static_cast<std::size_t>(gN)]) {
        packages::InterstitialAd& ad = *interstitial[static_cast<std::size_t>(gN)];
        if (ad.IsLoaded() && gameCounter >= 3) {
            gameCounter = 1;
            ad.Show();
        } else {
            if (!ad.IsLoaded()) ad.LoadAd(createAdRequest());
            ++gameCounter;
        }
    }
    if (sUseShareScreen && !sUseRateScreen) {
        showShareScreen = true;
        ShowRateOrShareScreen();
    } else if (!sUseShareScreen && sUseRateScreen) {
        showShareScreen = false;
        ShowRateOrShareScreen();
    } else if (sUseShareScreen && sUseRateScreen) {
        ShowRateOrShareScreen();
    }
    staticSoundScript::StopMusic();
}

void AdsScript::RemoveAds() {
    if (bannerView) bannerView->Destroy();
    bannerView.reset();
    for (auto& i : interstitial) {
        if (i) i->Destroy();
        i.reset();
    }
    sUseInterstitialAds = false;
}

void AdsScript::ShowRateOrShareScreen() {
    if (Time::time - myTime < screenIntervalSeconds) return;
    myTime = Time::time;
    Debug::Log("ShowRateOrShareScreen");
    UI_Manager::ShowQuestionScreen(showShareScreen);
    showShareScreen = !showShareScreen;
}

std::string AdsScript::GetAndroidAdMobID() {
    // The id is the digest of the device's "android_id" secure setting, which
    // only an Android build can read; this build runs on none, so it has no id.
    return "";
}

std::string AdsScript::Md5Sum(const std::string& strToEncrypt) {
    MD5_CTX ctx;
    MD5Init(&ctx);
    MD5Update(&ctx, reinterpret_cast<const std::uint8_t*>(strToEncrypt.data()), strToEncrypt.size());
    std::uint8_t digest[MD5_DIGEST_LENGTH];
    MD5Final(digest, &ctx);
    std::string hex;
    hex.reserve(2 * MD5_DIGEST_LENGTH);
    for (std::uint8_t b : digest) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    return hex;
}

void AdsScript::OpenPromotion(const std::string& scene) {
    if (SceneManager::GetActiveSceneName() != "Menu") return;  // a game or a shop goes on undisturbed
    SceneManager::LoadScene(scene);
}

void AdsScript::Promote() {
    promotedIn_ = PlayerPrefs::GetString("language", "");
    struct Words {
        const char *en, *de, *it, *target;
    };
    static constexpr Words kPromotions[] = {
        {"NEW: TAP MODE! HOW MANY BRAINS CAN YOU CRUSH?", "NEU: TIPP-MODUS! WIE VIELE GEHIRNE SCHAFFST DU?",
         "NOVITÀ: MODALITÀ TAP! QUANTI CERVELLI SCHIACCI?", "Game"},
        {"LEVEL MODE: BEAT THE NEXT LEVEL!", "LEVEL-MODUS: SCHAFF DAS NÄCHSTE LEVEL!", "MODALITÀ LIVELLI: SUPERA IL PROSSIMO!",
         "GameThree"},
        {"NEW BULLETS AND HATS IN THE ITEM SHOP!", "NEUE KUGELN UND HÜTE IM ITEM-SHOP!",
         "NUOVI PROIETTILI E CAPPELLI NEL NEGOZIO!", "ItemShop"},
        {"UPGRADE YOUR CANNON IN THE SHOP!", "RÜSTE DEINE KANONE IM SHOP AUF!", "POTENZIA IL TUO CANNONE NEL NEGOZIO!", "Shop"},
    };
    std::vector<packages::LocalAds::Promotion> list;
    for (const Words& w : kPromotions)
        list.push_back({promotedIn_ == "deutsch" ? w.de : promotedIn_ == "italiano" ? w.it : w.en, w.target});
    packages::LocalAds::Instance().SetPromotions(std::move(list), &AdsScript::OpenPromotion);
}
