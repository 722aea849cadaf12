#pragma once
// 2D physics: bodies, circle and box colliders, trigger and contact events.
//
// Physics runs in fixed steps of Time::fixedDeltaTime of game time. Events
// are gathered during a step and delivered to every component of both
// objects after it, because handlers change the world. A collider that is
// switched off (or whose object is deactivated or destroyed) ends its
// contacts at once with exit events to the other side.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Time.h"

namespace engine {

class Rigidbody2D;
class Collider2D;
class PhysicsWorld;
class StateHash;
class PhysicsTrace;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };
enum class CollisionDetectionMode2D { Discrete, Continuous };

// What a solid contact tells each side. Seen from the receiving object:
// `collider` and `gameObject` are the other side's.
struct Collision2D {
    Collider2D* collider = nullptr;       // the other collider
    Collider2D* otherCollider = nullptr;  // the receiver's own collider
    GameObject* gameObject = nullptr;     // the other collider's object
    Rigidbody2D* rigidbody = nullptr;     // the other body, if it has one
    Vector2 normal;                       // from the other object towards the receiver
    Vector2 point;                        // a world contact point
    Vector2 relativeVelocity;             // receiver's velocity minus the other's, at first touch
    const std::string& tag() const;
};

// Switched off (or its object deactivated), a body leaves the simulation at
// rest: speed and pushes not yet applied are dropped. Switched on, it is awake.
class Rigidbody2D : public Component {
public:
    RigidbodyType2D bodyType() const { return type_; }
    void SetBodyType(RigidbodyType2D t);
    bool isKinematic() const { return type_ == RigidbodyType2D::Kinematic; }
    float mass() const { return mass_; }
    void SetMass(float m);
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float g);
    float drag() const { return drag_; }  // linear damping
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool f);
    CollisionDetectionMode2D collisionDetectionMode() const { return ccd_; }
    void SetCollisionDetectionMode(CollisionDetectionMode2D m);

    Vector2 velocity() const;
    void SetVelocity(Vector2 v);
    float angularVelocity() const;  // degrees per second
    void SetAngularVelocity(float degPerSecond);
    Vector2 position() const;
    void MovePosition(Vector2 p);

    // Force: accumulated and applied during the next step (dv = F * step / mass).
    // Impulse: applied at once (dv = J / mass).
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque);

    // Where to draw the body now: between its last two steps, so motion looks
    // smooth at any frame rate although the simulation runs at 50 steps a second.
    Vector2 drawPosition() const;

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;
    bool IsAwake() const { return !IsSleeping(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~Rigidbody2D() override;

private:
    friend class Collider2D;
    friend class PhysicsWorld;
    void EnsureBody();
    void ApplyMass();

    RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
    float mass_ = 1;
    float gravityScale_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool freezeRotation_ = false;
    CollisionDetectionMode2D ccd_ = CollisionDetectionMode2D::Discrete;
    Vector2 pendingVelocity_;
    float pendingAngular_ = 0;
    void* body_ = nullptr;  // b2Body
};

class Collider2D : public Component {
public:
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool t);
    Vector2 offset() const { return offset_; }
    void SetOffset(Vector2 o);
    float friction() const { return friction_; }
    void SetFriction(float f);
    float bounciness() const { return bounciness_; }
    void SetBounciness(float b);

    Rigidbody2D* attachedRigidbody() const;
    // True while the collider takes part in the simulation.
    bool simulated() const { return fixture_ != nullptr; }
    // World-space point test against the current shape.
    bool OverlapPoint(Vector2 worldPoint) const;
    Bounds bounds() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~Collider2D() override;

protected:
    // The shape in the body's frame, at the object's current scale, made in
    // `storage` (kShapeStorage bytes) so switching a collider on allocates nothing.
    static constexpr size_t kShapeStorage = 256;
    virtual void* MakeShape(Vector3 lossyScale, void* storage) const = 0;
    virtual void Reshape(void* shape, Vector3 lossyScale) const = 0;
    void RebuildFixture();  // new fixture: contacts end and begin again
    void RefreshShape();    // same fixture, new size: contacts carry on

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;
    void CreateFixture();
    void DestroyFixture();
    void* BodyForFixture();

    bool isTrigger_ = false;
    Vector2 offset_;
    float friction_ = 0.4f;
    float bounciness_ = 0;
    void* fixture_ = nullptr;      // b2Fixture
    void* staticBody_ = nullptr;   // b2Body of a collider without a rigidbody
    Vector3 builtScale_{1, 1, 1};  // the scale the shape was made for
};

// A circle whose radius follows the larger of the object's x and y scale.
class CircleCollider2D : public Collider2D {
public:
    float radius() const { return radius_; }
    void SetRadius(float r);

protected:
    void* MakeShape(Vector3 lossyScale, void* storage) const override;
    void Reshape(void* shape, Vector3 lossyScale) const override;

private:
    float radius_ = 0.5f;
};

// A box whose size follows the object's x and y scale.
class BoxCollider2D : public Collider2D {
public:
    Vector2 size() const { return size_; }
    void SetSize(Vector2 s);

protected:
    void* MakeShape(Vector3 lossyScale, void* storage) const override;
    void Reshape(void* shape, Vector3 lossyScale) const override;

private:
    Vector2 size_{1, 1};
};

// The simulation of the current engine. Game code uses the static Physics2D face.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Runs as many fixed steps as the scaled frame time allows (at most maxStepsPerFrame).
    void Advance(float scaledSeconds);
    // One fixed step with its events; for tests and benchmarks.
    void Step();

    Vector2 gravity() const;
    void SetGravity(Vector2 g);
    int stepsTaken() const { return steps_; }
    // How far the game clock has gone into the next step, 0..1.
    float stepFraction() const { return std::clamp(accumulator_ / Time::fixedDeltaTime, 0.0f, 1.0f); }
    static constexpr int maxStepsPerFrame = 8;

    // Colliders under a world point, in no particular order.
    std::vector<Collider2D*> OverlapPointAll(Vector2 p) const;
    // The same into `hits` (cleared first), whose room the caller keeps.
    void OverlapPointAll(Vector2 p, std::vector<Collider2D*>& hits) const;

    void* world();  // b2World, for the physics code only

    // Every body's place, turn, speeds and sleep, in the world's order.
    void HashInto(StateHash& h) const;
    // The part of a step the clock has run into; a replay starts from the recorded one.
    float accumulator() const { return accumulator_; }
    void RestoreAccumulator(float a) { accumulator_ = a; }

    // Records every change made to the simulation into `trace` from now on
    // (null: none), for benchmarks; see PhysicsTrace.h.
    static void SetTrace(PhysicsTrace* trace);

private:
    friend class Collider2D;
    friend class Rigidbody2D;
    struct Impl;
    void SyncTransformsToBodies();
    void SyncBodiesToTransforms();
    void Deliver();
    void DeliverOutOfStep();

    std::unique_ptr<Impl> impl_;
    float accumulator_ = 0;
    int steps_ = 0;
};

struct Physics2D {
    // Colliders on these two layers pass through each other without events
    // (brains that never need to sense each other, say). Global, like the time scale.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static Vector2 gravity();
    static void SetGravity(Vector2 g);
    // The collider under a world point, or null.
    static Collider2D* OverlapPoint(Vector2 p);
    static std::vector<Collider2D*> OverlapPointAll(Vector2 p);
    static void OverlapPointAll(Vector2 p, std::vector<Collider2D*>& hits);
};

}  // namespace engine
