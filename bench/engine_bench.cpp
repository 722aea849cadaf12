// Headless frame cost of a pool of falling brains, and the same scene in a
// bare Box2D world, so we can see what the engine adds on top of the physics.
//
// One benchmark iteration is one frame of 1/60 s. A frame runs 0 or 1 fixed
// steps of 0.02 s (5 steps every 6 frames), so the reported time is a mean
// over many frames and the "steps" counter says how many steps it covers.
// Both worlds take their start positions and respawn points from the same
// seeded sequence; the "recycled" and "triggers" counters show they simulate
// the same thing.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Time.h"

using namespace engine;

namespace {

constexpr int kBrains = 200;
constexpr float kFrame = 1.0f / 60.0f;
// Three falls from the top to the collector: start-up effects are gone.
constexpr int kWarmupFrames = 900;

constexpr float kBrainScale = 0.35f;
constexpr float kBrainRadius = 0.5f * kBrainScale;  // the collider's 0.5 at the object's scale
constexpr float kGravityScale = 0.1f;
constexpr float kGravity = -9.81f;  // the engine's default

// A 540x960 view of orthographic size 5: x within about +-2.8, y within +-5.
constexpr float kSpawnHalfWidth = 2.6f;
constexpr float kTopY = 5.5f;  // just above the view, where the pool puts brains back
constexpr float kLowestStartY = -5.0f;
constexpr Vector2 kWallPos{3.1f, 0};
constexpr Vector2 kWallSize{0.4f, 12};
constexpr Vector2 kCollectorPos{0, -5.6f};
constexpr Vector2 kCollectorSize{7, 0.6f};

constexpr int kBullets = 10;
constexpr float kBulletScale = 0.15f;
constexpr float kBulletSpeed = 12;
constexpr float kGunY = -4.5f;

constexpr std::uint32_t kSeed = 0x6d6d6221u;

// Start positions and respawn points, the same sequence for every world.
class Spread {
public:
    Spread() : rng_(kSeed) {
        for (int i = 0; i < kBrains; ++i) {
            const float x = Uniform(-kSpawnHalfWidth, kSpawnHalfWidth);
            starts_.push_back({x, Uniform(kLowestStartY, kTopY)});
        }
    }
    const std::vector<Vector2>& starts() const { return starts_; }
    float NextTopX() { return Uniform(-kSpawnHalfWidth, kSpawnHalfWidth); }

private:
    // Our own mapping rather than a std distribution, whose output may differ between libraries.
    float Uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(rng_() >> 8) / 16777216.0f; }

    std::mt19937 rng_;
    std::vector<Vector2> starts_;
};

struct Tally {
    std::int64_t triggers = 0;  // trigger enters heard by brains
    std::int64_t recycled = 0;
    std::int64_t bulletHits = 0;
};

void Report(benchmark::State& state, std::int64_t steps, const Tally& before, const Tally& after) {
    using benchmark::Counter;
    state.counters["steps"] = Counter(static_cast<double>(steps), Counter::kAvgIterations);
    state.counters["recycled"] = Counter(static_cast<double>(after.recycled - before.recycled), Counter::kAvgIterations);
    state.counters["triggers"] = Counter(static_cast<double>(after.triggers - before.triggers), Counter::kAvgIterations);
}

// ---------------------------------------------------------------- engine scene

class BrainProbe : public Component {
public:
    explicit BrainProbe(Tally* tally) : tally_(tally) {}
    void OnTriggerEnter2D(Collider2D* /*other*/) override { ++tally_->triggers; }

private:
    Tally* tally_;
};

// The bottom of the pool: a brain that falls in goes back to the top.
class Recycler : public Component {
public:
    Recycler(Tally* tally, Spread* spread) : tally_(tally), spread_(spread) {}
    void OnTriggerEnter2D(Collider2D* other) override {
        if (!other->CompareTag("brain")) return;
        other->transform()->SetPosition({spread_->NextTopX(), kTopY, 0});
        if (Rigidbody2D* rb = other->attachedRigidbody()) rb->SetVelocity({0, 0});
        ++tally_->recycled;
    }

private:
    Tally* tally_;
    Spread* spread_;
};

// A shot that flies up through the brains and is fired again once it leaves the top.
class BulletProbe : public Component {
public:
    BulletProbe(Tally* tally, Spread* spread) : tally_(tally), spread_(spread) {}
    void OnTriggerEnter2D(Collider2D* other) override {
        if (other->CompareTag("brain")) ++tally_->bulletHits;
    }
    void Update() override {
        if (transform()->position().y > kTopY) transform()->SetPosition({spread_->NextTopX(), kGunY, 0});
    }

private:
    Tally* tally_;
    Spread* spread_;
};

GameObject* StaticBox(const char* name, Vector2 pos, Vector2 size, bool trigger) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    go->transform()->SetLocalScale({size.x, size.y, 1});
    go->AddComponent<BoxCollider2D>()->SetIsTrigger(trigger);
    return go;
}

struct EngineScene {
    // Declared before the engine: its components point here while it tears down.
    Tally tally;
    Spread spread;
    Engine engine;

    explicit EngineScene(int bullets) {
        BuildScope scope(engine);
        StaticBox("Left Wall", {-kWallPos.x, kWallPos.y}, kWallSize, false);
        StaticBox("Right Wall", kWallPos, kWallSize, false);
        StaticBox("Collector", kCollectorPos, kCollectorSize, true)->AddComponent<Recycler>(&tally, &spread);

        for (const Vector2& p : spread.starts()) {
            GameObject* go = GameObject::Create("Brain");
            go->SetTag("brain");
            go->transform()->SetPosition(p);
            go->transform()->SetLocalScale({kBrainScale, kBrainScale, 1});
            auto* rb = go->AddComponent<Rigidbody2D>();
            rb->SetMass(1);
            rb->SetGravityScale(kGravityScale);
            go->AddComponent<CircleCollider2D>()->SetIsTrigger(true);
            go->AddComponent<BrainProbe>(&tally);
        }
        for (int i = 0; i < bullets; ++i) {
            GameObject* go = GameObject::Create("Bullet");
            go->SetTag("bullet");
            go->transform()->SetPosition({spread.NextTopX(), kGunY + i, 0});
            go->transform()->SetLocalScale({kBulletScale, kBulletScale, 1});
            auto* rb = go->AddComponent<Rigidbody2D>();
            rb->SetGravityScale(0);
            rb->SetCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
            rb->SetVelocity({0, kBulletSpeed});
            go->AddComponent<CircleCollider2D>()->SetIsTrigger(true);
            go->AddComponent<BulletProbe>(&tally, &spread);
        }
    }
};

void RunEngineFrames(benchmark::State& state, int bullets) {
    Time::timeScale = 1;
    EngineScene scene(bullets);
    for (int i = 0; i < kWarmupFrames; ++i) scene.engine.Frame(kFrame);

    const int stepsBefore = scene.engine.physics().stepsTaken();
    const Tally before = scene.tally;
    for (auto _ : state) scene.engine.Frame(kFrame);
    Report(state, scene.engine.physics().stepsTaken() - stepsBefore, before, scene.tally);
    if (bullets > 0)
        state.counters["bulletHits"] = benchmark::Counter(static_cast<double>(scene.tally.bulletHits - before.bulletHits),
                                                          benchmark::Counter::kAvgIterations);
}

void BM_EngineFrame200Bodies(benchmark::State& state) { RunEngineFrames(state, 0); }
BENCHMARK(BM_EngineFrame200Bodies)->Unit(benchmark::kMicrosecond);

// The frame budget case: the brains plus a volley of bullets.
void BM_EngineFrame200Bodies10Bullets(benchmark::State& state) { RunEngineFrames(state, kBullets); }
BENCHMARK(BM_EngineFrame200Bodies10Bullets)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- bare Box2D

// What a fixture's user data says it is.
enum : std::uintptr_t { kOther = 0, kBrainTag = 1, kCollectorTag = 2 };

struct BareScene : b2ContactListener {
    Tally tally;
    Spread spread;
    b2World world{b2Vec2(0, kGravity)};
    std::vector<b2Body*> collected;  // moved once the step is over: the world is locked during it
    float accumulator = 0;
    std::int64_t steps = 0;

    BareScene() {
        world.SetContactListener(this);
        StaticBox({-kWallPos.x, kWallPos.y}, kWallSize, false, kOther);
        StaticBox(kWallPos, kWallSize, false, kOther);
        StaticBox(kCollectorPos, kCollectorSize, true, kCollectorTag);

        b2CircleShape circle;
        circle.m_radius = kBrainRadius;
        for (const Vector2& p : spread.starts()) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position = {p.x, p.y};
            def.gravityScale = kGravityScale;
            def.angularDamping = 0.05f;  // as the engine's rigidbody default
            b2Body* body = world.CreateBody(&def);
            b2FixtureDef fd;
            fd.shape = &circle;
            fd.density = 1.0f / (b2_pi * kBrainRadius * kBrainRadius);  // a mass of 1
            fd.isSensor = true;
            fd.userData.pointer = kBrainTag;
            body->CreateFixture(&fd);
        }
    }
    ~BareScene() override { world.SetContactListener(nullptr); }
    BareScene(const BareScene&) = delete;
    BareScene& operator=(const BareScene&) = delete;

    void StaticBox(Vector2 pos, Vector2 size, bool sensor, std::uintptr_t tag) {
        b2BodyDef def;
        def.position = {pos.x, pos.y};
        b2Body* body = world.CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(size.x / 2, size.y / 2);
        b2FixtureDef fd;
        fd.shape = &box;
        fd.density = 1;
        fd.friction = 0.4f;
        fd.isSensor = sensor;
        fd.userData.pointer = tag;
        body->CreateFixture(&fd);
    }

    static bool Is(b2Fixture* f, std::uintptr_t tag) { return f->GetUserData().pointer == tag; }

    void BeginContact(b2Contact* c) override {
        b2Fixture* a = c->GetFixtureA();
        b2Fixture* b = c->GetFixtureB();
        // Every brain side hears the enter, as each brain's probe component does.
        if (Is(a, kBrainTag)) ++tally.triggers;
        if (Is(b, kBrainTag)) ++tally.triggers;
        if (Is(a, kCollectorTag) && Is(b, kBrainTag)) collected.push_back(b->GetBody());
        if (Is(b, kCollectorTag) && Is(a, kBrainTag)) collected.push_back(a->GetBody());
    }

    // The engine's stepping rule, tolerance included, so both take the same steps.
    void Frame(float seconds) {
        accumulator += seconds;
        while (accumulator >= Time::fixedDeltaTime - 1e-6f) {
            world.Step(Time::fixedDeltaTime, 8, 3);
            accumulator -= Time::fixedDeltaTime;
            ++steps;
            for (b2Body* body : collected) {
                body->SetTransform({spread.NextTopX(), kTopY}, body->GetAngle());
                body->SetLinearVelocity({0, 0});
                ++tally.recycled;
            }
            collected.clear();
        }
        if (accumulator < 0) accumulator = 0;
    }
};

void BM_BareBox2D200Bodies(benchmark::State& state) {
    BareScene scene;
    for (int i = 0; i < kWarmupFrames; ++i) scene.Frame(kFrame);

    const std::int64_t stepsBefore = scene.steps;
    const Tally before = scene.tally;
    for (auto _ : state) scene.Frame(kFrame);
    Report(state, scene.steps - stepsBefore, before, scene.tally);
}
BENCHMARK(BM_BareBox2D200Bodies)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
