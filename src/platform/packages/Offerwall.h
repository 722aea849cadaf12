#pragma once
// The offerwall and rewarded-content package: connecting with the game's
// application key, placements of content by name, the virtual currency the
// player earns there, and the events through which it all answers.
//
// Game code talks to Offers::Active() only. A phone build installs the
// vendor's package behind it; the desktop and browser builds use the local
// one (LocalOfferwall.h), which works offline. Every event arrives between
// frames, on the game's thread (Engine::Post).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine::packages {

enum class OfferEvent {
    Connected,
    ConnectFailed,
    RequestSucceeded,  // placement
    RequestFailed,     // placement, error
    ContentReady,      // placement
    ContentShown,      // placement
    ContentDismissed,  // placement
    CurrencyEarned,    // currency, amount
    RewardRequested,   // placement, requestId, itemId, amount (the quantity)
    BalanceReceived,   // currency, amount (the balance)
    BalanceFailed,     // error
};

// What an event carries; the fields its kind does not use stay empty.
struct OfferEventArgs {
    std::string placement;
    std::string currency;
    std::string requestId;
    std::string itemId;
    std::string error;
    int amount = 0;
};

// What the game feeds the local offerwall's challenges with. A vendor's
// package has its own offers and ignores these.
enum class Progress {
    LevelWon,      // value: the level won
    EasyScore,     // value: a finished EASY game's score
    HardScore,     // value: a finished HARD game's score
    TapBrains,     // value: the brains crushed in one finished tap-mode game
    GameFinished,  // any mode
    SkillBought,
};

// One challenge as the offerwall screen lists it.
struct ChallengeView {
    std::string id;  // the game names it from this
    int progress = 0;
    int goal = 1;
    int reward = 0;
    bool daily = false;
    bool done = false;  // completed (today, for a daily one)
};

// Draws the offerwall and the rewarded clip for a package that has no
// screens of its own. The game installs them; any may be empty.
struct OfferScreens {
    // Opens the offerwall; `closed` is called once when the player closes it.
    std::function<void(const std::vector<ChallengeView>& offers, std::function<void()> closed)> showOffers;
    // Plays the rewarded clip for `seconds`; `finished(true)` once it played
    // to its end, `finished(false)` when the player closed it early.
    std::function<void(float seconds, std::function<void(bool watched)> finished)> playClip;
    // Tells the player no clip is left for today.
    std::function<void()> refuseClip;
};

class OfferPackage {
public:
    using Handler = std::function<void(const OfferEventArgs&)>;

    OfferPackage() = default;
    OfferPackage(const OfferPackage&) = delete;
    OfferPackage& operator=(const OfferPackage&) = delete;
    virtual ~OfferPackage() = default;

    virtual void Connect(const std::string& key) = 0;
    // Connects again with the key already given.
    virtual void Reconnect() = 0;
    virtual bool IsConnected() const = 0;

    // Placements by name; false for an empty name.
    virtual bool CreatePlacement(const std::string& name) = 0;
    virtual bool HasPlacement(const std::string& name) const = 0;
    virtual void RequestContent(const std::string& placement) = 0;
    // Available: content is coming (or here); ready: it can be shown now.
    virtual bool IsContentAvailable(const std::string& placement) const = 0;
    virtual bool IsContentReady(const std::string& placement) const = 0;
    virtual void ShowContent(const std::string& placement) = 0;

    // The package's own currency balance, answered by BalanceReceived or BalanceFailed.
    virtual void GetCurrencyBalance() = 0;

    // Rewarded content outside the offerwall: answered by RewardRequested
    // once it was watched to its end.
    virtual void ShowRewardedVideo() = 0;

    // Handlers for the events; the id unregisters one.
    virtual int On(OfferEvent event, Handler handler) = 0;
    virtual void Off(int id) = 0;
    virtual int HandlerCount(OfferEvent event) const = 0;

    virtual void Track(Progress /*what*/, int /*value*/ = 0) {}
    // How to draw the screens; ignored by packages that have their own.
    virtual void UseScreens(OfferScreens /*screens*/) {}
};

struct Offers {
    // The build's package, else the local one.
    static OfferPackage& Active();
    // A build installs its package here; null: the local one. It must outlive its use.
    static void UsePackage(OfferPackage* package);
    // Back to how a process starts, for a new run in the same process.
    static void Reset();
};

}  // namespace engine::packages
