// The combo meter and its bar: which hits form a combo and what each scores,
// how the bar fills in each mode, arming the combo shot, the end of the
// energy, the tutorial bar, and the label's pop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Time.h"
#include "ShooterFixture.h"

using namespace engine;
using namespace shooter_test;

namespace {

// MakeBar may be called several times in one test. Every call builds a new meter, so a case starts
// from its own bar value and not from what the last case left in the slider.
class Combo : public ShooterTest {
protected:
    // The mode is set before the meter is built, and the meter is built inside a BuildScope. One
    // frame then runs before it is returned, so the tests first touch it after it has been through
    // a frame.
    Meter MakeBar(float maxValue, float startValue, bool levelMode, bool tutorial = false) {
        SetMode(levelMode);
        Meter m;
        {
            BuildScope scope(h.engine());
            m = MakeMeter(canvas, maxValue, startValue, tutorial);
        }
        h.Frames(1);
        return m;
    }
};

TEST_F(Combo, HitsLessThanAQuarterSecondApartFormACombo) {
    struct Case {
        float gap;
        std::vector<int> points;
        std::string label;  // after the last hit
    };
    const Case cases[] = {
        {0.2f, {1, 2}, "2X"},
        {0.2f, {1, 2, 3, 4}, "4X"},
        {0.3f, {1, 1}, ""},
        {0.3f, {1, 1, 1}, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("gap " + std::to_string(k.gap) + ", " + std::to_string(k.points.size()) + " hits");
        Meter m = MakeBar(1000, 0, true);
        for (size_t i = 0; i < k.points.size(); ++i) {
            if (i > 0) h.Seconds(k.gap);
            // The score is static and keeps growing, so each hit is judged by the difference it
            // makes. That way a failure names the one hit that paid wrongly.
            const int before = ScoreScript::score;
            m.combo->Combo(nullptr);
            EXPECT_EQ(ScoreScript::score - before, k.points[i]) << "hit " << i + 1;
        }
        EXPECT_EQ(m.label->text, k.label);
        // A single hit leaves both the label and its backing fully transparent. From the second
        // hit on, the text is opaque and the backing half so.
        EXPECT_FLOAT_EQ(m.label->color.a, k.label.empty() ? 0 : 1);
        EXPECT_FLOAT_EQ(m.labelBack->color.a, k.label.empty() ? 0 : 0.5f);
        // 0.3 seconds is just past the quarter-second window, so the count is back at 0 without
        // another hit having to come.
        h.Seconds(0.3f);
        EXPECT_EQ(m.combo->combo, 0) << "the combo ends after its last hit";
        EXPECT_FLOAT_EQ(m.label->color.a, 0) << "and the label goes";
        EXPECT_FLOAT_EQ(m.labelBack->color.a, 0);
    }
}

// The three brains share one position, so the bullet meets them together and no time passes
// between the crushes. Each must still count as its own hit, not as one.
TEST_F(Combo, ABulletCrushingThreeOverlappingBrainsInOneFrameMakesAThreeHitCombo) {
    Meter m = MakeBar(100, 0, true);
    for (int i = 0; i < 3; ++i) Brain("Brain " + std::to_string(i), {0, 1.5f, 0});
    GameObject* go = Instantiate(BulletPrefab("Bullet"), {0, 0, 0});
    auto* p = go->GetComponent<ProjectileScript>();
    // The bullet reports its crushes to the meter set here. It has to be set before the frames
    // run.
    p->cs = m.combo;
    go->GetComponent<Rigidbody2D>()->SetVelocity({0, 5});
    // At 5 units a second the 1.5 units to the brains take 0.3 seconds at most, so half a second
    // covers the crush.
    h.Seconds(0.5f);
    EXPECT_EQ(ScoreScript::score, 1 + 2 + 3);
    EXPECT_EQ(m.label->text, "3X");
    // These are the level mode's first three fills, 26 in all. That is well below the maximum of
    // 100, so nothing is cut off.
    EXPECT_FLOAT_EQ(m.slider->value(), 1 + 10 + 15);
}

TEST_F(Combo, EachHitFillsTheBarByItsPlaceInTheCombo) {
    struct Case {
        bool levelMode;
        std::vector<float> fills;
    };
    // Level mode starts at 1, jumps to 10 and then grows by 5 a hit. Difficulty mode starts at 30
    // and grows by 10.
    const Case cases[] = {
        {true, {1, 10, 15, 20, 25, 30}},
        {false, {30, 40, 50, 60, 70, 80}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.levelMode ? "level mode" : "difficulty mode");
        // Even the larger row adds only 330, so starting at 100 of 10000 keeps the bar away from
        // both ends and each difference is the whole fill.
        Meter m = MakeBar(10000, 100, k.levelMode);
        for (size_t i = 0; i < k.fills.size(); ++i) {
            const float before = m.slider->value();
            m.combo->Combo(nullptr);
            EXPECT_FLOAT_EQ(m.slider->value() - before, k.fills[i]) << "hit " << i + 1;
        }
        // Single hits, each after the last combo has ended.
        for (int i = 0; i < 3; ++i) {
            // The pause ends the combo before each hit, so the fill falls back to the first of the
            // row, 1 or 30, instead of going on from the sixth.
            h.Seconds(0.3f);
            const float before = m.slider->value();
            m.combo->Combo(nullptr);
            EXPECT_FLOAT_EQ(m.slider->value() - before, k.fills[0]);
        }
    }
}

TEST_F(Combo, InTheLevelModeAFullBarArmsTheComboShotOnce) {
    Meter m = MakeBar(100, 95, true);
    // The first hit adds 1 to 95, which leaves the bar short of full. The second would bring it to
    // 106 and is cut to 100.
    m.combo->Combo(nullptr);
    EXPECT_FLOAT_EQ(m.slider->value(), 96);
    EXPECT_FALSE(m.bar->comboactive);
    m.combo->Combo(nullptr);  // +10 passes the maximum
    EXPECT_FLOAT_EQ(m.slider->value(), 100) << "the bar stops at its maximum";
    EXPECT_TRUE(m.bar->comboactive);
    EXPECT_EQ(m.barImage->color, Color::magenta());
    EXPECT_TRUE(m.cannonEffect->activeSelf());

    m.cannonEffect->SetActive(false);  // a second arming would show it again
    m.barImage->color = Color::green();
    // No time has passed, so these are hits three to five of the same combo, with fills of 15, 20
    // and 25. They show that neither the value nor the armed state reacts to large fills.
    for (int i = 0; i < 3; ++i) m.combo->Combo(nullptr);
    EXPECT_FLOAT_EQ(m.slider->value(), 100);
    EXPECT_FALSE(m.cannonEffect->activeSelf()) << "further hits change nothing";
    EXPECT_EQ(m.barImage->color, Color::green());
    // The armed look is put back by hand, so that the checks after the shot see a real change when
    // it is undone.
    m.barImage->color = Color::magenta();
    m.cannonEffect->SetActive(true);

    m.bar->ComboBulletShot();
    EXPECT_FLOAT_EQ(m.slider->value(), 0);
    EXPECT_FALSE(m.bar->comboactive);
    EXPECT_FALSE(m.cannonEffect->activeSelf());
    EXPECT_EQ(m.barImage->color, kBarColour) << "the colour from before the highlight";
    EXPECT_FALSE(CollectorScript::gameOver) << "an emptied charge bar is no game over";
    EXPECT_EQ(Cues("gameoverS"), 0);

    // Without the pause the next hit would be the sixth of the old combo and add 30 instead of 1.
    h.Seconds(0.3f);
    m.combo->Combo(nullptr);
    EXPECT_FLOAT_EQ(m.slider->value(), 1) << "charging again";
}

TEST_F(Combo, TheEnergyBarNeverArmsAndItsEndEndsTheGameOnce) {
    Meter m = MakeBar(100, 50, false);
    // The fills are 30, 40 and 50, so the second hit already takes the bar from 80 past 100. The
    // same overflow would arm the shot in level mode.
    for (int i = 0; i < 3; ++i) m.combo->Combo(nullptr);
    EXPECT_FLOAT_EQ(m.slider->value(), 100) << "a refill stops at the maximum";
    EXPECT_FALSE(m.bar->comboactive);
    EXPECT_FALSE(m.cannonEffect->activeSelf());
    EXPECT_EQ(m.barImage->color, kBarColour);

    // 100 less 60 leaves 40, so the game goes on. The next drain of 40 lands on 0 exactly, which
    // already counts as the end.
    m.bar->FillBar(-60);
    EXPECT_FALSE(CollectorScript::gameOver);
    m.bar->FillBar(-40);  // exactly to 0
    EXPECT_FLOAT_EQ(m.slider->value(), 0);
    EXPECT_TRUE(CollectorScript::gameOver);
    EXPECT_TRUE(m.saveScreen->activeSelf());
    m.bar->FillBar(-10);
    m.bar->FillBar(-10);
    EXPECT_EQ(Cues("gameoverS"), 1) << "further drains do not end it again";

    Meter fresh = MakeBar(100, 100, false);
    EXPECT_FALSE(CollectorScript::gameOver) << "a new boundary starts a new game";
    // The bar reaches 0 here too, but through the shot. Only a drain through FillBar may end the
    // game, so the two ways of emptying the bar must stay apart.
    fresh.bar->ComboBulletShot();
    EXPECT_FLOAT_EQ(fresh.slider->value(), 0);
    EXPECT_FALSE(CollectorScript::gameOver) << "emptied by the combo shot, not drained";
}

TEST_F(Combo, TheTutorialBarRefillsItselfInsteadOfEndingTheGame) {
    Meter m = MakeBar(100, 20, false, /*tutorial=*/true);
    // The first two drains land exactly on 0, from 20 and then from the refilled 100. The third
    // would go to -150, and the refill is still to 100, not to 100 less the excess.
    for (float drain : {-20.0f, -100.0f, -250.0f}) {
        m.bar->FillBar(drain);
        EXPECT_FLOAT_EQ(m.slider->value(), 100);
    }
    EXPECT_FALSE(CollectorScript::gameOver);
    EXPECT_FALSE(m.saveScreen->activeSelf());
    EXPECT_EQ(Cues("gameoverS"), 0);
}

TEST_F(Combo, TheLabelPopsUpAndBackOnTheGameClock) {
    Meter m = MakeBar(1000, 0, true);
    Transform* label = m.combo->transform();
    m.combo->Combo(nullptr);
    m.combo->Combo(nullptr);  // "2X" starts the pop
    ASSERT_EQ(m.label->text, "2X");

    // The pop has been started but no frame has run yet, so the scale must stay at its resting 1
    // for as long as the clock stands.
    Time::timeScale = 0;
    h.Frames(10);
    EXPECT_FLOAT_EQ(label->localScale().x, 1) << "a paused game does not pop";
    Time::timeScale = 1;

    std::vector<float> scales;
    for (int f = 0; f < 12; ++f) {
        h.Frames(1);
        scales.push_back(label->localScale().x);
    }
    float peak = 1;
    size_t peakAt = 0;
    for (size_t i = 0; i < scales.size(); ++i)
        if (scales[i] > peak) peak = scales[i], peakAt = i;
    EXPECT_GT(peak, 1.2f);
    EXPECT_LE(peak, 1.25f);
    // Sample 0 is taken after one frame, so the time to the peak is peakAt + 1 frames.
    EXPECT_NEAR(static_cast<float>(peakAt + 1) * SceneHarness::kFrame, 0.1f, 0.02f) << "grows for a tenth of a second";
    for (size_t i = 1; i <= peakAt; ++i) EXPECT_GT(scales[i], scales[i - 1]) << "growing at frame " << i;
    // The label does not shrink back step by step: the frame right after the peak is already at 1.
    for (size_t i = peakAt + 1; i < scales.size(); ++i) EXPECT_FLOAT_EQ(scales[i], 1) << "back to rest at frame " << i;
    EXPECT_FLOAT_EQ(label->localScale().y, 1);

    // Paused in the middle of the pop, the label holds its size.
    h.Seconds(0.3f);
    // The last combo has run out, so two hits are needed again to reach "2X" and start a second
    // pop.
    m.combo->Combo(nullptr);
    m.combo->Combo(nullptr);
    h.Frames(3);
    Time::timeScale = 0;
    h.Frames(1);  // the label shows the progress the game clock has made
    const float mid = label->localScale().x;
    // The size must lie strictly between rest and peak, or holding it would prove nothing about a
    // pop stopped halfway.
    ASSERT_GT(mid, 1);
    ASSERT_LT(mid, 1.25f);
    h.Frames(20);
    EXPECT_FLOAT_EQ(label->localScale().x, mid);
    // The time scale is static, so it is put back to 1 rather than left at 0 for whatever runs
    // next.
    Time::timeScale = 1;
}

}  // namespace
