// The coin wallet: every change re-reads the stored balance, stores the new
// one at once and shows it on the scene's coin label; and the
// not-enough-coins popup.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Settings.h"
#include "platform/UI.h"
#include "scenes/ShellParts.h"
#include "shell/staticSoundScript.h"
#include "shell/staticTapjoyAdsHelper.h"
#include "support/FakeAudio.h"
#include "support/SceneHarness.h"

using namespace engine;

namespace {

using test_audio::Cues;

class Wallet : public ::testing::Test {
protected:
    void SetUp() override {
        test_audio::FakeGameClips();
        Audio::SetOutput(nullptr);
        Instantiate(SoundObjectPrefab());
        canvas = h.AddCameraAndCanvas();
    }
    // A scene's coin label and the wallet with its popup screens, started.
    void MakeWallet(bool withCoinLabel = true) {
        {
            BuildScope scope(h.engine());
            if (withCoinLabel) scene::CoinDisplay(canvas, {0.8f, 0.95f});
            wallet = scene::WalletPopups(canvas);
        }
        h.Frames(1);
    }
    // What a restarted game would read.
    int OnDisk() const { return SettingsStore(h.dataDir()).GetInt("coins", -12345); }

    SceneHarness h;
    GameObject* canvas = nullptr;
    Ref<staticTapjoyAdsHelper> wallet;
};

TEST_F(Wallet, TheCoinLabelShowsTheStoredBalanceWhenItWakes) {
    h.store().SetInt("coins", 321);
    MakeWallet();
    EXPECT_EQ(h.LabelText("Coin Label"), "321");
    EXPECT_EQ(staticTapjoyAdsHelper::coins, 321);
}

TEST_F(Wallet, AChangeAddsToTheStoredBalanceStoresItAndShowsIt) {
    struct Case {
        const char* what;
        int stored;  // written straight into the store, as the bullet shop does
        int change;
        int expected;
    };
    const Case cases[] = {
        {"earned", 0, 25, 25},
        {"spent after a direct write", 500, -100, 400},
        {"spent to the last coin", 100, -100, 0},
        {"no change", 77, 0, 77},
        {"held at the top", INT_MAX, 10, INT_MAX},
        {"held at the top from near it", INT_MAX - 5, 10, INT_MAX},
        {"held at the bottom", INT_MIN + 5, -10, INT_MIN},
    };
    MakeWallet();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        h.store().SetInt("coins", k.stored);
        staticTapjoyAdsHelper::OnCoinsChanged(k.change);
        EXPECT_EQ(h.store().GetInt("coins", -12345), k.expected);
        EXPECT_EQ(OnDisk(), k.expected) << "stored at once";
        EXPECT_EQ(staticTapjoyAdsHelper::coins, k.expected);
        EXPECT_EQ(h.LabelText("Coin Label"), std::to_string(k.expected));
    }
}

TEST_F(Wallet, ChangesAddUpFromAnAbsentBalance) {
    MakeWallet();
    staticTapjoyAdsHelper::OnCoinsChanged(40);
    staticTapjoyAdsHelper::OnCoinsChanged(-15);
    staticTapjoyAdsHelper::OnCoinsChanged(0);
    EXPECT_EQ(OnDisk(), 25);
    EXPECT_EQ(h.LabelText("Coin Label"), "25");
}

TEST_F(Wallet, WithoutACoinLabelTheChangeIsStillStored) {
    MakeWallet(/*withCoinLabel=*/false);
    h.store().SetInt("coins", 10);
    staticTapjoyAdsHelper::OnCoinsChanged(5);
    EXPECT_EQ(OnDisk(), 15);

    // The label of a scene that has gone does not hold the wallet back either.
    Destroy(wallet->gameObject());
    h.Frames(1);
    MakeWallet();
    Destroy(h.Find("Coins"));
    h.Frames(1);
    staticTapjoyAdsHelper::OnCoinsChanged(5);
    staticTapjoyAdsHelper::UpdateCoinText();
    EXPECT_EQ(OnDisk(), 20);
}

TEST_F(Wallet, NotEnoughCoinsSoundsTheLoseLifeCueAndShowsItsScreenUntilHidden) {
    MakeWallet();
    GameObject* negs = wallet->notEnoughGemsScreen->gameObject();
    staticTapjoyAdsHelper::ShowNEGS();
    EXPECT_EQ(Cues("loselifeS"), 1);
    EXPECT_TRUE(negs->activeSelf());
    for (const char* other : {"Free Coins", "Error", "Earned", "Out Of Ads"})
        EXPECT_FALSE(h.Find(other)->activeSelf()) << other;
    h.Frames(1);

    const int clicks = Cues("clickS");
    wallet->HideScreen(wallet->notEnoughGemsScreen.get());
    EXPECT_EQ(Cues("clickS"), clicks + 1);
    EXPECT_FALSE(negs->activeSelf());
    wallet->HideScreen(nullptr);  // a button with no screen set only clicks
    EXPECT_EQ(Cues("clickS"), clicks + 2);
}

}  // namespace
