/*
 * Carries a brain from its hit to its next use. Hit stills the body, turns the collider off and
 * schedules CollectMe a second later; that marks the brain collected and hands a pooled one to its
 * PrefabScript, while a tutorial brain reports to its listener and is destroyed. When a reused
 * brain is enabled again, OnEnable puts back the picture, a new tint and the collider.
 * DestroyTheBrains drives the same path and adds the point.
 */
#include "shooter/BrainScript.h"

#include "platform/Random.h"
#include "platform/Render.h"
#include "shell/staticSoundScript.h"
#include "shooter/PrefabScript.h"
#include "shooter/ScoreScript.h"

using namespace engine;

// Hit schedules CollectMe by this name, so the two strings must stay the same.
BrainScript::BrainScript() { Expose("CollectMe", &BrainScript::CollectMe); }

void BrainScript::Tint() {
    // The integer range leaves out its upper end: three colours give an index from 0 to 2. An
    // empty list keeps the colour the sprite has.
    if (SpriteRenderer* sr = spriteR.get(); sr && !allColors.empty())
        sr->color = allColors[static_cast<size_t>(Random::Range(0, static_cast<int>(allColors.size())))];
}

void BrainScript::Start() {
    spriteR = GetComponent<SpriteRenderer>();
    rb = GetComponent<Rigidbody2D>();
    myCollider = GetComponent<CircleCollider2D>();
    if (spriteR) normalImage = spriteR->sprite;
    Tint();
}

void BrainScript::OnEnable() {
    // A brain that left at the bottom was never crushed but may have been
    // slowed (cyan); a reused brain looks new however it left.
    if (!ps) ps = GetComponent<PrefabScript>();
    // Nothing in this class clears wasCollected, so once it is set each later enable counts as a
    // reuse.
    const bool reused = wasCollected || (ps && ps->wasCollected);
    if (!reused) return;
    if (spriteR) spriteR->sprite = normalImage;
    Tint();
    if (myCollider) myCollider->SetEnabled(true);
}

void BrainScript::Hit() {
    staticSoundScript::PlayCrushSound();
    if (ScreenEffects::enabled()) {
        // A warm spray of the brain's own tint, from where it was drawn.
        const Color tint = spriteR ? spriteR->color : Color::white();
        ScreenEffects::CrushBurst(Vector2(rb ? rb->drawPosition() : Vector2(transform()->position())),
                                  {tint.r, tint.g * 0.8f, tint.b * 0.6f, 1});
    }
    if (rb) rb->Sleep();
    // With the collider off the brain takes no second hit while it waits to be collected, and
    // crushed() reads this as its state.
    if (myCollider) myCollider->SetEnabled(false);
    if (spriteR && image) spriteR->sprite = image;
    Invoke("CollectMe", 1);
}

void BrainScript::AddPoint() { ScoreScript::AddPoint(1); }

void BrainScript::CollectMe() {
    wasCollected = true;
    if (!tutBrain) {
        if (!ps) ps = GetComponent<PrefabScript>();
        if (PrefabScript* p = ps.get()) p->CollectMe();
        return;
    }
    // The listener is told first, while the brain still exists.
    if (auto* tutorial = dynamic_cast<BrainTutorialListener*>(tutScript.get())) tutorial->CrushedBrain();
    Destroy(gameObject());
}

void BrainScript::OnTriggerEnter2D(Collider2D* other) {
    if (!other->CompareTag("slowdown")) return;
    if (spriteR) spriteR->color = slowColor;
    // The cut is made once on entry, so a speed of 8 becomes 2; entering a second area would make
    // it 0.5.
    if (rb) rb->SetVelocity(rb->velocity() * 0.25f);
}

void DestroyTheBrains::OnTriggerEnter2D(Collider2D* other) {
    if (!other->CompareTag("brain")) return;
    if (auto* brain = other->gameObject()->GetComponent<BrainScript>()) {
        brain->Hit();
        // The popup shows the measured rise in score and is left out when the score did not go up.
        const int before = ScoreScript::score;
        brain->AddPoint();
        if (ScoreScript::score > before) ScreenEffects::RisingNumber(Vector2(brain->transform()->position()), ScoreScript::score - before);
    }
}
