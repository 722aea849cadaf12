// Faults found by playing the cannon modes, pinned down through the scenes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "assets/Assets.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/UI.h"
#include "shooter/CollectorScript.h"
#include "shooter/ComboBar.h"
#include "shooter/LifeScript.h"
#include "shooter/ProjectileScript.h"
#include "shooter/ShootScript.h"
#include "support/Rects.h"
#include "support/SceneHarness.h"

using namespace engine;

namespace {

class ShooterReview : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GenerateAssets(); }
    void SetUp() override { Audio::SetOutput(nullptr); }

    // The difficulty mode with no brains coming, a full energy bar and one endless bullet fired.
    ProjectileScript* DifficultyModeWithABullet() {
        h.store().SetString("mode", "hard");
        EXPECT_TRUE(h.Load("GameTwo"));
        h.Frames(2);
        h.Find("Brain Spawner")->SetActive(false);
        for (GameObject* b : GameObject::FindGameObjectsWithTag("brain")) b->SetActive(false);
        EXPECT_TRUE(h.Click("Fire Button"));
        h.Frames(2);
        ProjectileScript* ps = FindObjectOfType<ShootScript>()->ps.get();
        if (ps) ps->endlessBounce = true;
        return ps;
    }

    SceneHarness h{5};
};

// The field is hidden while the save-me offer is up, so the finger that was
// holding it lets go where nothing hears it. The bullet must not stay in
// attack and drain the energy the player is about to pay to keep.
TEST_F(ShooterReview, AHoldCutShortByTheSaveMeOfferStopsTheAttack) {
    ProjectileScript* ps = DifficultyModeWithABullet();
    ASSERT_NE(ps, nullptr);
    h.Press(0.5f, 0.5f);
    h.Frames(3);
    ASSERT_TRUE(ps->attacking);

    auto* life = FindObjectOfType<LifeScript>();
    for (int i = 0; i < 3; ++i) life->LoseALife();
    ASSERT_TRUE(CollectorScript::gameOver);
    h.Frames(1);
    EXPECT_FALSE(ps->attacking) << "the hold ended with the field";
    auto* bar = FindObjectOfType<ComboBar>();
    const float energy = bar->value();
    h.Release(0.5f, 0.5f);
    h.Seconds(3);
    EXPECT_FLOAT_EQ(bar->value(), energy) << "nothing drains while the offer is up";

    h.store().SetInt("coins", 100);
    ASSERT_TRUE(h.Click("Save Me"));
    EXPECT_GT(bar->value(), 0) << "the energy kept through the offer is there to play with";
}

namespace {
bool Inside(const Rect& in, const Rect& out) {
    return in.x >= out.x && in.y >= out.y && in.x + in.width <= out.x + out.width && in.y + in.height <= out.y + out.height;
}
}  // namespace

// Every screen's buttons sit inside its panel and apart from each other, so
// each press lands on the button the player sees.
TEST_F(ShooterReview, ScreenButtonsStayInsideTheirPanelsAndApart) {
    for (const char* scene : {"GameThree", "GameTwo"}) {
        ASSERT_TRUE(h.Load(scene));
        h.Frames(1);
        for (const char* panel : {"Pause Panel", "Save Me Panel", "You Win Panel", "Game Over Panel", "Not Enough Coins Panel",
                                  "Free Coins Panel", "Earned Panel", "Out Of Ads Panel", "Error Panel"}) {
            SCOPED_TRACE(std::string(scene) + " / " + panel);
            GameObject* p = h.Find(panel);
            ASSERT_NE(p, nullptr);
            const Rect box = p->GetComponent<RectTransform>()->screenRect();
            std::vector<std::pair<std::string, Rect>> buttons;
            for (Transform* child : p->transform()->children())
                if (child->gameObject()->GetComponent<Button>())
                    buttons.emplace_back(child->gameObject()->name(), child->gameObject()->GetComponent<RectTransform>()->screenRect());
            ASSERT_FALSE(buttons.empty());
            for (size_t i = 0; i < buttons.size(); ++i) {
                EXPECT_TRUE(Inside(buttons[i].second, box)) << buttons[i].first << " reaches out of its panel";
                for (size_t j = i + 1; j < buttons.size(); ++j)
                    EXPECT_FALSE(Overlap(buttons[i].second, buttons[j].second)) << buttons[i].first << " overlaps " << buttons[j].first;
            }
        }
    }
}

}  // namespace
