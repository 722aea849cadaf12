#pragma once
// Gives a background its hard look when the difficulty mode is set to
// "hard": another picture, or the same one tinted.
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Render.h"

class EnvironmentMode : public engine::Component {
public:
    engine::Color hardColor = engine::Color::white();
    engine::SpriteRef hardBackground;
    bool background = false;  // true: swap the picture; false: tint it

    void Start() override;
};
