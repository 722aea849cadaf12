#include "platform/Physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <deque>
#include <new>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/PhysicsTrace.h"
#include "platform/Recycle.h"
#include "platform/StateHash.h"
#include "platform/Time.h"

namespace engine {
namespace {

struct LiveBodies;

// What we keep on every Box2D body: its object and where we last put it,
// so a move made by game code can be told from one made by the simulation.
struct BodyRec : recycle::Recycled {
    GameObject* go;
    b2Vec2 lastPos;
    float lastAngle;
    b2Vec2 prevPos;  // where the last step began, for drawing between steps
    // The transform's change count when its place, turn and scale last matched
    // the body's: a resting body whose transform has not changed since needs nothing.
    std::uint32_t seen;
    int parkedAt = 0;  // the step count when it was last switched off
    b2Body* body = nullptr;
    LiveBodies* live = nullptr;  // its world's list of switched-on bodies
    std::uint64_t made = 0;      // its place in the world's order of making
};

// The switched-on bodies, oldest first. Box2D keeps every body, the parked
// pools' too, newest first: the syncs around a step walk this instead, the
// newest first where the order of Box2D calls matters.
// A body is on it exactly while Box2D has it switched on.
struct LiveBodies {
    std::vector<BodyRec*> recs;
    std::uint64_t made = 0;

    static bool Before(const BodyRec* r, std::uint64_t made) { return r->made < made; }
    void Add(BodyRec* r) {
        if (recs.empty() || recs.back()->made < r->made) recs.push_back(r);
        else recs.insert(std::lower_bound(recs.begin(), recs.end(), r->made, Before), r);
    }
    void Remove(BodyRec* r) {
        const auto at = std::lower_bound(recs.begin(), recs.end(), r->made, Before);
        if (at != recs.end() && *at == r) recs.erase(at);
    }
};

BodyRec* recOf(b2Body* b) { return reinterpret_cast<BodyRec*>(b->GetUserData().pointer); }
Collider2D* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }
b2Vec2 toB2(Vector2 v) { return {v.x, v.y}; }
Vector2 fromB2(b2Vec2 v) { return {v.x, v.y}; }

struct ContactEvent {
    bool enter;
    bool trigger;
    Ref<Collider2D> a, b;
    Vector2 normal;  // from a towards b
    Vector2 point;
    Vector2 va, vb;
};

PhysicsWorld& world() { return Engine::current()->physics(); }

// Which layers each layer meets: bit j of gMask[i].
std::uint16_t gMask[16] = {0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff,
                           0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff};

b2Filter filterFor(int layer) {
    b2Filter f;
    f.categoryBits = static_cast<std::uint16_t>(1u << layer);
    f.maskBits = gMask[layer];
    return f;
}

// The benchmarks' record of every change made to the simulation; usually none.
PhysicsTrace* gTrace = nullptr;

PhysicsOp& traceBody(PhysicsOp::Kind k, const b2Body* b, float a = 0, float c = 0, float d = 0, float e = 0) {
    PhysicsOp& o = gTrace->Add(k);
    o.body = gTrace->BodyId(b);
    o.f[0] = a;
    o.f[1] = c;
    o.f[2] = d;
    o.f[3] = e;
    return o;
}
void traceSwitch(PhysicsOp::Kind k, const b2Body* b, bool on) { traceBody(k, b).flag = on; }
std::uint32_t traceShape(const b2Shape* s) {
    TraceShape t;
    t.radius = s->m_radius;
    if (s->GetType() == b2Shape::e_circle) {
        const auto* c = static_cast<const b2CircleShape*>(s);
        t.px = c->m_p.x;
        t.py = c->m_p.y;
    } else {
        const auto* p = static_cast<const b2PolygonShape*>(s);
        t.circle = false;
        t.px = p->m_centroid.x;
        t.py = p->m_centroid.y;
        t.count = std::min(p->m_count, TraceShape::kMaxCorners);
        for (int i = 0; i < t.count; ++i) {
            t.vx[i] = p->m_vertices[i].x;
            t.vy[i] = p->m_vertices[i].y;
            t.nx[i] = p->m_normals[i].x;
            t.ny[i] = p->m_normals[i].y;
        }
    }
    gTrace->shapes.push_back(t);
    return static_cast<std::uint32_t>(gTrace->shapes.size() - 1);
}
PhysicsOp& traceFixture(PhysicsOp::Kind k, const b2Fixture* f) {
    PhysicsOp& o = gTrace->Add(k);
    o.fixture = gTrace->FixtureId(f);
    return o;
}
void traceFilter(PhysicsOp& o, const b2Filter& f) {
    o.category = f.categoryBits;
    o.mask = f.maskBits;
    o.group = f.groupIndex;
}

}  // namespace

struct PhysicsWorld::Impl : b2ContactListener {
    b2World world{b2Vec2(0.0f, -9.81f)};
    LiveBodies live;
    bool inStep = false;
    std::vector<ContactEvent> stepEvents;   // gathered during a step
    std::vector<ContactEvent> looseEvents;  // from switching colliders off between steps
    // Above 0 while one event is on its way to its two sides: an exit raised by
    // the first side's handler waits, or the second side would hear it first.
    int holding = 0;

    void Record(b2Contact* c, bool enter) {
        Collider2D* a = colliderOf(c->GetFixtureA());
        Collider2D* b = colliderOf(c->GetFixtureB());
        ContactEvent e{enter, c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor(), a, b, {}, {}, {}, {}};
        if (enter && !e.trigger) {  // a trigger's side hears only the other collider
            b2WorldManifold m;
            c->GetWorldManifold(&m);
            e.normal = fromB2(m.normal);
            if (c->GetManifold()->pointCount > 0) e.point = fromB2(m.points[0]);
            e.va = fromB2(c->GetFixtureA()->GetBody()->GetLinearVelocity());
            e.vb = fromB2(c->GetFixtureB()->GetBody()->GetLinearVelocity());
        }
        (inStep ? stepEvents : looseEvents).push_back(std::move(e));
    }
    // Handlers may switch colliders off while events are delivered, which
    // delivers again: one kept buffer per depth, so nothing is allocated once warm.
    std::deque<std::vector<ContactEvent>> buffers;  // a deque: growing keeps references to outer buffers
    size_t depth = 0;
    std::vector<ContactEvent>& Buffer() {
        if (buffers.size() <= depth) buffers.resize(depth + 1);
        return buffers[depth++];
    }
    void Release() { buffers[--depth].clear(); }
    // Takes the queue's events and hands each to its two sides; exits held
    // back while an event was on its way go out right after it.
    void DeliverQueue(std::vector<ContactEvent>& queue, PhysicsWorld& owner);

    void BeginContact(b2Contact* c) override { Record(c, true); }
    void EndContact(b2Contact* c) override { Record(c, false); }
};

namespace {

void deliverTo(Collider2D* self, Collider2D* other, const ContactEvent& e, bool selfIsA) {
    GameObject* go = self->gameObject();
    if (!go->activeInHierarchy()) return;  // inactive or destroyed objects hear nothing
    Collision2D col;
    if (!e.trigger) {
        col.collider = other;
        col.otherCollider = self;
        col.gameObject = other->gameObject();
        col.rigidbody = other->attachedRigidbody();
        col.normal = selfIsA ? -e.normal : e.normal;
        col.point = e.point;
        col.relativeVelocity = selfIsA ? e.va - e.vb : e.vb - e.va;
    }
    // Only the components that handle contacts; an index loop: a handler may add more.
    const auto& handlers = go->contactHandlers();
    for (size_t i = 0; i < handlers.size() && go->activeInHierarchy(); ++i) {
        Component* c = handlers[i];
        if (c->destroyed()) continue;
        if (e.trigger) {
            if (e.enter) c->OnTriggerEnter2D(other);
            else c->OnTriggerExit2D(other);
        } else {
            if (e.enter) c->OnCollisionEnter2D(col);
            else c->OnCollisionExit2D(col);
        }
    }
}

}  // namespace

void PhysicsWorld::Impl::DeliverQueue(std::vector<ContactEvent>& queue, PhysicsWorld& owner) {
    auto& events = Buffer();
    events.swap(queue);
    for (const ContactEvent& e : events) {
        Collider2D* a = e.a.get();
        Collider2D* b = e.b.get();
        if (!a || !b) continue;
        ++holding;
        deliverTo(a, b, e, true);
        deliverTo(b, a, e, false);
        --holding;
        owner.DeliverOutOfStep();
    }
    Release();
}

// ---------------------------------------------------------------- world

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    impl_->world.SetContactListener(impl_.get());
    if (gTrace) {
        const b2Vec2 g = impl_->world.GetGravity();
        PhysicsOp& o = gTrace->Add(PhysicsOp::NewWorld);
        o.f[0] = g.x;
        o.f[1] = g.y;
    }
}

void PhysicsWorld::SetTrace(PhysicsTrace* trace) { gTrace = trace; }

PhysicsWorld::~PhysicsWorld() {
    impl_->world.SetContactListener(nullptr);
    for (b2Body* b = impl_->world.GetBodyList(); b; b = b->GetNext()) delete recOf(b);
}

void* PhysicsWorld::world() { return &impl_->world; }

Vector2 PhysicsWorld::gravity() const { return fromB2(impl_->world.GetGravity()); }
void PhysicsWorld::SetGravity(Vector2 g) {
    impl_->world.SetGravity(toB2(g));
    if (gTrace) {
        PhysicsOp& o = gTrace->Add(PhysicsOp::Gravity);
        o.f[0] = g.x;
        o.f[1] = g.y;
    }
}

void PhysicsWorld::Advance(float scaledSeconds) {
    accumulator_ += scaledSeconds;
    int steps = 0;
    // A small tolerance so 1/60 s frames do not drift a step late.
    while (accumulator_ >= Time::fixedDeltaTime - 1e-6f && steps < maxStepsPerFrame) {
        Step();
        accumulator_ -= Time::fixedDeltaTime;
        ++steps;
    }
    if (steps == maxStepsPerFrame) accumulator_ = std::min(accumulator_, Time::fixedDeltaTime);
    if (accumulator_ < 0) accumulator_ = 0;
    DeliverOutOfStep();
}

void PhysicsWorld::HashInto(StateHash& h) const {
    auto pair = [](float a, float b) {
        std::uint32_t x, y;
        std::memcpy(&x, &a, 4);
        std::memcpy(&y, &b, 4);
        return std::uint64_t{x} | (std::uint64_t{y} << 32);
    };
    std::uint64_t bodies = 0;
    for (const b2Body* b = impl_->world.GetBodyList(); b; b = b->GetNext()) {
        ++bodies;
        // A switched-off body stands still until the game moves it and
        // switches it on, and then it counts: parked pools cost nothing here.
        if (!b->IsEnabled()) continue;
        const b2Vec2 p = b->GetPosition(), v = b->GetLinearVelocity();
        h.Add(pair(p.x, p.y));
        h.Add(pair(v.x, v.y));
        h.Add(pair(b->GetAngle(), b->GetAngularVelocity()));
        h.Add(b->IsAwake());
    }
    h.Add(bodies);
    h.Add(accumulator_);
}

void PhysicsWorld::Step() {
    SyncTransformsToBodies();
    impl_->inStep = true;
    if (gTrace) {
        PhysicsOp& o = gTrace->Add(PhysicsOp::Step);
        o.f[0] = Time::fixedDeltaTime;
        o.body = 8;
        o.fixture = 3;
    }
    impl_->world.Step(Time::fixedDeltaTime, 8, 3);
    impl_->inStep = false;
    ++steps_;
    SyncBodiesToTransforms();
    Deliver();
}

// Also notes where each body begins the step, after any jump made by the game
// (not smoothed): drawing between steps starts there.
void PhysicsWorld::SyncTransformsToBodies() {
    // In Box2D's order (newest first): where the game moved bodies, the order
    // of the moves is the order of the broad phase's new pairs. A switched-off
    // body stands still; its start is brought up to date when it is switched
    // on, so parked pools cost no visit here.
    const std::vector<BodyRec*>& live = impl_->live.recs;
    for (auto it = live.rbegin(); it != live.rend(); ++it) {
        BodyRec* rec = *it;
        b2Body* b = rec->body;
        Transform* t = rec->go->transform();
        // At rest (asleep, or static) and its transform untouched since it last
        // matched: nothing to push. A child follows its parent's changes too,
        // which its own count does not see, so children are always compared.
        if (!t->parent() && t->changes() == rec->seen) {
            rec->prevPos = rec->lastPos;  // every move goes through the transform: the body is there
            continue;
        }
        bool reshaped = false;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            Collider2D* c = colliderOf(f);
            const Vector3 s = t->lossyScale();
            if (!(s == c->builtScale_)) {
                c->Reshape(f->GetShape(), s);
                if (gTrace) traceFixture(PhysicsOp::Reshape, f).shape = traceShape(f->GetShape());
                c->builtScale_ = s;
                reshaped = true;
            }
        }
        const Vector3 p = t->position();
        const float angle = t->eulerAngles().z * Mathf::Deg2Rad;
        const b2Vec2 pos{p.x, p.y};
        if (reshaped || pos != rec->lastPos || angle != rec->lastAngle) {
            b->SetTransform(pos, angle);  // also refreshes the broad-phase boxes
            if (gTrace) traceBody(PhysicsOp::Transform, b, pos.x, pos.y, angle);
            rec->lastPos = pos;
            rec->lastAngle = angle;
            if (reshaped)
                if (auto* rb = rec->go->GetComponent<Rigidbody2D>()) rb->ApplyMass();
        }
        rec->seen = t->changes();
        rec->prevPos = b->GetPosition();
    }
}

void PhysicsWorld::SyncBodiesToTransforms() {
    for (BodyRec* rec : impl_->live.recs) {
        b2Body* b = rec->body;
        if (b->GetType() == b2_staticBody || !b->IsAwake()) continue;
        Transform* t = rec->go->transform();
        const b2Vec2 pos = b->GetPosition();
        const float angle = b->GetAngle();
        const Vector3 old = t->position();
        t->SetPosition({pos.x, pos.y, old.z});
        if (!b->IsFixedRotation()) {
            const Vector3 e = t->eulerAngles();
            t->SetEulerAngles({e.x, e.y, angle * Mathf::Rad2Deg});
        }
        // Compare later against what the transform holds, not Box2D's radians: the
        // round trip through degrees would look like a move by the game every step.
        rec->lastPos = pos;
        rec->lastAngle = t->eulerAngles().z * Mathf::Deg2Rad;
        rec->seen = t->changes();
    }
}

void PhysicsWorld::Deliver() {
    if (!impl_->stepEvents.empty()) impl_->DeliverQueue(impl_->stepEvents, *this);
    DeliverOutOfStep();
}

void PhysicsWorld::DeliverOutOfStep() {
    if (impl_->looseEvents.empty() || impl_->holding > 0) return;
    impl_->DeliverQueue(impl_->looseEvents, *this);
}

std::vector<Collider2D*> PhysicsWorld::OverlapPointAll(Vector2 p) const {
    std::vector<Collider2D*> hits;
    OverlapPointAll(p, hits);
    return hits;
}

void PhysicsWorld::OverlapPointAll(Vector2 p, std::vector<Collider2D*>& hits) const {
    struct Query : b2QueryCallback {
        b2Vec2 p;
        std::vector<Collider2D*>* hits;
        bool ReportFixture(b2Fixture* f) override {
            if (f->TestPoint(p)) hits->push_back(colliderOf(f));
            return true;
        }
    } q;
    hits.clear();
    q.p = toB2(p);
    q.hits = &hits;
    b2AABB box;
    box.lowerBound = q.p - b2Vec2(0.001f, 0.001f);
    box.upperBound = q.p + b2Vec2(0.001f, 0.001f);
    if (gTrace) {
        PhysicsOp& o = gTrace->Add(PhysicsOp::Query);
        o.f[0] = q.p.x;
        o.f[1] = q.p.y;
    }
    impl_->world.QueryAABB(&q, box);
}

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 15 || b < 0 || b > 15) return;
    auto set = [&](int i, int j) {
        if (ignore) gMask[i] = static_cast<std::uint16_t>(gMask[i] & ~(1u << j));
        else gMask[i] = static_cast<std::uint16_t>(gMask[i] | (1u << j));
    };
    set(a, b);
    set(b, a);
    if (Engine* e = Engine::current())
        for (b2Body* body = static_cast<b2World*>(e->physics().world())->GetBodyList(); body; body = body->GetNext())
            for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
                f->SetFilterData(filterFor(colliderOf(f)->gameObject()->layer()));
                if (gTrace) traceFilter(traceFixture(PhysicsOp::Filter, f), f->GetFilterData());
            }
}

Vector2 Physics2D::gravity() { return world().gravity(); }
void Physics2D::SetGravity(Vector2 g) { world().SetGravity(g); }
std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 p) { return world().OverlapPointAll(p); }
void Physics2D::OverlapPointAll(Vector2 p, std::vector<Collider2D*>& hits) { world().OverlapPointAll(p, hits); }
Collider2D* Physics2D::OverlapPoint(Vector2 p) {
    auto hits = world().OverlapPointAll(p);
    return hits.empty() ? nullptr : hits.front();
}

const std::string& Collision2D::tag() const {
    static const std::string none;
    return gameObject ? gameObject->tag() : none;
}

// ---------------------------------------------------------------- Rigidbody2D

namespace {
b2BodyType toB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Dynamic: return b2_dynamicBody;
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
    }
    return b2_dynamicBody;
}
b2Body* makeBody(GameObject* go, b2BodyType type, LiveBodies& live) {
    const Vector3 p = go->transform()->position();
    b2BodyDef def;
    def.type = type;
    def.position = {p.x, p.y};
    def.angle = go->transform()->eulerAngles().z * Mathf::Deg2Rad;
    auto* rec = new BodyRec{{}, go, def.position, def.angle, def.position, go->transform()->changes()};
    def.userData.pointer = reinterpret_cast<uintptr_t>(rec);
    b2Body* b = static_cast<b2World*>(world().world())->CreateBody(&def);
    rec->body = b;
    rec->live = &live;
    rec->made = ++live.made;
    live.Add(rec);  // made switched on
    if (gTrace) {
        PhysicsOp& o = gTrace->Add(PhysicsOp::CreateBody);
        o.body = gTrace->NewBody(b);
        o.flag = static_cast<std::uint8_t>(type);
        o.f[0] = def.position.x;
        o.f[1] = def.position.y;
        o.f[2] = def.angle;
    }
    return b;
}
// Switches a body on or off in Box2D and in the list the syncs walk. One
// switched back on after a step went by while it was off begins its drawing
// where it stands: that step began there.
void switchBody(b2Body* b, bool on) {
    BodyRec* rec = recOf(b);
    const bool was = b->IsEnabled();
    b->SetEnabled(on);
    if (gTrace) traceSwitch(PhysicsOp::Enabled, b, on);
    if (was == on) return;
    if (on) {
        rec->live->Add(rec);
        if (rec->parkedAt != world().stepsTaken()) rec->prevPos = b->GetPosition();
    } else {
        rec->live->Remove(rec);
        rec->parkedAt = world().stepsTaken();
    }
}
void destroyBody(b2Body* b) {
    if (gTrace) traceBody(PhysicsOp::DestroyBody, b);
    BodyRec* rec = recOf(b);
    if (b->IsEnabled()) rec->live->Remove(rec);
    delete rec;
    b->GetUserData().pointer = 0;
    b->GetWorld()->DestroyBody(b);
}
}  // namespace

#define BODY static_cast<b2Body*>(body_)

void Rigidbody2D::EnsureBody() {
    if (body_) return;
    b2Body* b = makeBody(gameObject(), toB2(type_), world().impl_->live);
    body_ = b;
    b->SetGravityScale(gravityScale_);
    b->SetLinearDamping(drag_);
    b->SetAngularDamping(angularDrag_);
    b->SetFixedRotation(freezeRotation_);
    b->SetBullet(ccd_ == CollisionDetectionMode2D::Continuous);
    b->SetLinearVelocity(toB2(pendingVelocity_));
    b->SetAngularVelocity(pendingAngular_ * Mathf::Deg2Rad);
    if (gTrace) {
        traceBody(PhysicsOp::GravityScale, b, gravityScale_);
        traceBody(PhysicsOp::LinearDamping, b, drag_);
        traceBody(PhysicsOp::AngularDamping, b, angularDrag_);
        traceSwitch(PhysicsOp::FixedRotation, b, freezeRotation_);
        traceSwitch(PhysicsOp::Bullet, b, ccd_ == CollisionDetectionMode2D::Continuous);
        traceBody(PhysicsOp::Velocity, b, pendingVelocity_.x, pendingVelocity_.y);
        traceBody(PhysicsOp::AngularVelocity, b, pendingAngular_ * Mathf::Deg2Rad);
    }
    ApplyMass();
}

void Rigidbody2D::ApplyMass() {
    if (!body_ || type_ != RigidbodyType2D::Dynamic) return;
    BODY->ResetMassData();
    if (gTrace) traceBody(PhysicsOp::ResetMass, BODY);
    b2MassData md;
    BODY->GetMassData(&md);
    const float m = mass_ > 1e-4f ? mass_ : 1e-4f;
    if (md.mass > 0) {
        md.I *= m / md.mass;
    } else {
        md.I = m * 0.125f;  // a disc of radius 0.5 when there is no shape yet
        md.center = {0, 0};
    }
    md.mass = m;
    BODY->SetMassData(&md);
    if (gTrace) traceBody(PhysicsOp::SetMass, BODY, md.mass, md.I, md.center.x, md.center.y);
}

void Rigidbody2D::Awake() { EnsureBody(); }
void Rigidbody2D::OnEnable() {
    EnsureBody();
    switchBody(BODY, true);
    if (type_ == RigidbodyType2D::Dynamic) {
        BODY->SetAwake(true);
        if (gTrace) traceSwitch(PhysicsOp::Awake, BODY, true);
    }
}
void Rigidbody2D::OnDisable() {
    if (!body_) return;
    // A body switched off leaves the simulation at rest: its speed and any
    // push not yet applied are dropped, so a pooled object comes back like a new one.
    BODY->SetAwake(false);
    if (gTrace) traceSwitch(PhysicsOp::Awake, BODY, false);
    switchBody(BODY, false);
    world().DeliverOutOfStep();
}
void Rigidbody2D::OnDestroy() {
    if (!body_) return;
    for (b2Fixture* f = BODY->GetFixtureList(); f; f = f->GetNext()) colliderOf(f)->fixture_ = nullptr;
    destroyBody(BODY);
    body_ = nullptr;
    world().DeliverOutOfStep();
}
Rigidbody2D::~Rigidbody2D() {
    // Normally gone in OnDestroy; a body left here has no listener-visible contacts to report.
    if (body_ && Engine::current()) {
        for (b2Fixture* f = BODY->GetFixtureList(); f; f = f->GetNext()) colliderOf(f)->fixture_ = nullptr;
        destroyBody(BODY);
    }
}

void Rigidbody2D::SetBodyType(RigidbodyType2D t) {
    type_ = t;
    if (body_) {
        BODY->SetType(toB2(t));
        if (gTrace) traceBody(PhysicsOp::BodyType, BODY).flag = static_cast<std::uint8_t>(toB2(t));
        ApplyMass();
    }
}
void Rigidbody2D::SetMass(float m) {
    mass_ = m;
    ApplyMass();
}
void Rigidbody2D::SetGravityScale(float g) {
    gravityScale_ = g;
    if (body_) {
        BODY->SetGravityScale(g);
        if (gTrace) traceBody(PhysicsOp::GravityScale, BODY, g);
    }
}
void Rigidbody2D::SetDrag(float d) {
    drag_ = d;
    if (body_) {
        BODY->SetLinearDamping(d);
        if (gTrace) traceBody(PhysicsOp::LinearDamping, BODY, d);
    }
}
void Rigidbody2D::SetAngularDrag(float d) {
    angularDrag_ = d;
    if (body_) {
        BODY->SetAngularDamping(d);
        if (gTrace) traceBody(PhysicsOp::AngularDamping, BODY, d);
    }
}
void Rigidbody2D::SetFreezeRotation(bool f) {
    freezeRotation_ = f;
    if (body_) {
        BODY->SetFixedRotation(f);
        if (gTrace) traceSwitch(PhysicsOp::FixedRotation, BODY, f);
    }
}
void Rigidbody2D::SetCollisionDetectionMode(CollisionDetectionMode2D m) {
    ccd_ = m;
    if (body_) {
        BODY->SetBullet(m == CollisionDetectionMode2D::Continuous);
        if (gTrace) traceSwitch(PhysicsOp::Bullet, BODY, m == CollisionDetectionMode2D::Continuous);
    }
}
Vector2 Rigidbody2D::velocity() const { return body_ ? fromB2(BODY->GetLinearVelocity()) : pendingVelocity_; }
void Rigidbody2D::SetVelocity(Vector2 v) {
    if (body_) {
        BODY->SetLinearVelocity(toB2(v));
        if (gTrace) traceBody(PhysicsOp::Velocity, BODY, v.x, v.y);
    } else {
        pendingVelocity_ = v;
    }
}
float Rigidbody2D::angularVelocity() const {
    return body_ ? BODY->GetAngularVelocity() * Mathf::Rad2Deg : pendingAngular_;
}
void Rigidbody2D::SetAngularVelocity(float d) {
    if (body_) {
        BODY->SetAngularVelocity(d * Mathf::Deg2Rad);
        if (gTrace) traceBody(PhysicsOp::AngularVelocity, BODY, d * Mathf::Deg2Rad);
    } else {
        pendingAngular_ = d;
    }
}
Vector2 Rigidbody2D::position() const {
    return body_ ? fromB2(BODY->GetPosition()) : Vector2(transform()->position());
}
void Rigidbody2D::MovePosition(Vector2 p) {
    const Vector3 old = transform()->position();
    transform()->SetPosition({p.x, p.y, old.z});
}
void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    EnsureBody();
    if (type_ != RigidbodyType2D::Dynamic) return;
    if (mode == ForceMode2D::Force) {
        BODY->ApplyForceToCenter(toB2(force), true);
        if (gTrace) traceBody(PhysicsOp::Force, BODY, force.x, force.y);
    } else {
        BODY->ApplyLinearImpulseToCenter(toB2(force), true);
        if (gTrace) traceBody(PhysicsOp::Impulse, BODY, force.x, force.y);
    }
}
void Rigidbody2D::AddTorque(float torque) {
    EnsureBody();
    if (type_ == RigidbodyType2D::Dynamic) {
        BODY->ApplyTorque(torque, true);
        if (gTrace) traceBody(PhysicsOp::Torque, BODY, torque);
    }
}
void Rigidbody2D::Sleep() {
    if (!body_) return;
    BODY->SetAwake(false);
    if (gTrace) traceSwitch(PhysicsOp::Awake, BODY, false);
}
void Rigidbody2D::WakeUp() {
    if (!body_) return;
    BODY->SetAwake(true);
    if (gTrace) traceSwitch(PhysicsOp::Awake, BODY, true);
}
Vector2 Rigidbody2D::drawPosition() const {
    const Vector2 now = transform()->position();
    if (!body_ || type_ == RigidbodyType2D::Static) return now;
    const BodyRec* rec = recOf(BODY);
    // Moved by the game since the last step: draw where it is.
    if (now.x != rec->lastPos.x || now.y != rec->lastPos.y) return now;
    const float t = world().stepFraction();
    return {rec->prevPos.x + (rec->lastPos.x - rec->prevPos.x) * t, rec->prevPos.y + (rec->lastPos.y - rec->prevPos.y) * t};
}

bool Rigidbody2D::IsSleeping() const { return body_ ? !BODY->IsAwake() : false; }

#undef BODY

// ---------------------------------------------------------------- colliders

Rigidbody2D* Collider2D::attachedRigidbody() const { return GetComponent<Rigidbody2D>(); }

void* Collider2D::BodyForFixture() {
    if (Rigidbody2D* rb = attachedRigidbody()) {
        rb->EnsureBody();
        return rb->body_;
    }
    if (!staticBody_) staticBody_ = makeBody(gameObject(), b2_staticBody, world().impl_->live);
    switchBody(static_cast<b2Body*>(staticBody_), true);
    return staticBody_;
}

void Collider2D::CreateFixture() {
    if (fixture_) return;
    auto* body = static_cast<b2Body*>(BodyForFixture());
    builtScale_ = transform()->lossyScale();
    alignas(std::max_align_t) unsigned char storage[kShapeStorage];
    b2Shape* shape = static_cast<b2Shape*>(MakeShape(builtScale_, storage));
    b2FixtureDef def;
    def.shape = shape;
    def.density = 1;
    def.friction = friction_;
    def.restitution = bounciness_;
    def.isSensor = isTrigger_;
    def.filter = filterFor(gameObject()->layer());
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    fixture_ = body->CreateFixture(&def);  // copies the shape
    if (gTrace) {
        PhysicsOp& o = gTrace->Add(PhysicsOp::CreateFixture);
        o.body = gTrace->BodyId(body);
        o.fixture = gTrace->NewFixture(fixture_);
        o.shape = traceShape(shape);
        o.flag = def.isSensor;
        traceFilter(o, def.filter);
        o.f[0] = def.density;
        o.f[1] = def.friction;
        o.f[2] = def.restitution;
        o.f[3] = def.restitutionThreshold;
    }
    shape->~b2Shape();
    if (Rigidbody2D* rb = attachedRigidbody()) rb->ApplyMass();
}

void Collider2D::DestroyFixture() {
    if (!fixture_) return;
    auto* f = static_cast<b2Fixture*>(fixture_);
    fixture_ = nullptr;
    if (gTrace) traceFixture(PhysicsOp::DestroyFixture, f);
    f->GetBody()->DestroyFixture(f);  // ends its contacts: exit events
    if (Rigidbody2D* rb = attachedRigidbody()) rb->ApplyMass();
    world().DeliverOutOfStep();
}

void Collider2D::RefreshShape() {
    if (!fixture_) return;
    auto* f = static_cast<b2Fixture*>(fixture_);
    Reshape(f->GetShape(), builtScale_);
    b2Body* b = f->GetBody();
    b->SetTransform(b->GetPosition(), b->GetAngle());  // refreshes the broad-phase box
    if (gTrace) {
        traceFixture(PhysicsOp::Reshape, f).shape = traceShape(f->GetShape());
        traceBody(PhysicsOp::Transform, b, b->GetPosition().x, b->GetPosition().y, b->GetAngle());
    }
    if (Rigidbody2D* rb = attachedRigidbody()) rb->ApplyMass();
}

void Collider2D::RebuildFixture() {
    if (!fixture_) return;
    DestroyFixture();
    CreateFixture();
}

void Collider2D::Awake() {}
void Collider2D::OnEnable() { CreateFixture(); }
void Collider2D::OnDisable() { DestroyFixture(); }
void Collider2D::OnDestroy() {
    DestroyFixture();
    if (staticBody_) {
        destroyBody(static_cast<b2Body*>(staticBody_));
        staticBody_ = nullptr;
    }
}
Collider2D::~Collider2D() {
    if (staticBody_ && Engine::current()) destroyBody(static_cast<b2Body*>(staticBody_));
}

void Collider2D::SetIsTrigger(bool t) {
    if (isTrigger_ == t) return;
    isTrigger_ = t;
    RebuildFixture();  // the old contacts end, the new kind begins on the next step
}
void Collider2D::SetOffset(Vector2 o) {
    offset_ = o;
    RefreshShape();
}
void Collider2D::SetFriction(float f) {
    friction_ = f;
    if (!fixture_) return;
    static_cast<b2Fixture*>(fixture_)->SetFriction(f);
    if (gTrace) traceFixture(PhysicsOp::Friction, static_cast<b2Fixture*>(fixture_)).f[0] = f;
}
void Collider2D::SetBounciness(float b) {
    bounciness_ = b;
    if (!fixture_) return;
    static_cast<b2Fixture*>(fixture_)->SetRestitution(b);
    if (gTrace) traceFixture(PhysicsOp::Restitution, static_cast<b2Fixture*>(fixture_)).f[0] = b;
}

bool Collider2D::OverlapPoint(Vector2 p) const {
    return fixture_ && static_cast<b2Fixture*>(fixture_)->TestPoint(toB2(p));
}

Bounds Collider2D::bounds() const {
    if (!fixture_) return {transform()->position(), {}};
    auto* f = static_cast<b2Fixture*>(fixture_);
    b2AABB box;
    f->GetShape()->ComputeAABB(&box, f->GetBody()->GetTransform(), 0);
    const b2Vec2 c = box.GetCenter(), e = box.GetExtents();
    return {{c.x, c.y, 0}, {2 * e.x, 2 * e.y, 0}};
}

void* CircleCollider2D::MakeShape(Vector3 s, void* storage) const {
    static_assert(sizeof(b2CircleShape) <= kShapeStorage && sizeof(b2PolygonShape) <= kShapeStorage);
    auto* shape = new (storage) b2CircleShape;
    Reshape(shape, s);
    return shape;
}
void CircleCollider2D::Reshape(void* shape, Vector3 s) const {
    auto* c = static_cast<b2CircleShape*>(shape);
    c->m_radius = std::max(radius_ * std::max(std::fabs(s.x), std::fabs(s.y)), 0.001f);
    c->m_p = {offset().x * s.x, offset().y * s.y};
}
void CircleCollider2D::SetRadius(float r) {
    radius_ = r;
    RefreshShape();
}

void* BoxCollider2D::MakeShape(Vector3 s, void* storage) const {
    auto* shape = new (storage) b2PolygonShape;
    Reshape(shape, s);
    return shape;
}
void BoxCollider2D::Reshape(void* shape, Vector3 s) const {
    const float hx = std::max(size_.x * std::fabs(s.x) * 0.5f, 0.001f);
    const float hy = std::max(size_.y * std::fabs(s.y) * 0.5f, 0.001f);
    static_cast<b2PolygonShape*>(shape)->SetAsBox(hx, hy, {offset().x * s.x, offset().y * s.y}, 0);
}
void BoxCollider2D::SetSize(Vector2 s) {
    size_ = s;
    RefreshShape();
}

}  // namespace engine
