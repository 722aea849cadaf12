#pragma once
// The coin wallet and the five shared popup screens (not enough coins, free
// coins, earned, out of ads, error). Every coin change goes through
// OnCoinsChanged, which re-reads the stored balance, stores the new one at
// once and shows it on the scene's coin label.
#include <vector>

#include "platform/Object.h"
#include "platform/UI.h"

class Translator;

class staticTapjoyAdsHelper : public engine::Component {
public:
    // Set in the scene: the popup roots and the label inside the earned screen.
    engine::Ref<engine::Image> errorScreen, earnedScreen, notEnoughGemsScreen, outOfAdsScreen, freeGemsScreen;
    engine::Ref<engine::Text> earnedText;

    inline static engine::Ref<engine::GameObject> errorS, earnedS, notEnoughGemsS, negs, outOfAdsS, freeGemsS;
    inline static engine::Ref<engine::Text> earnedT;
    inline static int coins = 0;
    inline static engine::Ref<engine::Text> gemT;  // the coin label of the current scene
    // The translated texts of the popup screens (hidden ones too).
    inline static std::vector<engine::Ref<Translator>> allTs;

    void Start() override;

    static void OnCoinsChanged(int value);
    static void UpdateCoinText();
    static void ShowNEGS();
    static void ShowFreeGemsScreen();
    static void ShowEarnedScreen(const std::string& text);
    static void ShowOutOfAdsScreen();
    static void ShowErrorScreen();
    static void ShowOffers();
    // Plays the rewarded clip of the offerwall package (or says none is left today).
    static void ShowVideo();
    static void ShowPauseAd() {}
    static void ShowExitAd() {}
    static void ShowShopAd() {}
    static void SetLanguage();

    // Button handlers of the popup screens.
    void ButtonVideo();
    void ButtonOffers();
    void ButtonFreeGems();
    void HideScreen(engine::Image* i);
};

// The coin label: makes itself the wallet's label and shows the stored balance.
class gemTextScript : public engine::Component {
public:
    engine::Ref<engine::Text> myText;
    void Awake() override;
};
