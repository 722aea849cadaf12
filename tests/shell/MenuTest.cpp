// The menu and the ways between scenes: modes and difficulty, the scene
// buttons, pause, the back key's exit question, the frame-rate rule, the
// maker's pages, and the pause when the window loses focus.
#include <gtest/gtest.h>

#include "platform/Config.h"
#include "platform/Engine.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "shell/PauseButtonScript.h"
#include "shell/UI_Manager.h"
#include "shooter/CollectorScript.h"
#include "shooter/ScoreScript.h"
#include "support/FakeAudio.h"
#include "support/SceneHarness.h"

using namespace engine;

namespace {

class Menu : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.Load("Menu"));
        h.Frames(2);
    }
    // Clicks a menu button and lets the load happen.
    void Press(const std::string& name) {
        ASSERT_TRUE(h.Click(name)) << name;
        h.Frames(2);
    }
    SceneHarness h;
};

TEST_F(Menu, EachModeButtonLeadsToItsScene) {
    struct Case {
        const char* button;
        const char* scene;  // the scene that opens
        const char* logged;
    } cases[] = {
        {"Level Mode", "GameThree", ""},
        {"Easy", "TutorialTwo", ""},
        {"Tap Mode", "Game", ""},
        {"Shop", "Shop", ""},
        {"Help", "GameThree", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(h.Load("Menu"));
        h.Frames(2);
        Press(c.button);
        EXPECT_EQ(h.engine().activeScene(), c.scene);
        if (*c.logged) {
            EXPECT_TRUE(h.Logged(c.logged));
        }
        // A refused load leaves the menu usable, not under the loading screen.
        if (std::string(c.scene) == "Menu") {
            EXPECT_FALSE(h.Showing("Loading Screen"));
        }
    }
}

// Every menu button plays the button cue once, before it leads anywhere;
// the social page and the sound button switching everything off play none.
TEST(MenuCues, EachButtonPlaysTheButtonCueOnceOrNotAtAll) {
    const struct {
        const char* button;
        int cues;
    } cases[] = {
        {"Level Mode", 1}, {"Easy", 1},       {"Hard", 1},       {"Tap Mode", 1},         {"Shop", 1},
        {"Help", 1},       {"Offers", 1},     {"Free Coins", 1}, {"Share", 1},            {"Rate", 1},
        {"Level Board", 1}, {"Difficulty Board", 1}, {"Tap Board", 1}, {"Music Switch", 1}, {"Sfx Switch", 1},
        {"Deutsch", 1},    {"More Games", 1}, {"Follow Us", 0},  {"Sound Button", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        SceneHarness h;
        test_audio::FakeGameClips();
        ASSERT_TRUE(h.Load("Menu"));
        h.Frames(2);
        const int before = test_audio::Cues("clickS");
        ASSERT_TRUE(h.Click(c.button));
        h.Frames(2);  // the answers of the leaderboards and any scene load
        EXPECT_EQ(test_audio::Cues("clickS") - before, c.cues);
    }
}

TEST_F(Menu, TheFirstDifficultyPressOpensTheTutorialAndLaterOnesTheGame) {
    Press("Easy");
    EXPECT_EQ(h.engine().activeScene(), "TutorialTwo");
    EXPECT_EQ(h.store().GetString("mode"), "easy");
    EXPECT_EQ(h.store().GetString("modeName"), "EASY");

    h.store().SetInt("tutorialTwo", 1);  // the tutorial has started the real game once
    ASSERT_TRUE(h.Load("Menu"));
    h.Frames(2);
    Press("Hard");
    EXPECT_EQ(h.engine().activeScene(), "GameTwo");
    EXPECT_EQ(h.store().GetString("mode"), "hard");
    EXPECT_EQ(h.LabelText("Level Name"), "HARD");
}

TEST_F(Menu, TheDifficultyLivesInTheStoreAndSurvivesARestart) {
    h.store().SetInt("tutorialTwo", 1);
    Press("Hard");
    ASSERT_EQ(h.engine().activeScene(), "GameTwo");
    ASSERT_TRUE(h.Click("Pause Button"));
    Press("Restart");
    EXPECT_EQ(h.engine().activeScene(), "GameTwo");
    EXPECT_EQ(h.store().GetString("mode"), "hard");
    EXPECT_EQ(h.LabelText("Level Name"), "HARD");
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(PauseButtonScript::pause);
}

TEST_F(Menu, TheHelpButtonBringsTheStepTutorialBack) {
    h.store().SetString("tutorialThree", "completed");
    Press("Help");
    EXPECT_EQ(h.store().GetString("tutorialThree"), "notCompleted");
    EXPECT_EQ(h.engine().activeScene(), "GameThree");
    h.Frames(2);
    EXPECT_TRUE(h.Showing("Tutorial Panel"));
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_TRUE(PauseButtonScript::pause);
}

TEST_F(Menu, TheBackKeyAsksBeforeQuittingAndTheGameRunsOn) {
    h.store().SetString("tutorialThree", "completed");  // a player who has seen the tutorial
    for (const char* scene : {"Menu", "GameThree"}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(h.Load(scene));
        h.Frames(2);
        const float clock = Time::time;
        h.Back();
        h.Frames(1);
        EXPECT_TRUE(h.Showing("Exit Screen"));
        h.Seconds(1);
        EXPECT_GT(Time::time, clock + 0.9f) << "the game keeps running behind the question";
        EXPECT_EQ(Time::timeScale, 1);
        ASSERT_TRUE(h.Click("Exit No"));
        EXPECT_FALSE(h.Showing("Exit Screen"));
        EXPECT_FALSE(Application::quitRequested());
    }
    h.Back();
    h.Frames(1);
    ASSERT_TRUE(h.Click("Exit Yes"));
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(Menu, TheBackKeyOverABoardAsksOnTopAndTheBoardComesBackAfterNo) {
    Config::Set("gpgs.leaderboard_highscore", "G-levels");
    ASSERT_TRUE(h.Load("Menu"));  // the board ids are read as the menu is made
    h.Frames(2);
    Press("Level Board");
    h.Frames(2);
    ASSERT_TRUE(h.Showing("Leaderboard Screen"));
    h.Back();
    h.Frames(1);
    EXPECT_TRUE(h.Showing("Exit Screen"));
    EXPECT_FALSE(h.Showing("Leaderboard Screen")) << "the question is not hidden behind the board";
    ASSERT_TRUE(h.Click("Exit No"));
    h.Frames(1);
    EXPECT_FALSE(h.Showing("Exit Screen"));
    EXPECT_TRUE(h.Showing("Leaderboard Screen"));
    ASSERT_TRUE(h.Click("Leaderboard Close"));
    h.Frames(1);
    EXPECT_EQ(h.Find("Leaderboard Canvas"), nullptr);
    EXPECT_FALSE(h.Showing("Exit Screen")) << "closing the board raises no question";
    EXPECT_FALSE(Application::quitRequested());
}

TEST_F(Menu, TheCoinBalanceIsShown) {
    h.store().SetInt("coins", 250);
    ASSERT_TRUE(h.Load("Menu"));
    h.Frames(1);
    EXPECT_EQ(h.LabelText("Coin Label"), "250");
    Press("Free Coins");
    // The popup's panel: "Free Coins" itself is also the name of the button just pressed.
    EXPECT_TRUE(h.Showing("Free Coins Panel"));
}

TEST_F(Menu, AFrameRateBelowFifteenLeavesThePlatformDefault) {
    struct Case {
        int set;
        int expected;
    } cases[] = {{0, -1}, {14, -1}, {15, 15}, {60, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        Application::targetFrameRate = -1;
        GameObject* go = GameObject::Create("Manager");
        auto* m = go->AddComponent<UI_Manager>();
        m->targetFrameRate = c.set;
        m->Awake();
        EXPECT_EQ(Application::targetFrameRate, c.expected);
    }
}

TEST_F(Menu, TheMakersPagesOpenOnlyWebAddressesFromTheConfiguration) {
    Config::Set("links.developer_page", "https://example.com/dev");
    Press("More Games");
    EXPECT_EQ(Application::lastOpenedURL(), "https://example.com/dev");
    // An address that would start a program or open a local file is refused.
    for (const char* bad : {"file:///etc/passwd", "/usr/bin/xterm", "https://a b", "javascript:alert(1)"}) {
        SCOPED_TRACE(bad);
        Config::Set("links.social_page", bad);
        Press("Follow Us");
        EXPECT_EQ(Application::lastOpenedURL(), "https://example.com/dev");
    }
    EXPECT_TRUE(h.Logged("refused to open an address"));
    Config::Clear();
    Press("Follow Us");
    EXPECT_TRUE(h.Logged("no address configured for links.social_page"));
}

TEST_F(Menu, LosingFocusPausesOnlyARunningGame) {
    h.store().SetString("tutorialThree", "completed");
    h.engine().BroadcastFocus(false);  // the menu has nothing to pause
    EXPECT_EQ(Time::timeScale, 1);

    ASSERT_TRUE(h.Load("GameThree"));
    h.Seconds(1);
    h.engine().BroadcastFocus(false);
    EXPECT_TRUE(PauseButtonScript::pause);
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_TRUE(h.Showing("Pause Screen"));
    h.engine().BroadcastFocus(true);  // coming back leaves it paused, as a phone does
    EXPECT_TRUE(PauseButtonScript::pause);
    ASSERT_TRUE(h.Click("Resume"));
    EXPECT_EQ(Time::timeScale, 1);

    h.engine().BroadcastPause(true);  // minimised
    EXPECT_TRUE(PauseButtonScript::pause);
    ASSERT_TRUE(h.Click("Resume"));

    // Over (won, or waiting on save-me): nothing to pause, and the next game must not start frozen.
    for (bool* over : {&ScoreScript::won, &CollectorScript::gameOver}) {
        *over = true;
        h.engine().BroadcastFocus(false);
        EXPECT_FALSE(PauseButtonScript::pause);
        EXPECT_EQ(Time::timeScale, 1);
        *over = false;
    }
}

}  // namespace
