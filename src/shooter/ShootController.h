#pragma once
// A plain shoot control without reload; it can also flash the background.
#include "platform/Math.h"
#include "platform/Object.h"

class ShootScript;

class ShootController : public engine::Component {
public:
    engine::Ref<ShootScript> ss;
    engine::Color oldColor;

    ShootController();
    void Start() override;
    void Shoot();
    void ShootEffect(engine::Color c, float duration);
    void DisableShootEffect();
};
