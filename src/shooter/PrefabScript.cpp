/*
 * Runs one pooled brain through its cycle of fall, collection and reuse. Start gives the first
 * push and place; CollectMe readies the next round before parking the object, and OnEnable pushes
 * it again when the pool hands it out.
 */
#include "shooter/PrefabScript.h"

#include "layout/Extensions.h"
#include "platform/Random.h"
#include "shooter/LevelScript.h"

using namespace engine;

void PrefabScript::Start() {
    if (auto* marker = GetComponent<PooledObject>()) sop = marker->pool;
    sr = GetComponent<SpriteRenderer>();
    rb = GetComponent<Rigidbody2D>();
    Push(-1);
    ResetPos();
}

void PrefabScript::OnEnable() {
    // The first enabling comes before Start, which does its own push, so only a reused brain is
    // pushed here.
    if (!wasCollected) return;
    if (Rigidbody2D* body = rb.get()) {
        if (body->IsSleeping()) body->WakeUp();
    }
    Push(-1);
}

void PrefabScript::Push(float alongUp) {
    if (Rigidbody2D* body = rb.get())
        body->AddForce(Vector2(transform()->up()) * (alongUp * static_cast<float>(LevelScript::brainForce)), ForceMode2D::Force);
}

void PrefabScript::ResetPos() {
    randomX = Random::Range(0.15f, 0.85f);
    // The offset has the opposite sign to the side drawn: 0.8 gives -0.5 and 0.3 gives 0.5.
    const float w = randomX > 0.5f ? -0.5f : 0.5f;
    Extensions::SetPosition(sr.get(), randomX, 1, w, 0.5f);
}

void PrefabScript::OnTriggerEnter2D(Collider2D* other) {
    if (other->CompareTag("collector")) CollectMe();
}

void PrefabScript::CollectMe() {
    wasCollected = true;
    Push(1);
    ResetPos();
    if (SimpleObjectPool* pool = sop.get()) pool->ReturnObject(gameObject());
}
