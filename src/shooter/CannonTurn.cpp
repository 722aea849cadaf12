/*
 * Turns the dragged pointer's screen position into a world point and rotates the cannon towards
 * it.
 */
#include "shooter/CannonTurn.h"

#include "platform/DetMath.h"
#include "platform/Input.h"
#include "platform/Render.h"

using namespace engine;

void CannonTurn::Press() { startX = Input::mousePosition().x; }

void CannonTurn::Drag() {
    Camera* cam = Camera::main();
    if (!cam) return;
    const Vector2 p = Input::mousePosition();
    AimAt(cam->ScreenToWorldPoint({p.x, p.y, 0}));
}

void CannonTurn::AimAt(Vector3 world) {
    const Vector3 d = world - transform()->position();
    // The angle is measured from the x axis, but the up axis must face the point, hence the 90
    // taken off below: a point straight above gives 90 - 90 = 0.
    const float a = dmath::Atan2(d.y, d.x) * 57.29578f;
    transform()->SetEulerAngles({0, 0, a - 90});
}
