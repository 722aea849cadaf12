// What a player sees answer an item in the tap mode.
#include "tapmode/TapFixture.h"

namespace tap_test {
namespace {

class TapFeel : public TapGame {
protected:
    // The switch is global and would stay on for later tests; gtest calls TearDown even after a
    // failed ASSERT in the body.
    void TearDown() override { ScreenEffects::SetEnabled(false); }
};

TEST_F(TapFeel, TheBombShakesTheScreenLikeTheCannonModesBomb) {
    ScreenEffects::SetEnabled(true);
    h.store().SetInt("bombs", 3);
    Open();
    h.Seconds(1);
    const double now = Time::realtimeSinceStartup();
    // No shake before the click, so the offset seen afterwards can be put down to the bomb.
    ASSERT_EQ(ScreenEffects::ShakeOffset(now), Vector2());
    ASSERT_TRUE(h.Click("Bomb Button"));
    h.Frames(1);
    EXPECT_NE(ScreenEffects::ShakeOffset(Time::realtimeSinceStartup()), Vector2());
    h.Seconds(1);
    EXPECT_EQ(ScreenEffects::ShakeOffset(Time::realtimeSinceStartup()), Vector2()) << "a short shake, not the item's five seconds";
}

}  // namespace
}  // namespace tap_test
