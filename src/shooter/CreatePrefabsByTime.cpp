/*
 * Spawns brains at random intervals, with one pool for each template. Start copies the wait range
 * from LevelScript, which must have been worked out by then, and spawns the first brain; each
 * spawn then sets the wait that Update checks.
 */
#include "shooter/CreatePrefabsByTime.h"

#include "platform/Random.h"
#include "platform/Time.h"
#include "shooter/CollectorScript.h"
#include "shooter/LevelScript.h"
#include "shooter/PrefabScript.h"

using namespace engine;

void CreatePrefabsByTime::Start() {
    arraySize = static_cast<int>(allPrefabs.size());
    minSpawnTime = LevelScript::brainMinSpawnTime;
    maxSpawnTime = LevelScript::brainMaxSpawnTime;
    if (allPools.empty()) {
        allPools.resize(allPrefabs.size());
        for (size_t i = 0; i < allPrefabs.size(); ++i) {
            auto* pool = gameObject()->AddComponent<SimpleObjectPool>();
            pool->prefab = allPrefabs[i];
            allPools[i] = pool;
        }
    }
    CreateClone();
}

void CreatePrefabsByTime::CreateClone() {
    // With no templates the timer is not armed here, so started stays false and Update spawns
    // nothing.
    if (arraySize <= 0) return;
    const int i = Random::Range(0, arraySize);
    if (SimpleObjectPool* pool = allPools[static_cast<size_t>(i)].get()) {
        if (GameObject* brain = pool->GetObject())
            if (!brain->GetComponent<PrefabScript>()) brain->AddComponent<PrefabScript>();
    }
    ResetValues();
}

void CreatePrefabsByTime::ResetValues() {
    started = true;
    waitTime = Random::Range(minSpawnTime, maxSpawnTime);
    startTime = Time::time;
}

void CreatePrefabsByTime::Update() {
    // A game over does not reset the timer, so a wait that has run out by then brings a brain at
    // the first Update after a continue.
    if (Time::time - startTime >= waitTime && started && !CollectorScript::gameOver) CreateClone();
}
