#pragma once
// Every change the physics layer makes to its simulation, in order, with
// what it passed: a benchmark records the game's busy run and plays the same
// changes on a bare simulation, to see what the engine costs around it.
// Nothing is recorded unless a trace is set (PhysicsWorld::SetTrace); then
// each change costs one test.
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

// A shape as the simulation holds it: a circle, or a convex polygon of up
// to eight corners (kept whole, so a replay builds the very same one).
struct TraceShape {
    static constexpr int kMaxCorners = 8;
    bool circle = true;
    float radius = 0;
    float px = 0, py = 0;  // the circle's centre, the polygon's centroid
    int count = 0;
    float vx[kMaxCorners] = {}, vy[kMaxCorners] = {}, nx[kMaxCorners] = {}, ny[kMaxCorners] = {};
};

struct PhysicsOp {
    enum Kind : std::uint8_t {
        // Marks the trace's user sets, so a replay knows what was timed.
        RoundEnd, FrameStart, FrameEnd, UpdateReached,
        // The world's.
        NewWorld, Gravity, Step, Query,
        // A body's (`body`).
        CreateBody, DestroyBody, BodyType, GravityScale, LinearDamping, AngularDamping, FixedRotation, Bullet,
        Velocity, AngularVelocity, ResetMass, SetMass, Enabled, Awake, Force, Impulse, Torque, Transform,
        // A fixture's (`fixture`, on `body` when made).
        CreateFixture, DestroyFixture, Reshape, Filter, Friction, Restitution,
        kKinds
    };
    Kind kind = RoundEnd;
    std::uint8_t flag = 0;  // a switch, a body type, a sensor
    std::uint16_t category = 0, mask = 0;
    std::int16_t group = 0;
    std::uint32_t body = 0, fixture = 0, shape = 0;  // ids; an index into the shapes
    float f[4] = {};
};

class PhysicsTrace {
public:
    std::vector<PhysicsOp> ops;
    std::vector<TraceShape> shapes;
    std::uint32_t bodiesMade = 0, fixturesMade = 0;

    PhysicsOp& Add(PhysicsOp::Kind k) {
        ops.emplace_back();
        ops.back().kind = k;
        return ops.back();
    }
    void Mark(PhysicsOp::Kind k) { Add(k); }
    // Ids in the order things are made; an address may come back for a new one.
    std::uint32_t NewBody(const void* b) { return bodyIds_[b] = bodiesMade++; }
    std::uint32_t NewFixture(const void* f) { return fixtureIds_[f] = fixturesMade++; }
    std::uint32_t BodyId(const void* b) const { return Find(bodyIds_, b); }
    std::uint32_t FixtureId(const void* f) const { return Find(fixtureIds_, f); }

private:
    static std::uint32_t Find(const std::unordered_map<const void*, std::uint32_t>& m, const void* k) {
        auto it = m.find(k);
        return it == m.end() ? UINT32_MAX : it->second;
    }
    std::unordered_map<const void*, std::uint32_t> bodyIds_, fixtureIds_;
};

}  // namespace engine
