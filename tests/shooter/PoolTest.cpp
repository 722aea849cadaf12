// Object pools, the timed brain spawner, the pooled brain's placement and
// return, and the alternative spawner that never reuses.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "layout/Extensions.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Render.h"
#include "platform/Time.h"
#include "shooter/BrainFixtures.h"
#include "shooter/CollectorScript.h"
#include "shooter/CreatePrefabsByTime.h"
#include "shooter/LevelScript.h"
#include "shooter/ObjectPoolScript.h"
#include "shooter/PrefabScript.h"
#include "shooter/SimpleObjectPool.h"
#include "support/SceneHarness.h"

using namespace engine;
using shooter_test::Area;
using shooter_test::BrainTemplate;

namespace {

// Each copy places itself at (0, 7, 0), away from the pool's own object at (3, 0, 0), so a test
// can tell the template's position from one taken from the pool.
Prefab Thing(const std::string& name) {
    return Prefab(name, [](GameObject& go) { go.transform()->SetPosition({0, 7, 0}); });
}

// ---- SimpleObjectPool --------------------------------------------------------

class Pool : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* holder = GameObject::Create("Pool");
        holder->transform()->SetPosition({3, 0, 0});
        pool = holder->AddComponent<SimpleObjectPool>();
        pool->prefab = Thing("Thing");
    }
    SceneHarness h;
    SimpleObjectPool* pool = nullptr;
};

// A new copy carries a PooledObject that names its pool. The tests below hand back one object
// without that mark and one marked by another pool, and both have to be refused.
TEST_F(Pool, NewCopiesAreMarkedActiveAndWhereTheTemplatePutsThem) {
    GameObject* a = pool->GetObject();
    GameObject* b = pool->GetObject();
    ASSERT_NE(a, b);
    for (GameObject* go : {a, b}) {
        EXPECT_TRUE(go->activeInHierarchy());
        EXPECT_EQ(go->transform()->parent(), nullptr);
        EXPECT_EQ(go->transform()->position(), (Vector3{0, 7, 0}));
        ASSERT_NE(go->GetComponent<PooledObject>(), nullptr);
        EXPECT_EQ(go->GetComponent<PooledObject>()->pool.get(), pool);
    }
}

// Parked objects come back in last-in, first-out order: a and then b are parked, so b comes out
// first, then a, and the third call finds nothing parked and makes a new copy.
TEST_F(Pool, ReusesTheLastParkedFirstActiveWithoutParentWhereItWasParked) {
    GameObject* a = pool->GetObject();
    GameObject* b = pool->GetObject();
    a->transform()->SetPosition({1, 1, 0});
    b->transform()->SetPosition({2, 2, 0});
    pool->ReturnObject(a);
    pool->ReturnObject(b);
    for (GameObject* go : {a, b}) {
        EXPECT_FALSE(go->activeInHierarchy());
        EXPECT_EQ(go->transform()->parent(), pool->transform()) << "parked under the pool's object";
    }
    // The pool stands at x = 3, so b must get the local x of -1 to stay at world x 2. Keeping the
    // local position instead would move it to x = 5.
    EXPECT_EQ(b->transform()->position(), (Vector3{2, 2, 0})) << "parking keeps the world position";

    GameObject* first = pool->GetObject();
    GameObject* second = pool->GetObject();
    GameObject* third = pool->GetObject();
    EXPECT_EQ(first, b);
    EXPECT_EQ(second, a);
    EXPECT_NE(third, a);
    EXPECT_NE(third, b);
    for (GameObject* go : {first, second}) {
        EXPECT_TRUE(go->activeInHierarchy());
        EXPECT_EQ(go->transform()->parent(), nullptr);
    }
    EXPECT_EQ(first->transform()->position(), (Vector3{2, 2, 0}));
    EXPECT_EQ(second->transform()->position(), (Vector3{1, 1, 0}));
}

TEST_F(Pool, ForeignObjectsAreDestroyedWithAWarningAndThePoolIsUnchanged) {
    std::vector<std::pair<LogLevel, std::string>> lines;
    // The sink records the level along with the text, so the test can require a warning and not
    // just the right words.
    Debug::SetSink([&lines](LogLevel l, std::string_view s) { lines.emplace_back(l, std::string(s)); });
    SimpleObjectPool* other = GameObject::Create("Other Pool")->AddComponent<SimpleObjectPool>();
    other->prefab = Thing("Other Thing");
    GameObject* parked = pool->GetObject();
    pool->ReturnObject(parked);

    GameObject* unmarked = GameObject::Create("Stray");
    GameObject* fromOther = other->GetObject();
    // Renamed so that the expected message depends on the object's own name, not on that of its
    // template or pool.
    fromOther->SetName("Neighbour");
    // A Ref turns false once its object is destroyed, which a raw pointer cannot show. The check
    // waits for a frame to run after the objects are handed back.
    Ref<GameObject> refs[] = {unmarked, fromOther};
    for (GameObject* go : {unmarked, fromOther}) {
        lines.clear();
        pool->ReturnObject(go);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].first, LogLevel::Warning);
        EXPECT_EQ(lines[0].second, go->name() + " was returned to a pool it wasn't spawned from! Destroying.");
    }
    h.Frames(1);
    EXPECT_FALSE(refs[0]);
    EXPECT_FALSE(refs[1]);
    // Neither refused object may have been added to the list; the one parked earlier is still the
    // next to come out.
    ASSERT_EQ(pool->inactiveInstances.size(), 1u);
    EXPECT_EQ(pool->GetObject(), parked);
    Debug::SetSink(nullptr);
}

// A brain hit twice in one physics step, or a save-me that returns every
// listed brain, parks an object that is already parked.
TEST_F(Pool, ASecondReturnOfAParkedObjectIsIgnored) {
    GameObject* a = pool->GetObject();
    GameObject* b = pool->GetObject();
    pool->ReturnObject(a);
    pool->ReturnObject(b);
    // If these two calls were accepted, the list would hold a, b, a, b, and two later callers
    // would share one object. The size check wants 2, and the log check shows that a repeated
    // return is not mistaken for a foreign object.
    pool->ReturnObject(a);
    pool->ReturnObject(b);
    EXPECT_EQ(pool->inactiveInstances.size(), 2u);
    EXPECT_FALSE(h.Logged("wasn't spawned from"));

    GameObject* x = pool->GetObject();
    GameObject* y = pool->GetObject();
    GameObject* z = pool->GetObject();
    EXPECT_EQ(x, b);
    EXPECT_EQ(y, a);
    EXPECT_TRUE(z != a && z != b) << "never handed out twice";

    pool->ReturnObject(a);  // back after its reuse: parks again
    EXPECT_EQ(pool->GetObject(), a);
}

TEST_F(Pool, AParkedObjectDestroyedByTheSceneIsSkipped) {
    GameObject* a = pool->GetObject();
    GameObject* b = pool->GetObject();
    pool->ReturnObject(a);
    pool->ReturnObject(b);
    // b was parked last and would be handed out next, but its entry now refers to a destroyed
    // object. GetObject has to pass over it to reach a, and then make a new copy once the list is
    // empty.
    Destroy(b);
    h.Frames(1);
    EXPECT_EQ(pool->GetObject(), a);
    GameObject* fresh = pool->GetObject();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->activeInHierarchy());
}

TEST_F(Pool, WithoutATemplateItHandsOutNothingAndTheSpawnerCarriesOn) {
    pool->prefab = Prefab();
    EXPECT_EQ(pool->GetObject(), nullptr);
    EXPECT_TRUE(h.Logged("without a template"));
    // Equal waits of 0.1 give the spawner several attempts within the second below. Each gets null
    // from its pool, and the spawner must survive that and remain started.
    LevelScript::brainMinSpawnTime = LevelScript::brainMaxSpawnTime = 0.1f;
    auto* spawner = GameObject::Create("Brain Spawner")->AddComponent<CreatePrefabsByTime>();
    spawner->allPrefabs = {Prefab()};
    h.Seconds(1);
    EXPECT_TRUE(spawner->started);
}

// ---- CreatePrefabsByTime ------------------------------------------------------

class Spawner : public ::testing::Test {
protected:
    // gameOver and the level values are static and outlive a test, so they are set afresh here.
    // The camera is needed because brains are placed relative to the edges of the screen.
    void SetUp() override {
        h.AddCameraAndCanvas();
        CollectorScript::gameOver = false;
        LevelScript::brainForce = 50;
        SetWaits(0.5f, 0.5f);
    }
    static void SetWaits(float min, float max) {
        LevelScript::brainMinSpawnTime = min;
        LevelScript::brainMaxSpawnTime = max;
    }
    // The templates are assigned after the component is added but before the first frame, which is
    // when the spawner builds its pools. Callers therefore run a frame before they look at
    // allPools.
    CreatePrefabsByTime* Make(std::vector<Prefab> templates) {
        spawner = GameObject::Create("Brain Spawner")->AddComponent<CreatePrefabsByTime>();
        spawner->allPrefabs = std::move(templates);
        return spawner;
    }
    static int ActiveBrains() { return static_cast<int>(GameObject::FindGameObjectsWithTag("brain").size()); }
    SceneHarness h;
    CreatePrefabsByTime* spawner = nullptr;
};

// The pools are components on the spawner's own object. Both allPools and the component order must
// follow the template order, since the next test matches pool i with template i.
TEST_F(Spawner, MakesOnePoolPerTemplateInOrderAndSpawnsTheFirstBrainAtOnce) {
    Make({BrainTemplate("A", false), BrainTemplate("B", false), BrainTemplate("C", false)});
    EXPECT_EQ(ActiveBrains(), 0);
    h.Frames(1);
    ASSERT_EQ(spawner->allPools.size(), 3u);
    const auto pools = spawner->gameObject()->GetComponents<SimpleObjectPool>();
    ASSERT_EQ(pools.size(), 3u);
    const char* names[] = {"A", "B", "C"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(spawner->allPools[i].get(), pools[i]);
        EXPECT_EQ(pools[i]->prefab.name(), names[i]);
    }
    EXPECT_EQ(ActiveBrains(), 1);
    EXPECT_TRUE(spawner->started);
}

TEST_F(Spawner, PicksEveryPoolAboutEquallyAndEachBrainGoesBackToItsOwn) {
    Make({BrainTemplate("A", false), BrainTemplate("B", false), BrainTemplate("C", false)});
    h.Frames(1);
    // The first frame has already spawned one brain, so 599 more calls make 600. With waits of
    // half a second, the single frame that follows adds none.
    for (int i = 1; i < 600; ++i) spawner->CreateClone();
    h.Frames(1);  // the brains' first runs
    std::map<std::string, int> made;
    const std::vector<GameObject*> brains = GameObject::FindGameObjectsWithTag("brain");
    ASSERT_EQ(brains.size(), 600u);
    for (GameObject* b : brains) ++made[b->name()];
    for (const char* n : {"A", "B", "C"}) {
        // An even choice gives about 200 brains to each pool, with a standard deviation near 11.5.
        // The limits lie more than four deviations away, so chance alone hardly ever breaks them.
        EXPECT_GT(made[n], 150) << n;
        EXPECT_LT(made[n], 250) << n;
    }
    for (GameObject* b : brains) b->GetComponent<PrefabScript>()->CollectMe();
    for (size_t i = 0; i < 3; ++i) {
        // Each pool must get back exactly as many brains as carry its template's name, and no
        // brain of another template.
        const auto& parked = spawner->allPools[i]->inactiveInstances;
        EXPECT_EQ(static_cast<int>(parked.size()), made[spawner->allPrefabs[i].name()]);
        for (const auto& b : parked) EXPECT_EQ(b->name(), spawner->allPrefabs[i].name());
    }
}

TEST_F(Spawner, WaitsARandomTimeWithinTheLevelsRangeBetweenSpawns) {
    SetWaits(0.3f, 0.9f);
    Make({BrainTemplate("A", false)});
    std::vector<double> spawnedAt;
    int seen = 0;
    // Thirty seconds of frames. Even if each wait were the longest, 0.9, that leaves room for 33
    // spawns, so more than 30 can be required below.
    for (int f = 0; f < 60 * 30; ++f) {
        h.Frames(1);
        const int now = ActiveBrains();
        if (now > seen) spawnedAt.push_back(h.engine().gameClock());
        EXPECT_LE(now - seen, 1) << "at most one brain a frame";
        seen = now;
        EXPECT_GE(spawner->waitTime, 0.3f);
        EXPECT_LE(spawner->waitTime, 0.9f);
    }
    ASSERT_GT(spawnedAt.size(), 30u);
    double shortest = 1e9, longest = 0;
    for (size_t i = 1; i < spawnedAt.size(); ++i) {
        shortest = std::min(shortest, spawnedAt[i] - spawnedAt[i - 1]);
        longest = std::max(longest, spawnedAt[i] - spawnedAt[i - 1]);
    }
    EXPECT_GE(shortest, 0.3 - 1e-4);
    // A spawn can only happen on a frame, so a wait may run over by up to one frame; the small
    // extra term absorbs rounding.
    EXPECT_LE(longest, 0.9 + SceneHarness::kFrame + 1e-4);
    EXPECT_GT(longest - shortest, 0.3) << "the waits vary";
}

TEST_F(Spawner, HaltsWhileTheGameIsOverAndResumesOnTheNextFrame) {
    Make({BrainTemplate("A", false)});
    h.Frames(1);
    // The waits are fixed at 0.5. The first brain came with the first frame, so at 0.25 there is
    // still one, and the second is due before 0.75.
    h.Seconds(0.25f);
    EXPECT_EQ(ActiveBrains(), 1);
    h.Seconds(0.5f);
    EXPECT_EQ(ActiveBrains(), 2);
    CollectorScript::gameOver = true;
    h.Seconds(3);
    EXPECT_EQ(ActiveBrains(), 2);
    CollectorScript::gameOver = false;  // save-me: the game goes on
    // The wait ran out long ago while the game was over, so the next frame spawns at once. The
    // missed spawns are not made up for: a full new wait of 0.5 starts here, not yet over after
    // 0.4 but over after 0.6.
    h.Frames(1);
    EXPECT_EQ(ActiveBrains(), 3);
    h.Frames(1);
    EXPECT_EQ(ActiveBrains(), 3) << "one brain, then the usual wait";
    h.Seconds(0.4f);
    EXPECT_EQ(ActiveBrains(), 3);
    h.Seconds(0.2f);
    EXPECT_EQ(ActiveBrains(), 4);
}

TEST_F(Spawner, SpawnsNothingWhileTheGameClockStandsStill) {
    Make({BrainTemplate("A", false)});
    h.Frames(1);
    h.Seconds(0.25f);
    // A quarter of a second of the wait has passed when the clock stops, and the five seconds that
    // follow must not count. Another 0.15 makes 0.40, still too early; 0.2 more makes 0.60 and the
    // second brain appears.
    Time::timeScale = 0;
    h.Seconds(5);
    EXPECT_EQ(ActiveBrains(), 1);
    Time::timeScale = 1;
    h.Seconds(0.15f);
    EXPECT_EQ(ActiveBrains(), 1);
    h.Seconds(0.2f);
    EXPECT_EQ(ActiveBrains(), 2) << "the rest of the wait, on the game clock";
}

// A parked body rests: its fall speed and the upward push it got when it was
// collected are gone, so a reused brain starts exactly like a new one.
TEST_F(Spawner, ACollectedBrainIsReusedFromTheTopWithTheSamePushAsANewOne) {
    SetWaits(100, 100);  // only the spawns this test asks for
    Make({BrainTemplate("A")});
    h.Frames(2);  // the spawn, then the brain's first run
    ASSERT_EQ(ActiveBrains(), 1);
    GameObject* brain = GameObject::FindWithTag("brain");
    auto* rb = brain->GetComponent<Rigidbody2D>();
    EXPECT_NEAR(brain->transform()->position().y, 5.5f, 1e-5) << "half its height above the top edge";
    // One physics step run by hand shows the push by itself: a force of 50 over one fixed step,
    // with no sideways part and nothing added by gravity.
    h.engine().physics().Step();
    const Vector2 newBrainVelocity = rb->velocity();
    EXPECT_NEAR(newBrainVelocity.y, -50 * Time::fixedDeltaTime, 1e-5);
    EXPECT_EQ(newBrainVelocity.x, 0);

    h.Seconds(2);  // falling
    const Vector3 fallen = brain->transform()->position();
    // The collector area is put where the brain has fallen to, so they meet without the test
    // having to know how fast it falls.
    GameObject* bottom = Area("collector", fallen, {4, 1});
    h.Frames(2);
    EXPECT_FALSE(brain->activeInHierarchy());
    EXPECT_EQ(brain->transform()->parent(), spawner->transform());
    // The random placement is done when the brain is collected, not when it is reused. That is why
    // the position read here must still hold after CreateClone.
    const Vector3 parkedAt = brain->transform()->position();
    EXPECT_NEAR(parkedAt.y, 5.5f, 1e-5) << "placed back above the top edge";
    ASSERT_EQ(spawner->allPools[0]->inactiveInstances.size(), 1u);
    Destroy(bottom);
    // Any speed left in the parked body would move it during this second, and the position check
    // below would catch it.
    h.Seconds(1);

    spawner->CreateClone();
    EXPECT_TRUE(brain->activeInHierarchy()) << "the parked brain is the one reused";
    EXPECT_EQ(brain->transform()->parent(), nullptr);
    EXPECT_EQ(brain->transform()->position(), parkedAt);
    h.engine().physics().Step();
    // Compared exactly: a leftover velocity, or a force still queued from the first life, would
    // add to the push.
    EXPECT_EQ(rb->velocity(), newBrainVelocity);
}

TEST_F(Spawner, OnlyTheBottomBoundaryCollectsAFallingBrain) {
    SetWaits(100, 100);
    Make({BrainTemplate("A")});
    h.Frames(2);
    GameObject* brain = GameObject::FindWithTag("brain");
    ASSERT_NE(brain, nullptr);
    // Four areas with other tags cover the brain together, so it is the tag, and not merely the
    // contact, that decides. The collector area added afterwards has the same size and does
    // collect it.
    for (const char* tag : {"wall", "brain", "projectile", "slowdown"}) Area(tag, brain->transform()->position(), {3, 3});
    h.Frames(3);
    EXPECT_TRUE(brain->activeInHierarchy());
    Area("collector", brain->transform()->position(), {3, 3});
    h.Frames(3);
    EXPECT_FALSE(brain->activeInHierarchy());
}

// ---- PrefabScript placement ------------------------------------------------------

class Placement : public ::testing::Test {
protected:
    // The sprite is one unit wide and high. The frame at the end gives the script its first run
    // before a test calls ResetPos itself.
    void SetUp() override {
        h.AddCameraAndCanvas();  // screen 5.625 x 10 world units around the origin
        GameObject* go = GameObject::Create("Brain");
        sprite = go->AddComponent<SpriteRenderer>();
        sprite->sprite = shooter_test::UnitSprite("brain test");
        ps = go->AddComponent<PrefabScript>();
        h.Frames(1);
    }
    // Moves the random source to the first draw of Range(0.15, 0.85) equal to
    // `wanted`, so the next placement draws exactly that.
    static void SeekDraw(float wanted) {
        constexpr std::uint64_t seed = 29;  // reaches both values tested below within ~1.2 million draws
        Random::InitState(seed);
        long long at = -1;
        for (long long i = 0; i < 200'000'000 && at < 0; ++i)
            if (Random::Range(0.15f, 0.85f) == wanted) at = i;
        ASSERT_GE(at, 0) << "no draw gives " << wanted;
        // The same seed repeats the same sequence. Throwing away the first `at` draws leaves the
        // wanted one next: with at = 3, draws 0 to 2 are dropped and draw 3 is the match.
        Random::InitState(seed);
        for (long long i = 0; i < at; ++i) Random::Range(0.15f, 0.85f);
    }
    // 1080 x 1920 pixels at a height of 10 units gives a width of 10 x 1080 / 1920 = 5.625.
    SceneHarness h{1, 1080, 1920};
    SpriteRenderer* sprite = nullptr;
    PrefabScript* ps = nullptr;
};

TEST_F(Placement, HalfwayShiftsRightAndJustPastHalfwayShiftsLeft) {
    struct Row {
        float randomX;
        float expectedX;  // centre, world units
    };
    // The middle of the screen is x = 0 and the sprite is one unit wide. At exactly 0.5 its left
    // edge goes there, so its centre is at 0.5; one float higher, its right edge goes there and
    // the centre is at -0.5.
    const Row rows[] = {
        {0.5f, 0.5f},                               // left edge on the middle of the screen
        {std::nextafter(0.5f, 1.0f), -0.5f},        // right edge on (just right of) the middle
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.randomX);
        SeekDraw(r.randomX);
        ps->ResetPos();
        // Confirms that ResetPos used exactly the draw that was sought; otherwise the positions
        // below would say nothing about the boundary.
        EXPECT_EQ(ps->randomX, r.randomX);
        EXPECT_NEAR(ps->transform()->position().x, r.expectedX, 1e-5);
        EXPECT_NEAR(ps->transform()->position().y, 5.5f, 1e-5);
    }
}

TEST_F(Placement, EveryPlacementIsJustAboveTheTopAndInsideTheMiddleSeventyPercent) {
    // The drawn fraction sets the edge nearer the middle from outside, so the sprite extends
    // towards the centre? No position may pass the fractions 0.15 and 0.85.
    const float left = Extensions::ToScreenSizeX(0.15f, nullptr, 0);
    const float right = Extensions::ToScreenSizeX(0.85f, nullptr, 0);
    for (int i = 0; i < 300; ++i) {
        ps->ResetPos();
        ASSERT_GE(ps->randomX, 0.15f);
        ASSERT_LE(ps->randomX, 0.85f);
        const Bounds b = sprite->bounds();
        EXPECT_GE(b.min().x, left - 1e-5);
        EXPECT_LE(b.max().x, right + 1e-5);
        EXPECT_NEAR(b.min().y, 5, 1e-5) << "resting on the top edge, out of sight";
        // The edge nearer the middle sits at the drawn fraction.
        const float edge = ps->randomX > 0.5f ? b.max().x : b.min().x;
        EXPECT_NEAR(edge, Extensions::ToScreenSizeX(ps->randomX, nullptr, 0), 1e-5);
    }
}

// ---- ObjectPoolScript and ObjectScript -----------------------------------------------

class AlternativeSpawner : public ::testing::Test {
protected:
    void SetUp() override {
        h.AddCameraAndCanvas();
        CollectorScript::gameOver = false;
        LevelScript::brainMinSpawnTime = 0.5f;
        LevelScript::brainMaxSpawnTime = 0.5f;
        LevelScript::brainForce = 50;
        GameObject* start = GameObject::Create("Brain Start");
        start->transform()->SetPosition({-2, 3, 0});
        GameObject* end = GameObject::Create("Brain End");
        end->transform()->SetPosition({2, -3, 0});
        GameObject* go = GameObject::Create("Spawner");
        go->transform()->SetPosition({0, 6, 0});
        // Turned on purpose, so that the test can see the spawner set its rotation back to zero.
        go->transform()->SetEulerAngles({0, 0, 40});
        ops = go->AddComponent<ObjectPoolScript>();
        // Two kinds of object, because they are treated differently: brains are tinted and kept
        // under the spawner, rocks are neither. Without gravity, the push is the only source of
        // speed.
        ops->allObjects = {BrainTemplate("Brain", false), Prefab("Rock", [](GameObject& r) {
                               r.SetTag("rock");
                               r.AddComponent<SpriteRenderer>();
                               r.AddComponent<Rigidbody2D>()->SetGravityScale(0);
                           })};
        // With a single colour to choose from, the tint can be predicted.
        ops->allColors = {Color::red()};
        ops->brainStart = start;
        ops->brainEnd = end;
    }
    std::vector<GameObject*> Made() {
        std::vector<GameObject*> out;
        // Goes through the engine's own list instead of a search by tag, and leaves out objects
        // already marked as destroyed.
        for (auto& o : h.engine().objects())
            if (!o->destroyed() && (o->CompareTag("brain") || o->CompareTag("rock"))) out.push_back(o.get());
        return out;
    }
    SceneHarness h;
    ObjectPoolScript* ops = nullptr;
};

TEST_F(AlternativeSpawner, MakesNewCopiesInRangeTintsAndKeepsItsBrains) {
    h.Frames(1);
    EXPECT_EQ(Made().size(), 1u) << "the first at once";
    // Ten more spawns fall at half-second steps up to 5.0, which makes 11 with the first. The
    // remaining 0.1 lets physics act on the newest copy before its velocity is checked.
    h.Seconds(5.1f);
    const auto made = Made();
    EXPECT_EQ(made.size(), 11u) << "one every half second, never reused";
    EXPECT_EQ(ops->transform()->eulerAngles().z, 0) << "its rotation is reset";
    int brains = 0, rocks = 0;
    for (GameObject* go : made) {
        const Vector3 p = go->transform()->position();
        EXPECT_GE(p.x, -2);
        EXPECT_LE(p.x, 2);
        EXPECT_LE(p.y, 6) << "starts at the spawner's height";
        auto* rb = go->GetComponent<Rigidbody2D>();
        EXPECT_NEAR(rb->velocity().y, -50 * Time::fixedDeltaTime, 1e-5);
        EXPECT_EQ(rb->velocity().x, 0) << "pushed straight down";
        if (go->CompareTag("brain")) {
            ++brains;
            EXPECT_EQ(go->transform()->parent(), ops->transform());
            EXPECT_EQ(go->GetComponent<SpriteRenderer>()->color, Color::red());
        } else {
            ++rocks;
            EXPECT_EQ(go->transform()->parent(), nullptr);
            EXPECT_EQ(go->GetComponent<SpriteRenderer>()->color, Color::white());
        }
    }
    // Both kinds must have turned up, or one branch of the loop above would have checked nothing.
    EXPECT_GT(brains, 0);
    EXPECT_GT(rocks, 0);

    ops->DestroyAllBrains();
    h.Frames(1);
    for (GameObject* go : Made()) EXPECT_TRUE(go->CompareTag("rock")) << "only what sits under the spawner goes";
    EXPECT_EQ(static_cast<int>(Made().size()), rocks);
}

TEST_F(AlternativeSpawner, StopsForGoodAtTheFirstSpawnAfterTheGameIsOver) {
    h.Frames(1);
    // Spawns fall at 0 and 0.5, so there are two by 0.75. The game is over from 0.75 to 1.25,
    // which covers the spawn due at 1.0. Unlike CreatePrefabsByTime, this spawner does not resume
    // once the flag is cleared.
    h.Seconds(0.75f);
    const size_t before = Made().size();
    EXPECT_EQ(before, 2u);
    CollectorScript::gameOver = true;
    h.Seconds(0.5f);
    CollectorScript::gameOver = false;
    h.Seconds(3);
    EXPECT_EQ(Made().size(), before);
}

TEST_F(AlternativeSpawner, ACopyWithObjectScriptGoesAtTheDestroyer) {
    ops->allObjects = {Prefab("Brain", [](GameObject& go) {
        go.SetTag("brain");
        go.AddComponent<Rigidbody2D>()->SetGravityScale(0);
        go.AddComponent<CircleCollider2D>()->SetIsTrigger(true);
        go.AddComponent<ObjectScript>();
    })};
    h.Frames(1);
    ASSERT_EQ(Made().size(), 1u);
    GameObject* copy = Made()[0];
    Ref<GameObject> ref = copy;
    Area("wall", copy->transform()->position(), {2, 2});
    Area("collector", copy->transform()->position(), {2, 2});
    h.Frames(3);
    EXPECT_TRUE(ref);
    // The position is read again because the pushed copy has moved since the first two areas were
    // placed.
    Area("destroyer", copy->transform()->position(), {2, 2});
    h.Frames(3);
    EXPECT_FALSE(ref);
}

}  // namespace
