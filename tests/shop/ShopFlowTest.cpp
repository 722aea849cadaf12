// The shop scenes as a player meets them: from the menu into every shop and
// back by button and back key, what every shop screen carries, and the
// developer settings that only the configuration file switches on.
#include <gtest/gtest.h>

#include <string>

#include "platform/Config.h"
#include "platform/Settings.h"
#include "platform/UI.h"
#include "shop/InfoScript.h"
#include "support/SceneHarness.h"

using namespace engine;

namespace {

constexpr const char* kShops[] = {"CannonSkillsShop", "CannonUpgradeShop", "GameUpgradeShop"};

// Presses a button, runs two frames and requires the named scene to be active. A failure ends only
// this helper, so the caller's next steps still run.
void Go(SceneHarness& h, const std::string& button, const std::string& scene) {
    ASSERT_TRUE(h.Click(button)) << button;
    h.Frames(2);
    ASSERT_EQ(h.engine().activeScene(), scene) << button;
}

TEST(ShopFlow, FromTheMenuIntoEveryShopAndBack) {
    const struct {
        const char* button;
        const char* scene;
    } shops[] = {{"Cannon Skills Shop", "CannonSkillsShop"}, {"Cannon Upgrade Shop", "CannonUpgradeShop"},
                 {"Game Upgrade Shop", "GameUpgradeShop"}};
    SceneHarness h;
    ASSERT_TRUE(h.Load("Menu"));
    h.Frames(2);
    Go(h, "Shop", "Shop");
    // Each shop is entered twice, because there are two ways out to test: the button and the back
    // key.
    for (const auto& s : shops) {
        SCOPED_TRACE(s.scene);
        Go(h, s.button, s.scene);
        Go(h, "Back", "Shop");
        Go(h, s.button, s.scene);
        h.Back();
        h.Frames(1);
        EXPECT_EQ(h.engine().activeScene(), "Shop");
    }
    // The hub is left in the same two ways, so it has to be entered again in between.
    Go(h, "Back", "Menu");
    Go(h, "Shop", "Shop");
    h.Back();
    h.Frames(1);
    EXPECT_EQ(h.engine().activeScene(), "Menu");
}

// The key is pressed twice. The first press may only close the popup, with the scene unchanged;
// the second, with nothing open any more, leaves for the hub.
TEST(ShopFlow, TheBackKeyClosesAnOpenPopupBeforeItLeavesTheShop) {
    SceneHarness h;
    ASSERT_TRUE(h.Load("CannonSkillsShop"));
    h.Frames(2);
    ASSERT_TRUE(h.Click("Turn Cannon Button"));  // no coins: the not-enough-coins popup
    h.Frames(1);
    ASSERT_TRUE(h.Showing("Not Enough Coins"));
    h.Back();
    h.Frames(1);
    EXPECT_FALSE(h.Showing("Not Enough Coins"));
    EXPECT_EQ(h.engine().activeScene(), "CannonSkillsShop");
    h.Back();
    h.Frames(2);
    EXPECT_EQ(h.engine().activeScene(), "Shop");
}

TEST(ShopFlow, TheEndScreensOfTheCannonModesLeadToTheShop) {
    for (const char* button : {"Win Shop", "Game Over Shop"}) {
        SceneHarness h;
        h.store().SetString("tutorialThree", "completed");
        ASSERT_TRUE(h.Load("GameThree"));
        h.Frames(2);
        GameObject* b = h.Find(button);
        ASSERT_NE(b, nullptr) << button;
        // The level has been neither won nor lost, so the button's handler is invoked directly and
        // not through a click on the screen.
        b->GetComponent<Button>()->onClick.Invoke();
        h.Frames(2);
        EXPECT_EQ(h.engine().activeScene(), "Shop") << button;
    }
}

TEST(ShopFlow, EveryShopCarriesTheFrame) {
    for (const char* scene : {"Shop", "CannonSkillsShop", "CannonUpgradeShop", "GameUpgradeShop"}) {
        SCOPED_TRACE(scene);
        SceneHarness h;
        h.store().SetInt("coins", 77);
        ASSERT_TRUE(h.Load(scene));
        h.Frames(2);
        EXPECT_EQ(h.LabelText("Coin Label"), "77");
        EXPECT_TRUE(h.Showing("Back"));
        // Find also returns hidden objects, so this pair of checks says that the panel exists in
        // the scene but starts closed.
        EXPECT_NE(h.Find("Info Screen"), nullptr);
        EXPECT_FALSE(h.Showing("Info Screen"));
        EXPECT_NE(h.Find("Not Enough Coins"), nullptr);
        int markers = 0;
        // Adds 1 for each object that carries the component. The total must be exactly 1, so both
        // a missing marker and a doubled one fail.
        for (auto& o : h.engine().objects()) markers += o->GetComponent<JustAtTheShop>() != nullptr;
        EXPECT_EQ(markers, 1);
    }
}

TEST(ShopFlow, APictureOpensTheInfoPanelWithItsDescription) {
    SceneHarness h;
    // The language is stored before the scene loads, so the description is expected in German.
    h.store().SetString("language", "deutsch");
    ASSERT_TRUE(h.Load("CannonSkillsShop"));
    h.Frames(2);
    ASSERT_TRUE(h.Click("Bomb Picture"));
    EXPECT_TRUE(h.Showing("Info Screen"));
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with these words.
    EXPECT_EQ(h.LabelText("Info Text").rfind("EINE BOMBE", 0), 0u) << h.LabelText("Info Text");
    ASSERT_TRUE(h.Click("Info Close"));
    EXPECT_FALSE(h.Showing("Info Screen"));
}

// The configuration is shared by the whole process, unlike the harness, which each case gets anew.
// It is cleared after every case so that a setting cannot reach the next one.
class DeveloperSettings : public ::testing::Test {
protected:
    void TearDown() override { Config::Clear(); }
    InputField* Field(const std::string& name) { return h.Find(name)->GetComponent<InputField>(); }
    // Follows a player's steps: the click has to give the field the focus, and ending the edit is
    // what hands the text over.
    void Enter(const std::string& field, const std::string& text) {
        ASSERT_TRUE(h.Click(field));
        InputField* f = Field(field);
        ASSERT_TRUE(f->isFocused());
        f->SetText(text);
        f->EndEdit();
    }
    SceneHarness h;
};

TEST_F(DeveloperSettings, OnlyTheConfigurationShowsThem) {
    for (const char* value : {"", "0", "yes", "1"}) {
        SceneHarness fresh;
        // Clearing first drops the previous value, so the empty entry tests a configuration
        // without the key. Of the other three, only the exact text "1" may show the panel.
        Config::Clear();
        if (*value) Config::Set("developer_settings", value);
        ASSERT_TRUE(fresh.Load("Shop"));
        fresh.Frames(2);
        EXPECT_EQ(fresh.Showing("Developer Settings"), std::string(value) == "1") << value;
    }
}

TEST_F(DeveloperSettings, TheShippedConfigurationKeepsThemOff) {
    // The file must load, or the next check would pass merely because nothing was set.
    ASSERT_TRUE(Config::Load(std::string(MM_SOURCE_DIR) + "/config/mindsmasher.conf"));
    EXPECT_NE(Config::Get("developer_settings"), "1");
}

TEST_F(DeveloperSettings, FieldsWriteWholeNumbersAndRefuseTheRest) {
    Config::Set("developer_settings", "1");
    h.store().SetInt("coins", 10);
    h.store().SetInt("level", 3);
    ASSERT_TRUE(h.Load("Shop"));
    h.Frames(2);
    const struct {
        const char* field;
        const char* key;
        const char* typed;
        int stored;  // what the key holds afterwards
        bool accepted;
    } cases[] = {
        {"Coin Input", "coins", "5000", 5000, true},
        {"Level Input", "level", "abc", 3, false},
        {"Level Input", "level", "2147483648", 3, false},
        {"Level Input", "level", "", 3, false},
        {"Level Input", "level", "12x", 3, false},
        {"Level Input", "level", " 12 ", 12, true},
        {"Coin Input", "coins", "-2147483648", -2147483647 - 1, true},
        {"Coin Input", "coins", "+7", 7, true},
    };
    // All rows work on one open shop, so each starts from what the last one stored. The level
    // stays at 3 through four refusals, one of them for 2147483648, which is one more than an int
    // can hold. Spaces around a number and a leading plus are accepted.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " \"" + c.typed + "\"");
        Enter(c.field, c.typed);
        EXPECT_EQ(SettingsStore(h.dataDir()).GetInt(c.key, -1), c.stored);
        const std::string said = h.LabelText("Developer Message");
        // Tested both ways: a refusal must show the message, and the next accepted number must
        // have removed it.
        EXPECT_EQ(said.find("NOT A WHOLE NUMBER") != std::string::npos, !c.accepted) << said;
    }
    // The wallet picks the written balance up at its next change.
    EXPECT_EQ(h.LabelText("Coin Label"), "10");
}

TEST_F(DeveloperSettings, ResetPutsTheGameValuesBack) {
    Config::Set("developer_settings", "1");
    h.store().SetInt("level", 40);
    h.store().SetInt("bombs", 9);
    h.store().SetInt("slowtimes", 9);
    ASSERT_TRUE(h.Load("Shop"));
    h.Frames(2);
    ASSERT_TRUE(h.Click("Developer Reset"));
    // Opened after the press, so it reads what the reset has put on disk. The level goes back to
    // 1, not to 0.
    const SettingsStore disk(h.dataDir());
    EXPECT_EQ(disk.GetInt("level"), 1);
    EXPECT_EQ(disk.GetInt("bombs"), 0);
    EXPECT_EQ(disk.GetInt("slowtimes"), 0);
}

}  // namespace
