// What should draw the eye moves: a full combo bar glows until its bullet is
// shot, then shows its own colour again; the menu's way in breathes.
#include <gtest/gtest.h>

#include "layout/Effects.h"
#include "platform/UI.h"
#include "shooter/ComboBar.h"
#include "support/SceneHarness.h"

using namespace engine;

TEST(DrawTheEye, AFullComboBarGlowsUntilItsBulletIsShot) {
    SceneHarness h;
    h.store().SetString("tutorialThree", "completed");
    ASSERT_TRUE(h.Load("GameThree"));
    h.Frames(2);
    auto* bar = FindObjectOfType<ComboBar>();
    ASSERT_NE(bar, nullptr);
    Image* fill = bar->image.get();
    ASSERT_NE(fill, nullptr);
    const Color rest = fill->color;
    h.Frames(10);
    EXPECT_EQ(fill->color, rest) << "no glow before the bar is full";
    bar->FillBar(1000);
    h.Frames(1);
    const Color first = fill->color;
    h.Frames(5);
    EXPECT_NE(fill->color, first) << "the full bar pulses";
    bar->ComboBulletShot();
    h.Frames(2);
    EXPECT_EQ(fill->color, rest);
    h.Frames(10);
    EXPECT_EQ(fill->color, rest);
}

TEST(DrawTheEye, TheLevelModeButtonBreathes) {
    SceneHarness h;
    ASSERT_TRUE(h.Load("Menu"));
    h.Frames(1);
    GameObject* level = h.Find("Level Mode");
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->GetComponent<ScaleAnimScript>(), nullptr);
    h.Seconds(0.5f);
    EXPECT_GT(level->transform()->localScale().x, 1.01f);
}
