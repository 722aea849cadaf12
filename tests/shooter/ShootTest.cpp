// The cannon, its shoot control with the reload bar, and the plain control:
// which bullet a shot makes and how, which bullet it removes, the bought
// skills, and when the next shot may go.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/Settings.h"
#include "platform/Time.h"
#include "shell/PauseButtonScript.h"
#include "shooter/ShootButtonScript.h"
#include "shooter/ShootController.h"
#include "shooter/ShootScript.h"
#include "shooter/TurnScript.h"
#include "ShooterFixture.h"

using namespace engine;
using namespace shooter_test;

namespace {

// The members are Refs because the tests go on using a Cannon after its parts have been destroyed.
// A Ref to a destroyed object reads as false, so EXPECT_FALSE(c.go) can tell that the cannon has
// gone, where a raw pointer would dangle.
struct Cannon {
    Ref<GameObject> go;
    Ref<ShootScript> shoot;
    Ref<TurnScript> turn;
    Ref<GameObject> helpLine;
    Ref<GameObject> muzzle;
    Ref<GameObject> control;
    Ref<ShootButtonScript> button;
    Ref<Slider> reload;
};

// A cannon at (0, -3) turned by `angle` degrees, its muzzle 0.6 up the barrel,
// and a shoot control with a full reload bar.
Cannon MakeCannon(SceneHarness& h, GameObject* canvas, const Meter& m, BulletSettings normal = {}, BulletSettings combo = {},
                  float angle = 0, bool multipleShots = true) {
    Cannon c;
    BuildScope scope(h.engine());
    GameObject* go = GameObject::Create("Cannon");
    go->transform()->SetPosition({0, -3, 0});
    go->transform()->SetEulerAngles({0, 0, angle});
    auto* turn = go->AddComponent<TurnScript>();
    // Turning starts off, so finding it enabled after the first frame shows that the cannon itself
    // switched it on for the bought skill. The help line starts hidden for the same reason.
    turn->SetEnabled(false);
    GameObject* muzzle = GameObject::Create("Muzzle", go->transform());
    muzzle->transform()->SetLocalPosition({0, 0.6f, 0});
    GameObject* line = GameObject::Create("Help Line", go->transform());
    line->SetActive(false);
    // This overrides whatever radius the caller put in its combo settings. The parameter is a
    // copy, so the caller's own settings stay as they were.
    combo.radius = 0.3f;
    auto* shoot = go->AddComponent<ShootScript>();
    // The two templates carry different names, and the tests read the name of a fired bullet to
    // tell which template it came from.
    shoot->normalObject = BulletPrefab("Bullet", normal);
    shoot->biggerObject = BulletPrefab("Combo Bullet", combo);
    shoot->bulletPos = muzzle;
    shoot->HelpLine = line;
    shoot->cs = m.combo;
    shoot->cb = m.bar;
    shoot->multipleShots = multipleShots;

    Slider* reload = scene::Bar(canvas, "Shoot Control", {0.5f, 0.06f}, {300, 24}, 1, 1, Color::white());
    GameObject* control = reload->gameObject();
    auto* button = control->AddComponent<ShootButtonScript>();
    button->shootScript = shoot;
    button->slider = reload;
    // The link runs both ways: the control needs the cannon to fire it, and a single-shot cannon
    // needs its control so as to take it along when it goes.
    shoot->shootButton = control;

    c.go = go;
    c.shoot = shoot;
    c.turn = turn;
    c.helpLine = line;
    c.muzzle = muzzle;
    c.control = control;
    c.button = button;
    c.reload = reload;
    return c;
}

// The bullet the last shot made.
GameObject* Newest(const Cannon& c) { return c.shoot->ps ? c.shoot->ps->gameObject() : nullptr; }

class Shoot : public ShooterTest {
protected:
    // The tests treat 100 as a full bar, so startValue 0 gives an empty one.
    Meter MakeBar(float startValue) {
        BuildScope scope(h.engine());
        return MakeMeter(canvas, 100, startValue);
    }
    // One shot and the frame after it; the bullet it made.
    Ref<GameObject> ShotAndFrame(const Cannon& c) {
        c.shoot->Shoot();
        // Held as a Ref before the frame runs, so the caller can later ask whether another shot
        // removed this bullet. The frame that follows lets the removal of the previous bullet
        // finish; before it, that bullet could still read as alive.
        Ref<GameObject> bullet = Newest(c);
        h.Frames(1);
        return bullet;
    }
};

TEST_F(Shoot, EachNormalShotRemovesTheLastNormalBulletButNeverAFlyingComboBullet) {
    Meter m = MakeBar(0);
    Cannon c = MakeCannon(h, canvas, m);
    h.Frames(1);

    Ref<GameObject> first = ShotAndFrame(c);
    Ref<GameObject> second = ShotAndFrame(c);
    EXPECT_FALSE(first) << "the second shot removes the first bullet";
    ASSERT_TRUE(second);

    // Filling the empty bar by 100 arms it, so the next shot is a combo shot.
    m.bar->FillBar(100);
    Ref<GameObject> comboBullet = ShotAndFrame(c);
    EXPECT_FALSE(second) << "the combo shot still removes the normal bullet before it";
    ASSERT_TRUE(comboBullet);
    EXPECT_TRUE(comboBullet->GetComponent<ProjectileScript>()->isComboProjectile);

    // The third shot comes straight after the combo bullet, which it must leave flying. The fourth
    // then has a normal bullet before it again and removes that one.
    Ref<GameObject> third = ShotAndFrame(c);
    Ref<GameObject> fourth = ShotAndFrame(c);
    EXPECT_TRUE(comboBullet) << "normal shots never remove a flying combo bullet";
    EXPECT_FALSE(third);
    EXPECT_TRUE(fourth);
    EXPECT_EQ(m.bar->ps.get(), fourth->GetComponent<ProjectileScript>()) << "the bar follows the newest bullet";
    // The five are the first, second, combo, third and fourth shots.
    EXPECT_EQ(Cues("shootS"), 5) << "every shot sounds";

    // A bullet already gone (a wall used it up) is simply passed over.
    fourth->GetComponent<ProjectileScript>()->DestroyMe();
    // The bullet has to be really gone before the next shot, so that the cannon meets an empty
    // reference to its last bullet rather than a live one.
    h.Frames(1);
    c.shoot->Shoot();
    h.Frames(1);
    EXPECT_TRUE(Newest(c));
    EXPECT_TRUE(comboBullet);
}

TEST_F(Shoot, WhatAShotFiresDependsOnTheModeTheBarAndTheBouncySkill) {
    struct Case {
        const char* what;
        bool levelMode;
        bool barFull;
        bool bouncy;
        float comboMass;
        bool expectCombo;
        int expectBounces;  // from templates of 3
    };
    // The bouncy skill doubles the template's 3 bounces and a combo shot triples them, so both
    // together give 3 * 3 * 2 = 18. In difficulty mode a full bar makes no combo shot, so only the
    // skill counts there. Mass changes the speed checked further down, not the bounces.
    const Case cases[] = {
        {"level, bar empty", true, false, false, 1, false, 3},
        {"level, bar empty, bouncy", true, false, true, 1, false, 6},
        {"level, bar full", true, true, false, 1, true, 9},
        {"level, bar full, bouncy", true, true, true, 1, true, 18},
        {"level, bar full, heavy combo bullet", true, true, false, 2, true, 9},
        {"difficulty, bar full", false, true, false, 1, false, 3},
        {"difficulty, bar full, bouncy", false, true, true, 1, false, 6},
    };
    // A slanted barrel gives the velocity both an x and a y part, so a swapped axis or a wrong
    // sign would show; at 0 degrees x would be 0 either way.
    const float angle = 30;
    LevelScript::shootForce = 250;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SetMode(k.levelMode);
        // Written in every case, also when the skill is off, so that no case inherits the value of
        // the one before. It must be stored before the shot is made.
        PlayerPrefs::SetString("bouncyProjectile", k.bouncy ? "buyed" : "notBuyed");
        Meter m = MakeBar(k.barFull ? 100 : 0);
        BulletSettings combo;
        combo.mass = k.comboMass;
        Cannon c = MakeCannon(h, canvas, m, {}, combo, angle);
        // The colour is set before the bar is armed, so the check after the combo shot can tell
        // that the highlight gave way to this very colour.
        m.barImage->color = kBarColour;
        if (k.barFull) m.bar->FillBar(0);  // arms it where arming exists
        h.Frames(1);
        EXPECT_FLOAT_EQ(c.shoot->force, 250) << "the force comes from the level";

        c.shoot->Shoot();
        GameObject* b = Newest(c);
        ASSERT_TRUE(b);
        auto* p = b->GetComponent<ProjectileScript>();
        EXPECT_EQ(b->name(), k.expectCombo ? "Combo Bullet" : "Bullet");
        EXPECT_EQ(p->isComboProjectile, k.expectCombo);
        EXPECT_EQ(p->bounceTimes, k.expectBounces);
        EXPECT_EQ(p->cs.get(), m.combo.get()) << "every bullet reports to the combo meter";
        EXPECT_EQ(m.bar->ps.get(), p);
        // No frame has run since the shot, so the bullet still has to be exactly where it was
        // made.
        const Vector3 at = b->transform()->position();
        const Vector3 muzzleAt = c.muzzle->transform()->position();
        EXPECT_NEAR(at.x, muzzleAt.x, 1e-4);
        EXPECT_NEAR(at.y, muzzleAt.y, 1e-4);

        h.Frames(3);  // the push acts in the first physics step
        const float mass = k.expectCombo ? k.comboMass : 1;
        // A force acting for one physics step adds force * step / mass to the speed. A combo shot
        // pushes with twice the force, so the combo bullet of mass 2 ends up as fast as a normal
        // one: 500 / 2 = 250 / 1.
        const float speed = (k.expectCombo ? 2 * 250 : 250) * Time::fixedDeltaTime / mass;
        const Vector2 v = b->GetComponent<Rigidbody2D>()->velocity();
        const float rad = angle * Mathf::Deg2Rad;
        // Turning the up axis (0, 1) by 30 degrees counter-clockwise gives (-sin 30, cos 30),
        // about (-0.5, 0.87), hence the minus sign on x.
        EXPECT_NEAR(v.x, -std::sin(rad) * speed, 1e-3) << "along the muzzle's up axis";
        EXPECT_NEAR(v.y, std::cos(rad) * speed, 1e-3);

        if (k.expectCombo) {
            EXPECT_FLOAT_EQ(m.slider->value(), 0) << "the combo shot empties the bar";
            EXPECT_FALSE(m.bar->comboactive);
            EXPECT_FALSE(m.cannonEffect->activeSelf());
            EXPECT_EQ(m.barImage->color, kBarColour) << "the highlight goes";
        } else if (k.barFull) {
            EXPECT_FLOAT_EQ(m.slider->value(), 100) << "a normal shot leaves the bar alone";
        }
        EXPECT_FALSE(CollectorScript::gameOver);
        // Each case builds its cannon at the same spot in the same scene, so the old cannon,
        // control and bullet must go first. The frame afterwards completes their removal.
        Destroy(c.go.get());
        Destroy(c.control.get());
        Destroy(b);
        h.Frames(1);
    }
}

TEST_F(Shoot, BoughtSkillsChangeTheCannonWhenItStarts) {
    struct Case {
        const char* key;
        const char* value;  // nullptr: never stored
        bool turns, helpLine, bigShots;
    };
    // Only the exact text "buyed" switches a skill on; other capitals, an empty text and a missing
    // key all count as not bought. The missing-key case must come before any other case of its
    // key, because the end of each round stores "notBuyed".
    const Case cases[] = {
        {"turnCannon", nullptr, false, false, false},
        {"turnCannon", "buyed", true, false, false},
        {"turnCannon", "Buyed", false, false, false},
        {"helpLine", "buyed", false, true, false},
        {"helpLine", "notBuyed", false, false, false},
        {"biggerProjectile", "buyed", false, false, true},
        {"biggerProjectile", "", false, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.key) + "=" + (k.value ? k.value : "<absent>"));
        if (k.value) PlayerPrefs::SetString(k.key, k.value);
        Meter m = MakeBar(0);
        Cannon c = MakeCannon(h, canvas, m);
        // The cannon reads its skills when it starts, so the key has to be stored before this
        // frame.
        h.Frames(1);
        EXPECT_EQ(c.turn->enabled(), k.turns);
        EXPECT_EQ(c.helpLine->activeSelf(), k.helpLine);
        // With normalShot off, ordinary shots use the bigger template but keep the rules of a
        // normal bullet: no combo flag, no extra bounces, and removal by the next shot.
        EXPECT_EQ(c.shoot->normalShot, !k.bigShots);

        c.shoot->Shoot();
        Ref<GameObject> first = Newest(c);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->name(), k.bigShots ? "Combo Bullet" : "Bullet");
        EXPECT_FALSE(first->GetComponent<ProjectileScript>()->isComboProjectile) << "a big normal shot is still a normal bullet";
        EXPECT_EQ(first->GetComponent<ProjectileScript>()->bounceTimes, 3) << "and gets no combo bounces";
        h.Frames(1);
        Ref<GameObject> second = ShotAndFrame(c);
        EXPECT_FALSE(first) << "so the next shot removes it";
        Destroy(c.go.get());
        Destroy(c.control.get());
        if (second) Destroy(second.get());
        h.Frames(1);
        PlayerPrefs::SetString(k.key, "notBuyed");
    }
}

TEST_F(Shoot, ASingleShotCannonGoesWithItsControlAfterTheFirstShot) {
    Meter m = MakeBar(0);
    Cannon c = MakeCannon(h, canvas, m, {}, {}, 0, /*multipleShots=*/false);
    h.Frames(1);
    // Fired through the control rather than the cannon, so the shot removes the very control whose
    // press is still being handled.
    c.button->ButtonPressed();
    // The bullet is looked up through the cannon, so this must happen before the next frame, after
    // which the cannon no longer exists.
    Ref<GameObject> bullet = Newest(c);
    h.Frames(1);
    EXPECT_FALSE(c.go) << "the cannon is removed";
    EXPECT_FALSE(c.control) << "and so is its shoot control";
    EXPECT_TRUE(bullet) << "the bullet it fired flies on";
    EXPECT_EQ(Cues("shootS"), 1);
}

class ShootButton : public Shoot {
protected:
    // The base SetUp must run first, since MakeBar builds on the harness and canvas it prepares.
    void SetUp() override {
        Shoot::SetUp();
        meter = MakeBar(0);
    }
    Meter meter;
};

TEST_F(ShootButton, PressesGoThroughOnlyOnceTheBarHasRefilled) {
    for (float wait : {0.5f, 0.25f, 0.0f}) {
        SCOPED_TRACE("wait " + std::to_string(wait));
        // Set before the cannon is made, because the control takes over the wait when it starts.
        LevelScript::shootWaitTime = wait;
        Cannon c = MakeCannon(h, canvas, meter);
        h.Frames(1);
        EXPECT_FLOAT_EQ(c.button->shootWaitTime, wait);
        // Sound cues add up over the rounds of the loop, so each round counts from its own
        // starting number.
        const int before = Cues("shootS");

        c.button->ButtonPressed();
        EXPECT_EQ(Cues("shootS"), before + 1) << "ready at the start";
        EXPECT_FLOAT_EQ(c.reload->value(), 0);
        c.button->ButtonPressed();
        EXPECT_EQ(Cues("shootS"), before + 1) << "a press while reloading is ignored";

        int frames = 0;
        // The longest wait takes about 30 frames; the limit of 200 makes a bar that never fills
        // fail the test instead of hanging it.
        while (c.reload->value() < 1 && frames < 200) {
            h.Frames(1);
            ++frames;
            // The bar grows in a straight line: with a wait of 0.5 s, or 30 frames, it stands at
            // 0.5 after frame 15. A wait of 0 is handled apart to avoid dividing by zero, and the
            // bar is full after one frame.
            const double expected = wait > 0 ? std::min(1.0, frames * static_cast<double>(SceneHarness::kFrame) / wait) : 1.0;
            ASSERT_NEAR(c.reload->value(), expected, 1e-3) << "the bar shows the part of the wait gone by, frame " << frames;
            if (c.reload->value() < 1) {
                // Pressing on every frame also shows that an ignored press does not restart the
                // reload, as the bar would then fall behind the expected value.
                c.button->ButtonPressed();
                ASSERT_EQ(Cues("shootS"), before + 1) << "ignored while the bar fills";
            }
        }
        // The small amount taken off before rounding up keeps a quotient a hair above 30 from
        // becoming 31.
        const int expectedFrames = wait > 0 ? static_cast<int>(std::ceil(wait / SceneHarness::kFrame - 1e-3)) : 1;
        EXPECT_NEAR(frames, expectedFrames, 1) << "the bar fills over the wait";
        c.button->ButtonPressed();
        EXPECT_EQ(Cues("shootS"), before + 1) << "not yet on the frame the bar reaches 1";
        h.Frames(1);
        c.button->ButtonPressed();
        EXPECT_EQ(Cues("shootS"), before + 2) << "but on the frame after";
        Destroy(c.go.get());
        Destroy(c.control.get());
        h.Frames(1);
    }
}

TEST_F(ShootButton, APressAfterTheCannonIsGoneDoesNothing) {
    Cannon c = MakeCannon(h, canvas, meter);
    h.Frames(1);
    Destroy(c.go.get());
    h.Frames(1);
    // The control outlives the cannon here, so its press meets an empty reference. It must neither
    // fire nor start a reload, which is why shootTime is expected to stay true.
    c.button->ButtonPressed();
    h.Frames(1);
    EXPECT_EQ(Cues("shootS"), 0);
    EXPECT_TRUE(c.button->shootTime);
}

// A pause button of the scene, which freezes the time scale and raises the pause flag.
PauseButtonScript* Pauser() { return GameObject::Create("Pause Button")->AddComponent<PauseButtonScript>(); }

TEST_F(ShootButton, PausingDuringAReloadFreezesTheBar) {
    LevelScript::shootWaitTime = 0.5f;  // 30 frames
    Cannon c = MakeCannon(h, canvas, meter);
    PauseButtonScript* pause = Pauser();
    h.Frames(1);
    c.button->ButtonPressed();
    h.Frames(10);
    const float atPause = c.reload->value();
    EXPECT_NEAR(atPause, 10.0f / 30, 1e-3);
    pause->Pause();
    // Four times the whole reload, so a bar that ran on real time would be full by now.
    h.Frames(120);
    EXPECT_FLOAT_EQ(c.reload->value(), atPause) << "real time passes, the bar stands still";
    c.button->ButtonPressed();
    h.Frames(1);
    EXPECT_EQ(Cues("shootS"), 1);
    pause->Resume();
    h.Frames(10);
    // The stopwatch stops and goes on at frame boundaries: a frame either way.
    EXPECT_NEAR(c.reload->value(), 20.0f / 30, 1.5f / 30) << "the pause does not count";
    // With the 10 frames before the pause and the 10 after it this makes 31, one more than the
    // reload needs, which covers the frame that may be lost at the pause.
    h.Frames(11);
    EXPECT_FLOAT_EQ(c.reload->value(), 1);
}

TEST_F(ShootButton, APauseWhileReadyLeavesTheNextReloadFullLength) {
    LevelScript::shootWaitTime = 0.5f;
    Cannon c = MakeCannon(h, canvas, meter);
    PauseButtonScript* pause = Pauser();
    h.Frames(1);
    pause->Pause();
    h.Frames(60);
    pause->Resume();
    h.Frames(60);  // ready and waiting
    c.button->ButtonPressed();
    EXPECT_EQ(Cues("shootS"), 1);
    // Half of the 30-frame reload. The tolerance is far below one frame's share of 1/30, so any
    // paused time leaking into this reload would show.
    h.Frames(15);
    EXPECT_NEAR(c.reload->value(), 0.5f, 2e-3) << "the reload runs from the shot, as after no pause";
    h.Frames(15);
    EXPECT_FLOAT_EQ(c.reload->value(), 1);
}

TEST_F(Shoot, ThePlainControlFiresAtEveryPressAndCanFlashTheBackground) {
    Meter m = MakeBar(0);
    Cannon c = MakeCannon(h, canvas, m);
    // No cannon is assigned to this control, so it has to find the ShootScript on its own object
    // by itself.
    ShootController* plain = c.go->AddComponent<ShootController>();
    h.Frames(1);
    plain->Shoot();
    Ref<GameObject> first = Newest(c);
    // Fired in the same frame as the first shot, which a control with a reload would have ignored.
    plain->Shoot();
    h.Frames(1);
    EXPECT_EQ(Cues("shootS"), 2) << "no reload";
    EXPECT_FALSE(first);
    EXPECT_TRUE(Newest(c));

    Camera* cam = Camera::main();
    const Color normal = cam->backgroundColor;
    plain->ShootEffect(Color::green(), 0.5f);
    EXPECT_EQ(cam->backgroundColor, Color::green());
    // The two waits bracket the 0.5 s flash: at 0.45 s the colour must still be there, and at 0.55
    // s the background must be back to the one saved before.
    h.Seconds(0.45f);
    EXPECT_EQ(cam->backgroundColor, Color::green());
    h.Seconds(0.1f);
    EXPECT_EQ(cam->backgroundColor, normal);
}

}  // namespace
