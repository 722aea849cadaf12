// Every text of every scene fits its box in every language, measured with the
// game's real font, at a readable size; a message never runs under a button
// beside it, and texts side by side in view keep apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Config.h"
#include "platform/Engine.h"
#include "platform/Screen.h"
#include "platform/UI.h"
#include "platform/packages/LocalAds.h"
#include "platform/packages/LocalGameServices.h"
#include "platform/sdl/Frontend.h"
#include "services/GPGSIds.h"
#include "services/LeaderboardPanel.h"
#include "layout/TextFitting.h"
#include "shop/InfoScript.h"
#include "support/Rects.h"
#include "support/SceneHarness.h"

using namespace engine;

namespace {

// Two texts on one line (each one's middle within the other's height) need
// this much room between them, or they read as one.
constexpr float kTextGap = 12;
bool Crowded(const Rect& a, const Rect& b) {
    const auto within = [](float y, const Rect& r) { return y > r.y && y < r.y + r.height; };
    const bool oneLine = within(a.y + a.height / 2, b) && within(b.y + b.height / 2, a);
    return oneLine && a.x - kTextGap < b.x + b.width && b.x - kTextGap < a.x + a.width;
}

// The part of its box the text covers as drawn, by its alignment.
Rect Inked(const Text& t) {
    const Rect box = t.rectTransform()->rect();
    const Vector2 m = TextMeasure::Measure(t.text, t.drawnFontSize(), t.fontStyle, t.wrap ? box.width : 0);
    const int a = static_cast<int>(t.alignment);  // rows: upper, middle, lower; columns: left, centre, right
    const float across = (a % 3) / 2.0f, up = 1 - (a / 3) / 2.0f;
    return {box.x + (box.width - m.x) * across, box.y + (box.height - m.y) * up, m.x, m.y};
}

// The smallest text the game draws, in canvas units of its 1080 x 1920
// reference screen: 12 pixels on a 540 x 960 window.
constexpr int kMinFontSize = 24;

// A shop's descriptions are hidden labels that only hold a text for the info
// panel: each is checked in the panel's text box, where it shows.
std::vector<const Text*> Descriptions(SceneHarness& h) {
    std::vector<const Text*> out;
    for (auto& o : h.engine().objects())
        if (const auto* info = o->GetComponent<ShowInfoScreenScript>(); info && info->InfoText) out.push_back(info->InfoText.get());
    // So are the hidden holders of the warnings the panel shows (a limit reached).
    for (auto& o : h.engine().objects()) {
        const Text* t = o->GetComponent<Text>();
        if (t && !o->activeSelf() && o->name().size() > 6 && o->name().compare(o->name().size() - 6, 6, " Limit") == 0) out.push_back(t);
    }
    return out;
}

void CheckDescriptions(SceneHarness& h, const std::string& where) {
    Text* panel = h.Label("Info Text");
    for (const Text* d : Descriptions(h)) {
        ASSERT_NE(panel, nullptr) << where << ": a description without the info panel";
        SCOPED_TRACE(where + ": " + d->gameObject()->name() + " in the info panel \"" + d->text + "\"");
        panel->text = d->text;
        const Rect box = panel->rectTransform()->rect();
        const Rect ink = Inked(*panel);
        EXPECT_LE(ink.width, box.width + 0.5f);
        EXPECT_LE(ink.height, box.height + 0.5f);
        EXPECT_GE(panel->drawnFontSize(), kMinFontSize) << "too small to read";
    }
}

void CheckTexts(SceneHarness& h, const std::string& where) {
    std::vector<const Text*> inView;
    const std::vector<const Text*> descriptions = Descriptions(h);
    for (auto& o : h.engine().objects()) {
        const Text* t = o->GetComponent<Text>();
        if (!t || o->destroyed()) continue;
        if (std::find(descriptions.begin(), descriptions.end(), t) != descriptions.end()) continue;
        SCOPED_TRACE(where + ": " + o->name() + " \"" + t->text + "\"");
        const Rect box = t->rectTransform()->rect();
        const Rect ink = Inked(*t);
        EXPECT_LE(ink.width, box.width + 0.5f);
        EXPECT_LE(ink.height, box.height + 0.5f);
        EXPECT_GE(t->drawnFontSize(), kMinFontSize) << "too small to read";
        // A drop shadow sits under its text on purpose.
        if (o->activeInHierarchy() && o->name().find("Shadow") == std::string::npos) {
            for (const Text* other : inView) {
                // A screen over the scene has a canvas of its own.
                if (ui::CanvasOf(other->gameObject()) != ui::CanvasOf(o.get())) continue;
                EXPECT_FALSE(Crowded(ink, Inked(*other))) << "too close to " << other->gameObject()->name();
            }
            inView.push_back(t);
        }
        // The buttons on the same screen, other than the one it labels.
        Transform* parent = o->transform()->parent();
        if (!parent) continue;
        for (Transform* sibling : parent->children()) {
            const Button* b = sibling->gameObject()->GetComponent<Button>();
            if (!b || sibling == o->transform() || o->transform()->IsChildOf(sibling)) continue;
            EXPECT_FALSE(Overlap(ink, b->GetComponent<RectTransform>()->rect())) << "runs under " << sibling->gameObject()->name();
        }
    }
}

// Groups of captions that share one size fit as they will when their screen
// opens, and share it: a hidden popup's group has not run yet.
void FitGroups(SceneHarness& h, const std::string& where) {
    for (auto& o : h.engine().objects()) {
        for (const auto& c : o->components()) {
            auto* fit = dynamic_cast<SameBestFit*>(c.get());
            if (!fit) continue;
            fit->Fit();
            int size = -1;
            for (const auto& t : fit->linkedTexts) {
                if (!t) continue;
                if (size < 0) size = t->drawnFontSize();
                EXPECT_EQ(t->drawnFontSize(), size) << where << ": " << t->gameObject()->name() << " in the group of " << o->name();
            }
        }
    }
}

TEST(Layout, EveryTextFitsItsBoxAndStaysClearOfTheButtonsAndTextsBesideIt) {
    const struct {
        int w, h;
    } sizes[] = {{540, 960}, {1080, 1920}};
    for (const auto size : sizes)
    for (const char* language : {"english", "deutsch", "italiano"}) {
        for (const char* scene : {"Menu", "Game", "GameThree", "GameTwo", "TutorialTwo", "Shop", "CannonSkillsShop", "CannonUpgradeShop",
                                  "GameUpgradeShop", "ItemShop"}) {
            const std::string where = std::to_string(size.w) + "x" + std::to_string(size.h) + ", " + language + ", " + scene;
            SceneHarness h{1, size.w, size.h};
            ASSERT_TRUE(frontend::InitText()) << "the game's font is needed to measure its texts";
            ASSERT_TRUE(Config::Load(Config::DefaultFile()));  // the boards' house rivals
            h.store().SetString("language", language);
            ASSERT_TRUE(h.Load(scene));
            h.Frames(1);
            FitGroups(h, where);
            CheckTexts(h, where);
            CheckDescriptions(h, where);
            if (std::string(scene) == "GameThree") {
                // The level mode's tutorial writes its eight step texts into one box.
                for (int step = 1; step <= 8; ++step) {
                    ASSERT_TRUE(h.Click("Tutorial Next"));
                    CheckTexts(h, where + " tutorial step " + std::to_string(step));
                }
            }
            if (std::string(scene) == "Menu") {
                // The board and achievements screens the desktop build draws itself.
                auto& local = packages::LocalGameServices::Instance();
                local.Authenticate(nullptr);
                h.Frames(1);
                local.ShowLeaderboardUI(GPGSIds::leaderboard_easy.value());
                h.Frames(1);
                CheckTexts(h, where + " board");
                // The same board kept on the device while the server is away, with its mark.
                packages::BoardView offline = local.Board(GPGSIds::leaderboard_easy.value());
                offline.offline = true;
                LeaderboardPanel::ShowBoard(offline);
                h.Frames(1);
                CheckTexts(h, where + " offline board");
                // Its mark sits in the frame clear of every other text there.
                const Text* mark = h.Label("Leaderboard Offline");
                ASSERT_NE(mark, nullptr) << where;
                for (auto& o : h.engine().objects()) {
                    const Text* t = o->GetComponent<Text>();
                    if (!t || t == mark || o->destroyed() || !o->activeInHierarchy() || ui::CanvasOf(o.get()) != ui::CanvasOf(mark->gameObject())) continue;
                    EXPECT_FALSE(Overlap(Inked(*mark), Inked(*t))) << where << ": the offline mark is drawn over " << o->name();
                }
                local.ShowAchievementsUI();
                h.Frames(1);
                CheckTexts(h, where + " achievements");
            }
            frontend::ShutdownText();
        }
    }
}

// The house banner has its own strip under the game's screen in every
// window shape, and every control of every scene lies on the game's screen,
// so the banner covers none of them (nor any of a play field, drawn on that
// screen too).
TEST(Layout, TheBannerCoversNoControlOfAnyScene) {
    using frontend::PixelRect;
    const auto toRect = [](PixelRect r) { return Rect{static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), static_cast<float>(r.h)}; };
    // Play boxes as the window letterboxes them: tall, centred in a wide window, small.
    for (PixelRect box : {PixelRect{0, 0, 540, 960}, PixelRect{370, 0, 540, 960}, PixelRect{0, 20, 405, 720}, PixelRect{0, 0, 180, 320}}) {
        SCOPED_TRACE(std::to_string(box.w) + "x" + std::to_string(box.h) + " at " + std::to_string(box.x));
        const frontend::BannerSplit s = frontend::SplitForBanner(box, true);
        EXPECT_FALSE(Overlap(toRect(s.game), toRect(s.strip)));
        EXPECT_EQ(s.strip.w, box.w) << "the banner runs the box's full width";
        EXPECT_NEAR(s.strip.h, box.h * packages::LocalAds::kBannerShare, 1.0);
        EXPECT_EQ(s.strip.y + s.strip.h, box.y + box.h) << "the banner lies along the bottom";
        EXPECT_GE(s.game.x, box.x);
        EXPECT_LE(s.game.x + s.game.w, box.x + box.w);
        EXPECT_NEAR(static_cast<float>(s.game.w) / s.game.h, 9.0f / 16, 0.01f) << "the game keeps its shape";
        const frontend::BannerSplit none = frontend::SplitForBanner(box, false);
        EXPECT_EQ(none.game.h, box.h) << "without the banner its space goes back to the game";
        EXPECT_EQ(none.strip.h, 0);
    }
    for (const char* scene : {"Menu", "Game", "GameThree", "GameTwo", "TutorialTwo", "Shop", "CannonSkillsShop", "CannonUpgradeShop",
                              "GameUpgradeShop", "ItemShop"}) {
        SCOPED_TRACE(scene);
        SceneHarness h;
        ASSERT_TRUE(h.Load(scene));
        h.Frames(2);
        EXPECT_TRUE(packages::LocalAds::Instance().BannerInView());
        const Rect screen{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
        int controls = 0;
        for (auto& o : h.engine().objects()) {
            const Selectable* control = o->GetComponent<Selectable>();
            if (!control || o->destroyed() || !o->activeInHierarchy()) continue;
            const RectTransform* rt = o->GetComponent<RectTransform>();
            if (!rt) continue;
            const Rect r = rt->screenRect();
            ++controls;
            EXPECT_TRUE(r.x >= screen.x - 0.5f && r.y >= screen.y - 0.5f && r.x + r.width <= screen.width + 0.5f &&
                        r.y + r.height <= screen.height + 0.5f)
                << o->name() << " reaches off the game's screen, towards the banner: " << r.x << "," << r.y << " " << r.width << "x"
                << r.height;
        }
        EXPECT_GT(controls, 0);
    }
}

}  // namespace
