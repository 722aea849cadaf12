// What a player sees answer a hit in the level mode: a shake, the rising
// "+N", the crush burst, the score's pulse, the won level's count-up and the
// game over's score against the goal; and that none of it runs where nobody
// sees the frame.
#include <gtest/gtest.h>

#include "assets/Assets.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/Screen.h"
#include "platform/UI.h"
#include "platform/Time.h"
#include "shooter/BrainScript.h"
#include "shooter/CollectorScript.h"
#include "shooter/LevelScript.h"
#include "shooter/LifeScript.h"
#include "shooter/ScoreScript.h"
#include "support/SceneHarness.h"

using namespace engine;

namespace {

// An entry is live from its start up to, but not including, kRiseSeconds later. Entries that have
// run out stay in the array, so they have to be told apart by age, not by being there.
int LiveRisings(double now) {
    int n = 0;
    for (int i = 0; i < ScreenEffects::kRising; ++i) {
        const double age = now - ScreenEffects::risings()[i].start;
        if (age >= 0 && age < ScreenEffects::kRiseSeconds) ++n;
    }
    return n;
}

// Bursts are counted by the same half-open rule, with their own slot count and lifetime.
int LiveBursts(double now) {
    int n = 0;
    for (int i = 0; i < ScreenEffects::kBursts; ++i) {
        const double age = now - ScreenEffects::bursts()[i].start;
        if (age >= 0 && age < ScreenEffects::kBurstSeconds) ++n;
    }
    return n;
}

// The effects switch is static and outlives a test, so TearDown turns it off again. A test that
// wants effects must turn them on itself, and does so before it loads a scene.
class Feel : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GenerateAssets(); }
    void SetUp() override {
        Audio::SetOutput(nullptr);
        // The store is filled before a test loads its scene. The three bombs give Bomb something
        // to spend.
        h.store().SetString("tutorialThree", "completed");
        h.store().SetInt("bombs", 3);
    }
    void TearDown() override { ScreenEffects::SetEnabled(false); }
    // Brains in the field, then the bomb: every brain on screen crushed at once.
    int Bomb() {
        // The wait is capped at 1200 frames and gives up silently, so callers check that the
        // returned points are above 0.
        for (int i = 0; i < 20 * 60 && BrainsInField() < 2; ++i) h.Frames(1);
        const int before = ScoreScript::score;
        // This has to be an EXPECT, because gtest's ASSERT macros return without a value and
        // cannot be used in a function that returns int.
        EXPECT_TRUE(h.Click("Bomb Button"));
        // The points are read two frames after the click, so the blast has had time to crush the
        // brains and score them.
        h.Frames(2);
        return ScoreScript::score - before;
    }
    static double Now() { return Time::realtimeSinceStartup(); }
    static int BrainsInField() {
        int n = 0;
        // The comparison adds 1 or 0. The view reaches up to 5, so a brain at 4.5 is not counted
        // yet and one at 3.9 is.
        for (GameObject* b : GameObject::FindGameObjectsWithTag("brain")) n += b->transform()->position().y < 4;
        return n;
    }
    SceneHarness h{7};
};

TEST_F(Feel, HeadlessRunsRecordNoEffect) {
    ASSERT_TRUE(h.Load("GameThree"));
    h.Frames(2);
    // Points must have been scored, or the missing effects would only mean that nothing had been
    // crushed.
    ASSERT_GT(Bomb(), 0);
    EXPECT_EQ(LiveRisings(Now()), 0);
    EXPECT_EQ(LiveBursts(Now()), 0);
    EXPECT_EQ(ScreenEffects::ShakeOffset(Now()), Vector2());
}

TEST_F(Feel, TheBombShakesTheScreenAndEachCrushedBrainShowsItsPoint) {
    ScreenEffects::SetEnabled(true);
    ASSERT_TRUE(h.Load("GameThree"));
    h.Frames(2);
    const int points = Bomb();
    ASSERT_GT(points, 0);
    EXPECT_NE(ScreenEffects::ShakeOffset(Now()), Vector2());
    // A crushed brain pays one point, so the points are also the number of brains. With more
    // brains than slots, only as many effects as there are slots can be live.
    EXPECT_EQ(LiveRisings(Now()), std::min(points, ScreenEffects::kRising));
    EXPECT_EQ(LiveBursts(Now()), std::min(points, ScreenEffects::kBursts));
    for (int i = 0; i < ScreenEffects::kRising; ++i) {
        const auto& r = ScreenEffects::risings()[i];
        // Slots whose number has finished rising are skipped, since they say nothing about this
        // bomb.
        if (Now() - r.start < ScreenEffects::kRiseSeconds) {
            EXPECT_EQ(r.number, 1) << "a bomb's crush scores one point";
        }
    }
    // PulseScale works from a given time, so the swell can be sampled 0.05 seconds ahead without
    // running a frame.
    EXPECT_GT(ScreenEffects::PulseScale(h.Find("Score"), Now() + 0.05), 1.0f) << "the score label swells";
    h.Seconds(1);
    EXPECT_EQ(ScreenEffects::ShakeOffset(Now()), Vector2()) << "the shake dies away";
    EXPECT_EQ(ScreenEffects::PulseScale(h.Find("Score"), Now()), 1.0f);
}

TEST_F(Feel, ALostLifeShakesTheScreen) {
    ScreenEffects::SetEnabled(true);
    ASSERT_TRUE(h.Load("GameThree"));
    h.Frames(2);
    LifeScript* life = FindObjectOfType<LifeScript>();
    const int lives = life->lives();
    // Nobody shoots, so sooner or later a life is lost. The loop stops in the very frame it
    // happens, while the shake is still fresh, and the assertion after it catches a wait that ran
    // out.
    for (int i = 0; i < 20 * 60 && life->lives() == lives; ++i) h.Frames(1);
    ASSERT_LT(life->lives(), lives);
    EXPECT_NE(ScreenEffects::ShakeOffset(Now()), Vector2());
}

TEST_F(Feel, TheWonLevelsBonusCountsUpToWhatWasPaidUnderConfetti) {
    // Both rounds win the same way and must end with the same label and the same coins. Only the
    // label's path there differs: counted up when effects are on, set at once when they are off.
    for (const bool seen : {false, true}) {
        SCOPED_TRACE(seen ? "drawn" : "headless");
        ScreenEffects::SetEnabled(seen);
        ASSERT_TRUE(h.Load("GameThree"));
        h.Frames(2);
        // The coins are read afresh in each round, so the bonus paid in the first is not counted
        // against the second.
        const int coins = h.store().GetInt("coins", 0);
        // Adding the whole goal in one call wins the level at once, with no brain crushed.
        ScoreScript::AddPoint(ScoreScript::neededBrains);
        ASSERT_TRUE(ScoreScript::won);
        h.Frames(1);
        const std::string paid = "+" + std::to_string(LevelScript::levelBonus);
        if (seen) {
            EXPECT_NE(h.LabelText("Level Bonus"), paid) << "still counting";
            EXPECT_GE(ScreenEffects::ConfettiAge(Now()), 0);
        } else {
            EXPECT_EQ(h.LabelText("Level Bonus"), paid) << "nobody watches: at once";
        }
        // Two seconds are enough for the count to finish, so from here both rounds must agree.
        h.Seconds(2);
        EXPECT_EQ(h.LabelText("Level Bonus"), paid);
        EXPECT_EQ(h.store().GetInt("coins", 0), coins + LevelScript::levelBonus) << "the count is a show: the coins are paid once";
    }
}

TEST_F(Feel, TheLevelModesGameOverShowsTheScoreAgainstTheGoal) {
    ASSERT_TRUE(h.Load("GameThree"));
    h.Frames(2);
    ScoreScript::AddPoint(5);
    // The wait is capped at 2400 frames. Should it run out first, the click on "Give Up" is what
    // fails.
    for (int i = 0; i < 40 * 60 && !CollectorScript::gameOver; ++i) h.Frames(1);
    ASSERT_TRUE(h.Click("Give Up"));
    ASSERT_TRUE(h.Showing("Game Over Screen"));
    EXPECT_EQ(h.LabelText("End Score"), std::to_string(ScoreScript::score));
    EXPECT_GE(ScoreScript::score, 5);
    // The goal is written out here, so changing this level's goal means changing this number too.
    EXPECT_EQ(h.LabelText("End Goal"), "32");
}

// A brain crushed just under the top bar: its "+N" rises, and the whole line
// stays under the bar (world heights: the camera shows 10 units from -5).
TEST_F(Feel, APointRisingFromUnderTheTopBarStaysInSight) {
    ScreenEffects::SetEnabled(true);
    for (const char* sceneName : {"GameThree", "GameTwo", "Game"}) {
        SCOPED_TRACE(sceneName);
        ASSERT_TRUE(h.Load(sceneName));
        h.Frames(1);
        const GameObject* bar = h.Find("Top Bar");
        ASSERT_NE(bar, nullptr);
        const Rect r = bar->GetComponent<RectTransform>()->screenRect();
        // Turns the bar's lower edge from pixels into world height. An edge at nine tenths of the
        // screen gives -5 + 10 * 0.9 = 4.
        const float barBottom = -5 + 10 * r.y / static_cast<float>(Screen::height());
        // One brain is crushed just below the bar's edge and one half a unit above it, behind the
        // bar. Both numbers must be moved down to fit.
        for (const float crushedAt : {barBottom - 0.1f, barBottom + 0.5f}) {
            // The entry is built by hand with a start time of 50, so 50 is its first moment and no
            // clock is involved.
            const ScreenEffects::Rising rising{{0, crushedAt}, 3, 50};
            const float first = ScreenEffects::RisingAt(rising, 50).y;
            // Capping the height alone would leave the number standing still under the bar, so it
            // must also be seen to move.
            EXPECT_GT(ScreenEffects::RisingAt(rising, 50 + ScreenEffects::kRiseSeconds / 2).y, first) << "it rises";
            for (const float t : {0.0f, 0.5f, 1.0f}) {
                const float y = ScreenEffects::RisingAt(rising, 50 + t * ScreenEffects::kRiseSeconds).y;
                // The line is taken to reach 0.6 of its size above its position, and that upper
                // edge must stay under the bar at the start, halfway and at the end.
                EXPECT_LE(y + ScreenEffects::kRisingSize * 0.6f, barBottom) << "crushed at " << crushedAt << ", " << t << " of the way";
            }
        }
        // Lower down it starts over its brain, as ever.
        const ScreenEffects::Rising low{{1, -2}, 3, 50};
        // Away from the bar nothing is moved down: the number starts 0.3 above the brain, at -1.7
        // for one crushed at -2.
        EXPECT_NEAR(ScreenEffects::RisingAt(low, 50).y, -1.7f, 1e-4f);
    }
}

TEST(ScreenEffectsModel, TheFadeRunsFromDarkToClearAndAStrongShakeOutlastsAWeakOne) {
    double now = 10;
    // The clock reads the local variable by reference, so the test moves time by changing it. No
    // scene or frame is needed.
    Time::SetRealClock([&now] { return now; });
    ScreenEffects::SetEnabled(true);
    ScreenEffects::FadeIn();
    EXPECT_FLOAT_EQ(ScreenEffects::FadeAlpha(now), 1);
    EXPECT_NEAR(ScreenEffects::FadeAlpha(now + ScreenEffects::kFadeSeconds / 2), 0.5f, 1e-3f);
    EXPECT_EQ(ScreenEffects::FadeAlpha(now + ScreenEffects::kFadeSeconds), 0);

    ScreenEffects::Shake(0.5f, 0.3f);
    now += 0.05;
    ScreenEffects::Shake(0.2f, 0.05f);  // the combo bullet during a bomb's blast
    // The strong shake began at 10 and lasts 0.5 seconds, to 10.5. The weak one began at 10.05 and
    // is over by 10.25. At 10.35 only the strong one can still move the screen, so the later call
    // must not have replaced it.
    EXPECT_GT(ScreenEffects::ShakeOffset(now + 0.3).magnitude(), 0) << "the bomb's shake goes on";

    // Switched off, nothing is kept and nothing new is taken.
    ScreenEffects::SetEnabled(false);
    ScreenEffects::Shake(1, 1);
    ScreenEffects::RisingNumber({0, 0}, 3);
    // At 10.05 the strong shake would still be running, so a zero offset shows both that switching
    // off dropped it and that the new call was ignored.
    EXPECT_EQ(ScreenEffects::ShakeOffset(now), Vector2());
    EXPECT_EQ(LiveRisings(now), 0);
    // The clock holds a reference to a local variable, so it must be taken out before the test
    // returns.
    Time::SetRealClock(nullptr);
}

}  // namespace
