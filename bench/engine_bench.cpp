// The busy level-mode field against a bare Box2D floor doing the very same
// physics work, interleaved in one run.
//
// Game: the real "GameThree" at level 100, held at 200 falling brains (the
// crushed ones, asleep and without a shape until they are collected a second
// later, on top) and 10 bullets, as shooter_bench runs it. Only Engine::Frame
// is timed; the upkeep between frames is not.
//
// Floor: a first run of the same game, from the engine's making to the last
// round, records every change its physics layer makes to Box2D (bodies made
// and destroyed with their settings, fixtures with their shapes and filters,
// moves, speeds, pushes, sleep, switching on and off, masses, steps with
// their time and iterations), marking where each timed frame begins, where
// it reaches its updates and where it ends. The timed run is a second,
// unrecorded game from the same start, and the floor plays the record on a
// bare b2World beside it: the same bodies in the same order, the same calls
// between the same steps, so the pairs, the proxy moves and the contacts are
// Box2D's own work on both sides, and only the engine's work around it
// differs. After every round both worlds are compared body for body (places,
// speeds, turns, sleep) and by their contact and proxy counts: they must be
// identical, or the floor is not the game's work and the figures say so.
// The upkeep's changes between frames are played untimed, as the game's are.
// Rounds alternate which side goes first.
//
// Printed per round and summarised (median, quartiles, min-max):
//   frame: the game's Engine::Frame time over the round / the floor's time for
//          the same frames' changes, both per frame (a frame runs 0 or 1 steps);
//   step:  the game's frames with a step, frame start to the first Update
//          (input, the step with the physics layer's syncing and its contact
//          handlers, pending Starts) / the floor's changes over the same span.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "GameThreeField.h"
#include "platform/PhysicsTrace.h"

using namespace engine;
using namespace busy_field;

namespace {

constexpr int kRounds = 40;
constexpr int kFramesPerRound = 120;  // 100 steps
constexpr int kWarmupFrames = 1800;   // half a minute of play

// A bare Box2D world that plays a recorded trace, with a listener that only
// counts what it hears (a game on bare Box2D has to hear its contacts too).
struct TraceFloor : b2ContactListener {
    const PhysicsTrace& trace;
    size_t at = 0;
    std::unique_ptr<b2World> world;
    std::vector<b2Body*> bodies;      // by id
    std::vector<b2Fixture*> fixtures;
    long long begins = 0, ends = 0, steps = 0, queryHits = 0;

    explicit TraceFloor(const PhysicsTrace& t) : trace(t), bodies(t.bodiesMade), fixtures(t.fixturesMade) {}
    ~TraceFloor() override {
        if (world) world->SetContactListener(nullptr);
    }
    TraceFloor(const TraceFloor&) = delete;
    TraceFloor& operator=(const TraceFloor&) = delete;

    void BeginContact(b2Contact*) override { ++begins; }
    void EndContact(b2Contact*) override { ++ends; }

    static void ShapeInto(const TraceShape& t, b2Shape* s) {
        s->m_radius = t.radius;
        if (t.circle) {
            static_cast<b2CircleShape*>(s)->m_p = {t.px, t.py};
            return;
        }
        auto* p = static_cast<b2PolygonShape*>(s);
        p->m_centroid = {t.px, t.py};
        p->m_count = t.count;
        for (int i = 0; i < t.count; ++i) {
            p->m_vertices[i] = {t.vx[i], t.vy[i]};
            p->m_normals[i] = {t.nx[i], t.ny[i]};
        }
    }

    void Apply(const PhysicsOp& o) {
        b2Body* b = o.body < bodies.size() ? bodies[o.body] : nullptr;
        b2Fixture* f = o.fixture < fixtures.size() ? fixtures[o.fixture] : nullptr;
        const float* v = o.f;
        switch (o.kind) {
            case PhysicsOp::NewWorld:
                if (world) world->SetContactListener(nullptr);
                world = std::make_unique<b2World>(b2Vec2(v[0], v[1]));
                world->SetContactListener(this);
                std::fill(bodies.begin(), bodies.end(), nullptr);
                std::fill(fixtures.begin(), fixtures.end(), nullptr);
                return;
            case PhysicsOp::Gravity: world->SetGravity({v[0], v[1]}); return;
            case PhysicsOp::Step:
                world->Step(v[0], static_cast<int>(o.body), static_cast<int>(o.fixture));
                ++steps;
                return;
            case PhysicsOp::Query: {
                struct Query : b2QueryCallback {
                    b2Vec2 p;
                    long long hits = 0;
                    bool ReportFixture(b2Fixture* fx) override {
                        if (fx->TestPoint(p)) ++hits;
                        return true;
                    }
                } q;
                q.p = {v[0], v[1]};
                b2AABB box;
                box.lowerBound = q.p - b2Vec2(0.001f, 0.001f);
                box.upperBound = q.p + b2Vec2(0.001f, 0.001f);
                world->QueryAABB(&q, box);
                queryHits += q.hits;
                return;
            }
            case PhysicsOp::CreateBody: {
                b2BodyDef def;
                def.type = static_cast<b2BodyType>(o.flag);
                def.position = {v[0], v[1]};
                def.angle = v[2];
                bodies[o.body] = world->CreateBody(&def);
                return;
            }
            case PhysicsOp::DestroyBody:
                for (b2Fixture* fx = b->GetFixtureList(); fx; fx = fx->GetNext()) fx->GetUserData().pointer = 0;
                world->DestroyBody(b);
                bodies[o.body] = nullptr;
                return;
            case PhysicsOp::BodyType: b->SetType(static_cast<b2BodyType>(o.flag)); return;
            case PhysicsOp::GravityScale: b->SetGravityScale(v[0]); return;
            case PhysicsOp::LinearDamping: b->SetLinearDamping(v[0]); return;
            case PhysicsOp::AngularDamping: b->SetAngularDamping(v[0]); return;
            case PhysicsOp::FixedRotation: b->SetFixedRotation(o.flag); return;
            case PhysicsOp::Bullet: b->SetBullet(o.flag); return;
            case PhysicsOp::Velocity: b->SetLinearVelocity({v[0], v[1]}); return;
            case PhysicsOp::AngularVelocity: b->SetAngularVelocity(v[0]); return;
            case PhysicsOp::ResetMass: b->ResetMassData(); return;
            case PhysicsOp::SetMass: {
                b2MassData md;
                md.mass = v[0];
                md.I = v[1];
                md.center = {v[2], v[3]};
                b->SetMassData(&md);
                return;
            }
            case PhysicsOp::Enabled: b->SetEnabled(o.flag); return;
            case PhysicsOp::Awake: b->SetAwake(o.flag); return;
            case PhysicsOp::Force: b->ApplyForceToCenter({v[0], v[1]}, true); return;
            case PhysicsOp::Impulse: b->ApplyLinearImpulseToCenter({v[0], v[1]}, true); return;
            case PhysicsOp::Torque: b->ApplyTorque(v[0], true); return;
            case PhysicsOp::Transform: b->SetTransform({v[0], v[1]}, v[2]); return;
            case PhysicsOp::CreateFixture: {
                b2CircleShape circle;
                b2PolygonShape polygon;
                const TraceShape& t = trace.shapes[o.shape];
                b2Shape* shape = t.circle ? static_cast<b2Shape*>(&circle) : &polygon;
                ShapeInto(t, shape);
                b2FixtureDef fd;
                fd.shape = shape;
                fd.density = v[0];
                fd.friction = v[1];
                fd.restitution = v[2];
                fd.restitutionThreshold = v[3];
                fd.isSensor = o.flag;
                fd.filter.categoryBits = o.category;
                fd.filter.maskBits = o.mask;
                fd.filter.groupIndex = o.group;
                fixtures[o.fixture] = b->CreateFixture(&fd);
                return;
            }
            case PhysicsOp::DestroyFixture:
                f->GetBody()->DestroyFixture(f);
                fixtures[o.fixture] = nullptr;
                return;
            case PhysicsOp::Reshape: ShapeInto(trace.shapes[o.shape], f->GetShape()); return;
            case PhysicsOp::Filter: {
                b2Filter filter;
                filter.categoryBits = o.category;
                filter.maskBits = o.mask;
                filter.groupIndex = o.group;
                f->SetFilterData(filter);
                return;
            }
            case PhysicsOp::Friction: f->SetFriction(v[0]); return;
            case PhysicsOp::Restitution: f->SetRestitution(v[0]); return;
            default: return;
        }
    }

    // Plays up to the next mark and says which it was (RoundEnd at the end).
    PhysicsOp::Kind PlayToMark() {
        while (at < trace.ops.size()) {
            const PhysicsOp& o = trace.ops[at++];
            if (o.kind <= PhysicsOp::UpdateReached) return o.kind;
            Apply(o);
        }
        return PhysicsOp::RoundEnd;
    }
};

// What two worlds are compared by: every body in list order, bit for bit.
struct WorldState {
    std::uint64_t hash = 1469598103934665603ull;
    int bodies = 0, awake = 0, contacts = 0, touching = 0, proxies = 0, treeHeight = 0;
    bool operator==(const WorldState& o) const {
        return hash == o.hash && bodies == o.bodies && awake == o.awake && contacts == o.contacts && touching == o.touching &&
               proxies == o.proxies && treeHeight == o.treeHeight;
    }
};
WorldState StateOf(b2World& w) {
    WorldState s;
    auto mix = [&](const void* p, size_t n) {
        const auto* c = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) s.hash = (s.hash ^ c[i]) * 1099511628211ull;
    };
    for (b2Body* b = w.GetBodyList(); b; b = b->GetNext()) {
        ++s.bodies;
        if (b->IsAwake()) ++s.awake;
        const b2Vec2 p = b->GetPosition(), v = b->GetLinearVelocity();
        const float more[3] = {b->GetAngle(), b->GetAngularVelocity(), b->IsEnabled() ? 1.0f : 0.0f};
        mix(&p, sizeof p);
        mix(&v, sizeof v);
        mix(more, sizeof more);
    }
    for (b2Contact* c = w.GetContactList(); c; c = c->GetNext()) {
        ++s.contacts;
        if (c->IsTouching()) ++s.touching;
    }
    s.proxies = w.GetProxyCount();
    s.treeHeight = w.GetTreeHeight();
    return s;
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

// `trace` (the recording run only) gets the marks the floor goes by.
GameRound PlayRound(GameThree& game, Upkeep& upkeep, PhysicsTrace* trace = nullptr) {
    GameRound r;
    for (int i = 0; i < kFramesPerRound; ++i) {
        upkeep.Run();
        if (trace) trace->Mark(PhysicsOp::FrameStart);
        const int before = game.engine().physics().stepsTaken();
        const Clock::time_point start = Clock::now();
        game.Frame();
        const Clock::time_point end = Clock::now();
        if (trace) trace->Mark(PhysicsOp::FrameEnd);
        r.frameUs += std::chrono::duration<double, std::micro>(end - start).count();
        const int steps = game.engine().physics().stepsTaken() - before;
        if (steps > 0) r.stepFrameUs += std::chrono::duration<double, std::micro>(game.stamp().at - start).count();
        r.steps += steps;
    }
    if (trace) trace->Mark(PhysicsOp::RoundEnd);
    return r;
}

void WarmUp(GameThree& game, Upkeep& upkeep) {
    for (int i = 0; i < kWarmupFrames; ++i) {
        upkeep.Run();
        game.Frame();
    }
    upkeep.ResetTally();
}

// The recording run: the whole game, from its engine's making to the last round.
void Record(PhysicsTrace& trace, int rounds) {
    PhysicsWorld::SetTrace(&trace);
    {
        GameThree game;
        Upkeep upkeep(game, false);
        WarmUp(game, upkeep);
        trace.Mark(PhysicsOp::RoundEnd);
        game.MarkUpdatesIn(&trace);
        for (int r = 0; r < rounds; ++r) PlayRound(game, upkeep, &trace);
        PhysicsWorld::SetTrace(nullptr);
    }
}

// The floor's round: the changes between frames untimed, each frame's timed.
GameRound FloorRound(TraceFloor& floor) {
    GameRound r;
    for (;;) {
        const PhysicsOp::Kind k = floor.PlayToMark();  // the upkeep's, up to the frame
        if (k != PhysicsOp::FrameStart) break;
        const long long before = floor.steps;
        const Clock::time_point start = Clock::now();
        const PhysicsOp::Kind mid = floor.PlayToMark();
        const Clock::time_point updates = Clock::now();
        if (mid == PhysicsOp::UpdateReached) floor.PlayToMark();
        const Clock::time_point end = Clock::now();
        r.frameUs += std::chrono::duration<double, std::micro>(end - start).count();
        const int steps = static_cast<int>(floor.steps - before);
        if (steps > 0) r.stepFrameUs += std::chrono::duration<double, std::micro>(updates - start).count();
        r.steps += steps;
    }
    return r;
}

void BM_GameToFloor(benchmark::State& state) {
    const int rounds = static_cast<int>(state.max_iterations);
    PhysicsTrace trace;
    Record(trace, rounds);
    // What the engine asks of Box2D in the timed frames, per step.
    std::vector<long long> kinds(PhysicsOp::kKinds);
    bool timed = false;
    int roundEnds = 0;
    for (const PhysicsOp& o : trace.ops) {
        if (o.kind == PhysicsOp::RoundEnd && ++roundEnds == 1) continue;
        if (roundEnds == 0) continue;
        if (o.kind == PhysicsOp::FrameStart) timed = true;
        if (o.kind == PhysicsOp::FrameEnd) timed = false;
        if (timed) ++kinds[o.kind];
    }

    TraceFloor floor(trace);
    GameThree game;
    Upkeep upkeep(game, false);
    WarmUp(game, upkeep);
    while (floor.PlayToMark() != PhysicsOp::RoundEnd) {
    }

    std::vector<double> gameFrame, floorFrame, frameRatio, gameStep, floorStep, stepRatio;
    long long gameSteps = 0, floorBegins = 0, floorEnds = 0;
    double contacts = 0, touching = 0, bodies = 0, awake = 0, proxies = 0;
    int round = 0, same = 0;
    std::printf("round  steps  game us/frame  floor us/frame  ratio  game us/step  floor us/step  ratio  bodies contacts same\n");
    for (auto _ : state) {
        const long long begins = floor.begins, ends = floor.ends;
        // The floor first in every other round: neither side always runs on a cache the other left.
        GameRound g, f;
        if (round % 2 == 0) {
            g = PlayRound(game, upkeep);
            f = FloorRound(floor);
        } else {
            f = FloorRound(floor);
            g = PlayRound(game, upkeep);
        }
        state.SetIterationTime(g.frameUs * 1e-6);
        const WorldState gs = StateOf(*static_cast<b2World*>(game.engine().physics().world()));
        const WorldState fs = StateOf(*floor.world);
        const bool identical = gs == fs && g.steps == f.steps;
        same += identical;
        gameSteps += g.steps;
        floorBegins += floor.begins - begins;
        floorEnds += floor.ends - ends;
        contacts += fs.contacts;
        touching += fs.touching;
        bodies += fs.bodies;
        awake += fs.awake;
        proxies += fs.proxies;
        const double steps = std::max(1, g.steps);
        gameFrame.push_back(g.frameUs / kFramesPerRound);
        floorFrame.push_back(f.frameUs / kFramesPerRound);
        frameRatio.push_back(g.frameUs / f.frameUs);
        gameStep.push_back(g.stepFrameUs / steps);
        floorStep.push_back(f.stepFrameUs / steps);
        stepRatio.push_back(g.stepFrameUs / f.stepFrameUs);
        std::printf("%5d  %5d  %13.1f  %14.1f  %5.3f  %12.1f  %13.1f  %5.3f  %6d %8d %4s\n", round, g.steps, gameFrame.back(),
                    floorFrame.back(), frameRatio.back(), gameStep.back(), floorStep.back(), stepRatio.back(), fs.bodies,
                    fs.contacts, identical ? "yes" : "NO");
        if (!identical)
            std::printf("       game: %d bodies %d awake %d contacts %d touching %d proxies; floor: %d %d %d %d %d\n", gs.bodies,
                        gs.awake, gs.contacts, gs.touching, gs.proxies, fs.bodies, fs.awake, fs.contacts, fs.touching,
                        fs.proxies);
        ++round;
    }
    const double n = std::max(1, round);
    std::printf("game to floor over %d interleaved rounds of %d frames:\n", round, kFramesPerRound);
    PrintSpread("game frame", SpreadOf(gameFrame), " us");
    PrintSpread("floor per frame", SpreadOf(floorFrame), " us");
    PrintSpread("ratio per frame", SpreadOf(frameRatio), " x");
    PrintSpread("game step frame", SpreadOf(gameStep), " us");
    PrintSpread("floor step frame", SpreadOf(floorStep), " us");
    PrintSpread("ratio per step", SpreadOf(stepRatio), " x");
    std::printf("  worlds identical after %d of %d rounds (bodies, places, speeds, sleep, contacts, proxies)\n", same, round);
    std::printf("  field per frame: %.1f brains out, %.1f crushed, %.1f bullets; world: %.0f bodies, %.0f awake, %.0f proxies\n",
                upkeep.PerRun(upkeep.outOfPools()), upkeep.PerRun(upkeep.crushed()), upkeep.PerRun(upkeep.bullets()),
                bodies / n, awake / n, proxies / n);
    const double perStep = 1.0 / static_cast<double>(std::max(1LL, gameSteps));
    std::printf("  per step: %.2f new brains, %.0f contacts (%.0f touching) at round ends, %.1f begin and %.1f end events\n",
                static_cast<double>(upkeep.spawned()) * perStep, contacts / n, touching / n,
                static_cast<double>(floorBegins) * perStep, static_cast<double>(floorEnds) * perStep);
    static const char* const kNames[PhysicsOp::kKinds] = {
        "", "", "", "", "new world", "gravity", "step", "query", "create body", "destroy body", "body type",
        "gravity scale", "linear damping", "angular damping", "fixed rotation", "bullet", "velocity",
        "angular velocity", "reset mass", "set mass", "enabled", "awake", "force", "impulse", "torque", "transform",
        "create fixture", "destroy fixture", "reshape", "filter", "friction", "restitution"};
    std::printf("  Box2D calls per step in the timed frames (%zu recorded in all):", trace.ops.size());
    for (int k = PhysicsOp::NewWorld; k < PhysicsOp::kKinds; ++k)
        if (kinds[k]) std::printf(" %s %.2f,", kNames[k], static_cast<double>(kinds[k]) * perStep);
    std::printf("\n");
    std::fflush(stdout);

    state.counters["frameRatio"] = SpreadOf(frameRatio).median;
    state.counters["stepRatio"] = SpreadOf(stepRatio).median;
    state.counters["gameUsPerFrame"] = SpreadOf(gameFrame).median;
    state.counters["floorUsPerFrame"] = SpreadOf(floorFrame).median;
    state.counters["identicalRounds"] = same;
    state.counters["brains"] = upkeep.PerRun(upkeep.outOfPools());
    state.counters["crushed"] = upkeep.PerRun(upkeep.crushed());
    state.counters["bullets"] = upkeep.PerRun(upkeep.bullets());
    state.counters["bodies"] = bodies / n;
    state.counters["contacts"] = contacts / n;
    if (same != round) state.SkipWithError("the floor's world is not the game's");
}
BENCHMARK(BM_GameToFloor)->Iterations(kRounds)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
