/*
 * Connects the game to the active offerwall package and turns its events into the game's own
 * screens and coins. One instance survives scene changes: it connects and creates the placements
 * in Awake, and listens to events between OnEnable and OnDisable. A player's request sets
 * adIsRequested, and the later events read that flag to decide whether to show something or just
 * log. Closing the offerwall clears the flag, requests fresh content and schedules a balance
 * query.
 */
#include "services/TapjoyAdsScript.h"

#include "platform/Config.h"
#include "platform/Log.h"
#include "services/OfferwallPanel.h"
#include "shell/staticTapjoyAdsHelper.h"

using namespace engine;
using engine::packages::OfferEvent;
using engine::packages::OfferEventArgs;
using engine::packages::Offers;

// GetBalance is exposed under its name because OnPlacementClosed schedules it by that string; the
// two must stay the same.
TapjoyAdsScript::TapjoyAdsScript() : sdkKey(Config::Get("offerwall.sdk_key")) { Expose("GetBalance", &TapjoyAdsScript::GetBalance); }

void TapjoyAdsScript::Awake() {
    if (me) {
        // Marks this as a second instance, so that OnEnable does not subscribe it. Two subscribed
        // instances would both handle an earned reward and pass the coins on twice.
        copy_ = true;
        Destroy(gameObject());
        return;
    }
    auto& package = Offers::Active();
    package.UseScreens(OfferwallPanel::Screens());
    // The package may already be connected, and then it is left as it is.
    if (!package.IsConnected()) package.Connect(sdkKey);
    DontDestroyOnLoad(gameObject());
    me = this;
    CreatePlacements();
}

void TapjoyAdsScript::OnDestroy() {
    // A second instance is destroyed too, and must not clear the reference to the one that stays.
    if (me.get() == this) me = nullptr;
}

void TapjoyAdsScript::OnEnable() {
    if (copy_) return;
    auto& p = Offers::Active();
    auto on = [this, &p](OfferEvent e, auto handle) {
        // The handler holds a Ref rather than the bare pointer and looks it up at each event, so
        // an event that comes after the script is gone does nothing. The returned id is kept
        // because OnDisable needs it to unsubscribe.
        handlerIds_.push_back(p.On(e, [self = Ref<TapjoyAdsScript>(this), handle](const OfferEventArgs& a) {
            if (TapjoyAdsScript* s = self.get()) handle(*s, a);
        }));
    };
    using S = TapjoyAdsScript;
    using A = const OfferEventArgs&;
    on(OfferEvent::Connected, [](S& s, A) { s.HandleConnectSuccess(); });
    on(OfferEvent::ConnectFailed, [](S& s, A) { s.HandleConnectFailure(); });
    on(OfferEvent::RequestSucceeded, [](S& s, A a) { s.HandlePlacementRequestSuccess(a.placement); });
    on(OfferEvent::RequestFailed, [](S& s, A a) { s.HandlePlacementRequestFailure(a.placement, a.error); });
    on(OfferEvent::ContentReady, [](S& s, A a) { s.HandlePlacementContentReady(a.placement); });
    on(OfferEvent::ContentShown, [](S& s, A a) { s.HandlePlacementContentShofferwall(a.placement); });
    on(OfferEvent::ContentDismissed, [](S& s, A a) { s.HandlePlacementContentDismiss(a.placement); });
    on(OfferEvent::CurrencyEarned, [](S& s, A a) { s.HandleEarnedCurrency(a.currency, a.amount); });
    on(OfferEvent::RewardRequested, [](S& s, A a) { s.HandleOnRewardRequest(a.placement, a.requestId, a.itemId, a.amount); });
    on(OfferEvent::BalanceReceived, [](S& s, A a) { s.HandleGetCurrencyBalanceResponse(a.currency, a.amount); });
    on(OfferEvent::BalanceFailed, [](S& s, A a) { s.HandleGetCurrencyBalanceResponseFailure(a.error); });
}

void TapjoyAdsScript::OnDisable() {
    auto& p = Offers::Active();
    for (int id : handlerIds_) p.Off(id);
    // Emptied so that enabling the script again starts a new list and a later disable does not
    // pass old ids to Off.
    handlerIds_.clear();
}

void TapjoyAdsScript::OnApplicationPause(bool paused) {
    // Coming back to the game is treated like closing a placement, so it also drops a pending
    // request.
    if (!paused) OnPlacementClosed();
    Debug::Log("Applicationpause");
}

void TapjoyAdsScript::CreatePlacements() {
    auto& p = Offers::Active();
    // An empty name stands for a placement the package did not create; RequestAllAds and
    // OnPlacementClosed skip it.
    auto make = [&p](const std::string& name) { return p.CreatePlacement(name) ? name : std::string(); };
    offerwall = make(myOfferWall);
    exitad = make(myExitAd);
    pausead = make(myPauseAd);
    shopad = make(myShopAd);
}

void TapjoyAdsScript::RequestAllAds() {
    auto& p = Offers::Active();
    for (const std::string* placement : {&offerwall, &exitad, &pausead, &shopad})
        if (!placement->empty()) p.RequestContent(*placement);
}

void TapjoyAdsScript::SetUpTapjoyConnection(bool userInitiated) {
    // Set before anything else, since the events that follow read it. Without a connection the
    // request goes on through them: Reconnect leads to HandleConnectSuccess, which requests all
    // placements, and HandlePlacementContentReady then shows the offerwall.
    adIsRequested = userInitiated;
    auto& p = Offers::Active();
    if (p.IsConnected()) {
        ShowAds();
        Debug::Log("ShowAds");
    } else {
        p.Reconnect();
        Debug::Log("NotConnected");
    }
    Debug::Log("TryConnect2");
}

void TapjoyAdsScript::ShowAds() {
    auto& p = Offers::Active();
    if (p.IsContentReady(offerwall)) {
        p.ShowContent(offerwall);
        // Content that is available but not yet ready is just waited for:
        // HandlePlacementContentReady shows it while the player's request stands.
        Debug::Log("ContentIsReady Try to show Content");
    } else if (p.IsContentAvailable(offerwall)) {
        Debug::Log("ContentAvailable");
    } else {
        p.RequestContent(offerwall);
        Debug::Log("ContentNotAvailable");
        Debug::Log("ContentNotReady RequestContent");
    }
}

void TapjoyAdsScript::GetBalance() { Offers::Active().GetCurrencyBalance(); }

void TapjoyAdsScript::OnPlacementClosed() {
    Invoke("GetBalance", 3.5f);
    // Cleared before the new request below, so that its answer only stores content for next time
    // and does not open the offerwall again or show an error screen.
    adIsRequested = false;
    auto& p = Offers::Active();
    if (!offerwall.empty() && p.HasPlacement(offerwall)) p.RequestContent(offerwall);
    Debug::Log("PlacementClosed");
}

void TapjoyAdsScript::OutOfAds() { staticTapjoyAdsHelper::ShowOutOfAdsScreen(); }
void TapjoyAdsScript::Error() { staticTapjoyAdsHelper::ShowErrorScreen(); }
void TapjoyAdsScript::YouEarned(const std::string& text) { staticTapjoyAdsHelper::ShowEarnedScreen(text); }

void TapjoyAdsScript::HandleConnectSuccess() {
    RequestAllAds();
    Debug::Log("ConnectSuccess");
}

void TapjoyAdsScript::HandleConnectFailure() {
    // With nobody waiting, a failed connection is logged without interrupting the game.
    if (adIsRequested) staticTapjoyAdsHelper::ShowErrorScreen();
    Debug::Log("ConnectFailure");
}

void TapjoyAdsScript::HandlePlacementRequestSuccess(const std::string& placement) {
    // A request can succeed and still bring no content, and a waiting player is then told that
    // there is none.
    if (adIsRequested && !Offers::Active().IsContentAvailable(placement)) staticTapjoyAdsHelper::ShowOutOfAdsScreen();
    Debug::Log("RequestSuccess");
}

void TapjoyAdsScript::HandlePlacementRequestFailure(const std::string& /*placement*/, const std::string& /*error*/) {
    if (adIsRequested) staticTapjoyAdsHelper::ShowErrorScreen();
    Debug::Log("RequestFailure");
}

void TapjoyAdsScript::HandlePlacementContentReady(const std::string& /*placement*/) {
    // Whichever placement got ready, a waiting player asked for the offerwall.
    if (adIsRequested) Offers::Active().ShowContent(offerwall);
    Debug::Log("Content is Ready");
}

void TapjoyAdsScript::HandlePlacementContentShofferwall(const std::string& /*placement*/) { Debug::Log("OfferWallShown"); }

void TapjoyAdsScript::HandlePlacementContentDismiss(const std::string& /*placement*/) {
    OnPlacementClosed();
    Debug::Log("ContentDismissed");
}

void TapjoyAdsScript::HandleEarnedCurrency(const std::string& /*currencyName*/, int amount) {
    // The same amount goes out twice: 50 becomes the text "50" on the earned screen and the number
    // 50 for OnCoinsChanged.
    staticTapjoyAdsHelper::ShowEarnedScreen(std::to_string(amount));
    staticTapjoyAdsHelper::OnCoinsChanged(amount);
    Debug::Log("EarnedCurrency");
}

void TapjoyAdsScript::HandleOnRewardRequest(const std::string& /*placement*/, const std::string& /*requestId*/,
                                            const std::string& /*itemId*/, int quantity) {
    // A reward request takes the same path as earned currency, where the currency name plays no
    // part.
    HandleEarnedCurrency("", quantity);
    Debug::Log("EarnedReward");
}

// The balance is only logged; coins change through HandleEarnedCurrency.
void TapjoyAdsScript::HandleGetCurrencyBalanceResponse(const std::string& currencyName, int balance) {
    Debug::Log("currency balance: " + currencyName + " " + std::to_string(balance));
}

void TapjoyAdsScript::HandleGetCurrencyBalanceResponseFailure(const std::string& error) {
    Debug::Log("currency balance failed: " + error);
}
