#pragma once
// The miss marker's trigger: every brain that touches it while it is on is
// crushed as if it had been pressed.
#include "platform/Object.h"

namespace engine {
class CircleCollider2D;
class Collider2D;
}

class xScript : public engine::Component {
public:
    bool hitBrain = false;
    engine::Ref<engine::CircleCollider2D> cc2d;

    void OnTriggerEnter2D(engine::Collider2D* other) override;
};
