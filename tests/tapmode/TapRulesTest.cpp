// The tap mode's numbers: the speed-up over time, slow motion's stretch of
// the spawn interval, the items' counts and what their areas do to brains.
#include <cmath>

#include "platform/Audio.h"
#include "platform/Settings.h"
#include "support/FakeAudio.h"
#include "tapmode/TapFixture.h"

namespace tap_test {

// A frame's step of the speed-up, the most a reading may be off by.
constexpr float kSpeedStep = 6.0f / 30 / 60, kIntervalStep = 0.2916667f / 30 / 60;

TEST_F(TapGame, SpeedAndSpawnIntervalOverTheFirstHalfMinute) {
    Open();
    const struct {
        float seconds, speed, interval;
    } cases[] = {{0, 6, 0.5f}, {5, 7, 0.4513889f}, {15, 9, 0.3541667f}, {30, 12, 0.2083333f}, {45, 12, 0.2083333f}};
    float at = SceneHarness::kFrame;  // Open ran one frame
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        h.Frames(static_cast<int>(std::lround((c.seconds - at) * 60)));
        at = c.seconds;
        EXPECT_NEAR(bcs()->speed, c.speed, 1.5f * kSpeedStep);
        EXPECT_NEAR(bcs()->invokeTime, c.interval, 1.5f * kIntervalStep);
        EXPECT_LE(bcs()->speed, 12 + kSpeedStep);
    }
    EXPECT_NEAR(bcs()->maxTakeTime, 0.2916667f, 1e-6f);
}

TEST_F(TapGame, BrainsFallAtTheCreatorsSpeedOneEveryInterval) {
    Open();
    ASSERT_EQ(Falling().size(), 1u);  // the first at once
    EXPECT_NEAR(Falling()[0]->rb->velocity().y, -6, 1e-4f);
    h.Frames(29);
    EXPECT_EQ(Falling().size(), 1u);
    h.Frames(2);
    EXPECT_EQ(Falling().size(), 2u);
    // Spawned between 10 % and 90 % of the width, less half a brain.
    for (int i = 0; i < 200; ++i) {
        const float x = bcs()->randomXPos().x;
        EXPECT_GE(x, -2.8125f * 0.8f + 0.45f - 1e-4f);
        EXPECT_LE(x, 2.8125f * 0.8f - 0.45f + 1e-4f);
    }
}

// Slow motion at the start stretches the interval four times; five seconds
// later it is (2 - 0.0486111) x 0.25, where it would be 0.4513889 without.
TEST_F(TapGame, SlowMotionAtTheStartStretchesTheIntervalAndGivesItBack) {
    Open();
    gm()->UseSlowMotion();
    EXPECT_NEAR(bcs()->invokeTime, 2, 4 * kIntervalStep);
    h.Seconds(5);
    EXPECT_FALSE(gm()->usingSlowmotion);
    EXPECT_NEAR(bcs()->invokeTime, 0.4878472f, 2 * kIntervalStep);
}

TEST_F(TapGame, ItemCountsStartAtTenWhileNothingSeededThem) {
    const struct {
        const char* key;
        void (GameManager::*use)();
        const char* label;
    } items[] = {{"bombs", &GameManager::UseBomb, "Bomb Button Count"},
                 {"slowmotions", &GameManager::UseSlowMotion, "Slow Motion Button Count"},
                 {"bigbrains", &GameManager::UseBigBrains, "Big Brains Button Count"}};
    Open();
    for (const auto& item : items) {
        SCOPED_TRACE(item.key);
        EXPECT_EQ(h.LabelText(item.label), "10");
        (gm()->*item.use)();
        EXPECT_EQ(h.store().GetInt(item.key, -1), 9);
        EXPECT_EQ(h.LabelText(item.label), "9");
        EXPECT_EQ(h.Label(item.label)->color.g, gm()->usedColor.g);
    }
    h.Seconds(5.05f);
    for (const auto& item : items) EXPECT_EQ(h.Label(item.label)->color.b, 1) << item.key;
}

// The bomb count is the cannon modes' one: what they seeded or bought counts here.
TEST_F(TapGame, TheBombCountIsSharedWithTheCannonModes) {
    ASSERT_TRUE(h.Load("GameThree"));
    h.Frames(1);
    EXPECT_EQ(h.store().GetInt("bombs", -1), 2);
    Open();
    EXPECT_EQ(h.LabelText("Bomb Button Count"), "2");
    EXPECT_EQ(h.LabelText("Slow Motion Button Count"), "10");
    ASSERT_TRUE(h.Click("Bomb Button"));
    EXPECT_EQ(h.store().GetInt("bombs", -1), 1);
}

TEST_F(TapGame, AnItemRunningOrUsedUpTakesNothing) {
    h.store().SetInt("bigbrains", 0);
    h.store().SetInt("bombs", 3);
    test_audio::FakeGameClips();
    Open();
    const int cues = test_audio::Cues();
    ASSERT_TRUE(h.Click("Big Brains Button"));
    EXPECT_FALSE(gm()->usingBigBrains);
    EXPECT_FALSE(h.Find("Big Brains Area")->activeSelf());
    EXPECT_EQ(h.LabelText("Big Brains Button Count"), "0");
    EXPECT_EQ(test_audio::Cues(), cues);  // no cue either
    ASSERT_TRUE(h.Click("Bomb Button"));
    ASSERT_TRUE(h.Click("Bomb Button"));  // while it runs
    EXPECT_EQ(h.store().GetInt("bombs", -1), 2);
    h.Seconds(5);
    EXPECT_FALSE(h.Find("Bomb Area")->activeSelf());
    ASSERT_TRUE(h.Click("Bomb Button"));
    EXPECT_EQ(h.store().GetInt("bombs", -1), 1);
}

TEST_F(TapGame, TheBombCrushesEveryBrainForItsFiveSecondsAndSavesTheLine) {
    Open();
    h.Seconds(1.2f);
    const int inView = static_cast<int>(Falling().size());
    ASSERT_GE(inView, 2);
    gm()->UseBomb();
    h.Frames(2);
    EXPECT_TRUE(Falling().empty());
    EXPECT_EQ(gm()->score, inView);
    // New brains are crushed at once (scoring), and none reaches the line.
    h.Seconds(4.5f);
    EXPECT_GT(gm()->score, inView + 5);
    EXPECT_FALSE(bcs()->gameOver);
}

TEST_F(TapGame, ABrainAtTheLineWhileTheBombRunsScoresAndTheGameGoesOn) {
    Open();
    BrainScriptOne* b = Falling()[0];
    // Its first run found no bomb; the bomb starts as it reaches the line.
    while (b->transform()->position().y > -3.7f + 0.5f) h.Frames(1);
    b->bombed = true;  // as if it had come into existence under the bomb: the area leaves it alone
    gm()->bomb->SetActive(true);
    const int before = gm()->score;
    h.Frames(3);
    EXPECT_FALSE(b->crushable());
    EXPECT_GE(gm()->score, before + 1);
    EXPECT_FALSE(bcs()->gameOver);
}

// New brains (the pool is empty until the first crushed ones come back) score once each.
TEST_F(TapGame, ABrainMadeWhileTheBombRunsIsCrushedAtOnceAndScoresOnce) {
    Open();
    gm()->UseBomb();
    h.Seconds(0.9f);  // the first (crushed by the area) and a second, new one
    const auto made = GameObject::FindGameObjectsWithTag("brain").size() + bcs()->sop->inactiveInstances.size();
    ASSERT_EQ(made, 2u);
    EXPECT_EQ(gm()->score, 2);
}

TEST_F(TapGame, SlowMotionSlowsAndTintsAndBigBrainsDoublesTheBrains) {
    Open();
    h.Seconds(1.2f);
    auto brains = Falling();
    ASSERT_GE(brains.size(), 2u);
    const Vector3 scale = brains[0]->transform()->localScale();
    std::vector<float> speeds;
    for (BrainScriptOne* b : brains) speeds.push_back(-b->rb->velocity().y);
    gm()->UseSlowMotion();
    gm()->UseBigBrains();
    h.Frames(2);
    for (size_t i = 0; i < brains.size(); ++i) {
        BrainScriptOne* b = brains[i];
        EXPECT_NEAR(b->rb->velocity().y, -speeds[i] * 0.25f, 1e-4f);
        EXPECT_EQ(b->sr->color.r, 0);
        EXPECT_EQ(b->sr->color.g, 1);
        EXPECT_NEAR(b->transform()->localScale().x, 2 * scale.x, 1e-4f);
    }
    // One made while they run gets both at its first run, and never again from the areas.
    h.Seconds(0.6f);
    BrainScriptOne* fresh = Falling().back();
    EXPECT_TRUE(fresh->slowed);
    EXPECT_TRUE(fresh->bigged);
    EXPECT_NEAR(fresh->transform()->localScale().x, 2 * scale.x, 1e-4f);
}

// The order of the tags: each area does its own thing and nothing else; the line loses.
TEST_F(TapGame, EachTriggerTagDoesItsOwnThing) {
    const struct {
        const char* area;
        bool crushed, slowed, bigger, lost;
    } cases[] = {{"Bomb Area", true, false, false, false},
                 {"Slow Motion Area", false, true, false, false},
                 {"Big Brains Area", false, false, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area);
        Open();
        BrainScriptOne* b = BrainInView();
        ASSERT_NE(b, nullptr);
        const float speed = -b->rb->velocity().y;
        const float scale = b->transform()->localScale().x;
        h.Find(c.area)->SetActive(true);
        h.Frames(2);
        EXPECT_EQ(!b->crushable(), c.crushed);
        EXPECT_EQ(-b->rb->velocity().y < speed * 0.5f && !c.crushed, c.slowed);
        EXPECT_EQ(b->transform()->localScale().x > scale * 1.5f, c.bigger);
        EXPECT_EQ(bcs()->gameOver, c.lost);
    }
}

TEST_F(TapGame, ASaveAfterABottomLineLossLeavesTheBackgroundAsItWas) {
    h.store().SetInt("gems", 5);
    Open();
    const Color before = background()->background->color;
    ASSERT_TRUE(WaitFor("Save Me Screen"));
    ASSERT_TRUE(h.Click("Save Me"));
    EXPECT_EQ(background()->background->color.r, before.r);
    EXPECT_EQ(background()->background->color.a, before.a);
    EXPECT_FALSE(background()->ccSaved);
}

TEST_F(TapGame, AnItemStartedBeforeALossStillEndsFiveSecondsLater) {
    Open();
    gm()->UseSlowMotion();
    gm()->GameOver();
    h.Seconds(5.05f);
    EXPECT_FALSE(gm()->usingSlowmotion);
    EXPECT_FALSE(h.Find("Slow Motion Area")->activeSelf());
}

}  // namespace tap_test
