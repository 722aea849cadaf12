// Faults found by reading the engine: each test pins one down.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Physics.h"
#include "support/SceneHarness.h"

using namespace engine;
using ::testing::ElementsAre;

namespace {

std::vector<std::string> gLog;

class Noter : public Component {
public:
    std::string id;
    explicit Noter(std::string n = "") : id(std::move(n)) {}
    void Update() override { gLog.push_back(id + ".Update"); }
    void OnDestroy() override { gLog.push_back(id + ".OnDestroy"); }
};

class Review : public ::testing::Test {
protected:
    void SetUp() override { gLog.clear(); }
    SceneHarness h;
};

// A child taken off a parent that is already going, in the same frame, goes
// with it: its components must be torn down, not left in the update list.
TEST_F(Review, ChildDetachedFromADestroyedParentIsTornDownToo) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", parent->transform());
    child->AddComponent<Noter>("C");
    Ref<GameObject> refChild = child;
    h.Frames(1);
    gLog.clear();
    Destroy(parent);
    child->transform()->SetParent(nullptr);
    h.Frames(2);
    EXPECT_FALSE(refChild);
    EXPECT_THAT(gLog, ElementsAre("C.OnDestroy"));
}

// An object made under a parent that is going this frame goes with it rather
// than keeping a pointer to the freed parent.
TEST_F(Review, ChildMadeUnderADestroyedParentGoesWithIt) {
    GameObject* parent = GameObject::Create("P");
    h.Frames(1);
    Destroy(parent);
    GameObject* child = GameObject::Create("C", parent->transform());
    child->AddComponent<Noter>("C");
    Ref<GameObject> refChild = child;
    h.Frames(2);
    EXPECT_FALSE(refChild);
    EXPECT_THAT(gLog, ::testing::Not(::testing::Contains("C.Update")));
}

// Switches the other collider off as soon as it comes in, as a one-hit pickup does.
class OneHit : public Component {
public:
    std::vector<std::string> seen;
    bool switchOff = false;
    void OnTriggerEnter2D(Collider2D* other) override {
        seen.push_back("enter");
        if (switchOff) other->SetEnabled(false);
    }
    void OnTriggerExit2D(Collider2D*) override { seen.push_back("exit"); }
};

// Whichever side switches the other off, both hear the enter before the exit.
TEST_F(Review, ColliderSwitchedOffByAnEnterHandlerEndsWithExitOnBothSides) {
    for (int switcher = 0; switcher < 2; ++switcher) {
        SCOPED_TRACE(switcher == 0 ? "the zone switches the brain off" : "the brain switches the zone off");
        GameObject* zone = GameObject::Create("zone");
        zone->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
        auto* zoneSide = zone->AddComponent<OneHit>();
        GameObject* brain = GameObject::Create("brain");
        brain->transform()->SetPosition({3, 0, 0});
        brain->AddComponent<Rigidbody2D>()->SetGravityScale(0);
        brain->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
        auto* brainSide = brain->AddComponent<OneHit>();
        (switcher == 0 ? zoneSide : brainSide)->switchOff = true;
        h.Frames(1);
        brain->transform()->SetPosition({0, 0, 0});
        h.Frames(3);
        EXPECT_THAT(zoneSide->seen, ElementsAre("enter", "exit"));
        EXPECT_THAT(brainSide->seen, ElementsAre("enter", "exit"));
        Destroy(zone);
        Destroy(brain);
        h.Frames(1);
    }
}

class Nested : public Component {
public:
    std::vector<std::string> seen;
    Routine Outer() {
        co_await NextFrame();
        StartCoroutine(StopsAll());
        seen.push_back("outer goes on to its wait");
        co_await NextFrame();
        seen.push_back("outer after the stop");
    }
    Routine StopsAll() {
        StopAllCoroutines();
        co_return;
    }
};

// A stop of all routines from a routine started inside another one stops the
// outer one too.
TEST_F(Review, StopAllFromANestedRoutineStopsTheOuterOne) {
    auto* n = GameObject::Create("n")->AddComponent<Nested>();
    h.Frames(1);
    n->StartCoroutine(n->Outer());
    h.Frames(4);
    EXPECT_THAT(n->seen, ::testing::Not(::testing::Contains("outer after the stop")));
}

}  // namespace
