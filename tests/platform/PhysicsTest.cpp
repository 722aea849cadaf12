// Bodies, pushes, colliders and their events over the physics engine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/Physics.h"
#include "platform/Time.h"
#include "support/SceneHarness.h"

using namespace engine;

namespace {

// Runs small scenes through the physics engine and checks what comes back out: contact callbacks,
// velocities, transforms, draw positions and point queries. The helpers below build tagged
// objects, and this component logs the contacts an object hears as text made from the other side's
// tag. A test builds its objects, lets time pass through the harness in frames or seconds (or
// steps the engine directly), then compares logs and positions. Frames last 1/60 s and physics
// steps 0.02 s, so the two do not line up, and several expectations rest on how many steps fit
// into the frames run.
class Events : public Component {
public:
    std::vector<std::string> seen;
    void OnTriggerEnter2D(Collider2D* other) override { seen.push_back("enter " + other->gameObject()->tag()); }
    void OnTriggerExit2D(Collider2D* other) override { seen.push_back("exit " + other->gameObject()->tag()); }
    void OnCollisionEnter2D(const Collision2D& c) override { seen.push_back("hit " + c.tag()); }
};

// The tag is set to the name because the logs identify the other side by tag. Gravity is off by
// default, so a velocity set by a test is the only motion and travel times can be worked out by
// hand.
GameObject* body(const char* name, Vector3 pos, float gravityScale = 0) {
    GameObject* go = GameObject::Create(name);
    go->SetTag(name);
    go->transform()->SetPosition(pos);
    go->AddComponent<Rigidbody2D>()->SetGravityScale(gravityScale);
    go->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
    go->AddComponent<Events>();
    return go;
}

// There is no Rigidbody2D here, so the collider is static. Its size comes from the object's scale:
// {4, 0.5f} at y = -1 covers y from -1.25 to -0.75.
GameObject* box(const char* name, Vector3 pos, Vector2 scale, bool trigger) {
    GameObject* go = GameObject::Create(name);
    go->SetTag(name);
    go->transform()->SetPosition(pos);
    go->transform()->SetLocalScale({scale.x, scale.y, 1});
    go->AddComponent<BoxCollider2D>()->SetIsTrigger(trigger);
    go->AddComponent<Events>();
    return go;
}

// Returns the live log, not a copy, so a later call sees what was added meanwhile. The object must
// carry an Events component and must not have been destroyed.
std::vector<std::string>& seen(GameObject* go) { return go->GetComponent<Events>()->seen; }

// Handlers declared by a base class, and by a class that keeps them private.
class InheritsEvents : public Events {};
// Private access does not stop delivery: C++ checks access on the static type, so a virtual call
// through the base reaches this override. The log pointer starts null and has to be set before the
// first contact.
class PrivateHandler : public Component {
public:
    std::vector<std::string>* log = nullptr;

private:
    void OnTriggerEnter2D(Collider2D*) override { log->push_back("private enter"); }
};
// Adds a listener of its own the first time it hears a contact.
class AddsAListener : public Component {
public:
    void OnTriggerEnter2D(Collider2D*) override {
        // Grows the object's component list from inside a callback, while the same enter is still
        // being handed out. The flag keeps later enters from adding more listeners.
        if (!added_) gameObject()->AddComponent<Events>();
        added_ = true;
    }

private:
    bool added_ = false;
};

// GoogleTest builds a new fixture for each test, so the harness is there before a test makes its
// first object and outlives the test body.
class Physics : public ::testing::Test {
protected:
    SceneHarness h;
};

TEST_F(Physics, ForcePushIsAppliedInTheNextStep) {
    GameObject* b = body("brain", {0, 0, 0});
    auto* rb = b->GetComponent<Rigidbody2D>();
    rb->SetMass(2);
    rb->AddForce({0, -150});
    EXPECT_EQ(rb->velocity(), (Vector2{0, 0})) << "nothing changes before the step";
    // Stepping the engine directly gives exactly one step: -150 x 0.02 / 2 = -1.5. A force kept
    // over into the second step would give -3 instead.
    h.engine().physics().Step();
    EXPECT_NEAR(rb->velocity().y, -150 * 0.02 / 2, 1e-4);  // dv = F x step / mass
    h.engine().physics().Step();
    EXPECT_NEAR(rb->velocity().y, -1.5, 1e-4) << "a push acts in one step only";
    // Impulse divides by the mass without the step length, 4 / 2 = 2, and is read back with no
    // step in between.
    rb->AddForce({4, 0}, ForceMode2D::Impulse);
    EXPECT_NEAR(rb->velocity().x, 2, 1e-4) << "an impulse acts at once";
}

TEST_F(Physics, FramesRunFixedStepsOfGameTime) {
    GameObject* b = body("brain", {0, 0, 0}, 1);
    h.Seconds(1);
    EXPECT_EQ(h.engine().physics().stepsTaken(), 50);
    EXPECT_LT(b->transform()->position().y, -4.0f) << "the transform follows the body";
    // Real frames go on, but no game time reaches the physics. The step count therefore stays at
    // 50, and the height can be compared exactly.
    Time::timeScale = 0;
    const float y = b->transform()->position().y;
    h.Seconds(1);
    EXPECT_EQ(b->transform()->position().y, y) << "a frozen game does not move";
    EXPECT_EQ(h.engine().physics().stepsTaken(), 50);
}

TEST_F(Physics, TriggerEnterAndLeaveReachBothSidesWithTheOtherTag) {
    GameObject* zone = box("slowdown", {0, -1, 0}, {4, 0.5f}, true);
    GameObject* b = body("brain", {0, 0, 0});
    b->GetComponent<Rigidbody2D>()->SetVelocity({0, -5});
    // The circle's lower edge starts at -0.25 and the zone's top is at -0.75, so at 5 units a
    // second they meet after 0.1 s. The circle is clear once its centre passes -1.5, at 0.3 s:
    // 0.15 s falls between enter and exit, and the further 0.5 s is well past both.
    h.Seconds(0.15f);
    EXPECT_THAT(seen(b), ::testing::ElementsAre("enter slowdown"));
    EXPECT_THAT(seen(zone), ::testing::ElementsAre("enter brain"));
    h.Seconds(0.5f);
    EXPECT_THAT(seen(b), ::testing::ElementsAre("enter slowdown", "exit slowdown"));
    EXPECT_THAT(seen(zone), ::testing::ElementsAre("enter brain", "exit brain"));
}

TEST_F(Physics, ContactsReachEveryComponentThatHandlesThemInOrderAlsoOnesAddedMeanwhile) {
    box("slowdown", {0, -1, 0}, {4, 0.5f}, true);
    GameObject* b = GameObject::Create("brain");
    b->AddComponent<Rigidbody2D>()->SetGravityScale(0);
    b->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
    auto* inherits = b->AddComponent<InheritsEvents>();
    auto* hidden = b->AddComponent<PrivateHandler>();
    // Both handlers write into one log, so its order shows the order in which the components were
    // called. PrivateHandler handles no exit, which is why only one exit follows.
    hidden->log = &inherits->seen;
    b->AddComponent<AddsAListener>();
    b->GetComponent<Rigidbody2D>()->SetVelocity({0, -5});
    h.Seconds(0.7f);
    EXPECT_THAT(inherits->seen, ::testing::ElementsAre("enter slowdown", "private enter", "exit slowdown"));
    // The lookup by base type finds the InheritsEvents component as well, so index 1 is the
    // listener added during the enter.
    const auto all = b->GetComponents<Events>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_THAT(all[1]->seen, ::testing::ElementsAre("enter slowdown", "exit slowdown"))
        << "added while the enter was delivered: it hears that enter too, as the next in line";
}

TEST_F(Physics, SwitchingAColliderOffEndsItsContactsAtOnce) {
    GameObject* zone = box("collector", {0, 0, 0}, {2, 2}, true);
    GameObject* b = body("brain", {0, 0, 0});
    h.Frames(3);
    ASSERT_THAT(seen(zone), ::testing::ElementsAre("enter brain"));
    // No frame runs between the switch and the check, so the exit must be delivered inside
    // SetEnabled itself, not by the next step.
    b->GetComponent<CircleCollider2D>()->SetEnabled(false);
    EXPECT_THAT(seen(zone), ::testing::ElementsAre("enter brain", "exit brain")) << "the exit comes with the switch";
    EXPECT_FALSE(b->GetComponent<CircleCollider2D>()->simulated());
    h.Frames(3);
    b->GetComponent<CircleCollider2D>()->SetEnabled(true);
    h.Frames(3);
    EXPECT_THAT(seen(zone), ::testing::ElementsAre("enter brain", "exit brain", "enter brain"));

    // The count is taken first because the brain's own log already holds entries from the earlier
    // contacts. Only a change after this point would show that the inactive side was told.
    const size_t heardByBrain = seen(b).size();
    b->SetActive(false);  // parking an object in a pool ends its contacts too
    EXPECT_EQ(seen(zone).back(), "exit brain");
    EXPECT_EQ(seen(b).size(), heardByBrain) << "the inactive side hears nothing";
    b->SetActive(true);
    h.Frames(3);
    EXPECT_EQ(seen(zone).back(), "enter brain");
    Destroy(b);
    // The frame lets the destruction take effect. From here only the zone's log may be read, since
    // the brain's went with it.
    h.Frames(1);
    EXPECT_EQ(seen(zone).back(), "exit brain");
}

TEST_F(Physics, TriggerSwitchedToSolidChangesTheEventKind) {
    GameObject* wall = box("wall", {1, 0, 0}, {0.5f, 4}, true);
    GameObject* b = body("projectile", {-1, 0, 0});
    b->GetComponent<Rigidbody2D>()->SetVelocity({8, 0});
    // The wall's near face is at 0.75, so the circle touches it when its centre is at 0.5, after
    // 1.5 / 8 = 0.19 s. At 0.25 s the centre is near 1, still inside, so no exit has been logged
    // yet.
    h.Seconds(0.25f);
    ASSERT_THAT(seen(b), ::testing::ElementsAre("enter wall"));
    b->transform()->SetPosition({-1, 0, 0});
    b->GetComponent<Rigidbody2D>()->SetVelocity({8, 0});
    // The body is put back outside the wall before it turns solid, so the second run is a clean
    // approach that ends in a hit. The exit from the trigger contact is expected at once, before
    // any step.
    wall->GetComponent<BoxCollider2D>()->SetIsTrigger(false);
    EXPECT_EQ(seen(b).back(), "exit wall");
    h.Seconds(0.25f);
    EXPECT_EQ(seen(b).back(), "hit wall");
}

TEST_F(Physics, SolidBounceReversesTheVelocityAndReportsBothSides) {
    GameObject* wall = box("wall", {2, 0, 0}, {0.5f, 6}, false);
    wall->GetComponent<BoxCollider2D>()->SetBounciness(1);
    GameObject* b = body("projectile", {0, 0, 0});
    auto* col = b->GetComponent<CircleCollider2D>();
    col->SetBounciness(1);
    col->SetFriction(0);
    auto* rb = b->GetComponent<Rigidbody2D>();
    rb->SetVelocity({6, 0});
    // Contact comes when the centre reaches 1.5, after 0.25 s. The remaining 0.35 s carries the
    // body back to about -0.6, far enough that only one hit can be logged.
    h.Seconds(0.6f);
    EXPECT_THAT(seen(b), ::testing::ElementsAre("hit wall"));
    EXPECT_THAT(seen(wall), ::testing::ElementsAre("hit projectile"));
    EXPECT_NEAR(rb->velocity().x, -6, 0.05) << "an elastic bounce keeps the speed";
    EXPECT_NEAR(rb->velocity().y, 0, 0.05);
}

TEST_F(Physics, CollisionReportsNormalTowardsTheReceiver) {
    box("wall", {2, 0, 0}, {0.5f, 6}, false);
    GameObject* b = body("projectile", {0, 0, 0});
    struct Normal : Component {
        Vector2 n;
        void OnCollisionEnter2D(const Collision2D& c) override { n = c.normal; }
    };
    auto* probe = b->AddComponent<Normal>();
    b->GetComponent<Rigidbody2D>()->SetVelocity({6, 0});
    h.Seconds(0.6f);
    // The wall is to the right of the projectile, so a normal pointing at the receiver has x = -1.
    EXPECT_NEAR(probe->n.x, -1, 1e-3);
}

TEST_F(Physics, ColliderSizeFollowsTheObjectScale) {
    GameObject* b = body("brain", {0, 0, 0});
    b->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    EXPECT_FALSE(b->GetComponent<Collider2D>()->OverlapPoint({0.4f, 0}));
    b->transform()->SetLocalScale({2, 1.5f, 1});  // radius follows the larger of x and y
    // Two frames are 0.033 s, longer than a 0.02 s step, so at least one step runs whatever time
    // was left over. A single frame of 0.017 s could pass without one.
    h.Frames(2);
    // The radius becomes 0.25 x 2 = 0.5, which lies between the two probes. Scaling by y would
    // give 0.375 and miss the first.
    EXPECT_TRUE(b->GetComponent<Collider2D>()->OverlapPoint({0.45f, 0}));
    EXPECT_FALSE(b->GetComponent<Collider2D>()->OverlapPoint({0.55f, 0}));
    GameObject* w = box("wall", {3, 0, 0}, {1, 1}, false);
    w->transform()->SetLocalScale({2, 4, 1});
    h.Frames(2);
    // At scale {2, 4} the box covers x from 2 to 4 and y from -2 to 2, so a point just inside its
    // corner checks both axes.
    EXPECT_TRUE(Physics2D::OverlapPoint({3.9f, 1.9f}) == w->GetComponent<Collider2D>());
}

TEST_F(Physics, GrowingWhileTouchingStartsNoNewContact) {
    GameObject* zone = box("slowdown", {0, 0, 0}, {2, 2}, true);
    GameObject* b = body("projectile", {0, 0, 0});
    h.Frames(3);
    // The circle lies inside the zone before and after, with its radius going from 0.25 to 0.375.
    // A resize that dropped the contact and made it anew would log an extra exit and enter.
    b->transform()->SetLocalScale({1.5f, 1.5f, 1});
    h.Frames(3);
    EXPECT_THAT(seen(zone), ::testing::ElementsAre("enter projectile"));
}

TEST_F(Physics, SleepAndWake) {
    GameObject* b = body("brain", {0, 0, 0}, 1);
    auto* rb = b->GetComponent<Rigidbody2D>();
    h.Frames(5);
    // The body is put to sleep in mid-fall with gravity on, so any step that still moved it would
    // change the height.
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    const float y = b->transform()->position().y;
    h.Frames(10);
    EXPECT_EQ(b->transform()->position().y, y) << "a sleeping body stays put";
    rb->AddForce({0, 10});
    EXPECT_TRUE(rb->IsAwake()) << "a push wakes it";
}

TEST_F(Physics, MovingAStaticColliderMovesItsShape) {
    GameObject* marker = box("marker", {0, 0, 0}, {0.5f, 0.5f}, true);
    marker->transform()->SetPosition({2, 2, 0});
    h.Frames(2);
    EXPECT_EQ(Physics2D::OverlapPoint({2, 2}), marker->GetComponent<Collider2D>());
    // The old place must be empty too, which shows that the shape moved and that none was left
    // behind.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
}

}  // namespace

namespace {
TEST_F(Physics, SpinningBodyKeepsTheSimulatedAngle) {
    GameObject* b = body("brain", {0, 0, 0});
    auto* rb = b->GetComponent<Rigidbody2D>();
    // Any drag would slow the spin, and the angle would fall short of 90.
    rb->SetAngularDrag(0);
    rb->SetAngularVelocity(90);
    h.Seconds(1);
    // 50 steps at 90 degrees a second: a quarter turn, with no drift from re-syncing.
    EXPECT_NEAR(b->transform()->eulerAngles().z, 90, 1e-3);
}
}  // namespace

namespace {
TEST_F(Physics, IgnoredLayersPassThroughEachOtherQuietly) {
    GameObject* a = body("brain", {0, 0, 0});
    GameObject* b = body("brain", {0.1f, 0, 0});
    GameObject* zone = box("slowdown", {0, 0, 0}, {2, 2}, true);
    // The layers are set and the pair ignored before the first frame, so the two overlapping
    // brains never get to start a contact.
    a->SetLayer(8);
    b->SetLayer(8);
    Physics2D::IgnoreLayerCollision(8, 8);
    a->GetComponent<Collider2D>()->SetIsTrigger(true);
    b->GetComponent<Collider2D>()->SetIsTrigger(true);
    h.Frames(3);
    EXPECT_THAT(seen(a), ::testing::ElementsAre("enter slowdown")) << "other layers still meet";
    EXPECT_EQ(seen(zone).size(), 2u);
    // Neither brain moves after this. Lifting the rule alone must make the pair, overlapping all
    // along, report an enter.
    Physics2D::IgnoreLayerCollision(8, 8, false);
    h.Frames(3);
    EXPECT_EQ(seen(a).back(), "enter brain");
}
}  // namespace

namespace {
TEST_F(Physics, DrawPositionRunsBetweenTheLastTwoSteps) {
    GameObject* b = body("brain", {0, 0, 0});
    auto* rb = b->GetComponent<Rigidbody2D>();
    rb->SetVelocity({0, -6});  // 0.12 a step
    h.Frames(3);  // 0.05 s: two steps and half of the next
    EXPECT_NEAR(b->transform()->position().y, -0.24f, 1e-4);
    // The last two steps ended at -0.12 and -0.24, and half a step is left in the accumulator:
    // -0.12 - 0.5 x 0.12 = -0.18.
    EXPECT_NEAR(rb->drawPosition().y, -0.18f, 1e-3) << "drawn half a step behind the simulation";
    b->transform()->SetPosition({1, 1, 0});
    EXPECT_EQ(rb->drawPosition(), (Vector2{1, 1})) << "a jump by the game is drawn at once";
}
}  // namespace

namespace {
// A pooled body is parked between uses; the steps it sat out must not leave
// its drawing sliding in from where it was before them.
TEST_F(Physics, DrawPositionOfABodyBackFromBeingSwitchedOff) {
    struct Case {
        int framesOff;
        float drawnY;
        const char* why;
    };
    for (const Case& c : {Case{0, -0.18f, "off and on between two steps: still drawn between them"},
                          Case{3, -0.24f, "steps went by while it was off: drawn where it stands"}}) {
        // The first case runs four frames in all, three steps and 0.0067 s over. Carried into the
        // next case, that rest would put three frames 0.0167 s into a step instead of 0.01 s, and
        // the expected draw position would no longer hold.
        Engine::current()->physics().RestoreAccumulator(0);
        GameObject* b = body("brain", {0, 0, 0});
        auto* rb = b->GetComponent<Rigidbody2D>();
        rb->SetVelocity({0, -6});  // 0.12 a step
        h.Frames(3);               // two steps and half of the next
        ASSERT_NEAR(b->transform()->position().y, -0.24f, 1e-4);
        b->SetActive(false);
        h.Frames(c.framesOff);
        b->SetActive(true);
        EXPECT_NEAR(rb->drawPosition().y, c.drawnY, 1e-3) << c.why;
        // The old body has to go before the next case: its solid circle, near y = -0.24, would
        // overlap the new one at the origin and push it.
        Destroy(b);
        h.Frames(1);
    }
}
}  // namespace

namespace {

// A resting body is left alone by the physics until its transform changes:
// every way the game can change it must still reach the world.
struct RestingMove {
    // Also serves as the test's name, so it must be unique in the suite and hold only characters
    // GoogleTest accepts in names.
    const char* how;
    std::function<void(GameObject* body, GameObject* parent)> move;
    Vector2 inside, outside;  // world points the moved shape covers and no longer covers
    bool child = false;       // the body hangs under the parent from the start
};

// GoogleTest finds this by argument-dependent lookup and prints the name in messages instead of
// the struct's raw bytes.
void PrintTo(const RestingMove& m, std::ostream* os) { *os << m.how; }

class RestingBody : public ::testing::TestWithParam<RestingMove> {
protected:
    SceneHarness h;
};

TEST_P(RestingBody, MovedByTheGameIsMovedInTheWorld) {
    GameObject* parent = GameObject::Create("holder");
    // The holder stands at the origin, so the plank starts at the same world place with or without
    // a parent.
    GameObject* go = GameObject::Create("plank", GetParam().child ? parent->transform() : nullptr);
    auto* rb = go->AddComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    // Long and thin, reaching 1 along x but only 0.1 along y, so that a quarter turn changes which
    // points it covers.
    go->AddComponent<BoxCollider2D>()->SetSize({2, 0.2f});
    h.Frames(2);
    rb->Sleep();
    h.Frames(2);
    // The case means nothing unless the body is truly at rest before the move, hence the assert.
    ASSERT_TRUE(rb->IsSleeping());
    GetParam().move(go, parent);
    h.Frames(2);
    EXPECT_TRUE(rb->IsSleeping()) << "moved, not woken";
    EXPECT_TRUE(go->GetComponent<Collider2D>()->OverlapPoint(GetParam().inside));
    EXPECT_FALSE(go->GetComponent<Collider2D>()->OverlapPoint(GetParam().outside));
}

// The inside points lie outside the plank as it rests. A turn brings (0, 0.8) in and leaves (0.8,
// 0) out, since the half thickness is 0.1; doubling x stretches the reach from 1 to 2 and so takes
// in 1.8.
INSTANTIATE_TEST_SUITE_P(
    Physics, RestingBody,
    ::testing::Values(
        RestingMove{"SetPosition", [](GameObject* b, GameObject*) { b->transform()->SetPosition({3, 0, 0}); }, {3, 0}, {0, 0}},
        RestingMove{"SetLocalPosition", [](GameObject* b, GameObject*) { b->transform()->SetLocalPosition({0, 3, 0}); }, {0, 3}, {0, 0}},
        RestingMove{"Translate", [](GameObject* b, GameObject*) { b->transform()->Translate({-3, 0, 0}); }, {-3, 0}, {0, 0}},
        RestingMove{"Turn", [](GameObject* b, GameObject*) { b->transform()->SetEulerAngles({0, 0, 90}); }, {0, 0.8f}, {0.8f, 0}},
        RestingMove{"Rotate", [](GameObject* b, GameObject*) { b->transform()->Rotate({0, 0, 90}); }, {0, 0.8f}, {0.8f, 0}},
        RestingMove{"Scale", [](GameObject* b, GameObject*) { b->transform()->SetLocalScale({2, 1, 1}); }, {1.8f, 0}, {0, 0.3f}},
        RestingMove{"ParentMoved", [](GameObject*, GameObject* p) { p->transform()->SetPosition({0, -3, 0}); }, {0, -3}, {0, 0}, true},
        RestingMove{"ParentTurned", [](GameObject*, GameObject* p) { p->transform()->SetEulerAngles({0, 0, 90}); }, {0, 0.8f}, {0.8f, 0}, true},
        RestingMove{"Reparented", [](GameObject* b, GameObject* p) {
                        // The holder moves while the plank is not yet its child, so only the
                        // change of parent can carry the plank to (0, 3).
                        p->transform()->SetPosition({0, 3, 0});
                        b->transform()->SetParent(p->transform(), false);  // its local place, now under the holder
                    }, {0, 3}, {0, 0}}),
    [](const ::testing::TestParamInfo<RestingMove>& i) { return std::string(i.param.how); });

TEST(PhysicsRest, AWokenBodyIsFollowedByItsTransformAgain) {
    SceneHarness h;
    GameObject* go = body("brain", {0, 0, 0});
    auto* rb = go->GetComponent<Rigidbody2D>();
    h.Frames(2);
    rb->Sleep();
    h.Frames(3);
    go->transform()->SetPosition({1, 0, 0});  // moved while asleep
    h.Frames(2);
    // Waking turns the direction round: asleep, the body took its place from the transform, and
    // now the transform must take it from the body. An x still at 1 afterwards shows that the move
    // made during sleep was not undone.
    rb->WakeUp();
    rb->SetVelocity({0, 2});
    h.Seconds(0.5f);
    EXPECT_NEAR(go->transform()->position().x, 1, 1e-5f);
    EXPECT_GT(go->transform()->position().y, 0.5f) << "the transform follows the moving body";
    EXPECT_EQ(Vector2(go->transform()->position()), rb->position());
    rb->Sleep();
    h.Frames(2);
    // The body has climbed to about (1, 1) by now, so the jump to (-1, -1) cannot be mistaken for
    // staying put.
    const Vector2 rest = rb->position();
    go->transform()->SetPosition({-1, -1, 0});
    h.Frames(2);
    EXPECT_EQ(rb->position(), (Vector2{-1, -1})) << "asleep again, a move by the game still reaches it";
    EXPECT_NE(rb->position(), rest);
}

}  // namespace
