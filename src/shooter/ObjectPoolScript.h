#pragma once
// A spawner that makes a new copy for every spawn and never reuses one; its
// brains are tinted and stay children of the spawner. ObjectScript removes a
// spawned object when it reaches one tagged "destroyer".
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Physics.h"

class ObjectPoolScript : public engine::Component {
public:
    std::vector<engine::Prefab> allObjects;  // set in the scene
    std::vector<engine::Color> allColors;    // set in the scene
    int randomObject = 0, randomColor = 0;
    float minSpawnTime = 0, maxSpawnTime = 0;
    int force = 0;
    engine::Ref<engine::GameObject> brainStart, brainEnd;

    ObjectPoolScript();
    void Start() override;
    void CreateObject();
    // Destroys every active object with a body on the spawner or below it.
    void DestroyAllBrains();
};

class ObjectScript : public engine::Component {
public:
    engine::Ref<engine::Rigidbody2D> rb;
    void Start() override { rb = GetComponent<engine::Rigidbody2D>(); }
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};
