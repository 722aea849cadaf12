// The remove-adverts offer of the item shop: paid once, the banner and the
// interstitials go at once and for good, and its button with them.
#include <gtest/gtest.h>

#include "platform/packages/LocalAds.h"
#include "scenes/ShopPrices.h"
#include "platform/UI.h"
#include "services/AdsScript.h"
#include "shop/RemoveAds.h"
#include "support/SceneHarness.h"

using namespace engine;
using engine::packages::LocalAds;

namespace {

// The checks fall into two steps. The balance, the stored flag, the banner and the notice must be
// right as soon as the click returns; the offer itself has to be gone one frame later.
TEST(RemoveAds, BuyingTakesTheBannerAndTheInterstitialsAwayAtOnceAndTheButtonGoes) {
    SceneHarness h;
    h.store().SetInt("coins", shop_prices::kRemoveAds);  // exactly the price buys
    ASSERT_TRUE(h.Load("ItemShop"));
    h.Frames(2);
    // The banner must be seen first, or its absence after the purchase would prove nothing.
    ASSERT_TRUE(LocalAds::Instance().BannerInView());
    ASSERT_TRUE(h.Click("Remove Ads Button"));
    EXPECT_EQ(h.store().GetInt("coins", -1), 0);
    // A stored 0 means the adverts are off. The default of -1 makes sure that the key was really
    // written.
    EXPECT_EQ(h.store().GetInt("ads", -1), 0);
    EXPECT_EQ(h.LabelText("Coin Label"), "0");
    EXPECT_FALSE(LocalAds::Instance().BannerInView()) << "the banner stayed";
    EXPECT_FALSE(AdsScript::sUseInterstitialAds);
    EXPECT_TRUE(h.Showing("Ads Removed"));
    h.Frames(1);
    EXPECT_EQ(h.Find("Remove Ads"), nullptr);
    // Six more games: no load, no interstitial.
    const int loads = LocalAds::Instance().loadsStarted();
    // Loads begun before the purchase are allowed, so the counter is compared with its value just
    // before these games. The remainder passes 0, 1 and 2 to the call, twice each.
    for (int game = 0; game < 6; ++game) {
        AdsScript::EndOfLevel(game % 3);
        h.Frames(1);
    }
    EXPECT_EQ(LocalAds::Instance().loadsStarted(), loads);
    EXPECT_EQ(LocalAds::Instance().interstitialsShown(), 0);
    // Back in the shop later: no button.
    ASSERT_TRUE(h.Load("ItemShop"));
    h.Frames(2);
    EXPECT_EQ(h.Find("Remove Ads"), nullptr);
}

TEST(RemoveAds, ACoinShortOfThePriceShowsTheNotEnoughCoinsScreenAndKeepsTheAdverts) {
    SceneHarness h;
    h.store().SetInt("coins", shop_prices::kRemoveAds - 1);
    ASSERT_TRUE(h.Load("ItemShop"));
    h.Frames(2);
    ASSERT_TRUE(h.Click("Remove Ads Button"));
    EXPECT_TRUE(h.Showing("Not Enough Coins"));
    EXPECT_EQ(h.store().GetInt("coins", -1), shop_prices::kRemoveAds - 1);
    // The default of 1 lets an absent key count as adverts on; only a written 0 would show a sale.
    EXPECT_EQ(h.store().GetInt("ads", 1), 1);
    EXPECT_TRUE(LocalAds::Instance().BannerInView());
    EXPECT_TRUE(AdsScript::sUseInterstitialAds);
    h.Frames(1);
    EXPECT_TRUE(h.Showing("Remove Ads"));
}

// Uses no shop scene: a bare canvas with one button is enough, since the component does the work.
TEST(RemoveAds, ATestBuildsRevertedPurchaseTurnsAdvertsOnAgainAndKeepsTheButton) {
    SceneHarness h;
    h.store().SetInt("ads", 0);
    h.AddCameraAndCanvas();
    Button* b = h.AddButton("Remove Ads", {0.5f, 0.1f}, {600, 150});
    // Set before the first frame runs, so the component finds the flag when it starts. The stored
    // 0 then has to turn into 1.
    b->gameObject()->AddComponent<RemoveAds>()->revertPurchase = true;
    h.Frames(2);
    EXPECT_EQ(h.store().GetInt("ads", -1), 1);
    EXPECT_TRUE(h.Showing("Remove Ads"));
}

}  // namespace
