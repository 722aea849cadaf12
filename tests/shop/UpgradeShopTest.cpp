// The two upgrade shops, played through their real scenes: the shoot-speed,
// load-time and brain-speed sequences to their limits, the level purchase,
// and every purchase with an exact balance, one coin short and at a limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Settings.h"
#include "support/FakeAudio.h"
#include "scenes/ShopPrices.h"
#include "support/SceneHarness.h"

using namespace engine;

namespace {

// The cases share the steps for opening a shop and buying. Those that need several separate stores
// build their own harness for each and leave the shared one unused.
class UpgradeShop : public ::testing::Test {
protected:
    void SetUp() override { test_audio::FakeGameClips(); }
    // Calling it again reloads the scene over the same store, as a player coming back would find
    // it.
    void Open(const std::string& scene) {
        ASSERT_TRUE(h.Load(scene));
        h.Frames(2);
    }
    // Presses an offer and clears away any screen that opened. A case that wants to look at such a
    // screen must click the button itself, because this helper would already have closed it.
    void Buy(const std::string& offer) {
        ASSERT_TRUE(h.Click(offer + " Button")) << offer;
        // Close whatever the press opened, so the next press reaches the button.
        if (h.Showing("Info Screen")) {
            ASSERT_TRUE(h.Click("Info Close"));
        }
        if (h.Showing("Not Enough Coins")) {
            ASSERT_TRUE(h.Click("Not Enough Coins OK"));
        }
    }
    // What a restarted game would read.
    SettingsStore Disk() const { return SettingsStore(h.dataDir()); }

    SceneHarness h;
};

// Ten steps of 100 lead from 500 to 1500. The eleventh adds only the 50 left up to the limit of
// 1550 but costs the full price.
TEST_F(UpgradeShop, ShootSpeedFromAFreshInstallToItsMaximum) {
    h.store().SetInt("coins", 10000);
    Open("CannonUpgradeShop");
    EXPECT_EQ(h.LabelText("Shoot Speed Detail"), "SHOOT SPEED: 500");
    for (int n = 1; n <= 10; ++n) {
        Buy("Shoot Speed");
        EXPECT_EQ(h.LabelText("Shoot Speed Detail"), "SHOOT SPEED: " + std::to_string(500 + 100 * n));
        EXPECT_EQ(Disk().GetInt("shootForce"), 500 + 100 * n);
    }
    // The eleventh is charged and reaches the maximum.
    Buy("Shoot Speed");
    EXPECT_EQ(h.LabelText("Shoot Speed Detail"), "SHOOT SPEED: MAX");
    EXPECT_EQ(Disk().GetInt("shootForce"), 1550);
    EXPECT_EQ(Disk().GetInt("coins"), 10000 - 11 * shop_prices::kShootSpeedStep);
    // The twelfth warns and charges nothing.
    ASSERT_TRUE(h.Click("Shoot Speed Button"));
    EXPECT_TRUE(h.Showing("Info Screen"));
    EXPECT_EQ(h.LabelText("Info Text"), "YOUR SHOOT SPEED IS AT ITS MAXIMUM.");
    EXPECT_EQ(Disk().GetInt("coins"), 10000 - 11 * shop_prices::kShootSpeedStep);
}

// Covers the limit itself, one above it and a value far above it. No button is pressed: opening
// the shop is enough to write 1550 back.
TEST_F(UpgradeShop, AStoredShootSpeedAtOrAboveTheMaximumShowsMaxAndIsStoredBackAsIt) {
    for (int stored : {1550, 1551, 99999}) {
        SceneHarness fresh;
        fresh.store().SetInt("shootForce", stored);
        ASSERT_TRUE(fresh.Load("CannonUpgradeShop"));
        fresh.Frames(2);
        EXPECT_EQ(fresh.LabelText("Shoot Speed Detail"), "SHOOT SPEED: MAX") << stored;
        EXPECT_EQ(SettingsStore(fresh.dataDir()).GetInt("shootForce"), 1550) << stored;
    }
}

TEST_F(UpgradeShop, LoadTimeInSinglePrecisionDownToItsMinimum) {
    h.store().SetInt("coins", 1000);
    Open("CannonUpgradeShop");
    EXPECT_EQ(h.LabelText("Load Time Detail"), "LOAD TIME: 0.5s");
    // The third result lies just above 0.2 in single precision: a value, not MIN.
    const struct {
        const char* shown;
        float stored;
    } steps[] = {{"LOAD TIME: 0.4s", 0.4f}, {"LOAD TIME: 0.3s", 0.3f}, {"LOAD TIME: 0.2s", 0.2f}, {"LOAD TIME: MIN", 0.2f}};
    // Counts what should have been spent. All four steps are charged, including the last, which
    // changes the label from 0.2s to MIN while the stored value still reads 0.2.
    int paid = 0;
    for (const auto& s : steps) {
        Buy("Load Time");
        paid += shop_prices::kLoadTimeStep;
        EXPECT_EQ(h.LabelText("Load Time Detail"), s.shown);
        EXPECT_EQ(Disk().GetFloat("shootWaitTime"), s.stored) << s.shown;
        EXPECT_EQ(Disk().GetInt("coins"), 1000 - paid) << s.shown;
    }
    // Clicked directly so that the warning stays open to be read. This fifth press must not be
    // charged.
    ASSERT_TRUE(h.Click("Load Time Button"));
    EXPECT_EQ(h.LabelText("Info Text"), "YOUR LOAD TIME IS AT ITS MINIMUM.");
    EXPECT_EQ(Disk().GetInt("coins"), 1000 - paid);
    // Reopened with 0.2 stored: MIN at once.
    Open("CannonUpgradeShop");
    EXPECT_EQ(h.LabelText("Load Time Detail"), "LOAD TIME: MIN");
}

// 0.625 and 0.375 are exact in binary, so they are true ties: the first goes down to 0.62 and the
// second up to 0.38, each to the even digit. A whole number shows no decimals, so 2.0 becomes
// "2s".
TEST_F(UpgradeShop, ALoadTimeShowsRoundedToTwoDecimalsTiesToEven) {
    const struct {
        float stored;
        const char* shown;
    } cases[] = {{0.456f, "LOAD TIME: 0.46s"}, {0.625f, "LOAD TIME: 0.62s"}, {0.375f, "LOAD TIME: 0.38s"}, {2.0f, "LOAD TIME: 2s"}};
    for (const auto& c : cases) {
        SceneHarness fresh;
        fresh.store().SetFloat("shootWaitTime", c.stored);
        ASSERT_TRUE(fresh.Load("CannonUpgradeShop"));
        fresh.Frames(2);
        EXPECT_EQ(fresh.LabelText("Load Time Detail"), c.shown) << c.stored;
    }
}

// The speed shown is 30 plus the level plus the stored brainForce, which is 0 or less, and MIN
// replaces the number once the two cancel out. At level 0 that is so from the start; after one
// bought level it reads 30 + 1 + 0 = 31.
TEST_F(UpgradeShop, BrainSpeedAtLevelZeroIsAtItsMinimumAndABoughtLevelKeepsTheFlag) {
    h.store().SetInt("coins", 1000);
    Open("GameUpgradeShop");
    EXPECT_EQ(h.LabelText("Level Detail"), "YOUR LEVEL: 0");
    EXPECT_EQ(h.LabelText("Brain Speed Detail"), "BRAIN SPEED: MIN");
    // Opening the shop at the minimum writes the 0, because an absent key would read as 99 here.
    EXPECT_EQ(Disk().GetInt("brainForce", 99), 0);
    Buy("Level");
    EXPECT_EQ(Disk().GetInt("level"), 1);
    EXPECT_EQ(h.LabelText("Level Detail"), "YOUR LEVEL: 1");
    EXPECT_EQ(h.LabelText("Brain Speed Detail"), "BRAIN SPEED: 31");
    // The minimum flag stays set until the shop is reopened.
    ASSERT_TRUE(h.Click("Brain Speed Button"));
    EXPECT_EQ(h.LabelText("Info Text"), "YOUR BRAIN SPEED IS AT ITS MINIMUM.");
    // Only the level was paid for, at 100; the press on the brain speed cost nothing.
    EXPECT_EQ(Disk().GetInt("coins"), 900);
}

// Each purchase lowers brainForce by 10, so 30 + 25 - 10 gives 45. The third can take only 5, from
// -20 to -25, where it cancels the level, yet it is charged in full.
TEST_F(UpgradeShop, BrainSpeedAtLevelTwentyFiveDownToItsMinimum) {
    h.store().SetInt("coins", 1000);
    h.store().SetInt("level", 25);
    Open("GameUpgradeShop");
    const struct {
        const char* shown;
        int stored;
    } steps[] = {{"BRAIN SPEED: 55", 99 /* nothing stored yet */}, {"BRAIN SPEED: 45", -10}, {"BRAIN SPEED: 35", -20}, {"BRAIN SPEED: MIN", -25}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        // The first row describes the shop as it opens, so nothing is bought before it.
        if (i > 0) Buy("Brain Speed");
        EXPECT_EQ(h.LabelText("Brain Speed Detail"), steps[i].shown);
        EXPECT_EQ(Disk().GetInt("brainForce", 99), steps[i].stored) << steps[i].shown;
    }
    EXPECT_EQ(Disk().GetInt("coins"), 1000 - 3 * shop_prices::kBrainSpeedStep);
}

// Adding 30 to the largest int has to stop at that int, and so does buying one more level there.
// The smallest int has room above it, so a purchase raises it by one to -2147483647.
TEST_F(UpgradeShop, StoredExtremesNeitherWrapNorCrash) {
    const struct {
        int level, brainForce;
        const char* speed;
        const char* levelAfterBuy;
    } cases[] = {
        {2147483647, 0, "BRAIN SPEED: 2147483647", "YOUR LEVEL: 2147483647"},
        {-2147483647 - 1, 0, "BRAIN SPEED: MIN", "YOUR LEVEL: -2147483647"},
        {0, -2147483647 - 1, "BRAIN SPEED: MIN", "YOUR LEVEL: 1"},
    };
    for (const auto& c : cases) {
        SceneHarness fresh;
        // Exactly the price of one level, so the purchase below goes through.
        fresh.store().SetInt("coins", 100);
        fresh.store().SetInt("level", c.level);
        fresh.store().SetInt("brainForce", c.brainForce);
        ASSERT_TRUE(fresh.Load("GameUpgradeShop"));
        fresh.Frames(2);
        EXPECT_EQ(fresh.LabelText("Brain Speed Detail"), c.speed) << c.level;
        ASSERT_TRUE(fresh.Click("Level Button"));
        EXPECT_EQ(fresh.LabelText("Level Detail"), c.levelAfterBuy) << c.level;
    }
}

// Each purchase with an exact balance buys and leaves 0; one coin short shows
// the not-enough-coins screen and changes nothing; at a limit the warning
// comes before the balance test.
TEST_F(UpgradeShop, ExactBalanceOneShortAndAtTheLimit) {
    const struct {
        const char* scene;
        const char* offer;
        int price;
        const char* key;  // the stored value a purchase changes
        // The brain speed reaches its limit through the level, since at level 0 there is nothing
        // left to take away. Null marks an offer without a limit.
        const char* limitKey;
        int limitValue;  // stored to put the offer at its limit (a float key takes it as seconds)
    } offers[] = {
        {"CannonUpgradeShop", "Shoot Speed", shop_prices::kShootSpeedStep, "shootForce", "shootForce", 1550},
        {"CannonUpgradeShop", "Load Time", shop_prices::kLoadTimeStep, "shootWaitTime", "shootWaitTime", 0},
        {"GameUpgradeShop", "Brain Speed", shop_prices::kBrainSpeedStep, "brainForce", "level", 0},
        {"GameUpgradeShop", "Level", shop_prices::kLevel, "level", nullptr, 0},
    };
    for (const auto& o : offers) {
        SCOPED_TRACE(o.offer);
        for (int shortBy : {0, 1}) {
            SceneHarness fresh;
            fresh.store().SetInt("coins", o.price - shortBy);
            // Level 10 leaves the brain speed room to fall; at level 0 it would be at its minimum
            // and the purchase would be turned down.
            fresh.store().SetInt("level", 10);
            ASSERT_TRUE(fresh.Load(o.scene));
            fresh.Frames(2);
            const std::string before = SettingsStore(fresh.dataDir()).GetString(o.key, "");
            // Read after the shop has opened, because opening may itself write a value. Only the
            // effect of the press is to be compared. The load time is a float and is compared as
            // one; the other keys hold whole numbers.
            const auto beforeValue = std::string(o.key) == "shootWaitTime" ? SettingsStore(fresh.dataDir()).GetFloat(o.key, 0) : 0.0f;
            // The default -999 stands for an absent key, so a purchase that writes the key for the
            // first time also counts as a change.
            const auto beforeInt = SettingsStore(fresh.dataDir()).GetInt(o.key, -999);
            ASSERT_TRUE(fresh.Click(std::string(o.offer) + " Button"));
            const SettingsStore disk(fresh.dataDir());
            EXPECT_EQ(disk.GetInt("coins"), shortBy ? o.price - 1 : 0) << shortBy;
            EXPECT_EQ(fresh.Showing("Not Enough Coins"), shortBy == 1);
            const bool changed = std::string(o.key) == "shootWaitTime" ? disk.GetFloat(o.key, 0) != beforeValue
                                                                       : disk.GetInt(o.key, -999) != beforeInt;
            EXPECT_EQ(changed, shortBy == 0) << shortBy << " " << before;
        }
        if (!o.limitKey) continue;
        // At the limit with no coins at all: the warning, not the not-enough-coins screen.
        SceneHarness limit;
        // The load time is stored as a float, so its limit of 0.2 is written here and the row's
        // limitValue is not used for it.
        if (std::string(o.limitKey) == "shootWaitTime")
            limit.store().SetFloat(o.limitKey, 0.2f);
        else
            limit.store().SetInt(o.limitKey, o.limitValue);
        ASSERT_TRUE(limit.Load(o.scene));
        limit.Frames(2);
        ASSERT_TRUE(limit.Click(std::string(o.offer) + " Button"));
        // With no coins stored, both reasons to refuse apply at once. The warning alone may show,
        // which proves that the limit is tested first.
        EXPECT_TRUE(limit.Showing("Info Screen"));
        EXPECT_FALSE(limit.Showing("Not Enough Coins"));
    }
}

}  // namespace
