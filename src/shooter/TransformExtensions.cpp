/*
 * Turns an object about z so that its up axis points at a target or directly away from it.
 */
#include "shooter/TransformExtensions.h"

#include "platform/DetMath.h"

using namespace engine;

namespace {
void Turn(Transform* t, Vector3 target, float offset) {
    if (!t) return;
    // Cleared first, so the Rotate below sets the final angle instead of adding to the old one.
    t->SetEulerAngles({0, 0, 0});
    const Vector3 p = t->position();
    // The angle runs from target to object: for a target straight above it is -90, so offset 270
    // gives -360, facing up, and offset 90 gives -180, facing down.
    const float a = dmath::Atan2(p.y - target.y, p.x - target.x);
    t->Rotate({0, 0, a * 180 / Mathf::PI - offset});
}
}  // namespace

void TransformExtensions::LookAt2D(Transform* t, Vector3 worldPosition) { Turn(t, worldPosition, 270); }
void TransformExtensions::LookAt2D(Transform* t, const Transform* target) {
    if (target) LookAt2D(t, target->position());
}
void TransformExtensions::LookAwayFrom2D(Transform* t, Vector3 worldPosition) { Turn(t, worldPosition, 90); }
void TransformExtensions::LookAwayFrom2D(Transform* t, const Transform* target) {
    if (target) LookAwayFrom2D(t, target->position());
}
