// Sharing and rating: the buttons of the menu and the end screens, the two
// questions with their answers, the flags they store, the events they send
// to the tracker, the clipboard and the store page.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "platform/Config.h"
#include "platform/Screen.h"
#include "platform/packages/EventTracker.h"
#include "shell/UI_Manager.h"
#include "support/FileBytes.h"
#include "support/SceneHarness.h"

using namespace engine;

namespace {

// CheckLog and the events check search for the literal "store.example", which is this address's
// host. If the host here changes, those literals must change with it, or the checks would pass
// without testing anything.
constexpr const char* kUrl = "https://store.example/apps/details?id=org.example.brains";
constexpr const char* kMarketId = "org.example.brains";

// The events file's last line without its time stamp, or "" when there is none.
std::string LastEvent(const SceneHarness& h) {
    // The whole file is read and its last non-empty line kept, so a trailing newline does no harm.
    // Cutting after the first comma drops the first field, the time stamp, and the opening brace
    // goes with it, so a new brace is put in front. A line {"t":1,"name":"x"} would come back as
    // {"name":"x"}. With no line, or no comma, the result is "".
    std::istringstream in(test_files::ReadAll(h.dataDir() / packages::LocalEventTracker::kFileName));
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    const auto comma = last.find(',');
    return comma == std::string::npos ? "" : "{" + last.substr(comma + 1);
}

// The result is compared as text with LastEvent, so field order, spacing and the unquoted 0 must
// match the tracker's output exactly. The arguments go in unescaped and must hold no quotes or
// backslashes.
std::string Event(const std::string& name, const std::string& p1, const std::string& p2) {
    return "{\"category\":\"\",\"name\":\"" + name + "\",\"parameter1\":\"" + p1 + "\",\"parameter2\":\"" + p2 + "\",\"value\":0}";
}

// Looks for the key itself and ignores its value, so a flag stored as 0 still counts as stored.
bool Stored(const SettingsStore& store, const std::string& key) {
    for (const auto& [k, v] : store.Entries())
        if (k == key) return true;
    return false;
}

class ShareAndRateTest : public ::testing::Test {
protected:
    // Config and Application hold static state that outlives a harness, so each test sets it anew.
    // Emptying the clipboard is what lets a later check for "" prove that nothing was copied.
    void SetUp() override {
        Config::Clear();
        Config::Set("store.url", kUrl);
        Config::Set("store.market_id", kMarketId);
        Application::platform = RuntimePlatform::LinuxPlayer;
        Application::CopyToClipboard("");
        harness_ = std::make_unique<SceneHarness>();
    }
    // The log belongs to the harness, so it has to be checked before the harness is destroyed.
    void TearDown() override {
        CheckLog();
        harness_.reset();
        Application::platform = RuntimePlatform::LinuxPlayer;
        Config::Clear();
    }
    // Nothing that names the game's store may reach the log.
    void CheckLog() {
        for (const std::string& line : h().log()) {
            EXPECT_EQ(line.find(kMarketId), std::string::npos) << line;
            EXPECT_EQ(line.find("store.example"), std::string::npos) << line;
        }
    }
    // A new data folder: a first start.
    void Fresh() {
        // The old harness takes its log with it, so the log is checked here or not at all.
        CheckLog();
        // Destroys the old harness before the new one is built. The assignment alone would build
        // the new one first, and the two would exist side by side for a moment.
        harness_.reset();
        harness_ = std::make_unique<SceneHarness>();
    }
    // A scene, with its end screen up when it is a game's.
    void Open(const std::string& scene) {
        h().store().SetString("tutorialThree", "completed");  // no step tutorial over the level mode
        // A failed ASSERT returns from this helper only. The test is marked as failed but carries
        // on after Open.
        ASSERT_TRUE(h().Load(scene));
        h().Frames(2);
        if (scene != "Menu") {
            // The end screen is switched on directly, so no game has to be played to its end to
            // reach the buttons on it.
            GameObject* end = h().Find("Game Over Screen");
            ASSERT_NE(end, nullptr);
            end->SetActive(true);
            h().Frames(1);
        }
    }
    // The reference is good only until the next Fresh, which replaces the object behind it, so
    // call h() each time and don't keep the result.
    SceneHarness& h() { return *harness_; }
    std::unique_ptr<SceneHarness> harness_;
};

TEST_F(ShareAndRateTest, EachAnswerSendsItsEventAndStoresOnlyItsFlag) {
    struct Case {
        const char* scene;
        int question;  // -1 none, 1 the share question first, 0 the rate question first
        const char* button;
        std::string event;
        int dontShare, dontRate;  // the stored flags after it (-1: not stored)
    } cases[] = {
        {"Menu", -1, "Rate", Event("Rating", "", "MainMenu"), -1, 1},
        {"GameThree", -1, "Game Over Screen Rate", Event("Rating", "DidRate", "GameOver"), -1, 1},
        {"Menu", -1, "Share", Event("Sharing", "", "MainMenu"), -1, -1},
        {"Game", -1, "Game Over Screen Share", Event("Sharing", "DidShare", "GameOver"), -1, -1},
        {"Game", 1, "Share Question Never", Event("Sharing", "DontAskAgain", ""), 1, -1},
        {"GameTwo", 1, "Share Question Later", Event("Sharing", "Later", ""), -1, -1},
        {"Menu", 0, "Rate Question Later", Event("Rating", "Later", ""), -1, -1},
        {"GameThree", 0, "Rate Question Never", Event("Rating", "DontAskAgain", ""), -1, 1},
        // The answers on the questions that share and rate track as their buttons do.
        {"Game", 1, "Share Question Share", Event("Sharing", "DidShare", "GameOver"), -1, -1},
        {"Menu", 0, "Rate Question Rate", Event("Rating", "", "MainMenu"), -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + ": " + c.button);
        // Flags and events would otherwise pile up from case to case, and a flag stored by one row
        // would break the -1 expected by the next.
        Fresh();
        Open(c.scene);
        if (c.question >= 0) {
            UI_Manager::ShowQuestionScreen(c.question == 1);
            h().Frames(1);
            ASSERT_TRUE(h().Showing(c.question == 1 ? "Share Question" : "Rate Question"));
        }
        ASSERT_TRUE(h().Click(c.button));
        // Sharing finishes only at the end of a frame, so the results are read after frames have
        // run.
        h().Frames(2);
        EXPECT_EQ(LastEvent(h()), c.event);
        // The events say what was answered, not where the game is sold.
        EXPECT_EQ(test_files::ReadAll(h().dataDir() / packages::LocalEventTracker::kFileName).find("store.example"), std::string::npos);
        // The default of -1 tells a missing flag from a stored one: a row with -1 expects no key,
        // a row with 1 expects the flag set.
        EXPECT_EQ(h().store().GetInt("DontShareGame", -1), c.dontShare);
        EXPECT_EQ(h().store().GetInt("DontRateGame", -1), c.dontRate);
        // Every answer closes its question.
        EXPECT_FALSE(h().Showing("Share Question"));
        EXPECT_FALSE(h().Showing("Rate Question"));
    }
}

TEST_F(ShareAndRateTest, NeverAgainSuppressesEachQuestionForGood) {
    struct Case {
        const char* button;
        bool share;
        const char* screen;
        const char* line;
    } cases[] = {
        {"Share Question Never", true, "Share Question", "DontShareGame is true"},
        {"Rate Question Never", false, "Rate Question", "DontRateGame is true"},
        {"Rate", false, "Rate Question", "DontRateGame is true"},  // rated from the menu
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Fresh();
        Open("Menu");
        // The menu's own Rate button needs no question on screen. The std::string makes this a
        // comparison of text; two bare pointers would compare addresses.
        if (std::string(c.button) != "Rate") {
            UI_Manager::ShowQuestionScreen(c.share);
            h().Frames(1);
        }
        ASSERT_TRUE(h().Click(c.button));
        h().Frames(1);
        // A later scene, after a restart of the game: still never.
        Open("Game");
        // The size taken before the call proves that the last line was written by this call, and
        // the ASSERT_GT below keeps back() from being used on an empty log.
        const auto before = h().log().size();
        UI_Manager::ShowQuestionScreen(c.share);
        h().Frames(1);
        EXPECT_FALSE(h().Showing(c.screen));
        ASSERT_GT(h().log().size(), before);
        EXPECT_EQ(h().log().back(), c.line);
        // The other question still comes.
        UI_Manager::ShowQuestionScreen(!c.share);
        h().Frames(1);
        EXPECT_TRUE(h().Showing(c.share ? "Rate Question" : "Share Question"));
    }
}

TEST_F(ShareAndRateTest, LaterStoresNothingAndTheQuestionComesBack) {
    Open("GameThree");
    for (bool share : {true, false}) {
        const std::string screen = share ? "Share Question" : "Rate Question";
        UI_Manager::ShowQuestionScreen(share);
        h().Frames(1);
        ASSERT_TRUE(h().Click(screen + " Later"));
        h().Frames(1);
        EXPECT_FALSE(h().Showing(screen));
        UI_Manager::ShowQuestionScreen(share);
        h().Frames(1);
        EXPECT_TRUE(h().Showing(screen));
        // The second Later closes the question again, so the next round starts with neither
        // question showing.
        ASSERT_TRUE(h().Click(screen + " Later"));
        h().Frames(1);
    }
    EXPECT_FALSE(Stored(h().store(), "DontShareGame"));
    EXPECT_FALSE(Stored(h().store(), "DontRateGame"));
}

TEST_F(ShareAndRateTest, SharingFromAnEndScreenCopiesTellsAndStillLetsTheQuestionCome) {
    Open("Game");
    ASSERT_TRUE(h().Click("Game Over Screen Share"));
    h().Frames(1);
    EXPECT_EQ(Application::lastCopiedText(), std::string("A cool game that I found\n") + kUrl);
    EXPECT_TRUE(h().Showing("Link Copied Notice"));
    EXPECT_EQ(h().LabelText("Link Copied Label"), "LINK COPIED");
    EXPECT_TRUE(h().Showing("Game Over Screen")) << "sharing leaves the end screen as it was";
    h().Seconds(2.5f);
    EXPECT_FALSE(h().Showing("Link Copied Notice"));
    // Sharing stores no flag, unlike rating, which sets DontRateGame; that is why the question may
    // still appear below.
    EXPECT_FALSE(Stored(h().store(), "DontShareGame"));
    UI_Manager::ShowQuestionScreen(true);
    h().Frames(1);
    EXPECT_TRUE(h().Showing("Share Question"));
}

TEST_F(ShareAndRateTest, TheShareWaitsForTheEndOfTheFrame) {
    Open("Menu");
    UI_Manager* ui = FindObjectOfType<UI_Manager>();
    ASSERT_NE(ui, nullptr);
    // Called directly, with no frame run before the next two checks, so they see the state before
    // the share has taken effect.
    ui->Share();
    EXPECT_EQ(Application::lastCopiedText(), "");
    EXPECT_FALSE(h().Showing("Link Copied Notice"));
    h().Frames(1);
    EXPECT_EQ(Application::lastCopiedText(), std::string("A cool game that I found\n") + kUrl);
    EXPECT_TRUE(h().Showing("Link Copied Notice"));
}

TEST_F(ShareAndRateTest, TheNoticeIsInTheStoredLanguage) {
    for (auto [language, text] : {std::pair{"deutsch", "LINK KOPIERT"}, std::pair{"italiano", "LINK COPIATO"}}) {
        // The word is stored before the scene loads, so the menu is built with it.
        h().store().SetString("language", language);
        Open("Menu");
        ASSERT_TRUE(h().Click("Share"));
        h().Frames(2);
        EXPECT_TRUE(h().Showing("Link Copied Notice"));
        EXPECT_EQ(h().LabelText("Link Copied Label"), text);
    }
}

TEST_F(ShareAndRateTest, WithoutAStoreAddressNothingIsCopiedOrPromised) {
    // Removes the address that SetUp stored, before the menu is loaded. The tracker event is still
    // expected below, although nothing is copied.
    Config::Clear();
    Open("Menu");
    ASSERT_TRUE(h().Click("Share"));
    h().Frames(2);
    EXPECT_EQ(Application::lastCopiedText(), "");
    EXPECT_FALSE(h().Showing("Link Copied Notice"));
    EXPECT_TRUE(h().Logged("share: no store address in the configuration"));
    EXPECT_EQ(LastEvent(h()), Event("Sharing", "", "MainMenu"));
}

TEST_F(ShareAndRateTest, RatingOpensTheStorePage) {
    struct Case {
        RuntimePlatform platform;
        std::string marketId;
        std::string opened;
    } cases[] = {
        {RuntimePlatform::LinuxPlayer, kMarketId, kUrl},
        {RuntimePlatform::Android, kMarketId, std::string("market://details?id=") + kMarketId},
        // An id that would change the link falls back to the web page.
        {RuntimePlatform::Android, "org.example&x=1", kUrl},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opened);
        Application::platform = c.platform;
        Config::Set("store.market_id", c.marketId);
        Fresh();
        Open("Menu");
        ASSERT_TRUE(h().Click("Rate"));
        h().Frames(1);
        // Neighbouring rows expect different addresses, so one left over from the row before
        // cannot pass for a new one. In the third row the "&" would turn "x=1" into a second
        // parameter of the market link, hence the web page.
        EXPECT_EQ(Application::lastOpenedURL(), c.opened);
        EXPECT_EQ(h().store().GetInt("DontRateGame", 0), 1);
    }
    Application::platform = RuntimePlatform::LinuxPlayer;
}

}  // namespace
