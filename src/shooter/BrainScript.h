#pragma once
// Every shooter brain: a random tint, crushed when hit (crush cue, crushed
// picture, still and untouchable), collected a second later, slowed inside a
// slow-time area, and its normal look back when a pooled brain is reused.
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Physics.h"
#include "platform/Render.h"

class PrefabScript;

// What a tutorial scene listens to when one of its brains is collected.
class BrainTutorialListener {
public:
    virtual ~BrainTutorialListener() = default;
    virtual void CrushedBrain() = 0;
};

class BrainScript : public engine::Component {
public:
    engine::SpriteRef image;  // the crushed picture, set on the template
    engine::SpriteRef normalImage;
    engine::Ref<engine::SpriteRenderer> spriteR;
    engine::Ref<engine::Rigidbody2D> rb;
    engine::Ref<engine::CircleCollider2D> myCollider;
    engine::Ref<PrefabScript> ps;
    std::vector<engine::Color> allColors;  // set on the template
    bool wasCollected = false;
    engine::Color slowColor = engine::Color::cyan();
    bool tutBrain = false;
    engine::Ref<engine::Component> tutScript;  // a BrainTutorialListener, set with tutBrain

    BrainScript();
    void Start() override;
    void OnEnable() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    void Hit();
    void AddPoint();
    void CollectMe();
    // The brain has been crushed and not yet collected: its collider is off.
    bool crushed() const { return myCollider && !myCollider->enabled(); }

private:
    void Tint();
};

// A trigger area that crushes every brain entering it, one point each (the bomb).
class DestroyTheBrains : public engine::Component {
public:
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};
