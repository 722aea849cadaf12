#pragma once
// The timed spawner of the shooter modes: one pool per brain template, a
// brain from a random pool after each random wait, none while the game is over.
#include <vector>

#include "platform/Object.h"
#include "shooter/SimpleObjectPool.h"

class CreatePrefabsByTime : public engine::Component {
public:
    std::vector<engine::Prefab> allPrefabs;  // set in the scene
    std::vector<engine::Ref<SimpleObjectPool>> allPools;
    int arraySize = 0;
    float minSpawnTime = 0, maxSpawnTime = 0;
    float startTime = 0;
    float waitTime = 0;
    bool started = false;

    void Start() override;
    void Update() override;

    // Spawns one brain and arms the timer for the next.
    void CreateClone();
    // Arms the timer only.
    void ResetValues();
};
