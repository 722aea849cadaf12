#pragma once
// Turns the cannon to face the pointer while the player presses and drags.
#include "platform/Object.h"

class CannonTurn : public engine::Component {
public:
    float startX = 0;
    float speed = 0.25f;

    // Bound to the press and the drag of a screen control.
    void Press();
    void Drag();
    // Points the cannon's up axis at a world position.
    void AimAt(engine::Vector3 world);
};
