// Shooter brains: crushed by a hit, collected a second later, slowed in a
// slow-time area, looking new again when reused; the bomb area; tutorial brains.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Time.h"
#include "shell/staticSoundScript.h"
#include "shooter/BrainFixtures.h"
#include "shooter/BrainScript.h"
#include "shooter/CollectorScript.h"
#include "shooter/LevelScript.h"
#include "shooter/PrefabScript.h"
#include "shooter/ScoreScript.h"
#include "shooter/SimpleObjectPool.h"
#include "support/SceneHarness.h"

using namespace engine;
using shooter_test::Area;
using shooter_test::BrainLook;

namespace {

// Runs shooter brains from a real object pool through real physics and checks what a hit, a
// slow-time area, the collector and the bomb do to them. The setup resets the static score, win
// and game-over state, which would otherwise leak from one test to the next, and gives the pool a
// template brain without gravity. A test spawns a brain, lets a few frames pass so that it is
// placed and pushed, acts on it, then waits past the one-second collection delay to see whether it
// went back to the pool.
class Brains : public ::testing::Test {
protected:
    void SetUp() override {
        test_audio::FakeGameClips();
        Audio::SetOutput(nullptr);  // a fresh recording
        h.AddCameraAndCanvas();
        Instantiate(SoundObjectPrefab());
        CollectorScript::gameOver = false;
        ScoreScript::score = 0;
        ScoreScript::won = false;
        ScoreScript::neededBrains = 1000;
        LevelScript::gameThree = false;
        LevelScript::brainForce = 50;
        pool = GameObject::Create("Brain Spawner")->AddComponent<SimpleObjectPool>();
        pool->prefab = shooter_test::BrainTemplate("Brain", true, true, look);
    }
    // A brain as the spawner hands it out; it is placed and pushed at its first run.
    GameObject* Spawn() {
        GameObject* b = pool->GetObject();
        // A reused brain still carries the script from its first time out, so adding it blindly
        // would leave two on one object.
        if (!b->GetComponent<PrefabScript>()) b->AddComponent<PrefabScript>();
        return b;
    }
    int Crushes() const { return test_audio::Cues("crushS"); }
    static BrainScript* Of(GameObject* b) { return b->GetComponent<BrainScript>(); }
    static Rigidbody2D* Body(GameObject* b) { return b->GetComponent<Rigidbody2D>(); }
    static SpriteRenderer* Sprite(GameObject* b) { return b->GetComponent<SpriteRenderer>(); }
    static Collider2D* Collider(GameObject* b) { return b->GetComponent<CircleCollider2D>(); }
    static Vector3 At(GameObject* b) { return b->transform()->position(); }

    BrainLook look;
    SceneHarness h;
    SimpleObjectPool* pool = nullptr;
};

// Speed gained in one physics step is force / mass * step time. The mass is 1, so it drops out.
constexpr float kPushedSpeed = 50 * Time::fixedDeltaTime;  // brainForce 50 on mass 1, one step

TEST_F(Brains, AHitCrushesAtOnceAndCollectsAfterOneSecondOfGameClock) {
    GameObject* b = Spawn();
    h.Frames(3);
    ASSERT_NEAR(Body(b)->velocity().y, -kPushedSpeed, 1e-5);
    EXPECT_EQ(Sprite(b)->color, look.colors[0]);
    // The count is taken before the hit and compared with one more, so the check does not depend
    // on cues played earlier.
    const int cues = Crushes();
    Of(b)->Hit();
    EXPECT_EQ(Crushes(), cues + 1);
    EXPECT_TRUE(Body(b)->IsSleeping());
    EXPECT_EQ(Body(b)->velocity(), (Vector2{0, 0}));
    EXPECT_FALSE(Collider(b)->enabled());
    EXPECT_EQ(Sprite(b)->sprite, look.crushed);
    const Vector3 crushedAt = At(b);

    // The waits add up to 0.5 + 0.4 = 0.9 s of game clock before the first check and 1.1 s before
    // the second, on either side of the one-second delay. The 3 s in the middle pass at time scale
    // 0 and must not count.
    h.Seconds(0.5f);
    Time::timeScale = 0;  // paused: the collection waits
    h.Seconds(3);
    Time::timeScale = 1;
    h.Seconds(0.4f);
    EXPECT_TRUE(b->activeInHierarchy());
    EXPECT_EQ(At(b), crushedAt) << "a crushed brain stays where it was hit";
    h.Seconds(0.2f);
    EXPECT_FALSE(b->activeInHierarchy());
    EXPECT_EQ(pool->inactiveInstances.size(), 1u);
}

TEST_F(Brains, SlowTimeAreasTintCyanAndQuarterTheSpeedEachTime) {
    GameObject* b = Spawn();
    h.Frames(2);
    Body(b)->SetVelocity({0.4f, -2});
    // A control: an area of the same size with another tag must change neither speed nor colour.
    Area("wall", At(b), {3, 3});
    h.Frames(2);
    EXPECT_EQ(Body(b)->velocity(), (Vector2{0.4f, -2}));
    EXPECT_EQ(Sprite(b)->color, look.colors[0]);
    Area("slowdown", At(b), {3, 3});
    h.Frames(2);
    EXPECT_EQ(Body(b)->velocity(), (Vector2{0.1f, -0.5f}));
    EXPECT_EQ(Sprite(b)->color, Color::cyan());
    // A second area slows again on top of the first: 0.4 becomes 0.1, then 0.025, which is 1/16 =
    // 0.0625 of the starting speed.
    Area("slowdown", At(b), {3, 3});
    h.Frames(2);
    EXPECT_EQ(Body(b)->velocity(), (Vector2{0.025f, -0.125f})) << "twice slowed: 0.0625";

    Of(b)->Hit();
    EXPECT_EQ(Sprite(b)->sprite, look.crushed);
    EXPECT_EQ(Sprite(b)->color, Color::cyan()) << "the tint is only renewed on reuse";
}

// However a slowed brain left the field, it comes back like a new brain.
TEST_F(Brains, AReusedBrainLooksAndMovesLikeANewOne) {
    GameObject* first = Spawn();
    h.Frames(2);
    // Steps physics by hand so that the push is sure to be in the velocity. The reused brain below
    // gets the same treatment, which makes the two values comparable.
    h.engine().physics().Step();
    const Vector2 newBrainVelocity = Body(first)->velocity();
    ASSERT_NEAR(newBrainVelocity.y, -kPushedSpeed, 1e-5);
    // Destroyed rather than collected, so it never enters the pool and the loop starts with a
    // brain of its own.
    Destroy(first);  // out of the way of the areas below
    h.Frames(1);

    for (const char* way : {"crushed", "reached the bottom"}) {
        SCOPED_TRACE(way);
        GameObject* b = Spawn();
        h.Frames(2);
        std::vector<GameObject*> areas{Area("slowdown", At(b), {3, 3})};
        h.Frames(2);
        ASSERT_EQ(Sprite(b)->color, Color::cyan());
        if (std::string(way) == "crushed") {
            Of(b)->Hit();
            // A hit brain is parked about a second later, while the collector in the other branch
            // takes it within two frames.
            h.Seconds(1.1f);
        } else {
            areas.push_back(Area("collector", At(b), {3, 3}));
            h.Frames(2);
        }
        ASSERT_FALSE(b->activeInHierarchy());
        // The areas must be gone before the brain returns, or it would be slowed and tinted once
        // more and look as if the reset had failed.
        for (GameObject* a : areas) Destroy(a);
        h.Frames(1);

        GameObject* again = Spawn();
        ASSERT_EQ(again, b) << "the parked brain is reused";
        // No frame has run since the spawn, so the look has to be restored while the brain is
        // being handed out, not at its next update.
        EXPECT_EQ(Sprite(b)->sprite, look.normal);
        EXPECT_EQ(Sprite(b)->color, look.colors[0]) << "a fresh tint from the brain's colours";
        EXPECT_TRUE(Collider(b)->enabled());
        EXPECT_FALSE(Of(b)->crushed());
        h.engine().physics().Step();
        EXPECT_EQ(Body(b)->velocity(), newBrainVelocity) << "no slowing, no speed left from before";
    }
}

TEST_F(Brains, TheBombAreaCrushesEveryBrainForOnePointEachWhilePointsCount) {
    struct Row {
        const char* state;
        bool won, gameOver;
        int points;
    };
    // Two brains are in the bomb's reach, so "playing" expects 2 points. After a win or a game
    // over the same crushes are worth 0.
    const Row rows[] = {{"playing", false, false, 2}, {"won", true, false, 0}, {"game over", false, true, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.state);
        ScoreScript::score = 0;
        ScoreScript::won = r.won;
        CollectorScript::gameOver = r.gameOver;
        GameObject* a = Spawn();
        GameObject* b = Spawn();
        GameObject* other = Spawn();
        h.Frames(2);
        // Changed after the spawn: it is still a brain with its script and differs from the others
        // only by the tag the bomb looks at.
        other->SetTag("rock");  // not a brain to the bomb
        const int cues = Crushes();
        GameObject* bomb = GameObject::Create("Bomb Effect");
        // The area has to cover the place where fresh brains are after two frames, since nothing
        // here moves them into it.
        bomb->transform()->SetPosition({0, 5.5f, 0});
        bomb->transform()->SetLocalScale({8, 3, 1});
        bomb->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
        bomb->AddComponent<DestroyTheBrains>();
        h.Frames(2);
        EXPECT_EQ(ScoreScript::score, r.points);
        EXPECT_EQ(Crushes(), cues + 2) << "the crush cue sounds in every state";
        for (GameObject* go : {a, b}) {
            EXPECT_TRUE(Of(go)->crushed());
            EXPECT_FALSE(Collider(go)->enabled());
        }
        EXPECT_FALSE(Of(other)->crushed());
        // Removed before the third brain gets its tag back, so that the bomb cannot crush it and
        // add a point.
        Destroy(bomb);
        h.Seconds(1.1f);
        EXPECT_FALSE(a->activeInHierarchy()) << "collected in every state";
        EXPECT_FALSE(b->activeInHierarchy());
        other->SetTag("brain");
        Of(other)->Hit();
        h.Seconds(1.1f);
        EXPECT_EQ(ScoreScript::score, r.points) << "a bullet's crush scores through the combo, not here";
    }
}

TEST_F(Brains, TwoHitsInOneStepCollectTheBrainOnce) {
    GameObject* b = Spawn();
    h.Frames(2);
    Of(b)->Hit();
    Of(b)->Hit();
    h.Seconds(1.1f);
    EXPECT_FALSE(b->activeInHierarchy());
    // Two pending collections would park the same brain twice, and the two spawns below would then
    // both hand it out.
    EXPECT_EQ(pool->inactiveInstances.size(), 1u);
    GameObject* x = Spawn();
    GameObject* y = Spawn();
    EXPECT_EQ(x, b);
    EXPECT_NE(y, b) << "one brain is never in play twice";
}

// Stands in for the game's tutorial and does nothing but count the calls it receives.
class Tutorial : public Component, public BrainTutorialListener {
public:
    int crushedBrains = 0;
    void CrushedBrain() override { ++crushedBrains; }
};

TEST_F(Brains, ATutorialBrainTellsTheTutorialAndIsDestroyed) {
    for (bool listening : {true, false}) {
        SCOPED_TRACE(listening ? "tutorial listening" : "no tutorial set");
        GameObject* tutorialObject = GameObject::Create("Tutorial");
        auto* tutorial = tutorialObject->AddComponent<Tutorial>();
        GameObject* b = Spawn();
        Of(b)->tutBrain = true;
        if (listening) Of(b)->tutScript = tutorial;
        // Turns empty once the object is destroyed, whereas the raw pointer must not be used after
        // the wait.
        Ref<GameObject> ref = b;
        h.Frames(2);
        Of(b)->Hit();
        h.Seconds(1.1f);
        EXPECT_FALSE(ref);
        EXPECT_EQ(tutorial->crushedBrains, listening ? 1 : 0);
        // A tutorial brain is destroyed instead of parked, even though it came from the pool, and
        // without the pool's complaint about a foreign object.
        EXPECT_TRUE(pool->inactiveInstances.empty());
        EXPECT_FALSE(h.Logged("wasn't spawned from"));
    }
}

}  // namespace
