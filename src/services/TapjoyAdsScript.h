#pragma once
// The offerwall component: connects to the offerwall package at start,
// creates and pre-loads its placements, opens the offerwall when the player
// asks for it, and turns the package's reward reports into coins and the
// earned screen. The first instance lives for the whole run; later copies
// remove themselves, so every scene may carry one.
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/packages/Offerwall.h"

class TapjoyAdsScript : public engine::Component {
public:
    TapjoyAdsScript();

    // Fixed at construction: the offerwall's placement and the package's key.
    std::string myOfferWall = "OfferWall";
    std::string sdkKey;
    // Placements the game never names; empty names are not created.
    std::string myExitAd, myPauseAd, myShopAd, myVideoAd;

    inline static engine::Ref<TapjoyAdsScript> me;
    // Placement names once created (empty: not created).
    inline static std::string offerwall, exitad, pausead, shopad;
    // The player asked for the offerwall and is waiting for it.
    inline static bool adIsRequested = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    static void SetUpTapjoyConnection(bool userInitiated);
    static void ShowAds();
    void CreatePlacements();
    void RequestAllAds();
    void GetBalance();
    void OnPlacementClosed();
    static void OutOfAds();
    static void Error();
    static void YouEarned(const std::string& text);

    // The event handlers.
    void HandleConnectSuccess();
    void HandleConnectFailure();
    void HandlePlacementRequestSuccess(const std::string& placement);
    void HandlePlacementRequestFailure(const std::string& placement, const std::string& error);
    void HandlePlacementContentReady(const std::string& placement);
    void HandlePlacementContentShofferwall(const std::string& placement);
    void HandlePlacementContentDismiss(const std::string& placement);
    void HandleEarnedCurrency(const std::string& currencyName, int amount);
    void HandleOnRewardRequest(const std::string& placement, const std::string& requestId, const std::string& itemId,
                               int quantity);
    void HandleGetCurrencyBalanceResponse(const std::string& currencyName, int balance);
    void HandleGetCurrencyBalanceResponseFailure(const std::string& error);

private:
    bool copy_ = false;  // a later copy, removing itself
    std::vector<int> handlerIds_;
};
