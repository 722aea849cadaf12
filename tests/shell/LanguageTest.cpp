// The three languages: the device language on the first start, the language
// buttons switching a whole screen at once, and every placed text of every
// scene carrying its English, German and Italian versions.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Engine.h"
#include "platform/UI.h"
#include "shell/Translator.h"
#include "support/SceneHarness.h"

using namespace engine;

namespace {

Color ImageColour(SceneHarness& h, const std::string& name) { return h.Find(name)->GetComponent<Image>()->color; }
bool IsCyan(Color c) { return c.r == 0 && c.g == 1 && c.b == 1 && c.a == 1; }
bool IsWhite(Color c) { return c.r == 1 && c.g == 1 && c.b == 1 && c.a == 1; }

TEST(Language, TheFirstStartTakesTheDeviceLanguage) {
    // The first of LC_ALL, LC_MESSAGES and LANG that is set decides; `under`
    // is what the variables after it say.
    struct Case {
        const char* variable;
        const char* value;
        const char* under;
        const char* stored;
        const char* levelButton;
    } cases[] = {
        {"LC_ALL", "de_DE.UTF-8", "it_IT.UTF-8", "deutsch", "LEVEL-MODUS"},
        {"LC_MESSAGES", "it_IT.UTF-8", "de_DE.UTF-8", "italiano", "MODALITÀ LIVELLI"},
        {"LC_ALL", "", "it_IT.UTF-8", "italiano", "MODALITÀ LIVELLI"},  // set but empty counts as not set
        {"LANG", "fr_FR.UTF-8", "", "english", "LEVEL MODE"},
        {"LANG", "", "", "english", "LEVEL MODE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
        SceneHarness h;
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        unsetenv("LANG");
        bool after = false;
        for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            if (after && *c.under) setenv(v, c.under, 1);
            after = after || std::string(v) == c.variable;
        }
        setenv(c.variable, c.value, 1);
        ASSERT_TRUE(h.Load("Menu"));
        h.Frames(1);
        EXPECT_EQ(h.store().GetString("language"), c.stored);
        EXPECT_EQ(h.LabelText("Level Mode Label"), c.levelButton);
        const std::string chosen = std::string(c.stored) == "deutsch" ? "Deutsch" : std::string(c.stored) == "italiano" ? "Italiano" : "English";
        EXPECT_TRUE(IsCyan(ImageColour(h, chosen)));
    }
}

TEST(Language, ALaterStartKeepsTheChosenWord) {
    SceneHarness h;
    h.store().SetString("language", "italiano");
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    ASSERT_TRUE(h.Load("Menu"));
    h.Frames(1);
    EXPECT_EQ(h.store().GetString("language"), "italiano");
    EXPECT_EQ(h.LabelText("Tap Mode Label"), "MODALITÀ TAP");
}

TEST(Language, AButtonSwitchesEveryTextOfTheMenuAtOnce) {
    SceneHarness h;
    ASSERT_TRUE(h.Load("Menu"));
    h.Frames(1);
    ASSERT_TRUE(h.Click("Italiano"));
    EXPECT_EQ(h.store().GetString("language"), "italiano");
    // Shown texts, the sound switches built in code, and the hidden popups.
    EXPECT_EQ(h.LabelText("Level Mode Label"), "MODALITÀ LIVELLI");
    EXPECT_EQ(h.LabelText("Hard Label"), "DIFFICILE");
    EXPECT_EQ(h.LabelText("Music Switch Label"), "MUSICA: acceso");
    EXPECT_EQ(h.LabelText("Sfx Switch Label"), "SFX: acceso");
    EXPECT_EQ(h.LabelText("Not Enough Coins Title"), "MONETE INSUFFICIENTI");
    EXPECT_EQ(h.LabelText("Exit Title"), "VUOI USCIRE DAL GIOCO?");
    EXPECT_TRUE(IsCyan(ImageColour(h, "Italiano")));
    EXPECT_TRUE(IsWhite(ImageColour(h, "English")));

    // The switches keep their state through a relabelling.
    ASSERT_TRUE(h.Click("Music Switch"));
    ASSERT_TRUE(h.Click("Deutsch"));
    EXPECT_EQ(h.LabelText("Music Switch Label"), "MUSIK: AUS");
    EXPECT_EQ(h.LabelText("Level Mode Label"), "LEVEL-MODUS");
    EXPECT_TRUE(IsWhite(ImageColour(h, "Italiano")));

    // The chosen language again: still highlighted, nothing else changes.
    ASSERT_TRUE(h.Click("Deutsch"));
    EXPECT_TRUE(IsCyan(ImageColour(h, "Deutsch")));
    EXPECT_EQ(h.LabelText("Level Mode Label"), "LEVEL-MODUS");

    // The next scene reads the stored word when it is built.
    ASSERT_TRUE(h.Load("GameThree"));
    EXPECT_EQ(h.LabelText("Pause Title"), "PAUSE");
    EXPECT_EQ(h.LabelText("Give Up Label"), "AUFGEBEN");
}

TEST(Language, AMissingVersionFallsBackToEnglish) {
    SceneHarness h;
    GameObject* go = GameObject::Create("Label");
    auto* t = go->AddComponent<Text>();
    auto* tr = go->AddComponent<Translator>();
    tr->englishText = "PLAY";
    tr->germanText = "SPIELEN";
    struct Case {
        const char* language;
        const char* shown;
    } cases[] = {{"deutsch", "SPIELEN"}, {"italiano", "PLAY"}, {"english", "PLAY"}, {"klingon", "PLAY"}, {"", "PLAY"}};
    for (const Case& c : cases) {
        tr->SetLanguage(c.language);
        EXPECT_EQ(t->text, c.shown) << c.language;
    }
}

// Texts the code writes itself (numbers, the level label, the sound switches)
// are not placed texts; every other label with a letter in it must carry all three versions.
TEST(Language, EveryPlacedTextOfEverySceneHasThreeVersions) {
    for (const char* scene : {"Menu", "Game", "GameThree", "GameTwo", "TutorialTwo", "Shop", "CannonSkillsShop", "CannonUpgradeShop",
                              "GameUpgradeShop", "ItemShop"}) {
        SceneHarness h;
        h.store().SetString("language", "english");
        ASSERT_TRUE(h.Load(scene));
        int translated = 0;
        for (auto& o : h.engine().objects()) {
            const Text* t = o->GetComponent<Text>();
            if (!t || o->name() == "Music Switch Label" || o->name() == "Sfx Switch Label") continue;
            const auto* tr = o->GetComponent<Translator>();
            bool hasLetter = false;
            for (unsigned char ch : t->text) hasLetter = hasLetter || std::isalpha(ch) || ch >= 0x80;
            if (!hasLetter && !tr) continue;
            SCOPED_TRACE(std::string(scene) + ": " + o->name() + " \"" + t->text + "\"");
            ASSERT_NE(tr, nullptr);
            EXPECT_FALSE(tr->englishText.empty());
            EXPECT_FALSE(tr->germanText.empty());
            EXPECT_FALSE(tr->italianText.empty());
            ++translated;
        }
        EXPECT_GT(translated, 10) << scene;
    }
}

}  // namespace
