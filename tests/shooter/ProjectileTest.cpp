// The bullet: its bounces, leaving the cannon's housing, crushing brains in
// either mode, the attack with its drain on the energy bar, speed-up zones,
// growth and colour changes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/Random.h"
#include "platform/Settings.h"
#include "ShooterFixture.h"

using namespace engine;
using namespace shooter_test;

namespace {

// Wires bullets to an energy meter and walls so that each test can follow one bullet through
// physics, presses and zones. A test first makes a bar, which also sets the mode, and then fires;
// Fire links bullet and bar to each other, so a press reaches the bullet fired last. SideWalls has
// to run before WallContacts, which reads the counters on both walls.
class Projectile : public ShooterTest {
protected:
    Meter MakeBar(float startValue, bool levelMode) {
        // The mode is set before the meter is built, so that its scripts already find it when they
        // wake.
        SetMode(levelMode);
        BuildScope scope(h.engine());
        return MakeMeter(canvas, 100, startValue);
    }
    // A bullet wired to the meter as the cannon wires it.
    ProjectileScript* Fire(const Meter& m, BulletSettings kind, Vector3 at, Vector2 velocity) {
        GameObject* go = Instantiate(BulletPrefab("Bullet", kind), at);
        auto* p = go->GetComponent<ProjectileScript>();
        p->cs = m.combo;
        m.bar->ps = p;
        go->GetComponent<Rigidbody2D>()->SetVelocity(velocity);
        return p;
    }
    static Vector2 Velocity(const ProjectileScript* p) { return p->GetComponent<Rigidbody2D>()->velocity(); }
    static Color Colour(const ProjectileScript* p) { return p->GetComponent<SpriteRenderer>()->color; }
    int WallContacts() const { return left->GetComponent<ContactCounter>()->contacts + right->GetComponent<ContactCounter>()->contacts; }
    void SideWalls() {
        left = Wall("Left Wall", {-1.5f, 0, 0}, {0.5f, 10});
        right = Wall("Right Wall", {1.5f, 0, 0}, {0.5f, 10});
    }
    GameObject* left = nullptr;
    GameObject* right = nullptr;
};

// Velocities have been through physics steps and multiplications, so each component may be off by
// 0.001; the label tells which check of a sequence failed.
void ExpectVelocity(Vector2 v, Vector2 expected, const char* what) {
    EXPECT_NEAR(v.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(v.y, expected.y, 1e-3) << what;
}

TEST_F(Projectile, SurvivesItsBouncesAndGoesAtTheNextWallContact) {
    struct Case {
        int bounceTimes;
        bool endless;
        int destroyedAtContact;  // 0: still flying after 8 contacts
    };
    // A bullet with n bounces survives n wall contacts and goes at contact n + 1, so 3 gives 4 and
    // 0 gives 1.
    const Case cases[] = {{3, false, 4}, {1, false, 2}, {0, false, 1}, {2, true, 0}};
    SideWalls();
    Meter m = MakeBar(0, true);
    for (const Case& k : cases) {
        SCOPED_TRACE("bounceTimes " + std::to_string(k.bounceTimes) + (k.endless ? " endless" : ""));
        BulletSettings kind;
        kind.bounceTimes = k.bounceTimes;
        kind.endlessBounce = k.endless;
        // There is no housing to leave here, so the bullet has to be solid from the start or it
        // would pass through the walls.
        kind.trigger = false;
        ProjectileScript* p = Fire(m, kind, {0, 0, 0}, {10, 0});
        Ref<GameObject> bullet = p->gameObject();
        // The wall counters keep adding up over all the cases, so each case counts from its own
        // starting value.
        const int before = WallContacts();
        int destroyedAt = 0;
        // Stops at eight contacts, or after 600 frames if the bullet gets stuck. destroyedAt
        // remains 0 when the bullet is still there, which is what the endless row expects.
        for (int f = 0; f < 600 && WallContacts() - before < 8; ++f) {
            h.Frames(1);
            if (!bullet) {
                destroyedAt = WallContacts() - before;
                break;
            }
        }
        EXPECT_EQ(destroyedAt, k.destroyedAtContact);
        if (k.endless) {
            // Endless bullets count down as well, straight past zero: 2 - 8 = -6.
            EXPECT_EQ(bullet->GetComponent<ProjectileScript>()->bounceTimes, k.bounceTimes - 8) << "the count keeps falling";
            Destroy(bullet.get());
            h.Frames(1);
        }
    }
}

TEST_F(Projectile, LeavesTheCannonHousingAsATriggerThenBouncesOffWalls) {
    GameObject* housing = GameObject::Create("Cannon");
    housing->SetTag("wall");
    housing->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
    Wall("Ceiling", {0, 3, 0}, {6, 0.5f});
    Meter m = MakeBar(0, true);
    ProjectileScript* p = Fire(m, {}, {0, 0, 0}, {0, 5});
    auto* circle = p->GetComponent<CircleCollider2D>();
    // Three frames at speed 5 cover only 0.25 units, within the housing's radius of 0.5. After the
    // next 0.2 seconds it has gone about 1.25 units and is clear of it.
    h.Frames(3);
    EXPECT_TRUE(circle->isTrigger()) << "still inside the housing";
    h.Seconds(0.2f);
    EXPECT_FALSE(circle->isTrigger()) << "solid once it has left a wall area";
    EXPECT_EQ(p->bounceTimes, 3) << "passing out of the housing is no bounce";
    // With nothing in the way it would be at about 3.25 by now, so it must have met the ceiling at
    // 3.
    h.Seconds(0.4f);
    EXPECT_LT(Velocity(p).y, -4.9f) << "the ceiling reflects it";
    EXPECT_EQ(p->bounceTimes, 2);
}

// Only leaving something tagged as a wall makes the bullet solid. Here it leaves a slowdown area,
// so it reaches the ceiling still a trigger, passes through without using a bounce, and turns
// solid on the far side.
TEST_F(Projectile, LeavingAnAreaThatIsNoWallKeepsItATrigger) {
    Area("slowdown", {0, 0, 0}, {2, 1});
    Wall("Ceiling", {0, 3, 0}, {6, 0.5f});
    Meter m = MakeBar(0, true);
    ProjectileScript* p = Fire(m, {}, {0, 0, 0}, {0, 5});
    auto* circle = p->GetComponent<CircleCollider2D>();
    h.Seconds(0.3f);  // out of the area, below the ceiling
    EXPECT_TRUE(circle->isTrigger());
    h.Seconds(0.5f);  // through the ceiling it could not bounce off
    EXPECT_GT(p->transform()->position().y, 3.3f);
    EXPECT_GT(Velocity(p).y, 4.9f);
    EXPECT_EQ(p->bounceTimes, 3);
    EXPECT_FALSE(circle->isTrigger()) << "and solid once it has left that wall";
}

TEST_F(Projectile, InTheLevelModeEveryBrainTouchedIsCrushedAndScored) {
    for (bool grows : {false, true}) {
        SCOPED_TRACE(grows ? "growing bullet" : "plain bullet");
        // The score is static and the loop runs twice, so the second round has to start from zero
        // again.
        ScoreScript::score = 0;
        Meter m = MakeBar(0, true);
        BrainScript* a = Brain("Brain A", {0, 1, 0});
        BrainScript* b = Brain("Brain B", {0, 3, 0});
        BulletSettings kind;
        kind.changeSize = grows;
        ProjectileScript* p = Fire(m, kind, {0, 0, 0}, {0, 5});
        // At speed 5 the bullet is at about y = 2 after 0.4 seconds, past brain A at 1 and short
        // of brain B at 3. The second 0.4 takes it past B.
        h.Seconds(0.4f);
        EXPECT_TRUE(a->crushed()) << "no press needed";
        EXPECT_FALSE(b->crushed());
        EXPECT_EQ(ScoreScript::score, 1);
        EXPECT_FLOAT_EQ(m.slider->value(), 1) << "a single hit fills 1";
        EXPECT_FALSE(p->currentBrain) << "a crushed brain is done with";
        h.Seconds(0.4f);
        EXPECT_TRUE(b->crushed());
        EXPECT_EQ(ScoreScript::score, 2);
        // Growth happens once per crushed brain: 1.25 x 1.25 = 1.5625 after two.
        EXPECT_FLOAT_EQ(p->transform()->localScale().x, grows ? 1.5625f : 1);
        EXPECT_FALSE(p->attacking);
        Destroy(p->gameObject());
        Destroy(a->gameObject());
        Destroy(b->gameObject());
        h.Frames(1);
    }
}

TEST_F(Projectile, InTheDifficultyModeOnlyAnAttackCrushes) {
    Meter m = MakeBar(50, false);
    BrainScript* a = Brain("Brain A", {0, 1, 0});
    BrainScript* b = Brain("Brain B", {0, 2.2f, 0});
    ProjectileScript* p = Fire(m, {}, {0, 0, 0}, {0, 4});
    bool sawA = false;
    // Ends in the frame in which brain B becomes the current one, so the bullet can be stopped on
    // top of it. Sixty frames at speed 4 would cover four units, well beyond B at 2.2.
    for (int f = 0; f < 60 && p->currentBrain.get() != b->GetComponent<Collider2D>(); ++f) {
        h.Frames(1);
        sawA = sawA || p->currentBrain.get() == a->GetComponent<Collider2D>();
    }
    ASSERT_EQ(p->currentBrain.get(), b->GetComponent<Collider2D>()) << "it follows the last brain it entered";
    EXPECT_TRUE(sawA);
    EXPECT_FALSE(a->crushed()) << "flying through without a press crushes nothing";
    EXPECT_EQ(ScoreScript::score, 0);

    // Stopped so that B stays under the bullet through the next two frames; an uncrushed B then
    // proves that contact alone is not enough.
    p->GetComponent<Rigidbody2D>()->SetVelocity({0, 0});  // it stays over brain B
    h.Frames(2);
    ASSERT_FALSE(b->crushed());
    m.bar->OnPress();
    EXPECT_TRUE(b->crushed()) << "the press crushes the brain under the bullet at once";
    EXPECT_EQ(ScoreScript::score, 1);
    EXPECT_FLOAT_EQ(m.slider->value(), 80) << "a hit refills 30";
    EXPECT_FALSE(p->currentBrain);

    // Still in attack, the next brain it meets is crushed on contact.
    BrainScript* c = Brain("Brain C", {0, 3.4f, 0});
    // The bullet was standing still when the attack began, and doubling zero gives zero, so it
    // needs a new velocity to reach brain C.
    p->GetComponent<Rigidbody2D>()->SetVelocity({0, 4});
    h.Seconds(0.4f);
    EXPECT_TRUE(c->crushed());
    EXPECT_GT(ScoreScript::score, 1);
    m.bar->OnRelease();
    EXPECT_FALSE(p->attacking);
}

TEST_F(Projectile, APressWithoutEnergyOrWithoutABulletDoesNothing) {
    Meter m = MakeBar(0, false);
    BrainScript* brain = Brain("Brain", {0, 0, 0});
    BulletSettings kind;
    kind.colour = Color::green();
    // Fired on top of the brain, so there is something to crush and only the empty bar can be what
    // stops the press.
    ProjectileScript* p = Fire(m, kind, {0, 0, 0}, {0, 0.5f});
    h.Frames(2);
    ASSERT_TRUE(p->currentBrain);
    m.bar->OnPress();
    EXPECT_FALSE(p->attacking);
    EXPECT_FALSE(brain->crushed());
    EXPECT_EQ(Colour(p), Color::green());
    ExpectVelocity(Velocity(p), {0, 0.5f}, "no speed-up");
    EXPECT_FALSE(CollectorScript::gameOver);

    p->DestroyMe();
    h.Frames(1);
    // The bar is filled so that lack of energy cannot be the reason: only the missing bullet keeps
    // this press from draining it.
    m.slider->SetValue(100);
    m.bar->OnPress();  // the bar's bullet is gone
    m.bar->OnRelease();
    h.Frames(1);
    EXPECT_FALSE(CollectorScript::gameOver);
    EXPECT_FLOAT_EQ(m.slider->value(), 100) << "nothing drains";
}

TEST_F(Projectile, TheAttackDoublesTheSpeedAndTurnsRedUntilTheReleaseInTheDifficultyModeOnly) {
    for (bool levelMode : {false, true}) {
        SCOPED_TRACE(levelMode ? "level mode" : "difficulty mode");
        Meter m = MakeBar(50, levelMode);
        BulletSettings kind;
        kind.colour = Color::magenta();
        // A speed of 0.5 along a slant, so that the doubled velocity (0.6, 0.8) also shows that
        // the direction is kept.
        ProjectileScript* p = Fire(m, kind, {0, 0, 0}, {0.3f, 0.4f});
        h.Frames(1);
        m.bar->OnPress();
        EXPECT_TRUE(p->attacking);
        EXPECT_TRUE(m.combo->psIsAttacking);
        EXPECT_EQ(Colour(p), Color::red());
        ExpectVelocity(Velocity(p), {0.6f, 0.8f}, "twice as fast");
        // Without a guard in the press, this would double the speed again to (1.2, 1.6).
        m.bar->OnPress();
        ExpectVelocity(Velocity(p), {0.6f, 0.8f}, "a second press changes nothing");

        h.Frames(10);
        // Ten frames at 30 a second take 5 from the bar, leaving 45. In level mode the bar stays
        // at 50.
        EXPECT_NEAR(m.slider->value(), levelMode ? 50 : 50 - 10 * SceneHarness::kFrame * 30, 1e-3) << "only the energy drains";
        m.bar->OnRelease();
        if (levelMode) {
            EXPECT_TRUE(p->attacking) << "nothing releases a level-mode bullet";
            EXPECT_EQ(Colour(p), Color::red());
            ExpectVelocity(Velocity(p), {0.6f, 0.8f}, "still fast");
        } else {
            EXPECT_FALSE(p->attacking);
            EXPECT_FALSE(m.combo->psIsAttacking);
            EXPECT_EQ(Colour(p), Color::magenta());
            ExpectVelocity(Velocity(p), {0.3f, 0.4f}, "back to its speed");
        }
        Destroy(p->gameObject());
        h.Frames(1);
    }
}

TEST_F(Projectile, TheDrainFollowsTheStoredDifficulty) {
    struct Case {
        const char* mode;  // nullptr: never stored
        float perSecond;
    };
    // Only the exact text easy halves the drain; a different case, an empty text or no entry gives
    // 30. The absent case must come first, because later rows leave the key in the store.
    const Case cases[] = {{nullptr, 30}, {"hard", 30}, {"easy", 15}, {"Easy", 30}, {"", 30}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode ? k.mode : "<absent>");
        if (k.mode) PlayerPrefs::SetString("mode", k.mode);
        Meter m = MakeBar(100, false);
        ProjectileScript* p = Fire(m, {}, {0, 0, 0}, {0, 0});
        h.Frames(1);
        EXPECT_FLOAT_EQ(p->LoseEnergySpeed, k.perSecond);
        m.bar->OnPress();
        // Thirty frames are half a second, so the bar falls to 85 at the usual rate and to 92.5 on
        // easy.
        h.Frames(30);
        EXPECT_NEAR(m.slider->value(), 100 - k.perSecond * 30 * SceneHarness::kFrame, 1e-3);
        m.bar->OnRelease();
        h.Frames(5);
        EXPECT_NEAR(m.slider->value(), 100 - k.perSecond * 30 * SceneHarness::kFrame, 1e-3) << "no drain after the release";
        Destroy(p->gameObject());
        h.Frames(1);
    }
}

TEST_F(Projectile, DrainingTheLastEnergyEndsTheGameOnceAndLeavesTheAttackInThatFrame) {
    Meter m = MakeBar(10, false);
    ProjectileScript* p = Fire(m, {}, {0, 0, 0}, {0, 0.2f});
    h.Frames(1);
    m.bar->OnPress();
    int frames = 0;
    while (m.slider->value() > 0 && frames < 60) {
        // Checked in each frame before it runs: while energy remains, the attack must go on and
        // the game must not be over yet.
        ASSERT_TRUE(p->attacking);
        ASSERT_FALSE(CollectorScript::gameOver);
        h.Frames(1);
        ++frames;
    }
    // 10 / 30 is a third of a second, or 20 frames; one frame either way allows for rounding in
    // the repeated subtraction.
    EXPECT_NEAR(frames, 20, 1) << "10 energy at 30 a second";
    EXPECT_FALSE(p->attacking) << "left in the frame the energy ran out";
    ExpectVelocity(Velocity(p), {0, 0.2f}, "at its own speed again");
    EXPECT_TRUE(CollectorScript::gameOver);
    EXPECT_TRUE(m.saveScreen->activeSelf()) << "the boundary offers save-me";
    EXPECT_EQ(Cues("gameoverS"), 1);

    h.Frames(30);
    // The bar is empty, so this press must neither start an attack nor end the game a second time,
    // which the count of gameoverS cues would show.
    m.bar->OnPress();
    h.Frames(30);
    EXPECT_FALSE(p->attacking);
    EXPECT_EQ(Cues("gameoverS"), 1) << "the game ends once";
}

TEST_F(Projectile, ASpeedUpZoneSpeedsUpForOneAndAHalfSecondsAndASecondZoneMeanwhileIsIgnored) {
    Area("bspeedup", {0, 1, 0}, {2, 0.2f});
    Area("bspeedup", {0, 2.5f, 0}, {2, 0.2f});
    Meter m = MakeBar(0, true);
    ProjectileScript* p = Fire(m, {}, {0, 0, 0}, {0, 2});
    h.Seconds(0.5f);  // in the first zone at about 0.37 s
    EXPECT_TRUE(p->speedUp);
    ExpectVelocity(Velocity(p), {0, 3}, "one and a half times");
    EXPECT_EQ(Colour(p), Color::red());
    h.Seconds(0.7f);  // through the second zone at about 0.87 s
    ASSERT_GT(p->transform()->position().y, 2.7f);
    ExpectVelocity(Velocity(p), {0, 3}, "the second zone adds nothing");
    // If the second zone had restarted the time, the slow-down would come at about 2.37 seconds
    // and the bullet would still be fast at this check, at 2.0.
    h.Seconds(0.8f);  // the slow-down at about 1.87 s
    EXPECT_FALSE(p->speedUp);
    ExpectVelocity(Velocity(p), {0, 2}, "back to its speed");
    EXPECT_EQ(Colour(p), Color::white());
    // Long enough for a slow-down belonging to the second zone to show up; it would bring the
    // speed down from 2 to about 1.33.
    h.Seconds(2);
    ExpectVelocity(Velocity(p), {0, 2}, "and only one slow-down");
}

TEST_F(Projectile, ASpeedUpOverlappingAnAttackLeavesTheBulletRed) {
    struct Case {
        const char* what;
        std::vector<std::string> steps;
        Color end;
    };
    // Whichever effect starts second finds the bullet already red, and red is what is left once
    // both have ended. When they do not overlap, the bullet returns to magenta.
    const Case cases[] = {
        {"speed-up, press, slow-down, release", {"speedup", "press", "wait", "release"}, Color::red()},
        {"press, speed-up, release, slow-down", {"press", "speedup", "release", "wait"}, Color::red()},
        {"speed-up, slow-down, press, release", {"speedup", "wait", "press", "release"}, Color::magenta()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Meter m = MakeBar(100, false);
        BulletSettings kind;
        kind.colour = Color::magenta();
        ProjectileScript* p = Fire(m, kind, {0, 0, 0}, {0, 0.5f});
        h.Frames(1);
        for (const std::string& s : k.steps) {
            if (s == "speedup") p->SpeedUp();
            if (s == "press") m.bar->OnPress();
            if (s == "release") m.bar->OnRelease();
            // Just over the 1.5 seconds a speed-up lasts. An attack held all that time uses about
            // 48 of the 100 energy, so the bar does not run out and end it early.
            if (s == "wait") h.Seconds(1.6f);
        }
        EXPECT_EQ(Colour(p), k.end);
        EXPECT_FALSE(p->speedUp);
        EXPECT_FALSE(p->attacking);
        // The changes are factors, so the order does not matter: 0.5 x 1.5 x 2 = 1.5, and dividing
        // by the same two numbers in either order gives 0.5 again.
        ExpectVelocity(Velocity(p), {0, 0.5f}, "the speed changes cancel in pairs");
        Destroy(p->gameObject());
        h.Frames(1);
    }
}

TEST_F(Projectile, GrowsByItsFactorUntilItHasPassedFourTimesItsStartSize) {
    struct Case {
        float start;
        std::vector<float> sizes;
    };
    // The limit is tested before growing, so the last step goes past it. From 1, 3.81 is still
    // below 4 and grows to 4.77, where it stops; from 0.5 the limit is 2, and 1.91 grows to 2.38.
    const Case cases[] = {
        {1, {1.25f, 1.5625f, 1.953125f, 2.441406f, 3.051758f, 3.814697f, 4.768372f, 4.768372f, 4.768372f}},
        {0.5f, {0.625f, 0.78125f, 0.976563f, 1.220703f, 1.525879f, 1.907349f, 2.384186f, 2.384186f}},
    };
    Meter m = MakeBar(0, true);
    for (const Case& k : cases) {
        SCOPED_TRACE("start size " + std::to_string(k.start));
        ProjectileScript* p = Fire(m, {}, {0, 0, 0}, {0, 0});
        // The size is set before the bullet's first frame, so that the limit is measured from this
        // size and not from the template's.
        p->transform()->SetLocalScale({k.start, k.start, 1});
        h.Frames(1);
        for (size_t i = 0; i < k.sizes.size(); ++i) {
            p->IncreaseBulletSize();
            EXPECT_NEAR(p->transform()->localScale().x, k.sizes[i], 1e-4) << "growth " << i + 1;
            EXPECT_NEAR(p->transform()->localScale().y, k.sizes[i], 1e-4) << "growth " << i + 1;
        }
        Destroy(p->gameObject());
        h.Frames(1);
    }
}

TEST_F(Projectile, AtEachWallANormalBulletTakesANewColourAndAComboBulletKeepsItsOwn) {
    const Color palette[] = {Color::magenta(), Color::green(), Color::red(), Color::cyan()};
    SideWalls();
    Meter m = MakeBar(0, true);
    for (std::uint64_t seed : {1u, 7u, 42u}) {
        for (bool combo : {false, true}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + (combo ? " combo bullet" : " normal bullet"));
            Random::InitState(seed);
            BulletSettings kind;
            // Twelve contacts are more than a normal bullet survives, so the bounces have to be
            // endless.
            kind.endlessBounce = true;
            // Switched on for the combo bullet too, so that isComboProjectile alone accounts for
            // its constant colour.
            kind.changeColor = true;
            kind.trigger = false;
            kind.colour = Color::magenta();
            ProjectileScript* p = Fire(m, kind, {0, 0, 0}, {12, 0});
            p->isComboProjectile = combo;
            const int before = WallContacts();
            Color last = Colour(p);
            int changes = 0;
            for (int f = 0; f < 900 && WallContacts() - before < 12; ++f) {
                h.Frames(1);
                const Color now = Colour(p);
                // Colours are compared from frame to frame, so picking the current colour again
                // would go unnoticed and leave the count below 12. That is how the total also
                // proves that no wall repeats the colour.
                if (!(now == last)) {
                    ++changes;
                    EXPECT_TRUE(std::find(std::begin(palette), std::end(palette), now) != std::end(palette));
                }
                last = now;
            }
            ASSERT_EQ(WallContacts() - before, 12);
            EXPECT_EQ(changes, combo ? 0 : 12) << "a new colour at every wall, never the one it has";
            Destroy(p->gameObject());
            h.Frames(1);
        }
    }
}

}  // namespace
