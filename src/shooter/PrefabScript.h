#pragma once
// The pooling behaviour of a shooter brain: placed above the top edge,
// pushed down, and back to its pool when it reaches the bottom or is collected.
#include "platform/Object.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "shooter/SimpleObjectPool.h"

class PrefabScript : public engine::Component {
public:
    engine::Ref<SimpleObjectPool> sop;
    engine::Ref<engine::SpriteRenderer> sr;
    engine::Ref<engine::Rigidbody2D> rb;
    float randomX = 0;
    bool wasCollected = false;

    void Start() override;
    void OnEnable() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    // Back to the top and into the pool.
    void CollectMe();
    // A new random spot above the top edge.
    void ResetPos();

private:
    // The level's brain force along the object's own up axis (-1: down).
    void Push(float alongUp);
};
