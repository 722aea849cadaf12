/*
 * Plays the part of an offerwall service without a network: it connects, prepares and shows
 * offers, turns game progress into challenge rewards and pays for watched clips. Handlers are
 * registered with On, and events reach them through Fire, which runs only in callbacks that Answer
 * posts to the running engine, so no event arrives inside the call that caused it. Connection,
 * placements and handlers live in memory and end with Reset, while challenge states, the balance
 * and the day's clip count live in PlayerPrefs. A challenge goes from open to owed in Track and
 * from owed to paid in PayOwed, which needs a connection and a listener; Connect, Track and On
 * each lead there, so their order does not matter.
 */
#include "platform/packages/LocalOfferwall.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <utility>

#include "platform/Config.h"
#include "platform/DataFiles.h"
#include "platform/Engine.h"
#include "platform/Time.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/Settings.h"

namespace engine::packages {
namespace {

// The stored state of a challenge: its progress, whether it is done and
// paid, and for a daily one the day that progress belongs to.
enum State { kOpen = 0, kOwed = 1, kPaid = 2 };
// The ids in kChallenges are part of the stored format: "dailyGames3" uses offer.dailyGames3,
// offer.dailyGames3.state and offer.dailyGames3.day. Renaming an id makes its challenge start
// again from nothing.
std::string ProgressKey(const ChallengeRule& c) { return std::string("offer.") + c.id; }
std::string StateKey(const ChallengeRule& c) { return ProgressKey(c) + ".state"; }
std::string DayKey(const ChallengeRule& c) { return ProgressKey(c) + ".day"; }
constexpr const char* kVideoDayKey = "offer.video.day";
constexpr const char* kVideoCountKey = "offer.video.count";
// Holds the sum of challenge rewards paid. Clip rewards are handed to the game by event and are
// not added here.
constexpr const char* kBalanceKey = "offer.balance";


// A day is stored as an int; any day of this millennium fits.
int DayValue(std::int64_t day) { return static_cast<int>(std::clamp<std::int64_t>(day, 0, 1 << 30)); }

// An empty result from Config::GetInt means the configured value was refused, which is logged
// before the fallback takes its place.
int ConfigInt(const std::string& key, int fallback, int lo, int hi) {
    const std::optional<int> value = Config::GetInt(key, fallback, lo, hi);
    if (!value)
        Debug::Log("offerwall: the configuration's " + key + " is not a whole number from " + std::to_string(lo) + " to " +
                   std::to_string(hi) + "; " + std::to_string(fallback) + " is used");
    return value.value_or(fallback);
}

// Whether `key` has the form of an application key: 60 letters, digits, "-" or "_".
bool IsOfferwallKey(const std::string& key) {
    // The ranges are spelled out, so the locale cannot let other letters through as std::isalnum
    // could.
    return key.size() == 60 && std::all_of(key.begin(), key.end(), [](char ch) {
               return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' ||
                      ch == '_';
           });
}

}  // namespace

LocalOfferwall& LocalOfferwall::Instance() {
    static LocalOfferwall local;
    return local;
}

// Clears what is held in memory only. Stored progress, owed rewards, the balance and the clip
// count stay in PlayerPrefs and are picked up again.
void LocalOfferwall::Reset() {
    connected_ = keyGiven_ = keyValid_ = paying_ = false;
    placements_.clear();
    handlers_.clear();
    nextId_ = 1;
    clipsShown_ = 0;
    screens_ = {};
    today_ = nullptr;
}

std::int64_t LocalOfferwall::Today() const { return today_ ? today_() : Time::localDay(); }

void LocalOfferwall::Answer(std::function<void()> callback) {
    Engine* engine = Engine::current();
    if (!engine) {
        Debug::LogWarning("offerwall: no running game to answer; the answer is dropped");
        return;
    }
    engine->Post(std::move(callback));
}

// Since the loop runs over the copy, a handler that an earlier one unregisters during the same
// event is still called this time.
void LocalOfferwall::Fire(OfferEvent event, const OfferEventArgs& args) {
    // A copy: a handler may register or unregister others.
    std::vector<Handler> now;
    for (const Registered& r : handlers_)
        if (r.event == event) now.push_back(r.handler);
    for (const Handler& h : now) h(args);
}

// Ids rise from 1 and are not reused until Reset, so an old id cannot remove a newer handler. The
// handler is stored before PayOwed is called, because the payment goes ahead only if a listener is
// counted.
int LocalOfferwall::On(OfferEvent event, Handler handler) {
    const int id = nextId_++;
    handlers_.push_back({id, event, std::move(handler)});
    // A game that listens again hears what it missed while it did not.
    if (event == OfferEvent::CurrencyEarned) PayOwed();
    return id;
}

void LocalOfferwall::Off(int id) {
    std::erase_if(handlers_, [id](const Registered& r) { return r.id == id; });
}

int LocalOfferwall::HandlerCount(OfferEvent event) const {
    return static_cast<int>(std::count_if(handlers_.begin(), handlers_.end(), [event](const Registered& r) { return r.event == event; }));
}

// ---- connection ------------------------------------------------------------

void LocalOfferwall::Connect(const std::string& key) {
    keyGiven_ = true;
    // Only the verdict on the key is remembered. Reconnect can therefore try again without the key
    // being held.
    keyValid_ = IsOfferwallKey(key);
    // The key itself is never written anywhere, here neither.
    if (!keyValid_)
        Debug::Log("offerwall: the configured application key (offerwall.sdk_key) is not 60 letters, digits, '-' or '_'; "
                   "it is refused and the offerwall stays unconnected");
    Attempt();
}

void LocalOfferwall::Reconnect() {
    if (!keyGiven_) Debug::Log("offerwall: there is no key to connect again with");
    Attempt();
}

void LocalOfferwall::Attempt() {
    const bool works = keyGiven_ && keyValid_ && !Config::Flag("offerwall.local.connect_fails");
    Answer([this, works] {
        // A failed attempt does not undo an earlier connection: the event reports the failure, but
        // connected_ stays true once set.
        connected_ = connected_ || works;
        if (!works) {
            Fire(OfferEvent::ConnectFailed, {});
            return;
        }
        Fire(OfferEvent::Connected, {});
        // Rewards completed while unconnected have waited as owed; this is where they get their
        // chance. It follows the Connected event, so handlers hear of the connection first.
        PayOwed();
    });
}

// ---- placements ------------------------------------------------------------

bool LocalOfferwall::CreatePlacement(const std::string& name) {
    if (name.empty()) return false;
    // An existing placement keeps its content state, so creating it twice does not discard content
    // that is ready.
    placements_.try_emplace(name, Content::None);
    return true;
}

void LocalOfferwall::RequestContent(const std::string& placement) {
    OfferEventArgs args;
    args.placement = placement;
    if (!connected_ || !HasPlacement(placement)) {
        args.error = connected_ ? "no such placement" : "not connected";
        Answer([this, args] { Fire(OfferEvent::RequestFailed, args); });
        return;
    }
    // Only the offerwall has content here; the other placements answer empty.
    const bool content = placement == kOfferwallPlacement && !Config::Flag("offerwall.local.no_content");
    if (!content) {
        // Setting None also stops an earlier request still on its way: its second callback finds
        // None and fires no ContentReady.
        placements_[placement] = Content::None;
        Answer([this, args] { Fire(OfferEvent::RequestSucceeded, args); });
        return;
    }
    // Only an empty placement moves to Preparing. One that is already Ready stays showable while
    // the new request is answered.
    if (placements_[placement] == Content::None) placements_[placement] = Content::Preparing;
    Answer([this, args] {
        Fire(OfferEvent::RequestSucceeded, args);
        // Ready a frame later, as a package that still fetches its content.
        Answer([this, args] {
            auto it = placements_.find(args.placement);
            // The content may have been shown, or the placements cleared by Reset, since the
            // request; neither may bring it back as ready.
            if (it == placements_.end() || it->second == Content::None) return;
            it->second = Content::Ready;
            Fire(OfferEvent::ContentReady, args);
        });
    });
}

// Content still being prepared counts as available here, but ShowContent needs IsContentReady.
bool LocalOfferwall::IsContentAvailable(const std::string& placement) const {
    auto it = placements_.find(placement);
    return it != placements_.end() && it->second != Content::None;
}

bool LocalOfferwall::IsContentReady(const std::string& placement) const {
    auto it = placements_.find(placement);
    return it != placements_.end() && it->second == Content::Ready;
}

void LocalOfferwall::ShowContent(const std::string& placement) {
    if (!IsContentReady(placement)) {
        Debug::Log("offerwall: content that is not ready cannot be shown");
        return;
    }
    placements_[placement] = Content::None;  // shown content is used up; the game requests it again
    OfferEventArgs args;
    args.placement = placement;
    // The flag is shared because the callback is copied: however many copies the screen holds or
    // calls, one showing gives one ContentDismissed.
    auto once = std::make_shared<bool>(false);
    auto closed = [this, args, once] {
        if (*once) return;
        *once = true;
        Answer([this, args] { Fire(OfferEvent::ContentDismissed, args); });
    };
    if (!screens_.showOffers) {
        Debug::Log("offerwall: there is no screen to show the offers on");
        // With no screen the content is used up all the same, and the dismissal is still
        // announced, so a game waiting for the end of the showing goes on.
        closed();
        return;
    }
    screens_.showOffers(Challenges(), closed);
    Answer([this, args] { Fire(OfferEvent::ContentShown, args); });
}

void LocalOfferwall::GetCurrencyBalance() {
    if (!connected_) {
        OfferEventArgs args;
        args.error = "not connected";
        Answer([this, args] { Fire(OfferEvent::BalanceFailed, args); });
        return;
    }
    Answer([this] {
        OfferEventArgs args;
        args.currency = kCurrencyName;
        args.amount = PlayerPrefs::GetInt(kBalanceKey, 0);
        Fire(OfferEvent::BalanceReceived, args);
    });
}

// ---- challenges ------------------------------------------------------------

bool LocalOfferwall::Owed(const ChallengeRule& c) const { return PlayerPrefs::GetInt(StateKey(c), kOpen) == kOwed; }

std::vector<ChallengeView> LocalOfferwall::Challenges() const {
    const std::int64_t today = Today();
    std::vector<ChallengeView> views;
    for (const ChallengeRule& c : kChallenges) {
        ChallengeView v;
        v.id = c.id;
        v.goal = c.goal;
        v.reward = c.reward;
        v.daily = c.daily;
        const int state = PlayerPrefs::GetInt(StateKey(c), kOpen);
        // The default of -1 never matches, as DayValue is never below 0, so a daily challenge
        // without a stored day counts as not current.
        const bool current = !c.daily || PlayerPrefs::GetInt(DayKey(c), -1) == DayValue(today);
        // Yesterday's daily progress is gone; an unpaid reward of it is not.
        v.done = state == kOwed || (state == kPaid && current);
        // With 2 of 3 games stored yesterday, dailyGames3 shows 0 today; if its reward is still
        // owed it shows 3 of 3. The stored value is clamped because it may lie outside the goal's
        // range.
        v.progress = v.done ? c.goal : current ? std::clamp(PlayerPrefs::GetInt(ProgressKey(c), 0), 0, c.goal) : 0;
        views.push_back(std::move(v));
    }
    return views;
}

void LocalOfferwall::Track(Progress what, int value) {
    const std::int64_t today = Today();
    bool completed = false;
    PlayerPrefs::Batch batch;  // a challenge's keys change together
    for (const ChallengeRule& c : kChallenges) {
        if (c.feed != what) continue;
        int state = PlayerPrefs::GetInt(StateKey(c), kOpen);
        int progress = PlayerPrefs::GetInt(ProgressKey(c), 0);
        // An owed daily challenge is left out of the new day's reset, which would wipe its unpaid
        // reward. It takes no progress until it is paid; the next Track on a later day then starts
        // it afresh.
        if (c.daily && state != kOwed && PlayerPrefs::GetInt(DayKey(c), -1) != DayValue(today)) {
            state = kOpen;
            progress = 0;
            PlayerPrefs::SetInt(DayKey(c), DayValue(today));
            PlayerPrefs::SetInt(StateKey(c), kOpen);
        }
        if (state != kOpen) continue;
        // Counting challenges add one per call and ignore the value; the others keep the best
        // value, capped at the goal. For winLevel10 with 4 stored, a 7 gives 7, a 2 leaves 4, and
        // a 12 gives 10 and completes it.
        const int next = c.counts ? (progress < c.goal ? progress + 1 : progress) : std::max(progress, std::min(value, c.goal));
        // Unchanged progress needs no write. Progress already at the goal in an open challenge
        // passes on, so that it becomes owed instead of being stuck.
        if (next == progress && progress < c.goal) continue;
        PlayerPrefs::SetInt(ProgressKey(c), std::clamp(next, 0, c.goal));
        if (next >= c.goal) {
            PlayerPrefs::SetInt(StateKey(c), kOwed);
            completed = true;
        }
    }
    if (completed) PayOwed();
}

void LocalOfferwall::PayOwed() {
    // paying_ keeps a second payment from being queued while one is pending. Challenges completed
    // in between are still included, since the callback looks for owed ones again.
    if (paying_ || !connected_) return;
    bool any = false;
    for (const ChallengeRule& c : kChallenges) any = any || Owed(c);
    if (!any) return;
    paying_ = true;
    Answer([this] {
        // Cleared before the event fires, so a handler that completes another challenge can queue
        // the next payment.
        paying_ = false;
        // Nobody listens (the game is between offerwall objects): it stays owed.
        if (HandlerCount(OfferEvent::CurrencyEarned) == 0) return;
        PlayerPrefs::Batch batch;  // paid and the game's coins: one write
        int amount = 0;
        for (const ChallengeRule& c : kChallenges)
            if (Owed(c)) {
                // Marked paid before the handlers run, so nothing they call finds this reward
                // still owed. Two challenges worth 50 and 30 arrive as one event of 80.
                PlayerPrefs::SetInt(StateKey(c), kPaid);
                amount += c.reward;
            }
        if (amount == 0) return;
        // The stored balance may be anything an edited file holds.
        PlayerPrefs::SetInt(kBalanceKey, Mathf::ClampToInt(static_cast<long long>(PlayerPrefs::GetInt(kBalanceKey, 0)) + amount));
        OfferEventArgs args;
        args.currency = kCurrencyName;
        args.amount = amount;
        Fire(OfferEvent::CurrencyEarned, args);
    });
}

// ---- rewarded clip ---------------------------------------------------------

int LocalOfferwall::ClipsLeftToday() const {
    const int cap = ConfigInt("offerwall.video_daily_cap", kDefaultVideoDailyCap, 0, 1000);
    // A count from another day is ignored, so the allowance renews without a reset step. With a
    // cap of 5 and 4 clips counted today, 1 is left; a negative stored count is treated as 0.
    const int watched = PlayerPrefs::GetInt(kVideoDayKey, -1) == DayValue(Today()) ? PlayerPrefs::GetInt(kVideoCountKey, 0) : 0;
    return std::max(0, cap - std::max(0, watched));
}

void LocalOfferwall::ShowRewardedVideo() {
    if (ClipsLeftToday() <= 0) {
        Debug::Log("rewarded video: no clip left for today");
        if (screens_.refuseClip) screens_.refuseClip();
        return;
    }
    if (!screens_.playClip) {
        Debug::Log("rewarded video: there is no screen to play the clip on");
        return;
    }
    const std::int64_t day = Today();
    screens_.playClip(kVideoSeconds, [this, day](bool watched) {
        if (!watched) {
            Debug::Log("rewarded video: closed before its end; nothing is paid");
            return;
        }
        Answer([this, day] {
            // Checked again at payment, because the count, the day or the configured cap may have
            // changed while the clip played.
            if (ClipsLeftToday() <= 0) return;
            if (HandlerCount(OfferEvent::RewardRequested) == 0) {
                Debug::Log("rewarded video: nothing listens for the reward; it is not paid");
                return;
            }
            PlayerPrefs::Batch batch;  // the clip counted and the game's coins: one write
            // The clip counts towards the day it is paid, while the request id carries the day it
            // was started. A clip running past midnight uses up one of the new day's.
            const int today = DayValue(Today());
            const int before = PlayerPrefs::GetInt(kVideoDayKey, -1) == today ? PlayerPrefs::GetInt(kVideoCountKey, 0) : 0;
            PlayerPrefs::SetInt(kVideoDayKey, today);
            PlayerPrefs::SetInt(kVideoCountKey, Mathf::ClampToInt(static_cast<long long>(std::max(0, before)) + 1));
            OfferEventArgs args;
            args.placement = kVideoPlacement;
            args.requestId = std::to_string(day) + "-" + std::to_string(++clipsShown_);
            args.itemId = kCurrencyName;
            args.amount = ConfigInt("offerwall.video_reward", kDefaultVideoReward, 0, 100000);
            Fire(OfferEvent::RewardRequested, args);
        });
    });
}

// ---- the active package ----------------------------------------------------

namespace {
// The pointer is not owned: an installed package must outlive its use, until UsePackage replaces
// it or Offers::Reset drops it. Null selects the local offerwall.
OfferPackage*& Installed() {
    static OfferPackage* p = nullptr;
    return p;
}
}  // namespace

OfferPackage& Offers::Active() { return Installed() ? *Installed() : LocalOfferwall::Instance(); }
void Offers::UsePackage(OfferPackage* package) { Installed() = package; }
void Offers::Reset() {
    Installed() = nullptr;
    LocalOfferwall::Instance().Reset();
}

}  // namespace engine::packages
