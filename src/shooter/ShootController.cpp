/*
 * Passes shots on to the ShootScript of the same object and can tint the camera background for a
 * given time.
 */
#include "shooter/ShootController.h"

#include "platform/Render.h"
#include "shooter/ShootScript.h"

using namespace engine;

ShootController::ShootController() { Expose("DisableShootEffect", &ShootController::DisableShootEffect); }

void ShootController::Start() { ss = GetComponent<ShootScript>(); }

void ShootController::Shoot() {
    if (ShootScript* s = ss.get()) s->Shoot();
}

void ShootController::ShootEffect(Color c, float duration) {
    Camera* cam = Camera::main();
    if (!cam) return;
    // Saved before the new colour goes in, because DisableShootEffect restores the background from
    // it.
    oldColor = cam->backgroundColor;
    cam->backgroundColor = c;
    Invoke("DisableShootEffect", duration);
}

void ShootController::DisableShootEffect() {
    if (Camera* cam = Camera::main()) cam->backgroundColor = oldColor;
}
