#pragma once
// A falling brain of the tap mode: a press crushes it for a point, the
// items act on it through their areas, and one reaching the bottom line
// loses the game. Menu brains only fall and go back to the pool.
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Render.h"

namespace engine {
class Rigidbody2D;
class BoxCollider2D;
class Collider2D;
}
class BrainCreatorScript;

class BrainScriptOne : public engine::Component {
public:
    engine::Ref<BrainCreatorScript> bcs;  // the creator that spawned it last
    engine::Ref<engine::SpriteRenderer> sr;
    engine::Ref<engine::Rigidbody2D> rb;
    engine::SpriteRef crushedSprite, normalSprite;
    // It came into existence under that item; never cleared.
    bool bombed = false, slowed = false, bigged = false;
    engine::Ref<engine::BoxCollider2D> bc;
    engine::Vector3 startScale{1, 1, 1};
    bool menuBrain = false;

    // How long the crushed picture stays before the brain goes back to its pool.
    static constexpr float kCrushedSeconds = 0.5f;

    BrainScriptOne();
    void Start() override;
    void OnMouseDown() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    void SetUp();
    void BrainClicked();
    void CrushMe();
    void GameOver();
    void DestroyMe();
    void ApplyEffects();
    // The first-run effects, once per brain object: the creator runs them
    // as it hands out a new brain, before any area can touch it.
    void FirstRun();
    // Can still be crushed (its collider is on).
    bool crushable() const;

private:
    bool firstRunDone_ = false;
    void SlowDown();
    void Enlarge();
};
