// The offerwall: the component's answers to the package's events (with a
// scripted package), and the local package's challenges and rewarded clip
// in the menu, across restarts and day boundaries.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Config.h"
#include "platform/Engine.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "platform/packages/LocalOfferwall.h"
#include "services/ChallengeFeed.h"
#include "services/TapjoyAdsScript.h"
#include "shell/staticTapjoyAdsHelper.h"
#include "shooter/CollectorScript.h"
#include "shooter/ScoreScript.h"
#include "tapmode/GameManager.h"
#include "support/SceneHarness.h"

using namespace engine;
using engine::packages::LocalOfferwall;
using engine::packages::OfferEvent;
using engine::packages::OfferEventArgs;
using engine::packages::Offers;

namespace {

// Sixty characters, each a letter, a digit, '-' or '_'. The refusal test derives its bad keys from
// this one, so its length and its characters both matter there.
const std::string kKey = "Ab3-_xYz09Ab3-_xYz09Ab3-_xYz09Ab3-_xYz09Ab3-_xYz09Ab3-_xYz09";
// The tests walk the events by casting 0 to 10 to OfferEvent. A new event needs this number
// raised, or its handler goes uncounted.
constexpr int kEvents = 11;

// A package the test drives: it records what the game asks and fires the
// events the test chooses.
class ScriptedPackage final : public packages::OfferPackage {
public:
    // Starts true so that the component finds a connection in place and has no reason to call
    // Connect. A test of the other path clears it before the click.
    bool connected = true;
    // `ready` and `available` are filled by the tests as answers to give, while `created` is
    // filled by the component's own calls and is there to be checked.
    std::set<std::string> ready, available, created;
    std::vector<std::string> requested, shown;
    int connects = 0, reconnects = 0, balanceQueries = 0;

    void Connect(const std::string&) override { ++connects; }
    void Reconnect() override { ++reconnects; }
    bool IsConnected() const override { return connected; }
    // An empty name is turned down and leaves nothing in `created`. A name made twice counts once,
    // since this is a set.
    bool CreatePlacement(const std::string& name) override {
        if (name.empty()) return false;
        created.insert(name);
        return true;
    }
    bool HasPlacement(const std::string& name) const override { return created.contains(name); }
    void RequestContent(const std::string& p) override { requested.push_back(p); }
    // Ready content counts as available too, so a test that fills just `ready` gets answers that
    // agree with each other.
    bool IsContentAvailable(const std::string& p) const override { return available.contains(p) || ready.contains(p); }
    bool IsContentReady(const std::string& p) const override { return ready.contains(p); }
    void ShowContent(const std::string& p) override { shown.push_back(p); }
    void GetCurrencyBalance() override { ++balanceQueries; }
    void ShowRewardedVideo() override {}
    // Ids count up from 1 and are not used again, so an id kept from an earlier subscription
    // cannot remove a later one. The map is ordered by id, so handlers run in the order they
    // subscribed.
    int On(OfferEvent e, Handler h) override {
        handlers[next] = {e, std::move(h)};
        return next++;
    }
    // Erasing an id that is not in the map does nothing, so a second Off for the same id is
    // harmless.
    void Off(int id) override { handlers.erase(id); }
    int HandlerCount(OfferEvent e) const override {
        int n = 0;
        for (const auto& [id, r] : handlers) n += r.first == e;
        return n;
    }
    // Runs over a copy of the table, because a handler may subscribe or unsubscribe while it runs
    // and erasing its own entry would invalidate the iterator. A handler removed during the round
    // is still called in that round.
    void Fire(OfferEvent e, const OfferEventArgs& a = {}) {
        auto copy = handlers;
        for (const auto& [id, r] : copy)
            if (r.first == e) r.second(a);
    }

private:
    std::map<int, std::pair<OfferEvent, Handler>> handlers;
    int next = 1;
};

// The configuration is global, so it is cleared first and no test inherits the settings of the one
// before. The given values go in last and may replace the good key.
void Configure(const std::map<std::string, std::string>& values = {}) {
    Config::Clear();
    Config::Set("offerwall.sdk_key", kKey);
    for (const auto& [k, v] : values) Config::Set(k, v);
}

class OfferwallEvents : public ::testing::Test {
protected:
    void SetUp() override {
        Configure();
        // A static flag outlives scenes and tests. Left true by an earlier test, it would make
        // this one start with a waiting player.
        TapjoyAdsScript::adIsRequested = false;
        // Must come before the menu loads, since the component subscribes its handlers and makes
        // its placement on whichever package is in use then.
        Offers::UsePackage(&package);
        h.Load("Menu");
        h.Frames(2);
    }
    // The test framework calls this before it destroys the fixture's members, so the pointer is
    // replaced while the package still exists.
    void TearDown() override { Offers::UsePackage(nullptr); }
    // Members die in reverse order, so the package goes before the harness and its scene. That
    // works because TearDown has already taken the package out of use.
    SceneHarness h;
    ScriptedPackage package;
};

TEST_F(OfferwallEvents, ElevenHandlersWhileActiveNoneWhileInactiveAndCopiesAddNone) {
    // The sum over all events. Together with the check of one handler per event below, a total of
    // 11 after a scene change means nothing was doubled.
    auto total = [this] {
        int n = 0;
        for (int e = 0; e < kEvents; ++e) n += package.HandlerCount(static_cast<OfferEvent>(e));
        return n;
    };
    for (int e = 0; e < kEvents; ++e) EXPECT_EQ(package.HandlerCount(static_cast<OfferEvent>(e)), 1) << "event " << e;
    // The Shop scene brings a component of its own. Had the copy subscribed and stayed, the total
    // would be 22 instead of 11.
    h.Load("Shop");
    h.Frames(2);
    EXPECT_EQ(total(), kEvents) << "the next scene's copy removes itself";
    EXPECT_EQ(package.connects, 0) << "connected already: no second connect";
    GameObject* wall = TapjoyAdsScript::me->gameObject();
    // Subscriptions follow the active state: switching off must remove all 11, and switching on
    // must add 11 again and not pile them onto old ones.
    wall->SetActive(false);
    EXPECT_EQ(total(), 0);
    wall->SetActive(true);
    EXPECT_EQ(total(), kEvents);
    EXPECT_EQ(package.created, (std::set<std::string>{"OfferWall"})) << "placements without a name are not made";
}

TEST_F(OfferwallEvents, OffersButtonWithTheOfferwallLoadedShowsItAtOnce) {
    package.ready.insert("OfferWall");
    // The one click both marks the player as waiting and shows the content, because the package
    // already reports it ready. No event has to be fired.
    ASSERT_TRUE(h.Click("Offers"));
    EXPECT_EQ(package.shown, (std::vector<std::string>{"OfferWall"}));
    EXPECT_TRUE(h.Logged("ContentIsReady Try to show Content"));
    EXPECT_TRUE(h.Logged("TryConnect1"));
    EXPECT_TRUE(TapjoyAdsScript::adIsRequested);
}

TEST_F(OfferwallEvents, OffersButtonWhileContentIsComingOrMissing) {
    package.available.insert("OfferWall");
    // Available but not ready means the content is still loading. The click then shows nothing and
    // leaves the rest to the ContentReady event.
    ASSERT_TRUE(h.Click("Offers"));
    EXPECT_TRUE(h.Logged("ContentAvailable"));
    EXPECT_TRUE(package.shown.empty());
    package.available.clear();
    package.requested.clear();
    // Now nothing is available either, so the click has to ask for content. The list of requests
    // was emptied first because the menu may have asked already while loading.
    ASSERT_TRUE(h.Click("Offers"));
    EXPECT_EQ(package.requested, (std::vector<std::string>{"OfferWall"}));
    EXPECT_TRUE(h.Logged("ContentNotAvailable"));
    EXPECT_TRUE(h.Logged("ContentNotReady RequestContent"));
}

TEST_F(OfferwallEvents, ContentReadyOfAnyPlacementOpensTheOfferwallOnlyForAWaitingPlayer) {
    OfferEventArgs shop;
    // A placement other than the offerwall's, to show that the event's name does not choose what
    // opens: the screen shown below is still "OfferWall".
    shop.placement = "SomeOtherPlacement";
    package.Fire(OfferEvent::ContentReady, shop);
    EXPECT_TRUE(package.shown.empty()) << "nobody waits";
    // The same event is fired again with just this flag changed, so the flag alone accounts for
    // the different outcome.
    TapjoyAdsScript::adIsRequested = true;
    package.Fire(OfferEvent::ContentReady, shop);
    EXPECT_EQ(package.shown, (std::vector<std::string>{"OfferWall"}));
    EXPECT_TRUE(h.Logged("Content is Ready"));
}

TEST_F(OfferwallEvents, NotConnectedTheButtonReconnectsAndAFailureShowsTheError) {
    package.connected = false;
    ASSERT_TRUE(h.Click("Offers"));
    // Without a connection the click goes through Reconnect, and the log says TryConnect2 where
    // the connected path says TryConnect1.
    EXPECT_EQ(package.reconnects, 1);
    EXPECT_TRUE(h.Logged("NotConnected"));
    EXPECT_TRUE(h.Logged("TryConnect2"));
    package.Fire(OfferEvent::ConnectFailed);
    // The failure is fired between frames, so one frame is run before the screen is looked for.
    h.Frames(1);
    EXPECT_TRUE(h.Showing("Error"));
    EXPECT_TRUE(h.Logged("ConnectFailure"));
}

// Each case fires its event twice, first with nobody waiting and then with a waiting player. The
// log line is expected even the first time; the screen is expected just the second time.
TEST_F(OfferwallEvents, FailuresAndEmptyPlacementsRaiseScreensOnlyWhileThePlayerWaits) {
    struct Case {
        const char* what;
        OfferEvent event;
        const char* screen;
        const char* line;
    };
    const Case cases[] = {
        {"connection failed", OfferEvent::ConnectFailed, "Error", "ConnectFailure"},
        {"request failed", OfferEvent::RequestFailed, "Error", "RequestFailure"},
        {"request gave nothing", OfferEvent::RequestSucceeded, "Out Of Ads", "RequestSuccess"},
    };
    OfferEventArgs wall;
    wall.placement = "OfferWall";
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TapjoyAdsScript::adIsRequested = false;
        package.Fire(k.event, wall);
        h.Frames(1);
        EXPECT_FALSE(h.Showing(k.screen));
        EXPECT_TRUE(h.Logged(k.line));
        TapjoyAdsScript::adIsRequested = true;
        package.Fire(k.event, wall);
        h.Frames(1);
        EXPECT_TRUE(h.Showing(k.screen));
        // Two of the cases use the same "Error" screen. Left open, it would fail the "not showing"
        // check of the next case.
        h.Find(k.screen)->SetActive(false);
    }
    package.available.insert("OfferWall");
    package.Fire(OfferEvent::RequestSucceeded, wall);
    // The flag is still true from the last case, so the one difference from the "Out Of Ads" case
    // is that content is now available.
    h.Frames(1);
    EXPECT_FALSE(h.Showing("Out Of Ads")) << "content on its way is not out of ads";
}

TEST_F(OfferwallEvents, ARewardAtTheMenuShowsItAndPaysItOnce) {
    // A starting sum other than zero shows that a reward is added and does not replace the coins:
    // 10 + 25 = 35.
    h.store().SetInt("coins", 10);
    OfferEventArgs earned;
    earned.amount = 25;
    package.Fire(OfferEvent::CurrencyEarned, earned);
    h.Frames(1);
    EXPECT_TRUE(h.Showing("Earned"));
    EXPECT_EQ(h.LabelText("Earned Amount"), "25");
    EXPECT_EQ(h.store().GetInt("coins"), 35);
    // A second store opened on the same folder reads what is on disk, so this checks that the
    // payment was saved and not just held in memory.
    EXPECT_EQ(SettingsStore(h.dataDir()).GetInt("coins"), 35);
    EXPECT_EQ(h.LabelText("Coin Label"), "35");
    EXPECT_TRUE(h.Logged("EarnedCurrency"));

    OfferEventArgs reward;
    reward.placement = "RewardedVideo";
    reward.amount = 15;
    package.Fire(OfferEvent::RewardRequested, reward);
    // The other kind of reward event pays by the same rule, 35 + 15 = 50, and the popup shows the
    // new amount, not the sum of both.
    EXPECT_EQ(h.store().GetInt("coins"), 50);
    EXPECT_EQ(h.LabelText("Earned Amount"), "15");
    EXPECT_TRUE(h.Logged("EarnedReward"));
}

TEST_F(OfferwallEvents, ClosingEndsTheWaitAtOnceAndAsksTheBalanceThreeAndAHalfSecondsLater) {
    TapjoyAdsScript::adIsRequested = true;
    package.requested.clear();
    package.Fire(OfferEvent::ContentDismissed);
    // No frame has run since the event, so the wait ends and the new request goes out inside the
    // handler itself. Only the balance query is put off.
    EXPECT_FALSE(TapjoyAdsScript::adIsRequested);
    EXPECT_EQ(package.requested, (std::vector<std::string>{"OfferWall"})) << "the next visit opens at once";
    EXPECT_TRUE(h.Logged("PlacementClosed"));
    EXPECT_TRUE(h.Logged("ContentDismissed"));
    // The delay is 3.5 seconds. The test stops at 3.4, where nothing may have been asked, and then
    // at 3.6, where exactly one query must have gone out.
    h.Seconds(3.4f);
    EXPECT_EQ(package.balanceQueries, 0);
    h.Seconds(0.2f);
    EXPECT_EQ(package.balanceQueries, 1);
    OfferEventArgs balance;
    balance.currency = "COINS";
    balance.amount = 75;
    package.Fire(OfferEvent::BalanceReceived, balance);
    EXPECT_TRUE(h.Logged("COINS 75"));
    OfferEventArgs failed;
    failed.error = "timed out";
    package.Fire(OfferEvent::BalanceFailed, failed);
    EXPECT_TRUE(h.Logged("timed out"));
}

TEST_F(OfferwallEvents, ResumingEndsTheWaitAndPausingOnlyLogs) {
    TapjoyAdsScript::adIsRequested = true;
    h.engine().BroadcastPause(true);
    // Pausing must leave the wait alone. The flag falls on the resume, which also logs the line
    // that closing a placement logs.
    EXPECT_TRUE(TapjoyAdsScript::adIsRequested);
    EXPECT_TRUE(h.Logged("Applicationpause"));
    h.engine().BroadcastPause(false);
    EXPECT_FALSE(TapjoyAdsScript::adIsRequested);
    EXPECT_TRUE(h.Logged("PlacementClosed"));
}

// ---- the local package in the menu -----------------------------------------

class LocalOffers : public ::testing::Test {
protected:
    // The configuration and the day clock are set before the menu loads, so the package starts
    // with both. A test passes just the settings it cares about and gets the good key with them.
    void Start(const std::map<std::string, std::string>& config = {}) {
        Configure(config);
        TapjoyAdsScript::adIsRequested = false;
        LocalOfferwall::Instance().SetDayClock([this] { return day; });
        h.Load("Menu");
        h.Frames(3);  // connected, the offerwall's content ready
    }
    // Plays the end of the game and its next start on the same data folder. The static flag is
    // reset by hand, because the test process lives on where a real start would begin with a fresh
    // one.
    void Restart() {
        h.Restart();
        TapjoyAdsScript::adIsRequested = false;
        LocalOfferwall::Instance().SetDayClock([this] { return day; });
        h.Load("Menu");
        h.Frames(3);
    }
    // Reads from disk through a store of its own, so every check made with it also proves the
    // coins were saved. Coins that were never stored count as 0.
    int Coins() const { return SettingsStore(h.dataDir()).GetInt("coins", 0); }

    // The day the package sees. The clock reads this member through `this` at each call, so
    // `++day` takes effect at once, with no restart.
    std::int64_t day = 20000;
    SceneHarness h;
};

TEST_F(LocalOffers, TheButtonOpensTheListAndClosingAsksTheBalanceLater) {
    Start();
    ASSERT_TRUE(h.Click("Offers"));
    EXPECT_TRUE(h.Logged("ContentIsReady Try to show Content"));
    EXPECT_TRUE(h.Showing("Offers Panel"));
    EXPECT_EQ(h.LabelText("Offer winLevel3 Progress"), "0/3");
    EXPECT_EQ(h.LabelText("Offer winLevel10 Reward"), "+150");
    EXPECT_TRUE(h.Showing("Offer dailyGames3 Daily"));
    ASSERT_TRUE(h.Click("Offers Close"));
    h.Frames(2);
    EXPECT_FALSE(h.Showing("Offers Panel"));
    EXPECT_FALSE(TapjoyAdsScript::adIsRequested);
    // Just past the 3.5 seconds between closing and the balance query. No challenge was completed,
    // so the balance is 0.
    h.Seconds(3.6f);
    EXPECT_TRUE(h.Logged("currency balance: COINS 0"));
    ASSERT_TRUE(h.Click("Offers"));
    EXPECT_TRUE(h.Showing("Offers Panel")) << "requested again after the close";
}

TEST_F(LocalOffers, TheListSpeaksTheStoredLanguage) {
    Start();
    // Stored after the menu has loaded, so the list has to look the language up when it opens, not
    // when the scene starts.
    h.store().SetString("language", "deutsch");
    ASSERT_TRUE(h.Click("Offers"));
    h.Frames(1);
    EXPECT_EQ(h.LabelText("Offers Title"), "ANGEBOTE");
    EXPECT_EQ(h.LabelText("Offer winLevel3 Name"), "GEWINNE LEVEL 3");
}

// Menus of their own, one after the other (one harness at a time).
TEST(LocalOfferwallStart, ConfiguredFailuresReachTheErrorAndOutOfAdsScreens) {
    struct Case {
        const char* key;
        const char* screen;
    };
    for (const Case& k : {Case{"offerwall.local.connect_fails", "Error"}, Case{"offerwall.local.no_content", "Out Of Ads"}}) {
        SCOPED_TRACE(k.key);
        SceneHarness h;
        TapjoyAdsScript::adIsRequested = false;
        // Each pass switches on one failure and clears the other, since Configure empties the
        // settings first.
        Configure({{k.key, "1"}});
        h.Load("Menu");
        h.Frames(3);
        // The failure has already happened during the three frames above, but without a waiting
        // player it must stay quiet. The click that follows is what brings the screen up.
        EXPECT_FALSE(h.Showing(k.screen)) << "nobody asked yet";
        ASSERT_TRUE(h.Click("Offers"));
        h.Frames(3);
        EXPECT_TRUE(h.Showing(k.screen));
        EXPECT_FALSE(h.Showing("Offers Panel"));
    }
}

TEST(LocalOfferwallStart, AKeyOfTheWrongFormIsRefusedAndNoKeyIsEverLogged) {
    // In order: 59 characters, 61 characters, two keys of the right length 60 that contain a
    // character outside the allowed set, and no key at all.
    const std::string bad[] = {kKey.substr(1), kKey + "A", kKey.substr(1) + "!", kKey.substr(1) + " ", ""};
    for (const std::string& key : bad) {
        SCOPED_TRACE(key);
        SceneHarness h;
        TapjoyAdsScript::adIsRequested = false;
        Configure();
        // Replaces the good key that Configure has just stored, so that the key is the one thing
        // wrong with this configuration.
        Config::Set("offerwall.sdk_key", key);
        h.Load("Menu");
        h.Frames(3);
        EXPECT_TRUE(h.Logged("is refused"));
        ASSERT_TRUE(h.Click("Offers"));
        h.Frames(3);
        EXPECT_TRUE(h.Showing("Error"));
        for (const std::string& line : h.log())
            if (!key.empty()) {
                // Looks for the first 20 characters and not for the whole key, so a log line that
                // shortens the key is caught as well. The empty key is left out, because an empty
                // text is found in every line.
                EXPECT_EQ(line.find(key.substr(0, 20)), std::string::npos) << line;
            }
    }
    // A good key connects, and a whole visit logs nothing of it.
    SceneHarness h;
    Configure();
    h.Load("Menu");
    h.Frames(3);
    ASSERT_TRUE(h.Click("Offers"));
    ASSERT_TRUE(h.Click("Offers Close"));
    h.Seconds(4);
    EXPECT_FALSE(h.Logged("refused"));
    EXPECT_TRUE(h.Logged("ConnectSuccess"));
    // The search text is a shorter piece than above, 12 characters, so even a brief excerpt of the
    // accepted key would fail the test.
    for (const std::string& line : h.log()) EXPECT_EQ(line.find(kKey.substr(0, 12)), std::string::npos) << line;
}

// One row of the challenge table. `id` is the name in the settings, stored as "offer.<id>.state",
// so it must match the package's own spelling.
struct ChallengeCase {
    const char* what;
    std::function<void()> complete;  // the last call completes it
    std::function<void()> before;    // calls that must not complete it
    const char* id;
    int reward;
};

std::vector<ChallengeCase> ChallengeCases() {
    using namespace challenge_feed;
    // The mode is not passed with the score but read from the stored preferences, so it must be
    // written before the game is reported.
    auto easy = [](int score) {
        PlayerPrefs::SetString("mode", "easy");
        ShooterGameOver(false, score);
    };
    auto hard = [](int score) {
        PlayerPrefs::SetString("mode", "hard");
        ShooterGameOver(false, score);
    };
    // `before` stays one below the goal: level 2 for 3, 99 points for 100, 49 brains for 50. HARD
    // is completed with 120 to show that passing the goal is enough. The score rows capture `easy`
    // and `hard` by value, because those locals are gone once this function returns.
    return {
        {"win level 3", [] { LevelWon(3); }, [] { LevelWon(2); }, "winLevel3", 50},
        {"win level 10 (level 3 long done)", [] { LevelWon(10); }, [] { LevelWon(9); }, "winLevel10", 150},
        {"score 100 in EASY", [=] { easy(100); }, [=] { easy(99), hard(99); }, "easyScore100", 50},
        {"score 100 in HARD", [=] { hard(120); }, [=] { hard(99); }, "hardScore100", 100},
        {"50 brains in one tap game", [] { TapGameOver(50); }, [] { TapGameOver(49); }, "tapBrains50", 75},
        {"three games in a day", [] { ShooterGameOver(true, 0); }, [] { ShooterGameOver(true, 0); }, "dailyGames3", 30},
        {"first skill", [] { SkillBought(); }, [] {}, "firstSkill", 40},
    };
}

TEST_F(LocalOffers, EachChallengePaysOnceAlsoAfterARestart) {
    Start();
    // Each step on a day of its own, so the games the other challenges end
    // never complete the daily one by the way.
    for (const ChallengeCase& k : ChallengeCases()) {
        SCOPED_TRACE(k.what);
        const bool daily = std::string(k.id) == "dailyGames3";
        // Coins add up over the whole table in one data folder, so each case measures the
        // difference from its own start.
        const int start = Coins();
        ++day;
        k.before();
        h.Frames(2);
        EXPECT_EQ(Coins(), start) << "not yet";
        ++day;
        // The game of the day before must not count. Two games here bring the new day to 2 of 3,
        // and `complete` adds the third.
        if (daily) {
            k.before();
            k.before();
        }
        k.complete();
        h.Frames(2);
        EXPECT_EQ(Coins() - start, k.reward);
        EXPECT_TRUE(h.Showing("Earned"));
        EXPECT_EQ(h.LabelText("Earned Amount"), std::to_string(k.reward));
        // State 2 is what stays on disk once a challenge has been paid. It is what keeps the calls
        // after the restart from paying again.
        EXPECT_EQ(SettingsStore(h.dataDir()).GetInt(std::string("offer.") + k.id + ".state"), 2);

        Restart();
        EXPECT_FALSE(h.Showing("Earned")) << "paid before the restart";
        // The daily challenge stays on the same day, so its next game is a fourth one that must
        // not pay. On a new day it would be the first of three and would prove nothing.
        if (!daily) ++day;
        k.complete();
        h.Frames(2);
        EXPECT_EQ(Coins() - start, k.reward) << "never twice";
        EXPECT_FALSE(h.Showing("Earned"));
    }
}

TEST_F(LocalOffers, ARewardCutOffByTheEndOfTheGameIsPaidOnTheNextStart) {
    Start();
    // The 7 coins must survive along with the pending payment: 7 + 50 = 57 after the next start.
    h.store().SetInt("coins", 7);
    challenge_feed::LevelWon(3);  // completed; the payment comes between frames
    Restart();                    // ... but the game ends first
    EXPECT_TRUE(h.Showing("Earned"));
    EXPECT_EQ(h.LabelText("Earned Amount"), "50");
    EXPECT_EQ(Coins(), 57);
    // A second start finds the reward already paid, so neither the popup nor the 50 coins come
    // again.
    Restart();
    EXPECT_FALSE(h.Showing("Earned"));
    EXPECT_EQ(Coins(), 57);
}

TEST_F(LocalOffers, APaymentLeavesTheCoinsAndThePaidMarkOnDisk) {
    Start();
    challenge_feed::SkillBought();
    h.Frames(1);
    // Opened after the payment's frame, so it sees what was written by then. The player's coins
    // and the package's own balance are separate values, and both must stand at 40.
    SettingsStore disk(h.dataDir());
    EXPECT_EQ(disk.GetInt("coins"), 40);
    EXPECT_EQ(disk.GetInt("offer.firstSkill.state"), 2);
    EXPECT_EQ(disk.GetInt("offer.balance"), 40);
}

TEST_F(LocalOffers, StoredCountsAtTheirLimitsAndBadConfigurationNeverOverflow) {
    // The first value is a whole number but too large for a 32-bit int; the second is readable but
    // negative. Both must fall back to the defaults.
    Start({{"offerwall.video_daily_cap", "99999999999"}, {"offerwall.video_reward", "-3"}});
    EXPECT_EQ(LocalOfferwall::Instance().ClipsLeftToday(), packages::kDefaultVideoDailyCap) << "a cap out of range";
    EXPECT_TRUE(h.Logged("offerwall.video_daily_cap is not a whole number"));
    h.store().SetInt("offer.balance", INT_MAX);
    // The count belongs to the day stored beside it. Without today's number here, the planted
    // counts below would belong to another day and test nothing.
    h.store().SetInt("offer.video.day", static_cast<int>(day));
    h.store().SetInt("offer.video.count", -5);
    challenge_feed::SkillBought();
    h.Frames(2);
    // The balance stays at its limit when 40 more arrive, where a plain addition would overflow.
    // The player's own coins still get the full 40.
    EXPECT_EQ(h.store().GetInt("offer.balance"), INT_MAX);
    EXPECT_EQ(Coins(), 40);
    EXPECT_EQ(LocalOfferwall::Instance().ClipsLeftToday(), packages::kDefaultVideoDailyCap) << "a negative count is none";
    h.store().SetInt("offer.video.count", INT_MAX);
    // However far the count lies above the cap, the clips left stop at 0 and do not go negative.
    EXPECT_EQ(LocalOfferwall::Instance().ClipsLeftToday(), 0);
    h.store().SetInt("offer.video.count", 0);
    // The popup for the bought skill is still open. It is closed first so that the buttons beneath
    // can be clicked.
    h.Find("Earned")->SetActive(false);
    ASSERT_TRUE(h.Click("Free Coins"));
    ASSERT_TRUE(h.Click("Watch Video"));
    // Longer than the clip, so it has ended and paid by now.
    h.Seconds(5.5f);
    EXPECT_EQ(Coins(), 40 + packages::kDefaultVideoReward) << "a negative reward is refused";
}

TEST_F(LocalOffers, TheDailyChallengeFollowsTheCalendarDay) {
    Start();
    auto game = [] { challenge_feed::TapGameOver(1); };
    // Two games each side of midnight make four in all. If yesterday's counted, the third would
    // already have paid.
    game();
    game();
    ++day;  // midnight: yesterday's two games count no more
    game();
    game();
    h.Frames(2);
    EXPECT_EQ(Coins(), 0);
    ASSERT_TRUE(h.Click("Offers"));
    EXPECT_EQ(h.LabelText("Offer dailyGames3 Progress"), "2/3");
    ASSERT_TRUE(h.Click("Offers Close"));
    game();
    h.Frames(2);
    EXPECT_EQ(Coins(), 30);
    // A fourth game on a day that has been paid adds nothing, so the coins stay at 30.
    game();
    h.Frames(2);
    EXPECT_EQ(Coins(), 30) << "once a day";
    ++day;
    // The new day starts from nothing and needs three games of its own: 30 + 30 = 60.
    game(), game(), game();
    h.Frames(2);
    EXPECT_EQ(Coins(), 60) << "and again the next day";
}

TEST_F(LocalOffers, TheClipPaysWhenWatchedNothingWhenClosedEarlyAndRefusesPastTheCap) {
    Start({{"offerwall.video_daily_cap", "2"}, {"offerwall.video_reward", "15"}});
    // Brings the menu to a playing clip from whichever popup is open. A failed ASSERT in here
    // leaves just this lambda, not the test, so the checks after each call still run.
    auto watch = [this] {
        h.Find("Earned")->SetActive(false);
        // The free-coins popup comes back by itself once what covered it closes.
        if (!h.Showing("Free Coins Panel")) {
            ASSERT_TRUE(h.Click("Free Coins"));
        }
        ASSERT_TRUE(h.Click("Watch Video"));
        ASSERT_TRUE(h.Showing("Video Panel"));
    };
    // Closed early: nothing.
    watch();
    h.Seconds(2);
    ASSERT_TRUE(h.Click("Video Close"));
    // With the 2 seconds before, this goes well past the clip's length, so a payment still
    // scheduled after the close would show up.
    h.Seconds(5);
    EXPECT_EQ(Coins(), 0);
    EXPECT_FALSE(h.Showing("Earned"));
    EXPECT_TRUE(h.Logged("closed before its end"));
    // Watched: 15, once each, up to the cap.
    for (int i = 1; i <= 2; ++i) {
        // The clip closed early did not use up the cap of 2: both of these still play and pay.
        watch();
        // The end is bracketed: at 4.8 seconds the clip still runs and the coins are unchanged, at
        // 5.2 it is gone and has paid.
        h.Seconds(4.8f);
        EXPECT_EQ(Coins(), 15 * (i - 1)) << "not before its end";
        EXPECT_TRUE(h.Showing("Video Panel"));
        h.Seconds(0.4f);
        EXPECT_FALSE(h.Showing("Video Panel"));
        EXPECT_TRUE(h.Showing("Earned"));
        EXPECT_EQ(h.LabelText("Earned Amount"), "15");
        EXPECT_EQ(Coins(), 15 * i);
    }
    h.Find("Earned")->SetActive(false);
    ASSERT_TRUE(h.Showing("Free Coins Panel"));
    // The third clip of the day is past the cap. The popup still takes the click but answers with
    // the refusal and starts no clip.
    ASSERT_TRUE(h.Click("Watch Video"));
    EXPECT_TRUE(h.Showing("Video Refused Panel"));
    EXPECT_FALSE(h.Showing("Video Panel"));
    // Longer than a clip lasts, so a clip running unseen behind the refusal would have paid by
    // now. The coins stay at 2 * 15 = 30.
    h.Seconds(6);
    EXPECT_EQ(Coins(), 30);
    // The cap is per day, and it holds across a restart.
    Restart();
    ASSERT_TRUE(h.Click("Free Coins"));
    ASSERT_TRUE(h.Click("Watch Video"));
    EXPECT_TRUE(h.Showing("Video Refused Panel"));
    // The day changes while the refusal is on the screen. Closing it and clicking again is enough,
    // so the cap is worked out at each click.
    ++day;
    ASSERT_TRUE(h.Click("Video Refused Close"));
    ASSERT_TRUE(h.Click("Watch Video"));
    EXPECT_TRUE(h.Showing("Video Panel"));
}

}  // namespace

namespace {

// Free coins are offered on a frozen game too (the save-me offer): the clip
// runs on the real clock and still pays.
TEST_F(LocalOffers, TheClipPlaysToItsEndInAFrozenGame) {
    Start();
    // Game time stands still from here on. A clip timed by it would stay open and the coins would
    // stay at 0.
    Time::timeScale = 0;
    ASSERT_TRUE(h.Click("Free Coins"));
    ASSERT_TRUE(h.Click("Watch Video"));
    h.Seconds(5.5f);
    EXPECT_EQ(Coins(), packages::kDefaultVideoReward);
    EXPECT_TRUE(h.Showing("Earned"));
}

}  // namespace

namespace {

// The games themselves feed the challenges: a won level 3, a HARD game of 100
// and a tap game of 50 brains each pay their challenge at their end screen.
TEST(ChallengesInPlay, EachGamesEndPaysItsChallenge) {
    struct Case {
        const char* what;
        const char* scene;
        std::function<void()> play;
        // For level 3 this is 2 * 3 + 8 = 14 for the level and 50 for the challenge, 64 in all.
        // The other two games give their challenge's reward alone.
        int coins;  // the level bonus too, where there is one
        // Null for the games whose end screen is not checked after the popup closes.
        const char* endScreen;
    };
    const Case cases[] = {
        {"level 3 won", "GameThree", [] { ScoreScript::AddPoint(ScoreScript::neededBrains); }, 2 * 3 + 8 + 50, "You Win Screen"},
        {"HARD over at 100", "GameTwo",
         [] {
             // The score has to stand at 100 before the game is ended, because the challenge is
             // judged on the score at that moment.
             ScoreScript::AddPoint(100);
             FindObjectOfType<CollectorScript>()->RealGameOver();
         },
         100, nullptr},
        {"tap game over at 50", "Game",
         [] {
             GameManager* m = FindObjectOfType<GameManager>();
             m->score = 50;
             m->RealGameOver();
         },
         75, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SceneHarness h;
        TapjoyAdsScript::adIsRequested = false;
        Configure();
        // The tutorials are marked as done, and level and mode are stored before the scene loads,
        // so each game starts straight away in the state its case needs.
        h.store().SetString("tutorialThree", "completed");
        h.store().SetInt("tutorialTwo", 1);
        h.store().SetInt("level", 3);
        h.store().SetString("mode", "hard");
        ASSERT_TRUE(h.Load(k.scene));
        h.Frames(3);
        k.play();
        h.Frames(3);
        // Every pass has a harness of its own and sets no coins beforehand, so the full amount can
        // be compared and not a difference.
        EXPECT_EQ(SettingsStore(h.dataDir()).GetInt("coins"), k.coins);
        EXPECT_TRUE(h.Showing("Earned"));
        // One popup at a time: the end screen is back once the earned one closes.
        ASSERT_TRUE(h.Click("Earned OK"));
        if (k.endScreen) {
            EXPECT_TRUE(h.Showing(k.endScreen));
        }
    }
}

}  // namespace
