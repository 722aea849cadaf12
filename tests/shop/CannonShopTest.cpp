// The cannon, skill and item shop through its real scene: cannon labels by
// level and stored choice, choosing a cannon, skills bought once, item
// counts; and the chosen cannon drawn in the cannon modes.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/Render.h"
#include "platform/Settings.h"
#include "support/FakeAudio.h"
#include "scenes/ShopPrices.h"
#include "support/SceneHarness.h"

using namespace engine;
using test_audio::Cues;

namespace {

// Sizes each row of expected labels and bounds the loop in CannonLabels, so adding a cannon means
// adding a label to every row too.
constexpr int kCannons = 5;

// Needs the shop scene loaded. Array slots count from 0 and the scene's names from 1, so out[0]
// holds the text of "Cannon 1 Detail".
std::array<std::string, kCannons> CannonLabels(SceneHarness& h) {
    std::array<std::string, kCannons> out;
    for (int i = 0; i < kCannons; ++i) out[i] = h.LabelText("Cannon " + std::to_string(i + 1) + " Detail");
    return out;
}

// Builds a new store from the harness's data directory on each call, so a check sees what was
// written there and not just what h.store() holds in memory.
SettingsStore Disk(const SceneHarness& h) { return SettingsStore(h.dataDir()); }

// Returns a bool because ASSERT macros work only in functions returning void; callers wrap it in
// ASSERT_TRUE. Calling it again on one harness reopens the scene over the same stored values.
bool Open(SceneHarness& h, const char* scene = "CannonSkillsShop") {
    if (!h.Load(scene)) return false;
    h.Frames(2);
    return true;
}

TEST(CannonShop, CannonLabelsByLevelAndStoredChoice) {
    using L = std::array<std::string, kCannons>;
    // A level equal to the threshold unlocks: 5 turns the second label to SELECT. A stored choice
    // that is still locked (Cannon2 at level 4) or unknown leaves no cannon USED, not even the
    // first; only an absent choice makes the first one USED.
    const struct {
        int level;  // 0: nothing stored (the default, 1)
        const char* used;  // nullptr: nothing stored
        L labels;
    } cases[] = {
        {0, nullptr, {"USED", "Reach Level 5", "Reach Level 10", "Reach Level 20", "Reach Level 35"}},
        {5, nullptr, {"USED", "SELECT", "Reach Level 10", "Reach Level 20", "Reach Level 35"}},
        {4, "Cannon2", {"SELECT", "Reach Level 5", "Reach Level 10", "Reach Level 20", "Reach Level 35"}},
        {35, "Cannon5", {"SELECT", "SELECT", "SELECT", "SELECT", "USED"}},
        {20, "NoSuchCannon", {"SELECT", "SELECT", "SELECT", "SELECT", "Reach Level 35"}},
    };
    for (const auto& c : cases) {
        SceneHarness h;
        // Zero and null skip the write, so those rows test the shop's own defaults for an absent
        // key.
        if (c.level) h.store().SetInt("level", c.level);
        if (c.used) h.store().SetString("usedcannon", c.used);
        ASSERT_TRUE(Open(h));
        EXPECT_EQ(CannonLabels(h), c.labels) << c.level << " " << (c.used ? c.used : "-");
    }
}

TEST(CannonShop, PressingAnUnlockedCannonChoosesItAndALockedOneOnlyDescribesItself) {
    test_audio::FakeGameClips();
    SceneHarness h;
    h.store().SetInt("level", 10);
    ASSERT_TRUE(Open(h));
    // Taken before any press: the locked cannon must leave this text as it is, and the unlocked
    // one must change it.
    const std::string lockedText = h.LabelText("Info Text");
    ASSERT_TRUE(h.Click("Cannon 4 Button"));  // needs level 20
    EXPECT_TRUE(h.Showing("Info Screen"));
    EXPECT_EQ(h.LabelText("Info Text"), lockedText);
    // The "-" default tells an absent key from a stored one, so this proves that the locked press
    // wrote nothing.
    EXPECT_EQ(Disk(h).GetString("usedcannon", "-"), "-");
    ASSERT_TRUE(h.Click("Info Close"));

    ASSERT_TRUE(h.Click("Cannon 3 Button"));
    EXPECT_EQ(Disk(h).GetString("usedcannon"), "Cannon3");
    EXPECT_EQ(CannonLabels(h), (std::array<std::string, kCannons>{"SELECT", "SELECT", "USED", "Reach Level 20", "Reach Level 35"}));
    EXPECT_NE(h.LabelText("Info Text"), lockedText);
}

TEST(CannonShop, ASkillIsBoughtOnceWithAnExactBalance) {
    test_audio::FakeGameClips();
    // Prices come from the shop's own constants, so a price change needs no edit here.
    const struct {
        const char* offer;
        const char* key;
        int price;
    } skills[] = {{"Turn Cannon", "turnCannon", shop_prices::kTurnCannon}, {"Help Line", "helpLine", shop_prices::kHelpLine}, {"Bouncy Projectile", "bouncyProjectile", shop_prices::kBouncyProjectile},
                  {"Bigger Projectile", "biggerProjectile", shop_prices::kBiggerProjectile}};
    for (const auto& s : skills) {
        SCOPED_TRACE(s.offer);
        SceneHarness h;
        h.store().SetInt("coins", s.price - 1);
        ASSERT_TRUE(Open(h));
        const std::string button = std::string(s.offer) + " Button";
        // One coin short: the not-enough-coins screen, nothing stored.
        ASSERT_TRUE(h.Click(button));
        EXPECT_TRUE(h.Showing("Not Enough Coins"));
        EXPECT_EQ(Disk(h).GetString(s.key, "-"), "-");
        EXPECT_EQ(Disk(h).GetInt("coins"), s.price - 1);
        ASSERT_TRUE(h.Click("Not Enough Coins OK"));

        // The coins change while the scene is open, so the purchase must go by the stored balance
        // and not by the one at opening.
        h.store().SetInt("coins", s.price);
        ASSERT_TRUE(h.Click(button));
        // Compared letter for letter, so respelling the stored value breaks this check.
        EXPECT_EQ(Disk(h).GetString(s.key), "buyed");
        EXPECT_EQ(Disk(h).GetInt("coins"), 0);
        EXPECT_EQ(h.LabelText("Coin Label"), "0");
        EXPECT_FALSE(h.Showing(std::string(s.offer) + " Price"));

        // Again: the button cue and no charge.
        h.store().SetInt("coins", 1000);
        // Cues add up over the earlier presses, so only the difference across the next click
        // counts.
        const int buys = Cues("buyS"), clicks = Cues("clickS");
        ASSERT_TRUE(h.Click(button));
        EXPECT_EQ(Cues("buyS"), buys);
        EXPECT_EQ(Cues("clickS"), clicks + 1);
        EXPECT_EQ(Disk(h).GetInt("coins"), 1000);

        // Reopened: no price tag.
        ASSERT_TRUE(Open(h));
        EXPECT_FALSE(h.Showing(std::string(s.offer) + " Price"));
    }
}

TEST(CannonShop, ItemCountsStartAtTwoAndEachPurchaseAddsOne) {
    // Unlike the skills' prices, these are written out and must follow any change in the shop.
    const struct {
        const char* offer;
        const char* key;
        int price;
    } items[] = {{"Bomb", "bombs", 30}, {"Slow Time", "slowtimes", 30}};
    for (const auto& it : items) {
        SCOPED_TRACE(it.offer);
        SceneHarness h;
        // Enough for exactly two purchases: 60 coins take the count from 2 to 3 to 4 and leave 0,
        // so the third press is refused.
        h.store().SetInt("coins", 2 * it.price);
        ASSERT_TRUE(Open(h));
        const std::string count = std::string(it.offer) + " Count";
        EXPECT_EQ(h.LabelText(count), "2");
        for (int n = 3; n <= 4; ++n) {
            ASSERT_TRUE(h.Click(std::string(it.offer) + " Button"));
            EXPECT_EQ(h.LabelText(count), std::to_string(n));
            // Nothing was stored before the first purchase, so it must save the default plus one,
            // 3, and not 1.
            EXPECT_EQ(Disk(h).GetInt(it.key), n);
        }
        EXPECT_EQ(Disk(h).GetInt("coins"), 0);
        ASSERT_TRUE(h.Click(std::string(it.offer) + " Button"));
        EXPECT_TRUE(h.Showing("Not Enough Coins"));
        EXPECT_EQ(Disk(h).GetInt(it.key), 4);
        EXPECT_TRUE(h.Showing(std::string(it.offer) + " Price"));  // an item keeps its price
    }
}

TEST(CannonShop, ACountAtTheTopOfTheRangeStaysThere) {
    SceneHarness h;
    h.store().SetInt("coins", 30);
    // The largest 32-bit int: adding one would overflow, so the count is held there, yet the 30
    // coins are still charged.
    h.store().SetInt("bombs", 2147483647);
    ASSERT_TRUE(Open(h));
    ASSERT_TRUE(h.Click("Bomb Button"));
    EXPECT_EQ(Disk(h).GetInt("bombs"), 2147483647);
    EXPECT_EQ(Disk(h).GetInt("coins"), 0);
}

TEST(CannonShop, TheCannonModesDrawTheChosenCannon) {
    // An absent or unknown choice falls back to the plain "cannon" sprite. No level is stored, so
    // the Cannon5 row also shows that these modes draw the stored choice without the level check
    // the shop's labels make.
    const struct {
        const char* used;
        const char* sprite;
    } cases[] = {{nullptr, "cannon"}, {"Cannon3", "cannon3"}, {"Cannon5", "cannon5"}, {"Nothing", "cannon"}};
    for (const char* scene : {"GameThree", "GameTwo"}) {
        for (const auto& c : cases) {
            SceneHarness h;
            h.store().SetString("tutorialThree", "completed");
            if (c.used) h.store().SetString("usedcannon", c.used);
            ASSERT_TRUE(h.Load(scene));
            GameObject* barrel = h.Find("Barrel");
            ASSERT_NE(barrel, nullptr);
            const SpriteRenderer* sr = barrel->GetComponent<SpriteRenderer>();
            // Stops the test before the name is read through a null pointer.
            ASSERT_TRUE(sr && sr->sprite);
            EXPECT_EQ(sr->sprite->name, c.sprite) << scene << " " << (c.used ? c.used : "-");
        }
    }
}

}  // namespace
