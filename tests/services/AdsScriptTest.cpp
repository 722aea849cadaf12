// The end-of-game step: one interstitial every third finished game, the
// cadence counter shared by the three modes, loads that fail, the share and
// rate questions in turn on the game clock, and the house banner.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Config.h"
#include "platform/Engine.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/packages/LocalAds.h"
#include "services/AdsScript.h"
#include "support/SceneHarness.h"

using namespace engine;
using engine::packages::LocalAds;

namespace {

LocalAds& ads() { return LocalAds::Instance(); }

int Count(const SceneHarness& h, const std::string& line) {
    return static_cast<int>(std::count(h.log().begin(), h.log().end(), line));
}

// The menu of a new run, with its advert component started and the
// banner's load answered. The counters are the class's own, set up once per
// run: a case that makes another run in the same test sets them up again.
void StartMenu(SceneHarness& h) {
    AdsScript::gameCounter = 1;
    AdsScript::showShareScreen = false;
    ASSERT_TRUE(h.Load("Menu"));
    h.Frames(2);
    ASSERT_TRUE(AdsScript::ads);
}

// One finished game of mode `gN`, then a frame for the loads to answer.
void FinishGame(SceneHarness& h, int gN) {
    AdsScript::EndOfLevel(gN);
    h.Frames(1);
}

struct CadenceCase {
    const char* name;
    std::vector<int> modes;  // the mode number of games 1 to 6
    bool failing;
    std::vector<int> shown;    // interstitials shown after each game, in total
    std::vector<int> counter;  // gameCounter after each game
};

TEST(AdsCadence, OneInterstitialEveryThirdFinishedGameWithTheCounterSharedByTheModes) {
    const CadenceCase cases[] = {
        {"level mode, loads at once", {0, 0, 0, 0, 0, 0}, false, {0, 0, 1, 1, 1, 2}, {2, 3, 1, 2, 3, 1}},
        {"tap mode, loads at once", {1, 1, 1, 1, 1, 1}, false, {0, 0, 1, 1, 1, 2}, {2, 3, 1, 2, 3, 1}},
        // Each mode has its own advert: the first of each must load before it can show.
        {"the three modes in turn", {0, 1, 2, 0, 1, 2}, false, {0, 0, 0, 1, 1, 1}, {2, 3, 4, 1, 2, 3}},
        {"two modes", {0, 2, 0, 2, 0, 2}, false, {0, 0, 1, 1, 1, 2}, {2, 3, 1, 2, 3, 1}},
        {"level mode, every load fails", {0, 0, 0, 0, 0, 0}, true, {0, 0, 0, 0, 0, 0}, {2, 3, 4, 5, 6, 7}},
        {"the three modes, every load fails", {0, 1, 2, 0, 1, 2}, true, {0, 0, 0, 0, 0, 0}, {2, 3, 4, 5, 6, 7}},
    };
    for (const CadenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneHarness h;
        Config::Set("ads.fail", c.failing ? "1" : "0");
        StartMenu(h);
        const int loadsBefore = ads().loadsStarted();
        for (std::size_t game = 0; game < c.modes.size(); ++game) {
            SCOPED_TRACE("game " + std::to_string(game + 1));
            FinishGame(h, c.modes[game]);
            EXPECT_EQ(ads().interstitialsShown(), c.shown[game]);
            EXPECT_EQ(AdsScript::gameCounter, c.counter[game]);
            // A shown advert is closed by the player before the next game ends.
            if (ads().InterstitialShowing()) {
                h.AdvanceRealTime(LocalAds::kCloseAfterSeconds);
                ads().CloseInterstitial();
                EXPECT_FALSE(ads().InterstitialShowing());
            }
        }
        // A failing load is never waited for: each game that could not show starts a new one.
        if (c.failing) {
            EXPECT_EQ(ads().loadsStarted() - loadsBefore, 6);
        }
        Config::Clear();
    }
}

TEST(AdsCadence, AFillRateBelowAHundredMakesSomeLoadsFail) {
    SceneHarness h;
    Config::Set("ads.fill_rate", "50");
    StartMenu(h);
    int filled = 0;
    for (int i = 0; i < 200; ++i) {
        auto ad = ads().CreateInterstitial("unit");
        ad->LoadAd(AdsScript::createAdRequest());
        h.Frames(1);
        filled += ad->IsLoaded() ? 1 : 0;
    }
    EXPECT_GT(filled, 60);
    EXPECT_LT(filled, 140);
}

TEST(AdsCadence, AFillRateThatIsNoPercentageFillsEveryLoadAndIsNotEchoed) {
    for (const char* bad : {"abc", "150", "-1", "99999999999999999999"}) {
        SceneHarness h;
        Config::Set("ads.fill_rate", bad);
        StartMenu(h);
        auto ad = ads().CreateInterstitial("unit");
        ad->LoadAd(AdsScript::createAdRequest());
        h.Frames(1);
        EXPECT_TRUE(ad->IsLoaded()) << bad;
        EXPECT_TRUE(h.Logged("ads.fill_rate is not a percentage")) << bad;
        for (const std::string& line : h.log()) EXPECT_EQ(line.find(bad), std::string::npos) << line;
        Config::Clear();
    }
}

TEST(AdsCadence, RequestsAreNotChildDirected) {
    SceneHarness h;
    StartMenu(h);
    EXPECT_FALSE(AdsScript::createAdRequest().childDirected);
    EXPECT_GT(ads().loadsStarted(), 0);  // the banner's
    EXPECT_FALSE(ads().lastRequest().childDirected);
    EXPECT_TRUE(ads().initialized());
}

TEST(AdsCadence, AnInterstitialOffersItsCloseControlOnlyAfterTwoSeconds) {
    SceneHarness h;
    StartMenu(h);
    AdsScript::gameCounter = 3;
    FinishGame(h, 0);  // loads
    FinishGame(h, 0);  // shows: the counter was past 3
    ASSERT_TRUE(ads().InterstitialShowing());
    EXPECT_FALSE(ads().InterstitialText().empty());
    h.AdvanceRealTime(LocalAds::kCloseAfterSeconds - 0.1);
    ads().CloseInterstitial();
    EXPECT_TRUE(ads().InterstitialShowing()) << "closed before its close control was there";
    h.AdvanceRealTime(0.1);
    EXPECT_TRUE(ads().InterstitialClosable());
    ads().CloseInterstitial();
    EXPECT_FALSE(ads().InterstitialShowing());
}

TEST(AdsCadence, WithAdvertsRemovedNothingIsRequestedAndTheQuestionsStillCome) {
    SceneHarness h;
    h.store().SetInt("ads", 0);
    StartMenu(h);
    AdsScript::screenIntervalSeconds = 0;
    EXPECT_FALSE(ads().BannerInView());
    EXPECT_FALSE(h.Logged("ads: banner made"));
    for (int game = 0; game < 6; ++game) FinishGame(h, 0);
    EXPECT_EQ(ads().loadsStarted(), 0);
    EXPECT_EQ(ads().interstitialsShown(), 0);
    EXPECT_EQ(Count(h, "ShowRateOrShareScreen"), 6);
}

TEST(AdsScriptLife, TheFirstAdvertComponentKeepsTheAdvertsAcrossScenesAndLaterCopiesGo) {
    SceneHarness h;
    StartMenu(h);
    AdsScript* first = AdsScript::ads.get();
    for (const char* scene : {"GameThree", "ItemShop", "Game", "Menu"}) {
        ASSERT_TRUE(h.Load(scene));
        h.Frames(2);
        EXPECT_EQ(AdsScript::ads.get(), first) << scene;
        int live = 0;
        for (auto& o : h.engine().objects())
            if (!o->destroyed() && o->GetComponent<AdsScript>()) ++live;
        EXPECT_EQ(live, 1) << scene;
    }
    EXPECT_EQ(Count(h, "ads: banner made"), 1);
    EXPECT_TRUE(ads().BannerInView());
    EXPECT_TRUE(ads().BannerLoaded());
}

TEST(AdsScriptLife, ABannerThatFailedToLoadKeepsItsStripAndShowsNoPromotion) {
    SceneHarness h;
    Config::Set("ads.fail", "1");
    StartMenu(h);
    EXPECT_TRUE(ads().BannerInView());
    EXPECT_FALSE(ads().BannerLoaded());
    EXPECT_EQ(ads().BannerText(), "");
    Config::Clear();
}

// Which question each finished game raised ("-": none), read from the log
// line and the flag the step flips after asking.
std::vector<std::string> Asked(SceneHarness& h, int games, float playSeconds = 0) {
    std::vector<std::string> asked;
    for (int game = 0; game < games; ++game) {
        h.Seconds(playSeconds);
        const int before = Count(h, "ShowRateOrShareScreen");
        FinishGame(h, 0);
        // Asked: the flag now names the other question.
        if (Count(h, "ShowRateOrShareScreen") > before) asked.push_back(AdsScript::showShareScreen ? "rate" : "share");
        else asked.push_back("-");
    }
    return asked;
}

TEST(AdsQuestions, WithNoIntervalEveryGameAsksRateThenShareInTurn) {
    SceneHarness h;
    StartMenu(h);
    AdsScript::screenIntervalSeconds = 0;
    EXPECT_EQ(Asked(h, 4), (std::vector<std::string>{"rate", "share", "rate", "share"}));
}

TEST(AdsQuestions, OneQuestionOnlyAsksThatOne) {
    for (bool share : {true, false}) {
        SceneHarness h;
        StartMenu(h);
        AdsScript::screenIntervalSeconds = 0;
        AdsScript::sUseShareScreen = share;
        AdsScript::sUseRateScreen = !share;
        const std::string one = share ? "share" : "rate";
        EXPECT_EQ(Asked(h, 3), (std::vector<std::string>{one, one, one}));
    }
    SceneHarness h;
    StartMenu(h);
    AdsScript::screenIntervalSeconds = 0;
    AdsScript::sUseShareScreen = AdsScript::sUseRateScreen = false;
    EXPECT_EQ(Asked(h, 2), (std::vector<std::string>{"-", "-"}));
}

TEST(AdsQuestions, TheScenesAskAtMostEveryThreeMinutesOfPlay) {
    SceneHarness h;
    StartMenu(h);
    EXPECT_EQ(AdsScript::screenIntervalSeconds, 180);
    // Games of a minute each: the fourth ends past three minutes.
    EXPECT_EQ(Asked(h, 6, 61), (std::vector<std::string>{"-", "-", "rate", "-", "-", "share"}));
}

TEST(AdsQuestions, TimeOnAPauseScreenDoesNotCountTowardsTheInterval) {
    SceneHarness h;
    StartMenu(h);
    AdsScript::screenIntervalSeconds = 10;
    h.Seconds(6);
    // Paused for a long while: the game clock stands still.
    Time::timeScale = 0;
    h.Seconds(60);
    Time::timeScale = 1;
    EXPECT_EQ(Asked(h, 1), (std::vector<std::string>{"-"}));
    EXPECT_EQ(Asked(h, 1, 5), (std::vector<std::string>{"rate"}));
}

TEST(AdsBanner, APressOnAPromotionOpensItsSceneFromTheMenuOnly) {
    SceneHarness h;
    StartMenu(h);
    ASSERT_EQ(ads().BannerText().rfind("NEW: TAP MODE", 0), 0u);  // the first promotion
    ads().PressBanner();
    h.Frames(2);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Game");
    ads().PressBanner();
    h.Frames(2);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Game") << "a press during a game opened another scene";
}

TEST(AdsBanner, ThePromotionsFollowTheLanguage) {
    SceneHarness h;
    h.store().SetString("language", "deutsch");
    StartMenu(h);
    EXPECT_EQ(ads().BannerText().rfind("NEU:", 0), 0u) << ads().BannerText();
    PlayerPrefs::SetString("language", "italiano");
    h.Frames(1);
    EXPECT_EQ(ads().BannerText().rfind("NOVITÀ:", 0), 0u) << ads().BannerText();
}

TEST(AdsIds, NoIdOfTheConfigurationReachesTheLog) {
    SceneHarness h;
    ASSERT_TRUE(Config::Load(Config::DefaultFile()));
    std::vector<std::string> ids;
    for (const char* key : {"ads.application_id", "ads.banner_id", "ads.interstitial_0", "ads.interstitial_1", "ads.interstitial_2"}) {
        ids.push_back(Config::Get(key));
        ASSERT_FALSE(ids.back().empty()) << key << " is not configured";
    }
    StartMenu(h);
    EXPECT_EQ(AdsScript::ads->bannerID, ids[1]);
    EXPECT_EQ(AdsScript::ads->interstitialID[2], ids[4]);
    for (int game = 0; game < 4; ++game) FinishGame(h, game % 3);
    ads().PressBanner();
    h.Frames(2);
    AdsScript::RemoveAds();
    ASSERT_FALSE(h.log().empty());
    for (const std::string& line : h.log())
        for (const std::string& id : ids) EXPECT_EQ(line.find(id), std::string::npos) << line;
}

TEST(AdsMd5, DigestsMatchThePublishedVectors) {
    // RFC 1321, appendix A.5.
    const std::pair<const char*, const char*> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890", "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, digest] : vectors) EXPECT_EQ(AdsScript::Md5Sum(text), digest) << '"' << text << '"';
    // The text's UTF-8 bytes, each byte as two digits.
    EXPECT_EQ(AdsScript::Md5Sum("ü"), AdsScript::Md5Sum(std::string("\xc3\xbc")));
    EXPECT_EQ(AdsScript::Md5Sum(std::string("a\0b", 3)).size(), 32u);
}

TEST(AdsMd5, OffAndroidThereIsNoDeviceIdToDigest) {
    SceneHarness h;
    EXPECT_EQ(AdsScript::GetAndroidAdMobID(), "");
}

}  // namespace
