// The difficulty mode's tutorial scene, played through its overlay as a new
// player would: the texts in order, the attack at the two holding steps, the
// brain stage that only six crushed brains end, and the real game after.
#include <gtest/gtest.h>

#include <string>

#include "assets/Assets.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/UI.h"
#include "shooter/ComboBar.h"
#include "shooter/AutoplayBot.h"
#include "shooter/ProjectileScript.h"
#include "support/SceneHarness.h"
#include "tutorial/TutorialScript.h"

using namespace engine;

namespace {

class TutorialTwo : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GenerateAssets(); }
    void SetUp() override { Audio::SetOutput(nullptr); }

    void Open() {
        ASSERT_TRUE(h.Load("TutorialTwo"));
        h.Frames(2);
        tutorial = FindObjectOfType<TutorialScript>();
        ASSERT_NE(tutorial, nullptr);
    }
    // The one text in view, or -1 for none.
    int VisibleText() const {
        int shown = -1;
        for (size_t k = 0; k < tutorial->allTexts.size(); ++k) {
            if (!tutorial->allTexts[k]->gameObject()->activeInHierarchy()) continue;
            EXPECT_EQ(shown, -1) << "two texts at once";
            shown = static_cast<int>(k);
        }
        return shown;
    }
    float OverlayAlpha() const { return h.Find("Tutorial Overlay")->GetComponent<Image>()->color.a; }
    bool Attacking() const { return FindObjectOfType<ProjectileScript>()->attacking; }
    bool BrainsOut() const { return h.Find("Tutorial Brains")->activeSelf(); }
    float Energy() const { return tutorial->cb->value(); }
    void Tap() { h.Tap(0.5f, 0.5f); }
    // Taps on to the brain stage (counter 3).
    void ToBrainStage() {
        for (int k = 0; k < 3; ++k) Tap();
        ASSERT_EQ(tutorial->count, 3);
    }

    SceneHarness h{3};
    TutorialScript* tutorial = nullptr;
};

TEST_F(TutorialTwo, TheWalkThroughShowsEachTextAndAttacksAtTheHoldingSteps) {
    Open();
    const int texts = static_cast<int>(tutorial->allTexts.size());
    ASSERT_GE(texts, 6);
    EXPECT_EQ(tutorial->count, 0);
    EXPECT_EQ(VisibleText(), 0);
    EXPECT_FALSE(BrainsOut());
    const float startAlpha = OverlayAlpha();
    EXPECT_GT(startAlpha, 0);

    Tap();  // counter 0: the press only advances
    EXPECT_EQ(tutorial->count, 1);
    EXPECT_EQ(VisibleText(), 1);
    EXPECT_FALSE(Attacking());

    h.Press(0.5f, 0.5f);  // counter 1: hold to attack, and go on
    h.Frames(1);
    EXPECT_TRUE(Attacking());
    EXPECT_EQ(tutorial->count, 2);
    EXPECT_EQ(VisibleText(), 2);
    h.Seconds(0.5f);
    EXPECT_TRUE(Attacking()) << "the attack lasts while the press is held";
    h.Release(0.5f, 0.5f);
    h.Frames(1);
    EXPECT_FALSE(Attacking());
    EXPECT_FLOAT_EQ(OverlayAlpha(), startAlpha) << "a release outside the brain stage keeps the overlay";

    Tap();  // counter 2: on to the brains, with energy added
    EXPECT_EQ(tutorial->count, 3);
    EXPECT_EQ(VisibleText(), -1);
    EXPECT_TRUE(BrainsOut());
    EXPECT_FLOAT_EQ(Energy(), tutorial->cb->maxValue());
    EXPECT_FLOAT_EQ(OverlayAlpha(), 0) << "the release clears the overlay for the brain stage";

    for (int k = 0; k < 6; ++k) tutorial->CrushedBrain();
    EXPECT_EQ(tutorial->count, 4);
    EXPECT_EQ(VisibleText(), 3);
    EXPECT_FLOAT_EQ(OverlayAlpha(), 0.5f);

    for (int c = 5; c < texts; ++c) {
        Tap();
        EXPECT_EQ(tutorial->count, c);
        EXPECT_EQ(VisibleText(), c - 1);
    }
    EXPECT_EQ(h.engine().activeScene(), "TutorialTwo");
    EXPECT_EQ(h.store().GetInt("tutorialTwo"), 0) << "only the last press marks the tutorial as played";
    Tap();
    EXPECT_EQ(h.engine().activeScene(), "GameTwo");
    EXPECT_EQ(h.store().GetInt("tutorialTwo"), 1);
}

TEST_F(TutorialTwo, TheAimingTextComesWithADotSweepingTheField) {
    Open();
    GameObject* hint = h.Find("Aim Hint");
    ASSERT_NE(hint, nullptr);
    ToBrainStage();
    EXPECT_FALSE(hint->activeInHierarchy());
    for (int k = 0; k < 6; ++k) tutorial->CrushedBrain();
    Tap();
    ASSERT_EQ(VisibleText(), 4) << "the text on aiming";
    h.Frames(1);
    ASSERT_TRUE(hint->activeInHierarchy());
    const float x0 = hint->transform()->position().x;
    h.AdvanceRealTime(0.3);
    h.Frames(1);
    EXPECT_GT(hint->transform()->position().x, x0 + 0.5f) << "it sweeps while the text shows";
    Tap();
    h.Frames(1);
    EXPECT_FALSE(hint->activeInHierarchy()) << "and goes with the text";
}

TEST_F(TutorialTwo, PressesDuringTheBrainStageAttackButNeverMoveOn) {
    Open();
    ToBrainStage();
    for (int k = 0; k < 25; ++k) {
        h.Press(0.5f, 0.5f);
        h.Frames(1);
        EXPECT_TRUE(Attacking());
        h.Release(0.5f, 0.5f);
        h.Frames(1);
    }
    EXPECT_EQ(tutorial->count, 3);
    EXPECT_LT(tutorial->brainCount, 6) << "taps this short are not meant to crush them all";
    for (int k = 0; k < 5; ++k) tutorial->CrushedBrain();
    EXPECT_EQ(tutorial->count, 3) << "five brains are not enough";
}

TEST_F(TutorialTwo, TheSixthBrainStopsTheAttackAndTheTextsGoOn) {
    Open();
    ToBrainStage();
    h.Press(0.5f, 0.5f);  // still held when the sixth brain is collected
    h.Frames(1);
    ASSERT_TRUE(Attacking());
    for (int k = 0; k < 6; ++k) tutorial->CrushedBrain();
    EXPECT_FALSE(Attacking());
    EXPECT_EQ(tutorial->count, 4);
    h.Release(0.5f, 0.5f);
    h.Frames(1);
    EXPECT_FLOAT_EQ(OverlayAlpha(), 0.5f) << "a release after the brain stage leaves the overlay dark";
}

// The brains wait on the bullet's path: holding crushes all six, also after a
// long wait at the first text (a player who left the game open for a while),
// and their collection moves the texts on.
TEST_F(TutorialTwo, HoldingCrushesTheSixBrainsOnTheBulletsPath) {
    for (float waitFirst : {0.0f, 90.0f, 1200.0f}) {
        SCOPED_TRACE(waitFirst);
        h.store().SetString("mode", "hard");
        Open();
        h.Seconds(waitFirst);
        ToBrainStage();
        h.Press(0.5f, 0.5f);
        for (int f = 0; f < 20 * 60 && tutorial->count == 3; ++f) h.Frames(1);
        EXPECT_EQ(tutorial->brainCount, 6);
        EXPECT_EQ(tutorial->count, 4);
        EXPECT_GT(Energy(), 0) << "the tutorial's energy refills instead of running out";
        h.Release(0.5f, 0.5f);
        h.Frames(1);
    }
}

TEST(TutorialTwoEnd, FillsAnEmptyModeOnly) {
    GenerateAssets();
    Audio::SetOutput(nullptr);
    const struct {
        const char* mode;  // stored before; "" for none
        const char* language;
        const char* mode_after;
        const char* name_after;
    } cases[] = {
        {"", "deutsch", "easy", "leicht"},
        {"", "english", "easy", "easy"},
        {"", "italiano", "easy", "easy"},
        {"", "", "easy", "easy"},
        {"hard", "deutsch", "hard", "SCHWER"},  // the menu's choice stays, with its name
        {"easy", "english", "easy", "SCHWER"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + "/" + c.language);
        SceneHarness run;
        if (*c.mode) {
            run.store().SetString("mode", c.mode);
            run.store().SetString("modeName", "SCHWER");
        }
        run.store().SetString("language", c.language);
        ASSERT_TRUE(run.Load("TutorialTwo"));
        run.Frames(2);
        FindObjectOfType<TutorialScript>()->StartGame();
        run.Frames(2);
        EXPECT_EQ(run.engine().activeScene(), "GameTwo");
        EXPECT_EQ(run.store().GetString("mode"), c.mode_after);
        EXPECT_EQ(run.store().GetString("modeName"), c.name_after);
        EXPECT_EQ(run.store().GetInt("tutorialTwo"), 1);
    }
}

TEST_F(TutorialTwo, LeavingEarlyKeepsItForNextTime) {
    Open();
    Tap();
    ASSERT_TRUE(h.Click("Tutorial Menu"));
    h.Frames(2);
    EXPECT_EQ(h.engine().activeScene(), "Menu");
    EXPECT_EQ(h.store().GetInt("tutorialTwo"), 0);
}

// From a fresh store the menu's easy button leads through the tutorial to the game.
TEST_F(TutorialTwo, TheEasyButtonLeadsThroughTheTutorialToTheGame) {
    ASSERT_TRUE(h.Load("Menu"));
    h.Frames(2);
    ASSERT_TRUE(h.Click("Easy"));
    h.Frames(2);
    ASSERT_EQ(h.engine().activeScene(), "TutorialTwo");
    tutorial = FindObjectOfType<TutorialScript>();
    ToBrainStage();
    h.Press(0.5f, 0.5f);
    for (int f = 0; f < 20 * 60 && tutorial->count == 3; ++f) h.Frames(1);
    h.Release(0.5f, 0.5f);
    h.Frames(1);
    for (int k = 0; k < 20 && h.engine().activeScene() == "TutorialTwo"; ++k) Tap();
    EXPECT_EQ(h.engine().activeScene(), "GameTwo");
    EXPECT_EQ(h.store().GetInt("tutorialTwo"), 1);
    EXPECT_EQ(h.store().GetString("mode"), "easy");
    EXPECT_EQ(h.store().GetString("modeName"), "EASY");
}

// The autoplay bot reads, taps on, holds through the brain stage and reaches
// the game: a soak of the tutorial must not stand on its first text.
TEST_F(TutorialTwo, TheAutoplayBotPlaysItThroughToTheGame) {
    Open();
    ASSERT_NE(AutoplayBot::AttachIfShooter(), nullptr);
    for (int f = 0; f < 120 * 60 && h.engine().activeScene() == "TutorialTwo"; ++f) h.Frames(1);
    EXPECT_EQ(h.engine().activeScene(), "GameTwo");
    EXPECT_EQ(h.store().GetInt("tutorialTwo"), 1);
}

}  // namespace
