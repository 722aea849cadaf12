/*
 * Spawns random objects at random points between two markers and pushes them down. Start copies
 * the timing and force from LevelScript and makes the first spawn; after that CreateObject keeps
 * itself going by scheduling its own next call.
 */
#include "shooter/ObjectPoolScript.h"

#include "platform/Random.h"
#include "platform/Render.h"
#include "shooter/CollectorScript.h"
#include "shooter/LevelScript.h"

using namespace engine;

ObjectPoolScript::ObjectPoolScript() { Expose("CreateObject", &ObjectPoolScript::CreateObject); }

void ObjectPoolScript::Start() {
    minSpawnTime = LevelScript::brainMinSpawnTime;
    maxSpawnTime = LevelScript::brainMaxSpawnTime;
    force = LevelScript::brainForce;
    CreateObject();
}

void ObjectPoolScript::CreateObject() {
    // Returning before the Invoke at the end breaks the chain, so spawning stops at game over.
    if (CollectorScript::gameOver) return;
    if (allObjects.empty()) return;
    randomObject = Random::Range(0, static_cast<int>(allObjects.size()));
    randomColor = Random::Range(0, static_cast<int>(allColors.size()));
    transform()->SetEulerAngles({0, 0, 0});
    // A missing marker falls back to the spawner's own x; with both missing, each spawn appears
    // right at the spawner.
    const float x0 = brainStart ? brainStart->transform()->position().x : transform()->position().x;
    const float x1 = brainEnd ? brainEnd->transform()->position().x : transform()->position().x;
    const Vector3 own = transform()->position();
    const Vector3 at{Random::Range(x0, x1), own.y, own.z};
    GameObject* copy = Instantiate(allObjects[static_cast<size_t>(randomObject)], at, transform()->eulerAngles());
    if (copy->CompareTag("brain")) {
        if (auto* sr = copy->GetComponent<SpriteRenderer>(); sr && !allColors.empty())
            sr->color = allColors[static_cast<size_t>(randomColor)];
        // Being a child is what lets DestroyAllBrains find the brain later.
        copy->transform()->SetParent(transform(), true);
    }
    // A positive force pushes down: 50 becomes {0, -50}.
    if (auto* rb = copy->GetComponent<Rigidbody2D>()) rb->AddForce({0, -static_cast<float>(force)}, ForceMode2D::Force);
    Invoke("CreateObject", Random::Range(minSpawnTime, maxSpawnTime));
}

void ObjectPoolScript::DestroyAllBrains() {
    for (Rigidbody2D* rb : gameObject()->GetComponentsInChildren<Rigidbody2D>())
        Destroy(rb->gameObject());
}

void ObjectScript::OnTriggerEnter2D(Collider2D* other) {
    if (other->CompareTag("destroyer")) Destroy(gameObject());
}
