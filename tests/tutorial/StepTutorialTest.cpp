// The level mode's step tutorial in the real "GameThree": the frozen game,
// the display switched on one part per step, the next and back controls,
// the texts by language, and the game running once it is done.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/Assets.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "shell/PauseButtonScript.h"
#include "support/FakeAudio.h"
#include "support/SceneHarness.h"
#include "tutorial/OldTutorialScript.h"

using namespace engine;

namespace {

// The display objects, in the tutorial's order.
const char* const kDisplay[] = {"Combo Bar", "Level Name", "Bomb Button", "Slow Time Button", "Score", "Hearts", "Brain Spawner"};

class StepTutorial : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GenerateAssets(); }
    void SetUp() override { test_audio::FakeGameClips(); }
    void Open(const std::string& language = "english") {
        h.store().SetString("language", language);
        ASSERT_TRUE(h.Load("GameThree"));
        h.Frames(2);
    }
    OldTutorialScript* Tutorial() const { return FindObjectOfType<OldTutorialScript>(); }
    // Which display objects are on, as a string of 0 and 1 in the tutorial's order.
    std::string Shown() const {
        std::string s;
        for (const char* name : kDisplay) s += h.Find(name)->activeSelf() ? '1' : '0';
        return s;
    }
    std::string Text() const { return h.LabelText("Tutorial Text"); }
    float BackAlpha() const { return h.Find("Tutorial Back")->GetComponent<Image>()->color.a; }
    void Next() { ASSERT_TRUE(h.Click("Tutorial Next")); }
    void Back() { ASSERT_TRUE(h.Click("Tutorial Back")); }

    SceneHarness h{5};
};

TEST_F(StepTutorial, AFreshStoreFreezesTheGameAndHidesTheDisplay) {
    Open();
    ASSERT_NE(Tutorial(), nullptr);
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_TRUE(PauseButtonScript::pause);
    EXPECT_EQ(Shown(), "0000000");
    const std::string welcome = Text();
    EXPECT_NE(welcome.find("MINDSMASHER"), std::string::npos);
    const float clock = Time::time;
    h.Seconds(1);
    EXPECT_EQ(Time::time, clock) << "nothing of the game moves";

    // Back before the first next: the cue, nothing else.
    const int cues = test_audio::Cues("clickS");
    Back();
    EXPECT_EQ(test_audio::Cues("clickS"), cues + 1);
    EXPECT_EQ(Tutorial()->step, 0);
    EXPECT_EQ(Text(), welcome);
    EXPECT_EQ(Shown(), "0000000");
}

TEST_F(StepTutorial, EachStepSwitchesOnItsPartAndShowsItsText) {
    Open();
    const struct {
        const char* shown;  // combo bar, level, bomb, slow time, score, hearts, spawner
        float back;
        const char* textStart;
    } steps[] = {
        {"0000000", 25.0f / 255.0f, "TAP THE SCREEN TO SHOOT."},
        {"1000000", 1, "THIS IS THE COMBO BAR."},
        {"0100000", 1, "THIS IS YOUR CURRENT LEVEL."},
        {"0000100", 1, "THIS SHOWS YOU HOW MANY BRAINS"},
        {"0000010", 1, "THESE ARE YOUR LIFES."},
        {"0011000", 1, "THESE ARE SOME ITEMS,"},
        {"0000000", 1, "IF YOU WANT TO REPEAT THIS TUTORIAL"},
        {"0000000", 1, "THAT'S ALL YOU NEED TO KNOW."},
    };
    int step = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(++step);
        const int cues = test_audio::Cues("clickS");
        Next();
        EXPECT_EQ(test_audio::Cues("clickS"), cues + 1);
        EXPECT_EQ(Tutorial()->step, step);
        EXPECT_EQ(Shown(), s.shown);
        EXPECT_FLOAT_EQ(BackAlpha(), s.back);
        EXPECT_EQ(Text().rfind(s.textStart, 0), 0u) << Text();
        EXPECT_EQ(Time::timeScale, 0);
        EXPECT_TRUE(PauseButtonScript::pause);
    }
    EXPECT_EQ(h.store().GetString("tutorialThree", "notCompleted"), "notCompleted") << "not done before the last next";
}

TEST_F(StepTutorial, BackGoesOneStepDownButNotBelowTheFirst) {
    Open();
    for (int k = 0; k < 6; ++k) Next();
    Back();  // 6 -> 5: every step first switches the whole display off
    EXPECT_EQ(Tutorial()->step, 5);
    EXPECT_EQ(Shown(), "0000010");
    for (int k = 0; k < 3; ++k) Back();
    EXPECT_EQ(Tutorial()->step, 2);
    EXPECT_FLOAT_EQ(BackAlpha(), 1);
    Back();  // 2 -> 1: the back control fades again
    EXPECT_EQ(Tutorial()->step, 1);
    EXPECT_FLOAT_EQ(BackAlpha(), 25.0f / 255.0f);
    const std::string first = Text();
    Back();  // 1 stays 1
    EXPECT_EQ(Tutorial()->step, 1);
    EXPECT_EQ(Text(), first);
    EXPECT_EQ(Shown(), "0000000");
}

TEST_F(StepTutorial, TheLastNextStartsTheGameAndItNeverShowsAgain) {
    Open();
    for (int k = 0; k < 9; ++k) Next();
    h.Frames(1);
    EXPECT_EQ(Tutorial(), nullptr);
    EXPECT_EQ(h.Find("Tutorial Panel"), nullptr);
    EXPECT_EQ(Shown(), "1111111");
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(PauseButtonScript::pause);
    EXPECT_EQ(h.store().GetString("tutorialThree"), "completed");
    // Pressing the field now fires, as the first text said.
    h.Tap(0.5f, 0.6f);
    h.Frames(1);
    EXPECT_NE(h.Find("Bullet"), nullptr);

    const float clock = Time::time;
    h.Seconds(4);
    EXPECT_GT(Time::time, clock + 3.9f);
    int brains = 0;
    for (auto& o : h.engine().objects()) brains += o->CompareTag("brain") && o->activeInHierarchy();
    EXPECT_GT(brains, 0) << "the spawner has started";

    ASSERT_TRUE(h.Load("GameThree"));
    h.Frames(2);
    EXPECT_EQ(Tutorial(), nullptr);
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_EQ(Shown(), "1111111");
}

// The game's own controls stay under the tutorial: a pause and resume there
// would start the game behind the texts.
TEST_F(StepTutorial, TheControlsUnderTheTutorialTakeNoPresses) {
    Open();
    ASSERT_TRUE(h.Click("Pause Button"));
    EXPECT_FALSE(h.Find("Pause Screen")->activeSelf());
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_TRUE(PauseButtonScript::pause);
}

TEST_F(StepTutorial, TheTextsComeInGermanOrElseEnglish) {
    const struct {
        const char* language;
        const char* first;
    } cases[] = {
        {"deutsch", "KLICKE AUF DEN BILDSCHIRM UM EINE KUGEL ZU SCHIESSEN. BEI JEDEM SCHUSS WIRD DIE ALTE KUGEL ZERSTOERT."},
        {"italiano", "TAP THE SCREEN TO SHOOT. EVERYTIME YOU SHOOT YOUR OLD BULLET WILL BE DESTROYED"},
        {"english", "TAP THE SCREEN TO SHOOT. EVERYTIME YOU SHOOT YOUR OLD BULLET WILL BE DESTROYED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Open(c.language);
        Next();
        EXPECT_EQ(Text(), c.first);
        // The language is read once: a change now shows nothing new.
        h.store().SetString("language", "deutsch");
        Next();
        if (std::string(c.language) != "deutsch") {
            EXPECT_EQ(Text().rfind("THIS IS THE COMBO BAR.", 0), 0u);
        }
    }
}

// A scene can force the tutorial at every start; without it a finished one stays away.
TEST_F(StepTutorial, TheSceneSwitchForcesItBack) {
    for (bool forced : {false, true}) {
        SCOPED_TRACE(forced);
        h.store().SetString("tutorialThree", "completed");
        h.AddCameraAndCanvas();
        GameObject* panel = GameObject::Create("Panel");
        auto* t = panel->AddComponent<OldTutorialScript>();
        t->activateTutorial = forced;
        h.Frames(2);
        EXPECT_EQ(FindObjectOfType<OldTutorialScript>() != nullptr, forced);
        EXPECT_EQ(h.store().GetString("tutorialThree"), forced ? "notCompleted" : "completed");
        EXPECT_EQ(Time::timeScale, forced ? 0 : 1);
        Time::timeScale = 1;
        PauseButtonScript::pause = false;
        if (GameObject* p = h.Find("Panel")) Destroy(p);
        h.Frames(1);
    }
}

}  // namespace
