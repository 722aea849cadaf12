#pragma once
// Points an object's up axis at, or away from, a position or another object.
#include "platform/Math.h"
#include "platform/Object.h"

struct TransformExtensions {
    static void LookAt2D(engine::Transform* t, engine::Vector3 worldPosition);
    static void LookAt2D(engine::Transform* t, const engine::Transform* target);
    static void LookAwayFrom2D(engine::Transform* t, engine::Vector3 worldPosition);
    static void LookAwayFrom2D(engine::Transform* t, const engine::Transform* target);
};
