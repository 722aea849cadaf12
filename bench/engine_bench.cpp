// The busy level-mode field against a bare Box2D floor, interleaved in one run.
//
// Game: the real "GameThree" at level 100, held at 200 falling brains (the
// crushed ones, asleep and without a shape until they are collected a second
// later, on top) and 10 bullets, as shooter_bench runs it. Only Engine::Frame
// is timed; the upkeep between frames is not.
//
// Floor: at the start of every round the game's world is copied body for body
// into a bare b2World: every enabled body with its type, place, speeds, mass,
// gravity scale, damping, fixed rotation, bullet (continuous) flag and sleep,
// every fixture with its shape, density, friction, bounciness, sensor flag
// and layer filter (brains ignore brains, bullets bullets), the walls, the
// collector and the other sensors included. The floor then takes the same
// number of steps the game took in that round (0.02 s, 8 velocity and 3
// position iterations), with the level mode's rules written against Box2D
// directly (see FloorWorld): bullets crush the brains they touch, new brains
// come in at the top, bullets are fired again. So it starts from exactly the
// bodies the game had, and its cost is what stepping them and keeping the
// field going costs with nothing else around it. Rounds alternate which side
// goes first. The last lines say how much churn (new brains per step) each
// side had: the floor's is lighter, so its ratio errs against the engine.
//
// Printed per round and summarised (median, quartiles, min-max):
//   frame: the game's Engine::Frame time over the round / the floor's time for
//          the same steps, both per frame (a frame runs 0 or 1 steps);
//   step:  the game's frames with a step, frame start to the first Update
//          (input, the step with the physics layer's syncing and its contact
//          handlers, pending Starts) / the floor's step.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "GameThreeField.h"

using namespace engine;
using namespace busy_field;

namespace {

constexpr int kRounds = 40;
constexpr int kFramesPerRound = 120;  // 100 steps
constexpr int kWarmupFrames = 1800;   // half a minute of play, as shooter_bench
constexpr int kFloorSteps = kFramesPerRound * 5 / 6;  // what the game takes in a round

// What a bare Box2D game with the level mode's rules has to do around its
// steps, and nothing more: a bullet that touches a brain crushes it (its
// shape goes, it sleeps, and it is removed a second later), a new brain
// comes in above the top for every one crushed, and a brain that reaches the
// bottom goes back to the top. A bullet leaves the cannon as a sensor and
// turns solid once it is out of the housing; at its fourth wall it is fired
// again from the cannon, and so is one that reaches the collector (the game
// removes it and fires a new one). The game
// does the same through its pools and its handlers.
struct FloorWorld : b2ContactListener {
    static constexpr std::uint16_t kBrainBits = 1u << shooter_layout::kBrainLayer;
    static constexpr std::uint16_t kBulletBits = 1u << shooter_layout::kBulletLayer;
    static constexpr int kCrushedSteps = 50;  // one second
    static constexpr std::uintptr_t kBrain = 1, kCrushed = 2, kBullet = 3;
    static constexpr int kBounces = 4;

    b2World world{b2Vec2(0, 0)};
    std::vector<b2Body*> brains;                     // falling
    std::vector<std::pair<b2Body*, int>> crushed;    // with the step they go at
    std::vector<b2Body*> hit;                        // touched in this step
    struct Bullet {
        b2Body* body;
        int walls = 0;
        bool out = false;  // left the housing this step: solid from now on
    };
    std::vector<Bullet> bulletList;
    b2Vec2 cannon{0, shooter_layout::kCannonY};
    double shot = 0;
    b2FixtureDef brainFixture;                       // the game's brain shape, settings and filter
    b2CircleShape brainShape;
    b2MassData brainMass{};
    b2BodyDef brainDef;
    int step = 0;
    unsigned seed = 12345;
    long long events = 0, crushes = 0, bottomed = 0;
    int bodies = 0, asleep = 0, fixtures = 0, sensors = 0, bullets = 0;

    FloorWorld() { world.SetContactListener(this); }
    ~FloorWorld() override { world.SetContactListener(nullptr); }
    FloorWorld(const FloorWorld&) = delete;
    FloorWorld& operator=(const FloorWorld&) = delete;

    static bool IsBrain(b2Fixture* f) { return f->GetBody()->GetUserData().pointer == kBrain; }
    static bool IsBullet(b2Fixture* f) { return f->GetFilterData().categoryBits == kBulletBits; }
    static bool IsWall(b2Fixture* f) { return f->GetBody()->GetType() == b2_staticBody && !f->IsSensor(); }
    Bullet* BulletOf(b2Fixture* f) {
        for (Bullet& b : bulletList)
            if (b.body == f->GetBody()) return &b;
        return nullptr;
    }
    void BeginContact(b2Contact* c) override {
        ++events;
        b2Fixture* a = c->GetFixtureA();
        b2Fixture* b = c->GetFixtureB();
        if (IsBrain(a) && IsBullet(b)) hit.push_back(a->GetBody());
        if (IsBrain(b) && IsBullet(a)) hit.push_back(b->GetBody());
        if (!a->IsSensor() && !b->IsSensor()) {
            if (Bullet* bl = IsWall(b) && IsBullet(a) ? BulletOf(a) : IsWall(a) && IsBullet(b) ? BulletOf(b) : nullptr) ++bl->walls;
        }
    }
    void EndContact(b2Contact* c) override {
        ++events;
        b2Fixture* a = c->GetFixtureA();
        b2Fixture* b = c->GetFixtureB();
        if (Bullet* bl = IsWall(b) && IsBullet(a) && a->IsSensor() ? BulletOf(a)
                         : IsWall(a) && IsBullet(b) && b->IsSensor() ? BulletOf(b) : nullptr)
            bl->out = true;
    }
    // The fixture again, solid or a sensor: the game rebuilds it the same way.
    static void Rebuild(b2Body* body, bool sensor) {
        b2Fixture* f = body->GetFixtureList();
        b2FixtureDef fd;
        b2CircleShape shape = *static_cast<b2CircleShape*>(f->GetShape());
        fd.shape = &shape;
        fd.density = f->GetDensity();
        fd.friction = f->GetFriction();
        fd.restitution = f->GetRestitution();
        fd.restitutionThreshold = f->GetRestitutionThreshold();
        fd.filter = f->GetFilterData();
        fd.isSensor = sensor;
        b2MassData md;
        body->GetMassData(&md);
        body->DestroyFixture(f);
        body->CreateFixture(&fd);
        body->SetMassData(&md);
    }

    float NextX() {
        seed = seed * 1664525u + 1013904223u;
        const float half = shooter_layout::kHalfWidth - shooter_layout::kBrainRadius - 0.2f;
        return -half + 2 * half * static_cast<float>(seed >> 8) / 16777216.0f;
    }
    void Spawn(b2Vec2 velocity) {
        brainDef.position = {NextX(), 5.3f};
        brainDef.linearVelocity = velocity;
        b2Body* b = world.CreateBody(&brainDef);
        b->GetUserData().pointer = kBrain;
        b->CreateFixture(&brainFixture);
        b->SetMassData(&brainMass);
        brains.push_back(b);
    }

    void Step() {
        world.Step(Time::fixedDeltaTime, 8, 3);
        ++step;
        for (b2Body* b : hit) {
            if (b->GetUserData().pointer != kBrain) continue;  // touched twice
            // The new one falls as the crushed one did: the level's push and the drag set the speed.
            const b2Vec2 v = b->GetLinearVelocity();
            b->GetUserData().pointer = kCrushed;
            b->DestroyFixture(b->GetFixtureList());
            b->SetAwake(false);
            crushed.emplace_back(b, step + kCrushedSteps);
            ++crushes;
            Spawn(v);
        }
        hit.clear();
        for (Bullet& b : bulletList) {
            if (b.out) {
                b.out = false;
                Rebuild(b.body, false);
            }
            const b2Vec2 at = b.body->GetPosition();
            // Gone at the fourth wall or into the collector at the bottom.
            if (b.walls >= kBounces || at.y < shooter_layout::kCollectorTop || std::fabs(at.x) > shooter_layout::kHalfWidth + 1) {
                shot += 0.6180339887;
                const float angle = static_cast<float>((-60.0 + 120.0 * (shot - std::floor(shot))) * b2_pi / 180.0);
                const b2Vec2 dir{-std::sin(angle), std::cos(angle)};
                const float speed = b.body->GetLinearVelocity().Length();
                b.body->SetTransform(cannon + shooter_layout::kMuzzleDistance * dir, 0);
                b.body->SetLinearVelocity(speed * dir);
                Rebuild(b.body, true);
                b.walls = 0;
            }
        }
        size_t kept = 0;
        for (b2Body* b : brains) {
            if (b->GetUserData().pointer != kBrain) continue;
            if (b->GetPosition().y < kCollectAtY) {
                b->SetTransform({NextX(), 5.3f}, 0);
                ++bottomed;
            }
            brains[kept++] = b;
        }
        brains.resize(kept);
        kept = 0;
        for (auto& [b, at] : crushed) {
            if (at <= step) world.DestroyBody(b);
            else crushed[kept++] = {b, at};
        }
        crushed.resize(kept);
    }
};

// The game's enabled bodies, in the game world's order (Box2D puts a new body
// first in its list, so they are made last to first).
void CopyWorld(b2World& from, FloorWorld& to) {
    to.world.SetGravity(from.GetGravity());
    std::vector<b2Body*> bodies;
    for (b2Body* b = from.GetBodyList(); b; b = b->GetNext())
        if (b->IsEnabled()) bodies.push_back(b);
    for (auto it = bodies.rbegin(); it != bodies.rend(); ++it) {
        b2Body* b = *it;
        b2BodyDef def;
        def.type = b->GetType();
        def.position = b->GetPosition();
        def.angle = b->GetAngle();
        def.linearVelocity = b->GetLinearVelocity();
        def.angularVelocity = b->GetAngularVelocity();
        def.linearDamping = b->GetLinearDamping();
        def.angularDamping = b->GetAngularDamping();
        def.allowSleep = b->IsSleepingAllowed();
        def.awake = b->IsAwake();
        def.fixedRotation = b->IsFixedRotation();
        def.bullet = b->IsBullet();
        def.gravityScale = b->GetGravityScale();
        b2Body* copy = to.world.CreateBody(&def);
        std::vector<b2Fixture*> fixtures;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) fixtures.push_back(f);
        bool brain = false;
        for (auto ft = fixtures.rbegin(); ft != fixtures.rend(); ++ft) {
            b2Fixture* f = *ft;
            b2FixtureDef fd;
            fd.shape = f->GetShape();
            fd.density = f->GetDensity();
            fd.friction = f->GetFriction();
            fd.restitution = f->GetRestitution();
            fd.restitutionThreshold = f->GetRestitutionThreshold();
            fd.isSensor = f->IsSensor();
            fd.filter = f->GetFilterData();
            copy->CreateFixture(&fd);
            ++to.fixtures;
            if (fd.isSensor) ++to.sensors;
            if (def.type == b2_dynamicBody && fd.filter.categoryBits == FloorWorld::kBrainBits && fd.isSensor) {
                brain = true;
                to.brainFixture = fd;
                to.brainShape = *static_cast<const b2CircleShape*>(f->GetShape());
                to.brainFixture.shape = &to.brainShape;
                to.brainDef = def;
            }
        }
        if (def.type == b2_dynamicBody) {
            b2MassData md;
            b->GetMassData(&md);
            copy->SetMassData(&md);  // the game sets its masses, not the densities
            if (brain) to.brainMass = md;
        }
        if (!def.awake) copy->SetAwake(false);
        if (def.bullet && !fixtures.empty()) {
            copy->GetUserData().pointer = FloorWorld::kBullet;
            to.bulletList.push_back({copy});
        }
        if (def.type == b2_staticBody && fixtures.size() == 1 && fixtures[0]->GetType() == b2Shape::e_circle &&
            !fixtures[0]->IsSensor())
            to.cannon = def.position;  // the housing
        if (brain) {
            copy->GetUserData().pointer = FloorWorld::kBrain;
            to.brains.push_back(copy);
        } else if (def.type == b2_dynamicBody && fixtures.empty() && !def.awake && !def.bullet) {
            // A crushed brain waiting for its collection: gone within the second.
            copy->GetUserData().pointer = FloorWorld::kCrushed;
            to.crushed.emplace_back(copy, FloorWorld::kCrushedSteps / 2);
        }
        ++to.bodies;
        if (!copy->IsAwake()) ++to.asleep;
        if (def.bullet) ++to.bullets;
    }
}

struct Spread {
    double median, q1, q3, lo, hi;
};
Spread SpreadOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    auto at = [&](double p) { return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))]; };
    return {at(0.5), at(0.25), at(0.75), v.front(), v.back()};
}
void PrintSpread(const char* what, const Spread& s, const char* unit) {
    std::printf("  %-22s median %8.3f%s  quartiles %.3f-%.3f  range %.3f-%.3f\n", what, s.median, unit, s.q1, s.q3, s.lo,
                s.hi);
}

struct GameRound {
    double frameUs = 0;      // every frame of the round
    double stepFrameUs = 0;  // frames with a step: frame start to the first Update
    int steps = 0;
};

GameRound PlayRound(GameThree& game, Upkeep& upkeep) {
    GameRound r;
    for (int i = 0; i < kFramesPerRound; ++i) {
        upkeep.Run();
        const int before = game.engine().physics().stepsTaken();
        const Clock::time_point start = Clock::now();
        game.Frame();
        const Clock::time_point end = Clock::now();
        r.frameUs += std::chrono::duration<double, std::micro>(end - start).count();
        const int steps = game.engine().physics().stepsTaken() - before;
        if (steps > 0) r.stepFrameUs += std::chrono::duration<double, std::micro>(game.stamp().at - start).count();
        r.steps += steps;
    }
    return r;
}

double FloorRound(FloorWorld& floor, int steps) {
    double us = 0;
    for (int i = 0; i < steps; ++i) {
        const Clock::time_point start = Clock::now();
        floor.Step();
        us += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    }
    return us;
}

void BM_GameToFloor(benchmark::State& state) {
    GameThree game;
    Upkeep upkeep(game, false);
    for (int i = 0; i < kWarmupFrames; ++i) {
        upkeep.Run();
        game.Frame();
    }
    upkeep.ResetTally();

    std::vector<double> gameFrame, floorFrame, frameRatio, gameStep, floorStep, stepRatio;
    double bodies = 0, asleep = 0, bulletsIn = 0, floorEvents = 0, floorCrushes = 0, floorBottomed = 0;
    long long gameSteps = 0;
    int round = 0;
    std::printf("round  steps  game us/frame  floor us/frame  ratio  game us/step  floor us/step  ratio  bodies asleep\n");
    for (auto _ : state) {
        auto floor = std::make_unique<FloorWorld>();
        CopyWorld(*static_cast<b2World*>(game.engine().physics().world()), *floor);
        // The floor first in every other round: neither side always runs on a cache the other left.
        GameRound g;
        double floorUs = 0;
        if (round % 2 == 0) {
            g = PlayRound(game, upkeep);
            floorUs = FloorRound(*floor, kFloorSteps);
        } else {
            floorUs = FloorRound(*floor, kFloorSteps);
            g = PlayRound(game, upkeep);
        }
        state.SetIterationTime(g.frameUs * 1e-6);
        gameSteps += g.steps;
        const double steps = std::max(1, g.steps);
        const double floorPerStep = floorUs / kFloorSteps;
        // The floor for the game's frames: the steps they took, at the floor's price.
        const double floorForRound = floorPerStep * g.steps;
        gameFrame.push_back(g.frameUs / kFramesPerRound);
        floorFrame.push_back(floorForRound / kFramesPerRound);
        frameRatio.push_back(g.frameUs / floorForRound);
        gameStep.push_back(g.stepFrameUs / steps);
        floorStep.push_back(floorPerStep);
        stepRatio.push_back(g.stepFrameUs / floorForRound);
        bodies += floor->bodies;
        asleep += floor->asleep;
        bulletsIn += floor->bullets;
        floorEvents += static_cast<double>(floor->events) / kFloorSteps;
        floorCrushes += static_cast<double>(floor->crushes) / kFloorSteps;
        floorBottomed += static_cast<double>(floor->bottomed) / kFloorSteps;
        std::printf("%5d  %5d  %13.1f  %14.1f  %5.3f  %12.1f  %13.1f  %5.3f  %6d %6d\n", round, g.steps, gameFrame.back(),
                    floorFrame.back(), frameRatio.back(), gameStep.back(), floorStep.back(), stepRatio.back(),
                    floor->bodies, floor->asleep);
        ++round;
    }
    const double n = std::max(1, round);
    std::printf("game to floor over %d interleaved rounds of %d frames:\n", round, kFramesPerRound);
    PrintSpread("game frame", SpreadOf(gameFrame), " us");
    PrintSpread("floor per frame", SpreadOf(floorFrame), " us");
    PrintSpread("ratio per frame", SpreadOf(frameRatio), " x");
    PrintSpread("game step frame", SpreadOf(gameStep), " us");
    PrintSpread("floor step", SpreadOf(floorStep), " us");
    PrintSpread("ratio per step", SpreadOf(stepRatio), " x");
    std::printf("  field per frame: %.1f brains out, %.1f crushed, %.1f bullets; floor: %.0f bodies, %.0f asleep, %.1f bullets\n",
                upkeep.PerRun(upkeep.outOfPools()), upkeep.PerRun(upkeep.crushed()), upkeep.PerRun(upkeep.bullets()),
                bodies / n, asleep / n, bulletsIn / n);
    // The churn each side had: new brains for crushed ones, and returns from the bottom.
    const double perStep = 1.0 / static_cast<double>(std::max(1LL, gameSteps));
    std::printf("  per step: game %.2f spawned, %.2f bottomed; floor %.2f crushed and spawned, %.2f bottomed\n",
                static_cast<double>(upkeep.spawned()) * perStep, static_cast<double>(upkeep.collected()) * perStep,
                floorCrushes / n, floorBottomed / n);
    std::fflush(stdout);

    state.counters["frameRatio"] = SpreadOf(frameRatio).median;
    state.counters["stepRatio"] = SpreadOf(stepRatio).median;
    state.counters["gameUsPerFrame"] = SpreadOf(gameFrame).median;
    state.counters["floorUsPerFrame"] = SpreadOf(floorFrame).median;
    state.counters["brains"] = upkeep.PerRun(upkeep.outOfPools());
    state.counters["crushed"] = upkeep.PerRun(upkeep.crushed());
    state.counters["bullets"] = upkeep.PerRun(upkeep.bullets());
    state.counters["floorBodies"] = bodies / n;
    state.counters["floorAsleep"] = asleep / n;
    state.counters["floorEventsPerStep"] = floorEvents / n;
    state.counters["floorCrushesPerStep"] = floorCrushes / n;
}
BENCHMARK(BM_GameToFloor)->Iterations(kRounds)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
