#pragma once
// Spins its object clockwise by `speed` degrees every frame.
#include "platform/Object.h"

class RealTurnScript : public engine::Component {
public:
    int speed = 0;
    void Update() override { transform()->Rotate({0, 0, -static_cast<float>(speed)}); }
};
