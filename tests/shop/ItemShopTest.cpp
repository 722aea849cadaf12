// The item shop: bullet looks bought and chosen (the bullet shop writes the
// balance itself), named items bought through the wallet and selected, the
// looks the cannon modes fire and the hat the menu's brain wears.
#include <gtest/gtest.h>

#include <string>

#include "assets/Assets.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/Settings.h"
#include "platform/UI.h"
#include "scenes/ShooterParts.h"
#include "shell/staticTapjoyAdsHelper.h"
#include "shop/BulletShop.h"
#include "shop/BuyMeScript.h"
#include "support/FakeAudio.h"
#include "support/SceneHarness.h"

using namespace engine;
using test_audio::Cues;

namespace {

// The colour expected of bullet 0. The cases expect it both when "used" holds 0 and when nothing
// is stored under that key.
constexpr Color kYellow{1, 0.9215686f, 0.0156863f, 1};

// The item shop opened on a store the case has filled.
struct Shop {
    // Cases with a table build a new Shop for each row, so coins, purchases and choices start
    // afresh. A row that expects bullet 0 in use relies on no earlier row's choice surviving.
    SceneHarness h;
    // The store has to be filled before this call. It may be called again on the same Shop: the
    // scene is then loaded anew over the same store, which is how the reopening case checks that a
    // choice lasts.
    void Open() {
        // A failing ASSERT leaves only this helper, not the case that called it. GoogleTest also
        // requires a function that uses ASSERT to return void.
        ASSERT_TRUE(h.Load("ItemShop"));
        h.Frames(2);
    }
    // Clicks the object of that name and runs one frame, so checks after a press see the screen as
    // it stands one frame later.
    void Press(const std::string& name) {
        ASSERT_TRUE(h.Click(name)) << name;
        h.Frames(1);
    }
    // What a restarted game would read.
    int OnDisk(const std::string& key) const { return SettingsStore(h.dataDir()).GetInt(key, -12345); }
    // A new store is opened over the data folder at each call, so only what has reached the disk
    // is seen. The default "<absent>" tells a key that was never written from one holding an empty
    // text, as -12345 does for numbers.
    std::string TextOnDisk(const std::string& key) const { return SettingsStore(h.dataDir()).GetString(key, "<absent>"); }
    // The item must exist in the open scene and carry an Image, since neither lookup is tested
    // before its result is used.
    Color CardColour(const std::string& item) const { return h.Find(item)->GetComponent<Image>()->color; }
    const BuyMeScript& Item(const std::string& item) const { return *h.Find(item)->GetComponent<BuyMeScript>(); }
    // The price tag of a named item is a child called "Price", so it has to be reached through its
    // item. The bullets' tags have names of their own, such as "Bullet 2 Price", and are looked up
    // directly.
    bool PriceShowing(const std::string& item) const { return h.Find(item)->transform()->Find("Price")->gameObject()->activeSelf(); }
};

class ItemShop : public ::testing::Test {
protected:
    // Runs once before the first case of the suite, not before each one.
    static void SetUpTestSuite() { GenerateAssets(); }
    // The cases need no sound output: they judge sounds by the counts that Cues returns.
    void SetUp() override { Audio::SetOutput(nullptr); }
};

// Each row stores a balance, opens a new shop and presses one bullet. The rows fix the prices:
// bullet 1 takes 100 from 100, bullet 3 takes 300 from 1000 and leaves 700, and bullet 2 at 200 is
// refused to a player with 199.
TEST_F(ItemShop, ABulletIsBoughtWithAnExactBalanceChosenOnceBoughtAndRefusedOneCoinShort) {
    struct Case {
        const char* what;
        int coins;
        int bought;  // a bullet bought before the shop opens, or -1
        int press;
        int coinsAfter;
        // Stays 0 for bullet 0 even after it is chosen, because the free bullet is not recorded as
        // bought.
        int boughtAfter;  // the stored flag of the pressed bullet
        int usedAfter;
        bool priceAfter;  // its price tag still shows
        bool refused;     // the not-enough-coins screen shows
        // A purchase sounds only the buy cue and a mere choice only the click cue. A refusal
        // sounds the lose cue twice and neither of the others.
        int buyCues, clickCues, loseCues;
    } cases[] = {
        {"the free bullet is chosen without charge", 50, -1, 0, 50, 0, 0, true, false, 0, 1, 0},
        {"an exact balance buys", 100, -1, 1, 0, 1, 1, false, false, 1, 0, 0},
        {"a larger one keeps the rest", 1000, -1, 3, 700, 1, 3, false, false, 1, 0, 0},
        {"one coin short", 199, -1, 2, 199, 0, 0, true, true, 0, 0, 2},
        {"a bought bullet is only chosen", 5, 2, 2, 5, 1, 2, false, false, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shop s;
        s.h.store().SetInt("coins", c.coins);
        // A bullet's bought flag is stored under its bare number, so bullet 2 is owned when the
        // key "2" holds 1.
        if (c.bought >= 0) s.h.store().SetInt(std::to_string(c.bought), 1);
        s.Open();
        EXPECT_TRUE(s.h.Showing("Bullet 0 Chosen")) << "a fresh store uses bullet 0";
        const std::string offer = "Bullet " + std::to_string(c.press);
        // The counts run on from row to row, so they are noted just before the press and only the
        // difference is checked.
        const int buys = Cues("buyS"), clicks = Cues("clickS"), loses = Cues("loselifeS");
        s.Press(offer);
        EXPECT_EQ(s.OnDisk("coins"), c.coinsAfter) << "on disk when the press returns";
        EXPECT_EQ(s.h.store().GetInt(std::to_string(c.press), 0), c.boughtAfter);
        // An absent "used" reads as 0 here, which is also the number of the free bullet. The
        // refused row therefore passes whether or not the shop has written the key.
        EXPECT_EQ(SettingsStore(s.h.dataDir()).GetInt("used", 0), c.usedAfter);
        EXPECT_EQ(s.h.Showing(offer + " Price"), c.priceAfter);
        EXPECT_EQ(s.h.Showing("Not Enough Coins"), c.refused);
        EXPECT_EQ(Cues("buyS") - buys, c.buyCues);
        EXPECT_EQ(Cues("clickS") - clicks, c.clickCues);
        EXPECT_EQ(Cues("loselifeS") - loses, c.loseCues) << "its own cue, and the screen's";
        // Looks at all four marks, so that a mark left behind on the previous bullet fails as well
        // as one missing from the new bullet.
        for (int n = 0; n < 4; ++n) {
            const std::string other = "Bullet " + std::to_string(n);
            EXPECT_EQ(s.h.Showing(other + " Chosen"), n == c.usedAfter) << other;
        }
        EXPECT_EQ(s.h.LabelText("Coin Label"), std::to_string(c.coinsAfter));
    }
}

// The 300 coins pay for bullet 1 at 100 and bullet 2 at 200. The third press then happens with a
// balance of 0, so it can succeed only if a bought bullet costs nothing.
TEST_F(ItemShop, ChoosingMovesTheMarkAndTheShopReopensWithIt) {
    Shop s;
    s.h.store().SetInt("coins", 300);
    s.Open();
    s.Press("Bullet 1");
    s.Press("Bullet 2");
    EXPECT_EQ(s.OnDisk("coins"), 0);
    s.Press("Bullet 1");  // bought: chosen again without charge
    EXPECT_EQ(s.OnDisk("coins"), 0);
    EXPECT_EQ(s.OnDisk("used"), 1);
    EXPECT_TRUE(s.h.Showing("Bullet 1 Chosen"));
    EXPECT_FALSE(s.h.Showing("Bullet 2 Chosen"));
    EXPECT_FALSE(s.h.Showing("Not Enough Coins"));

    // Loads the scene a second time over the same store, so the marks and tags now come from the
    // stored values and not from the presses.
    s.Open();
    EXPECT_TRUE(s.h.Showing("Bullet 1 Chosen"));
    EXPECT_FALSE(s.h.Showing("Bullet 0 Chosen"));
    EXPECT_FALSE(s.h.Showing("Bullet 1 Price"));
    EXPECT_FALSE(s.h.Showing("Bullet 2 Price"));
    EXPECT_TRUE(s.h.Showing("Bullet 3 Price"));
    EXPECT_TRUE(s.h.Showing("Bullet 0 Price")) << "the free bullet keeps its FREE tag";
}

TEST_F(ItemShop, ResetPurchasesForgetsEveryBulletAndTheChoiceWhenTheShopOpens) {
    Shop s;
    s.h.store().SetInt("coins", 40);
    for (const char* key : {"1", "2", "3"}) s.h.store().SetInt(key, 1);
    s.h.store().SetInt("used", 3);
    // Open is not used here because it would run the first frames before the flag below could be
    // set.
    ASSERT_TRUE(s.h.Load("ItemShop"));
    FindObjectOfType<BuyBulletScript>()->ResetPurchases = true;  // set on the shop before it first runs
    s.h.Frames(2);
    // An absent key would read as -12345, so a reset has to write a 0 for every bullet and not
    // merely remove the key. That includes the key "0", which this case never stored.
    for (const char* key : {"0", "1", "2", "3"}) EXPECT_EQ(s.OnDisk(key), 0) << key;
    EXPECT_EQ(s.OnDisk("used"), 0);
    EXPECT_EQ(s.OnDisk("coins"), 40) << "coins stay";
    EXPECT_TRUE(s.h.Showing("Bullet 0 Chosen"));
    EXPECT_FALSE(s.h.Showing("Bullet 3 Chosen"));
    EXPECT_TRUE(s.h.Showing("Bullet 3 Price"));
}

// The look a new object takes from "used": picture by number, colour for 0 to 2,
// its own colour from 3 on; a number without a picture keeps the picture too.
TEST_F(ItemShop, ABulletTakesTheChosenLookOnceAsItAppears) {
    // Differs from the three colours the looks give. Finding it afterwards shows that the colour
    // was left alone.
    const Color own{0.3f, 0.4f, 0.5f, 1};
    struct Case {
        int used;
        const char* picture;
        Color colour;
    } cases[] = {
        {0, "bullet", kYellow},
        {1, "bullet1", Color::green()},
        {2, "bullet2", Color::magenta()},
        {3, "bullet3", own},
        {4, "white", own},
        {-1, "white", own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.used);
        SceneHarness h;
        h.store().SetInt("used", c.used);
        GameObject* go = nullptr;
        SpriteRenderer* sr = nullptr;
        {
            BuildScope scope(h.engine());  // comes into existence once set up, as a scene's object does
            go = GameObject::Create("Shown Bullet");
            sr = go->AddComponent<SpriteRenderer>();
            // "white" is not among the four pictures listed below, so still finding it proves that
            // the number had no picture. That happens for 4, one past the end of the list, and for
            // -1.
            sr->sprite = SpriteLibrary::Get("white");
            sr->color = own;
            // The pictures are added after the component. The list still counts as complete,
            // because the look is applied only when the scope closes.
            auto* look = go->AddComponent<BulletChosement>();
            for (const char* n : {"bullet", "bullet1", "bullet2", "bullet3"}) look->allImages.push_back(SpriteLibrary::Get(n));
        }
        // Checked before any frame has run: the look must be in place as soon as the object
        // appears.
        EXPECT_EQ(sr->sprite->name, c.picture);
        EXPECT_EQ(sr->color, c.colour);
        h.Frames(1);
        EXPECT_EQ(go->GetComponent<BulletChosement>(), nullptr) << "removes itself";
    }
}

// The cannon modes' bullets, normal and combo, carry the look: a fresh
// store fires yellow; a later choice shows on the next bullet made.
TEST_F(ItemShop, TheCannonModesBulletTemplatesWearTheChosenLook) {
    // One harness serves all the rows, and each row overwrites the last one's "used". The row with
    // -1 stores nothing, so it has to stay first to meet a store without the key.
    SceneHarness h;
    struct Case {
        int used;
        const char* normal;
        const char* combo;
        Color colour;
    } cases[] = {
        {-1, "bullet", "bulletCombo", kYellow},
        {1, "bullet1", "bulletCombo1", Color::green()},
        {2, "bullet2", "bulletCombo2", Color::magenta()},
        {3, "bullet3", "bulletCombo3", Color::white()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.used);
        if (c.used >= 0) h.store().SetInt("used", c.used);
        for (bool combo : {false, true}) {
            // The template is asked for again at each turn, after "used" has changed, so a
            // template that kept the look of an earlier row would fail.
            GameObject* b = Instantiate(shooter_parts::BulletTemplate(combo), {0, 0, 0});
            const SpriteRenderer* sr = b->GetComponent<SpriteRenderer>();
            EXPECT_EQ(sr->sprite->name, combo ? c.combo : c.normal);
            EXPECT_EQ(sr->color, c.colour);
            Destroy(b);
        }
        h.Frames(1);
    }
}

TEST_F(ItemShop, ALevelModeShotIsTheChosenBullet) {
    SceneHarness h;
    // With the tutorial stored as completed, the first press on the field is already a shot.
    h.store().SetString("tutorialThree", "completed");
    h.store().SetInt("1", 1);
    h.store().SetInt("used", 1);
    ASSERT_TRUE(h.Load("GameThree"));
    h.Frames(2);
    h.Tap(0.5f, 0.6f);
    h.Frames(1);
    GameObject* bullet = h.Find("Bullet");
    ASSERT_NE(bullet, nullptr) << "a press on the field fires";
    EXPECT_EQ(bullet->GetComponent<SpriteRenderer>()->sprite->name, "bullet1");
    EXPECT_EQ(bullet->GetComponent<SpriteRenderer>()->color, Color::green());
}

// Named items keep their flags under their own names and the choice as a text under "selected".
// The rows fix the prices: FEZ costs 150, TIARA takes 400 from 1000 and leaves 600, and SOMBRERO
// at 300 is refused to a player with 299. Unlike a refused bullet, a refused item sounds one lose
// cue, not two.
TEST_F(ItemShop, ANamedItemIsBoughtThroughTheWalletWithAnExactBalanceAndRefusedOneCoinShort) {
    struct Case {
        const char* what;
        int coins;
        const char* owned;     // bought before, or empty
        const char* selected;  // stored before
        const char* press;
        int coinsAfter;
        bool bought;
        const char* selectedAfter;
        bool refused;
        int loseCues;
    } cases[] = {
        {"one coin short", 149, "", "", "Item FEZ", 149, false, "<absent>", true, 1},
        {"an exact balance buys and selects", 150, "", "", "Item FEZ", 0, true, "FEZ", false, 0},
        {"the dearest from more than enough", 1000, "", "", "Item TIARA", 600, true, "TIARA", false, 0},
        {"a bought item is selected without charge", 7, "BANDANA", "FEZ", "Item BANDANA", 7, true, "BANDANA", false, 0},
        {"short, while another is selected", 299, "", "FEZ", "Item SOMBRERO", 299, false, "FEZ", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shop s;
        s.h.store().SetInt("coins", c.coins);
        // An empty text in a row means that nothing is stored, not that an empty value is. That is
        // why the first row expects "<absent>" as the selection afterwards.
        if (*c.owned) s.h.store().SetInt(c.owned, 1);
        if (*c.selected) s.h.store().SetString("selected", c.selected);
        s.Open();
        // Dropping the five characters of "Item " leaves the key the item is stored under: "Item
        // FEZ" gives "FEZ".
        const std::string item = c.press, name = item.substr(5);
        const int clicks = Cues("clickS"), loses = Cues("loselifeS");
        s.Press(item);
        EXPECT_EQ(s.OnDisk("coins"), c.coinsAfter) << "on disk when the press returns";
        EXPECT_EQ(s.h.LabelText("Coin Label"), std::to_string(c.coinsAfter));
        EXPECT_EQ(staticTapjoyAdsHelper::coins, c.coinsAfter) << "through the wallet";
        // A refused item must leave no flag at all: a stored 0 would fail here, since an absent
        // key reads as -12345.
        EXPECT_EQ(s.OnDisk(name), c.bought ? 1 : -12345);
        EXPECT_EQ(s.TextOnDisk("selected"), c.selectedAfter);
        EXPECT_EQ(s.h.Showing("Not Enough Coins"), c.refused);
        EXPECT_EQ(s.PriceShowing(item), !c.bought);
        // One click cue is expected in every row, for a refusal as well as for a purchase or a
        // choice.
        EXPECT_EQ(Cues("clickS") - clicks, 1);
        EXPECT_EQ(Cues("loselifeS") - loses, c.loseCues);
        // Within a frame the selected item, and only it, wears its highlight.
        s.h.Frames(1);
        for (const char* other : {"Item FEZ", "Item BANDANA", "Item SOMBRERO", "Item TIARA"}) {
            // The expected highlight is taken from the selection on disk, so a refused press must
            // leave the highlight on the earlier item. With nothing selected, "<absent>" matches
            // no item and all four must show their normal colour.
            const bool selected = std::string(other).substr(5) == s.TextOnDisk("selected");
            EXPECT_EQ(s.CardColour(other), selected ? s.Item(other).selectedColor : s.Item(other).normalColor) << other;
        }
    }
}

// "CAPE" stands for a stored name that no hat carries: the brain then wears nothing, as it does
// with no selection.
TEST_F(ItemShop, TheMenuBrainWearsTheSelectedItemOnEveryVisit) {
    struct Case {
        const char* selected;
        const char* worn;  // or empty: none
    } cases[] = {
        {"", ""}, {"FEZ", "Worn FEZ"}, {"BANDANA", "Worn BANDANA"}, {"SOMBRERO", "Worn SOMBRERO"}, {"TIARA", "Worn TIARA"}, {"CAPE", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        SceneHarness h;
        if (*c.selected) h.store().SetString("selected", c.selected);
        // The second load uses the same harness, so the hat has to be put on again from the store
        // and not only on the first visit.
        for (int visit = 0; visit < 2; ++visit) {
            ASSERT_TRUE(h.Load("Menu"));
            h.Frames(2);
            for (const char* worn : {"Worn FEZ", "Worn BANDANA", "Worn SOMBRERO", "Worn TIARA"})
                EXPECT_EQ(h.Showing(worn), std::string(worn) == c.worn) << worn;
        }
    }
}

}  // namespace

namespace {

// A player's way: from the menu through the hub into the item shop, a
// bullet bought and chosen, a hat bought and selected, and back to the menu,
// where the brain wears it and the next game fires the bullet.
TEST_F(ItemShop, FromTheMenuABulletAndAHatBoughtAndShownAfterwards) {
    // The purse is traced through the whole way: 500 less 200 for bullet 2 leaves 300, SOMBRERO
    // takes that to 0, and TIARA at 400 is then refused without disturbing the selection.
    Shop s;
    SceneHarness& h = s.h;
    h.store().SetInt("coins", 500);
    h.store().SetString("tutorialThree", "completed");
    // Clicks a button, gives the change two frames and requires the named scene to be active. A
    // failure leaves only this lambda; the case itself goes on.
    auto go = [&](const std::string& button, const std::string& scene) {
        ASSERT_TRUE(h.Click(button)) << button;
        h.Frames(2);
        ASSERT_EQ(h.engine().activeScene(), scene) << "after " << button;
    };
    ASSERT_TRUE(h.Load("Menu"));
    h.Frames(2);
    go("Shop", "Shop");
    go("Item Shop", "ItemShop");
    EXPECT_EQ(h.LabelText("Coin Label"), "500");

    s.Press("Bullet 2");  // 200: bought and chosen
    s.Press("Bullet 0");  // back to the free one
    s.Press("Bullet 2");  // chosen again, free of charge
    EXPECT_EQ(s.OnDisk("coins"), 300);
    EXPECT_EQ(s.OnDisk("used"), 2);
    EXPECT_TRUE(h.Showing("Bullet 2 Chosen"));

    s.Press("Item SOMBRERO");  // 300: the last coins
    EXPECT_EQ(s.OnDisk("coins"), 0);
    EXPECT_EQ(h.LabelText("Coin Label"), "0");
    EXPECT_EQ(s.TextOnDisk("selected"), "SOMBRERO");
    s.Press("Item TIARA");  // none left
    EXPECT_TRUE(h.Showing("Not Enough Coins"));
    EXPECT_EQ(s.TextOnDisk("selected"), "SOMBRERO");
    // The refusal screen is closed first, so that the press on "Back" reaches its button.
    s.Press("Not Enough Coins OK");

    go("Back", "Shop");
    go("Back", "Menu");
    EXPECT_TRUE(h.Showing("Worn SOMBRERO"));
    EXPECT_FALSE(h.Showing("Worn TIARA"));

    // The look was chosen two scenes earlier, and the store is what carries it here into the
    // level.
    go("Level Mode", "GameThree");
    h.Tap(0.5f, 0.6f);
    h.Frames(1);
    GameObject* bullet = h.Find("Bullet");
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->GetComponent<SpriteRenderer>()->sprite->name, "bullet2");
    EXPECT_EQ(bullet->GetComponent<SpriteRenderer>()->color, Color::magenta());
}

TEST_F(ItemShop, TheBackKeyLeadsBackToTheHub) {
    Shop s;
    s.Open();
    // This is the back key, whereas the case above leaves by the "Back" button.
    s.h.Back();
    s.h.Frames(2);
    EXPECT_EQ(s.h.engine().activeScene(), "Shop");
}

}  // namespace
