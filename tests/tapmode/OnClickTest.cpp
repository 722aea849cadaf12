// Clickable falling objects: an ordinary one is crushed and gone a second
// later; a bomb flashes the screen red and loses the cannon game a second
// later through the collector; and the difficulty mode's decoy bomb.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Screen.h"
#include "platform/Settings.h"
#include "shooter/CollectorScript.h"
#include "shooter/LifeScript.h"
#include "shooter/ScoreScript.h"
#include "support/SceneHarness.h"
#include "tapmode/EnvironmentMode.h"
#include "tapmode/OnClickScript.h"

namespace {

using namespace engine;

GameObject* Clickable(bool bomb, Vector3 at) {
    GameObject* go = GameObject::Create(bomb ? "Bomb" : "Thing");
    go->transform()->SetPosition(at);
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = SpriteLibrary::Get("bomb");
    sr->sortingOrder = 4;
    // Without gravity the object stays where it was put, so a screen point worked out once still
    // fits a later tap.
    go->AddComponent<Rigidbody2D>()->SetGravityScale(0);
    auto* c = go->AddComponent<CircleCollider2D>();
    c->SetRadius(0.4f);
    c->SetIsTrigger(true);
    auto* click = go->AddComponent<OnClickScript>();
    click->isBomb = bomb;
    click->image = SpriteLibrary::Get("brainCrushed");
    click->meshR = sr;
    if (bomb) {
        GameObject* bang = GameObject::Create("Bang", go->transform());
        // Starts inactive so that a test can see the click switch it on.
        bang->SetActive(false);
        click->explosion = bang;
    }
    return go;
}

// Turns a world point into the fractions the harness takes. With the harness camera (half-height
// 5) on 1080x1920, the view is 5.625 by 10 units, so (1, 1) becomes about (0.678, 0.6).
Vector2 FractionOf(Vector3 world) {
    const Vector3 s = Camera::main()->WorldToScreenPoint(world);
    return {s.x / static_cast<float>(Screen::width()), s.y / static_cast<float>(Screen::height())};
}

TEST(OnClick, AnOrdinaryObjectIsCrushedOnceAndGoneASecondLater) {
    SceneHarness h;
    h.AddCameraAndCanvas();
    GameObject* thing = Clickable(false, {1, 1, 0});
    // The Ref turns false once the object is destroyed, while the raw pointer would dangle; after
    // the wait only the Ref may be asked.
    Ref<GameObject> ref = thing;
    h.Frames(1);
    const Vector2 f = FractionOf({1, 1, 0});
    h.Tap(f.x, f.y);
    EXPECT_EQ(thing->GetComponent<SpriteRenderer>()->sprite, SpriteLibrary::Get("brainCrushed"));
    // Collider and body go at the click although the object itself stays for a second, which is
    // why the second tap cannot hit it.
    EXPECT_EQ(thing->GetComponent<CircleCollider2D>(), nullptr);
    EXPECT_EQ(thing->GetComponent<Rigidbody2D>(), nullptr);
    EXPECT_EQ(InputSystem::SceneObjectAt(Camera::main()->WorldToScreenPoint({1, 1, 0})), nullptr);
    h.Tap(f.x, f.y);  // nothing there to press now
    // 54 frames here, after the two taps, put this check 57 frames (0.95 s) past the first press;
    // the 12 frames that follow reach 1.15 s, beyond the removal.
    h.Seconds(0.9f);
    EXPECT_TRUE(ref);
    h.Seconds(0.2f);
    EXPECT_FALSE(ref);
}

TEST(OnClick, ABombWithoutACollectorFlashesAndCrashesNothing) {
    SceneHarness h;
    h.AddCameraAndCanvas();
    // No channel of this colour matches pure red, so both the flash and the return to the old
    // colour can be seen.
    Camera::main()->backgroundColor = {0.2f, 0.1f, 0.3f, 1};
    Ref<GameObject> bomb = Clickable(true, {0, 0, 0});
    h.Frames(1);
    // The centre of the screen is the world origin here, where the bomb stands.
    h.Tap(0.5f, 0.5f);
    EXPECT_EQ(Camera::main()->backgroundColor.r, 1);
    EXPECT_EQ(Camera::main()->backgroundColor.g, 0);
    EXPECT_TRUE(bomb->transform()->Find("Bang")->gameObject()->activeSelf());
    EXPECT_FALSE(bomb->GetComponent<SpriteRenderer>()->enabled());
    h.Seconds(1.1f);
    EXPECT_FALSE(bomb);
    EXPECT_FLOAT_EQ(Camera::main()->backgroundColor.r, 0.2f);
    // The flag is static and outlives the harness, so it is cleared for the tests that follow.
    CollectorScript::gameOver = false;
}

// In the difficulty mode the field hands a press on the decoy to it: the
// screen flashes red, and a second later the game is lost with the save-me offer.
TEST(OnClick, TheDifficultyModesDecoyBombLosesTheGameThroughTheCollector) {
    SceneHarness h;
    h.store().SetString("tutorialTwo", "done");
    ASSERT_TRUE(h.Load("GameTwo"));
    h.Frames(2);
    ASSERT_NE(h.Find("Decoy Spawner"), nullptr);
    GameObject* bomb = nullptr;
    // Waits at most 2400 frames, 40 s of game time, for the decoy. The game-over check also runs
    // in the pass that finds it, so a loss in that same frame is answered before the press.
    for (int i = 0; i < 60 * 40 && !bomb; ++i) {
        h.Frames(1);
        bomb = GameObject::Find("Decoy Bomb(Clone)");
        if (!bomb) bomb = GameObject::Find("Decoy Bomb");
        if (CollectorScript::gameOver) {
            // Lost to the brains first: the decoy still comes after a save.
            CollectorScript::collectorReference->Continue();
        }
    }
    ASSERT_NE(bomb, nullptr);
    const Color before = Camera::main()->backgroundColor;
    const int score = ScoreScript::score;
    // Aims 0.02 units low because the press lands a frame later, when the falling bomb has moved
    // down a little.
    const Vector2 f = FractionOf(bomb->transform()->position() + Vector3{0, -0.02f, 0});
    h.Press(f.x, f.y);
    h.Frames(1);
    h.Release(f.x, f.y);
    h.Frames(1);
    EXPECT_EQ(Camera::main()->backgroundColor.r, 1);
    EXPECT_TRUE(CollectorScript::gameOver);
    // The loss is flagged at once but the offer is not up yet; it must appear within the 60 frames
    // that follow.
    EXPECT_FALSE(h.Showing("Save Me Screen"));
    h.Seconds(1);
    EXPECT_TRUE(h.Showing("Save Me Screen"));
    EXPECT_FLOAT_EQ(Camera::main()->backgroundColor.g, before.g);
    EXPECT_EQ(ScoreScript::score, score);  // it scores nothing
}

// `changed` says whether the mode should alter the look and `swap` which way: "hard" with swap
// shows the wall sprite and leaves the colour, without swap it keeps the sprite and tints. "HARD"
// expects no change, so the match is case-sensitive, and the empty mode stands for a key never
// stored.
TEST(EnvironmentModeTest, HardSwapsOrTintsAndAnythingElseLeavesTheLook) {
    const struct {
        const char* mode;
        bool swap;
        bool changed;
    } cases[] = {{"hard", true, true}, {"hard", false, true}, {"easy", true, false}, {"", false, false}, {"HARD", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.swap ? " swap" : " tint"));
        // A new harness for each case gives it an empty store, so a mode saved by one case cannot
        // reach the next.
        SceneHarness h;
        if (*c.mode) h.store().SetString("mode", c.mode);
        GameObject* go = GameObject::Create("Back");
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite = SpriteLibrary::Get("background");
        auto* env = go->AddComponent<EnvironmentMode>();
        env->background = c.swap;
        env->hardBackground = SpriteLibrary::Get("wall");
        env->hardColor = {1, 0.4f, 0.4f, 1};
        h.Frames(1);
        const bool swapped = sr->sprite == SpriteLibrary::Get("wall");
        // Green tells the tint: hardColor lowers it to 0.4 but leaves red at 1, where a change
        // would not show.
        const bool tinted = sr->color.g < 1;
        EXPECT_EQ(swapped, c.changed && c.swap);
        EXPECT_EQ(tinted, c.changed && !c.swap);
    }
}

// GameTwo with "easy" shows that the tint comes from the mode, and GameThree with "hard" that it
// also depends on the scene. The mode is stored before the load so that the scene starts with it.
TEST(EnvironmentModeTest, HardTintsTheDifficultyModesFieldAndNotTheLevelModes) {
    const struct {
        const char* scene;
        const char* mode;
        bool tinted;
    } cases[] = {{"GameTwo", "hard", true}, {"GameTwo", "easy", false}, {"TutorialTwo", "hard", true}, {"GameThree", "hard", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.mode);
        SceneHarness h;
        h.store().SetString("mode", c.mode);
        // A failed ASSERT leaves the whole test, so the remaining cases do not run.
        ASSERT_TRUE(h.Load(c.scene));
        h.Frames(1);
        GameObject* bg = h.Find("Background");
        ASSERT_NE(bg, nullptr);
        EXPECT_EQ(bg->GetComponent<SpriteRenderer>()->color.g < 1, c.tinted);
    }
}

}  // namespace
