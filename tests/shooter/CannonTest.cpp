// The cannon's movers: the swings, the rail with its two buttons, the drag
// aim, the spinner and the look-at helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Render.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "shell/PauseButtonScript.h"
#include "shooter/BrainFixtures.h"
#include "shooter/CannonMoveScript.h"
#include "shooter/CannonTurn.h"
#include "shooter/LevelScript.h"
#include "shooter/RealTurnScript.h"
#include "shooter/TransformExtensions.h"
#include "shooter/TurnScript.h"
#include "support/SceneHarness.h"

using namespace engine;

namespace {

// An angle in [0, 360).
float Wrapped(float degrees) {
    // Checks the parts that turn or slide the cannon by running frames of a fixed length and
    // comparing angles, positions and progress with values worked out by hand. Swings go between
    // -60 and 60 degrees, so a progress of 0.5 means 0 degrees; the rail maps progress 0 to 1 onto
    // a line between two screen positions. The scripts read the pause flag, the level's turn speed
    // and the time scale from static state, so the Cannon fixture resets the pause flag and time
    // scale before each of its tests.
    float a = std::fmod(degrees, 360.0f);
    // The remainder keeps the sign of its input, so -90 stays -90 until a full turn makes it 270.
    if (a < 0) a += 360;
    // Rounding can turn a tiny negative angle into almost 360. Folding that onto 0 lets a plain
    // near-comparison with 0 succeed.
    if (a >= 360 - 1e-4f) a = 0;
    return a;
}

// Takes a direction of any length but not zero, and compares it with the up axis as a unit vector,
// so there is no jump between 0 and 360 degrees to care about.
void ExpectUp(const Transform* t, Vector2 dir) {
    const Vector3 up = t->up();
    const Vector2 d = dir.normalized();
    EXPECT_NEAR(up.x, d.x, 1e-5);
    EXPECT_NEAR(up.y, d.y, 1e-5);
}

class Cannon : public ::testing::Test {
protected:
    void SetUp() override {
        PauseButtonScript::pause = false;
        Time::timeScale = 1;
    }
    // The time scale is shared by the whole process; left at 0 or 0.5 it would slow down tests in
    // other fixtures.
    void TearDown() override { Time::timeScale = 1; }
    template <class T>
    T* Swing(float levelSpeed) {
        // Set before the component exists, because the scripts take their speed from the level
        // when they start.
        LevelScript::cannonTurnSpeed = levelSpeed;
        auto* s = GameObject::Create("Barrel")->AddComponent<T>();
        s->startRotation = {0, 0, -60};
        s->endRotation = {0, 0, 60};
        return s;
    }
    // The local z angle as stored, not wrapped: it can be negative and the checks below rely on
    // that.
    static float Angle(const Component* c) { return c->transform()->localEulerAngles().z; }
    SceneHarness h;
};

// ---- TurnScript ------------------------------------------------------------------

TEST_F(Cannon, TurnScriptSwingsOncePerOneOverSpeedRealSecondsWhateverTheTimeScale) {
    struct Row {
        float speed, timeScale;
        int framesPerSwing;  // at 60 frames a second
    };
    // Frames per swing are 60 / speed: 60 / 1.2 = 50 and 60 / 3 = 20. The last row halves the time
    // scale and still expects 50, since the swing runs on real time.
    const Row rows[] = {{1.2f, 1, 50}, {3.0f, 1, 20}, {1.2f, 0.5f, 50}};
    for (const Row& r : rows) {
        SCOPED_TRACE("speed " + std::to_string(r.speed) + ", time scale " + std::to_string(r.timeScale));
        Time::timeScale = r.timeScale;
        auto* turn = Swing<TurnScript>(r.speed);
        turn->SetEnabled(false);  // as on the cannon until the skill switches it on
        h.Frames(3);
        EXPECT_EQ(Angle(turn), 0) << "switched off, it leaves the rotation alone";
        turn->SetEnabled(true);
        int reachedEnd = -1, backAtStart = -1;
        // Gives up after three swings' worth of frames, so a script that never turns back fails
        // the checks below instead of looping for ever.
        for (int f = 1; f <= 3 * r.framesPerSwing && backAtStart < 0; ++f) {
            h.Frames(1);
            if (f == 1) {
                EXPECT_EQ(turn->speed, r.speed) << "taken from the level before the first frame";
            }
            if (f == r.framesPerSwing / 2) {
                // At half the frames the angle must be within one frame's turn of the middle,
                // which is 120 / 50 = 2.4 degrees in the first row.
                EXPECT_NEAR(Angle(turn), 0, 120.0f / r.framesPerSwing + 1e-3) << "halfway";
            }
            if (reachedEnd < 0 && Angle(turn) >= 60 - 1e-3f) reachedEnd = f;
            // Looks for the start only after the end has been seen; the swing begins near -60 and
            // would otherwise count as back at once.
            if (reachedEnd > 0 && Angle(turn) <= -60 + 1e-3f) backAtStart = f;
            EXPECT_GE(Angle(turn), -60 - 1e-3f);
            EXPECT_LE(Angle(turn), 60 + 1e-3f) << "an overshoot of progress never shows";
        }
        EXPECT_NEAR(reachedEnd, r.framesPerSwing, 1);
        EXPECT_NEAR(backAtStart, 2 * r.framesPerSwing, 2);
        turn->SetEnabled(false);
    }
}

TEST_F(Cannon, TurnScriptStandsStillWhilePausedAndGoesOnFromTheSameProgress) {
    auto* turn = Swing<TurnScript>(1.2f);
    h.Frames(10);
    const float progress = turn->progress;
    // Ten frames at speed 1.2 make 10 * 1.2 / 60 = 0.2.
    EXPECT_NEAR(progress, 0.2f, 1e-4);
    PauseButtonScript::pause = true;
    // An angle the swing would not produce at this progress, so any write during the pause would
    // show.
    turn->transform()->SetLocalEulerAngles({0, 0, 33});
    h.Frames(60);
    EXPECT_EQ(turn->progress, progress);
    EXPECT_EQ(Angle(turn), 33) << "nor is the rotation written";
    PauseButtonScript::pause = false;
    h.Frames(1);
    // One frame adds 1.2 / 60 = 0.02. The angle follows from progress alone, -60 + 120 * 0.22 =
    // -33.6, and forgets the 33 set by hand.
    EXPECT_NEAR(turn->progress, progress + 0.02f, 1e-5);
    EXPECT_NEAR(Angle(turn), -60 + 120 * (progress + 0.02f), 1e-3);
}

// ---- TurnScriptOld and OldTurnScript -------------------------------------------------

TEST_F(Cannon, TurnScriptOldGoesOnFromTheSameStopwatchTimeAfterAPause) {
    auto* turn = Swing<TurnScriptOld>(0.5f);
    // The first frame only starts the stopwatch, so 31 frames give 30 intervals: 0.5 s * speed 0.5
    // = 0.25.
    h.Frames(31);  // half a second on its stopwatch
    const float progress = turn->progress;
    EXPECT_NEAR(progress, 0.25f, 1e-3);
    PauseButtonScript::pause = true;
    // The script needs one frame to notice the pause and stop its stopwatch before the clock jumps
    // ahead.
    h.Frames(1);
    h.AdvanceRealTime(10);  // a long pause
    h.Frames(60);
    EXPECT_EQ(turn->progress, progress);
    PauseButtonScript::pause = false;
    h.Frames(1);
    EXPECT_GE(turn->progress, progress);
    // One frame is worth 0.5 / 60, about 0.008, so the limit allows for a frame or two but not for
    // the ten seconds.
    EXPECT_LT(turn->progress, progress + 0.02f) << "the pause is not counted";

    // Wall time drives it, not the game clock.
    const float before = turn->progress;
    Time::timeScale = 0;
    h.Frames(60);
    // Sixty frames are one real second, so progress grows by 0.5 although the game clock stands
    // still.
    EXPECT_NEAR(turn->progress - before, 0.5f, 0.01f);
}

// Counts frames out and back by watching the script's direction flag: "add" is true on the way out
// and false on the way back. The frame on which the flag flips belongs to the rise.
template <class T>
void MeasureSwing(SceneHarness& h, T* turn, int& riseFrames, int& fallFrames) {
    riseFrames = fallFrames = -1;
    int f = 0;
    // The limits, 600 frames here and 1200 in total below, keep a stuck script from hanging the
    // test; the counts then miss the expected values.
    while (turn->add && f < 600) {
        h.Frames(1);
        ++f;
        // The frame that reverses the swing is left out, so the range is checked only while the
        // script is still on its way out.
        if (turn->add) {
            EXPECT_GE(turn->transform()->localEulerAngles().z, -60 - 1e-3f);
            EXPECT_LE(turn->transform()->localEulerAngles().z, 60 + 1e-3f);
        }
    }
    riseFrames = f;
    while (!turn->add && f < 1200) {
        h.Frames(1);
        ++f;
    }
    fallFrames = f - riseFrames;
}

TEST_F(Cannon, OldTurnScriptComesBackMuchFasterThanItRises) {
    int rise = 0, fall = 0;
    MeasureSwing(h, Swing<TurnScriptOld>(1), rise, fall);
    // One second at 60 frames plus the frame that starts the stopwatch.
    EXPECT_NEAR(rise, 61, 2);
    EXPECT_NEAR(fall, 61, 2) << "TurnScriptOld: as slow back as out";
    MeasureSwing(h, Swing<OldTurnScript>(1), rise, fall);
    EXPECT_NEAR(rise, 61, 2);
    // 0.18 s is about 11 frames, and one more for the turn.
    EXPECT_NEAR(fall, 12, 2) << "OldTurnScript: back in about 0.18 s";
}

// ---- CannonMoveScript and MoveButtonScript ----------------------------------------------

class Rail : public ::testing::Test {
protected:
    void SetUp() override {
        h.AddCameraAndCanvas();  // 1080 x 1920: the screen is 5.625 x 10 world units
        GameObject* cannon = GameObject::Create("Cannon");
        cannon->AddComponent<SpriteRenderer>()->sprite = shooter_test::UnitSprite("cannon test");
        rail = cannon->AddComponent<CannonMoveScript>();
        rail->startPos0To1 = {0.2f, 0.1f};
        rail->endPos0To1 = {0.8f, 0.1f};
        rail->startAddMyWidthAmount = 0.5f;
        rail->startAddMyHeightAmount = 0.5f;
        rail->endAddMyWidthAmount = -0.5f;
        rail->endAddMyHeightAmount = 0.5f;
        up = Button("Up", {0.8f, 0.05f}, true);
        down = Button("Down", {0.2f, 0.05f}, false);
        // Runs after the rail's fields are filled in, so that the ends are worked out from these
        // values and not from the defaults.
        h.Frames(1);
    }
    MoveButtonScript* Button(const std::string& name, Vector2 at, bool isUp) {
        // Hangs under the canvas made by the setup, so the canvas has to exist before a button is
        // built. Its place is a fraction of the screen, the same numbers the tests press at.
        GameObject* go = GameObject::Create(name, h.Find("Canvas")->transform());
        go->AddComponent<RectTransform>()->Place(at, {200, 200});
        go->AddComponent<Image>();
        auto* b = go->AddComponent<MoveButtonScript>();
        b->IsMoveUpButton = isUp;
        b->cms = rail;
        return b;
    }
    Vector3 At() const { return rail->transform()->position(); }
    static constexpr float kStep = 1.0f / 60.0f;  // speed 1, one frame
    // Left screen edge, plus 0.2 of the 5.625 units of width, plus half the cannon's own width of
    // 1: x = -1.1875. Vertically it is -5 + 0.1 * 10 + 0.5 = -3.5. The other end mirrors x to
    // 1.1875.
    const Vector3 start{-2.8125f + 1.125f + 0.5f, -5 + 1 + 0.5f, 0};
    const Vector3 end{2.8125f - 1.125f - 0.5f, -5 + 1 + 0.5f, 0};
    SceneHarness h;
    CannonMoveScript* rail = nullptr;
    MoveButtonScript* up = nullptr;
    MoveButtonScript* down = nullptr;
};

TEST_F(Rail, EndsComeFromScreenFractionsAndTheCannonsOwnSize) {
    EXPECT_NEAR(rail->startPos.x, start.x, 1e-5);
    EXPECT_NEAR(rail->startPos.y, start.y, 1e-5);
    EXPECT_NEAR(rail->endPos.x, end.x, 1e-5);
    EXPECT_NEAR(rail->endPos.y, end.y, 1e-5);
    EXPECT_NEAR(At().x, start.x, 1e-5) << "progress 0: at the start";
}

TEST_F(Rail, HoldingAButtonSlidesTheCannonAndLettingGoStopsIt) {
    h.Press(0.8f, 0.05f);
    h.Frames(30);
    EXPECT_TRUE(rail->moveUp);
    // Thirty frames of 1/60 each reach the middle of the rail, which lies at x = 0 because the two
    // ends mirror each other.
    EXPECT_NEAR(rail->progress, 0.5f, 1e-4);
    EXPECT_NEAR(At().x, 0, 1e-3);
    h.Release(0.8f, 0.05f);
    h.Frames(10);
    EXPECT_FALSE(rail->moveUp);
    EXPECT_NEAR(rail->progress, 0.5f, 1e-4);

    h.Press(0.2f, 0.05f);
    h.Frames(15);
    EXPECT_TRUE(rail->moveDown);
    // Fifteen frames back from 0.5 leave 0.25.
    EXPECT_NEAR(rail->progress, 0.25f, 1e-4);
    // A hidden button gets no release, so it has to drop its own flag; otherwise the cannon would
    // slide on by itself.
    down->gameObject()->SetActive(false);  // hidden while held (a game over)
    EXPECT_FALSE(rail->moveDown);
}

TEST_F(Rail, BothButtonsHeldCancelAndTheEndsHold) {
    struct Row {
        float from;
        float after;  // where it settles
    };
    // Up is applied before down, and each is tested against its end first. From 0 the step up is
    // taken back at once. From 1 there is no step up, so down wins once and the pair then cancels
    // at one step below the end.
    const Row rows[] = {{0.5f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f - kStep}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.from);
        rail->progress = r.from;
        rail->moveUp = rail->moveDown = true;
        h.Frames(1);
        EXPECT_NEAR(rail->progress, r.after, 1e-5);
        h.Frames(30);
        EXPECT_NEAR(rail->progress, r.after, 1e-5);
    }
    rail->moveDown = false;
    h.Seconds(2);
    EXPECT_GE(rail->progress, 1);
    // The end is tested before the step is added, so progress may pass 1 by up to one step. The
    // position is held at the end all the same.
    EXPECT_LE(rail->progress, 1 + kStep + 1e-5);
    EXPECT_NEAR(At().x, end.x, 1e-5) << "the cannon stops at the rail's end";
    EXPECT_NEAR(At().y, end.y, 1e-5);
    rail->moveUp = false;
    rail->moveDown = true;
    h.Seconds(2);
    EXPECT_NEAR(At().x, start.x, 1e-5);
}

// ---- CannonTurn ------------------------------------------------------------------------

TEST_F(Cannon, DragAimTurnsTheCannonsUpAxisAtThePointer) {
    h.AddCameraAndCanvas();
    GameObject* barrel = GameObject::Create("Barrel");
    auto* aim = barrel->AddComponent<CannonTurn>();
    const Vector2 pointers[] = {{0.5f, 0.9f}, {0.9f, 0.2f}, {0.05f, 0.2f}, {0.68f, 0.02f}, {0.75f, 0.75f}};
    for (const Vector2 p : pointers) {
        SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
        // Put back for each pointer, so that the expected direction always starts from (1, -3).
        barrel->transform()->SetPosition({1, -3, 0});
        h.Press(p.x, p.y);
        // The frame lets the input system take in the new pointer position before the handlers
        // read it.
        h.Frames(1);
        aim->Press();
        aim->Drag();
        const Vector2 px = Input::mousePosition();
        EXPECT_EQ(aim->startX, px.x);
        const Vector3 target = Camera::main()->ScreenToWorldPoint({px.x, px.y, 0});
        // The direction is the pointer in world units minus the cannon at (1, -3), hence the -1
        // and the +3.
        ExpectUp(barrel->transform(), {target.x - 1, target.y + 3});
        h.Release(p.x, p.y);
        h.Frames(1);
    }
    // Exactly on the cannon: atan2(0, 0) is 0, so the cannon turns to -90.
    h.Press(0.3f, 0.6f);
    h.Frames(1);
    const Vector2 px = Input::mousePosition();
    barrel->transform()->SetPosition(Camera::main()->ScreenToWorldPoint({px.x, px.y, 0}));
    aim->Drag();
    EXPECT_NEAR(Wrapped(barrel->transform()->eulerAngles().z), 270, 1e-4);
}

// ---- RealTurnScript ----------------------------------------------------------------------

TEST_F(Cannon, RealTurnScriptSpinsClockwiseEachFrameEvenWhenPaused) {
    auto* spin = GameObject::Create("Spinner")->AddComponent<RealTurnScript>();
    spin->speed = 3;
    h.Frames(10);
    // Speed is in degrees per frame, not per second: ten frames at 3 give -30, and neither the
    // pause flag nor a stopped game clock changes that.
    EXPECT_NEAR(Angle(spin), -30, 1e-4);
    PauseButtonScript::pause = true;
    Time::timeScale = 0;
    h.Frames(10);
    EXPECT_NEAR(Angle(spin), -60, 1e-4);
}

// ---- TransformExtensions ---------------------------------------------------------------------

TEST_F(Cannon, LookAtPointsTheUpAxisAtTheTargetAndLookAwayFromAwayFromIt) {
    GameObject* mount = GameObject::Create("Mount");
    GameObject* turret = GameObject::Create("Turret");
    GameObject* targetParent = GameObject::Create("Target Parent");
    // Moved off the origin so that the target's local and world positions differ; reading the
    // local one would aim the turret wrongly.
    targetParent->transform()->SetPosition({5, 5, 0});
    GameObject* target = GameObject::Create("Target", targetParent->transform());
    struct Row {
        float mountAngle;  // the turret's parent turned
        Vector3 target;
    };
    const Row rows[] = {{0, {1, 4, 0}}, {0, {4, 1, 0}}, {0, {-2, -2, 0}}, {30, {1, 4, 0}}, {-100, {0.5f, 1, 0}}};
    for (const Row& r : rows) {
        SCOPED_TRACE("parent " + std::to_string(r.mountAngle) + ", target " + std::to_string(r.target.x) + ", " +
                     std::to_string(r.target.y));
        mount->transform()->SetEulerAngles({0, 0, r.mountAngle});
        // The parent is set before the position and rotation, which are then given in world terms,
        // so each row starts from the same pose under a turned mount or none.
        turret->transform()->SetParent(r.mountAngle != 0 ? mount->transform() : nullptr);
        turret->transform()->SetPosition({1, 1, 0});
        // The tilt around x and y is there to be removed: the result must be a turn around z
        // alone.
        turret->transform()->SetEulerAngles({10, 20, 45});
        // From the turret at (1, 1); the first row gives (0, 3), straight up.
        const Vector2 toTarget{r.target.x - 1, r.target.y - 1};

        TransformExtensions::LookAt2D(turret->transform(), r.target);
        ExpectUp(turret->transform(), toTarget);
        EXPECT_NEAR(turret->transform()->eulerAngles().x, 0, 1e-5);
        EXPECT_NEAR(turret->transform()->eulerAngles().y, 0, 1e-5);
        TransformExtensions::LookAwayFrom2D(turret->transform(), r.target);
        ExpectUp(turret->transform(), -toTarget);

        // The same through another object: its world position counts.
        target->transform()->SetPosition(r.target);
        TransformExtensions::LookAt2D(turret->transform(), target->transform());
        ExpectUp(turret->transform(), toTarget);
        TransformExtensions::LookAwayFrom2D(turret->transform(), target->transform());
        ExpectUp(turret->transform(), -toTarget);
    }
}

TEST_F(Cannon, LookAtATargetStraightAboveLeavesTheObjectUnrotated) {
    GameObject* turret = GameObject::Create("Turret");
    turret->transform()->SetPosition({-1, 2, 0});
    // Any old angle will do; the result must replace it, not add to it.
    turret->transform()->SetEulerAngles({0, 0, 123});
    TransformExtensions::LookAt2D(turret->transform(), Vector3{-1, 7, 0});
    // The up axis already points at a target straight above when the angle is 0, so facing it
    // means no rotation and facing away means 180.
    EXPECT_NEAR(Wrapped(turret->transform()->eulerAngles().z), 0, 1e-4);
    TransformExtensions::LookAwayFrom2D(turret->transform(), Vector3{-1, 7, 0});
    EXPECT_NEAR(Wrapped(turret->transform()->eulerAngles().z), 180, 1e-4);
}

}  // namespace
