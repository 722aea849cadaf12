#pragma once
// The adverts of the run and the end-of-game step: a banner along the bottom
// for the whole run, an interstitial every third finished game, and the share
// and rate questions in turn, no more often than the scene's interval on the
// game clock. Keep-first: the first instance lives for the whole run, later
// copies (every scene carries one) remove themselves.
#include <array>
#include <memory>
#include <string>

#include "platform/Object.h"
#include "platform/packages/Ads.h"

class AdsScript : public engine::Component {
public:
    // Set in the scene (from the configuration).
    std::string bannerID;
    std::array<std::string, 3> interstitialID;  // one per mode number
    bool useBannerAds = true;
    bool useInterstitialAds = true;
    bool useShareScreen = true;
    bool useRateScreen = true;
    float ShareOrRateScreenIntervalSeconds = 0;
    std::string applicationID;

    // Shared for the whole run, never stored.
    inline static engine::Ref<AdsScript> ads;
    inline static std::unique_ptr<engine::packages::BannerView> bannerView;
    inline static std::array<std::unique_ptr<engine::packages::InterstitialAd>, 3> interstitial;
    inline static bool sUseInterstitialAds = false;
    inline static bool sUseShareScreen = false;
    inline static bool sUseRateScreen = false;
    inline static int gameCounter = 1;
    inline static bool showShareScreen = false;
    inline static float myTime = 0;
    inline static float screenIntervalSeconds = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void EndOfLevel(int gN);
    static void RemoveAds();
    static void ShowRateOrShareScreen();
    static engine::packages::AdRequest createAdRequest();
    void RequestBanner();
    void RequestInterstitials();
    void ShowBanner();
    void HideBanner();
    // The device's advertising test id. Off Android there is no device id to
    // read: the empty text.
    static std::string GetAndroidAdMobID();
    static std::string Md5Sum(const std::string& strToEncrypt);

    // A press on a house promotion: opens its scene from the menu, never from a
    // game.
    static void OpenPromotion(const std::string& scene);

private:
    // The live instance's set-up: switches, banner, interstitials, the question clock.
    void TakeOver();
    // The house promotions in the stored language, handed to the local network.
    void Promote();
    std::string promotedIn_;
};
