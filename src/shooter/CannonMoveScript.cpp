/*
 * Turns two held-button flags into a place on a line between two points. Start works out both ends
 * once from screen fractions and the sprite; the buttons only set flags on their mover, and Update
 * changes progress and places the cannon from it.
 */
#include "shooter/CannonMoveScript.h"

#include "layout/Extensions.h"
#include "shooter/TurnScript.h"

using namespace engine;

void CannonMoveScript::Start() {
    spriteR = GetComponent<SpriteRenderer>();
    startPos = Extensions::GetPosition(spriteR.get(), startPos0To1.x, startPos0To1.y, startAddMyWidthAmount, startAddMyHeightAmount);
    endPos = Extensions::GetPosition(spriteR.get(), endPos0To1.x, endPos0To1.y, endAddMyWidthAmount, endAddMyHeightAmount);
}

void CannonMoveScript::Update() {
    const float step = RealFrameStep(speed);
    // Both tests run in the same frame, so between the ends two held buttons cancel each other
    // out.
    if (moveUp && progress < 1) progress += step;
    if (moveDown && progress > 0) progress -= step;
    transform()->SetPosition(Vector3::Lerp(startPos, endPos, progress));
}

void MoveButtonScript::Set(bool held) {
    CannonMoveScript* m = cms.get();
    if (!m) return;
    (IsMoveUpButton ? m->moveUp : m->moveDown) = held;
}

void MoveButtonScript::OnPointerDown(const PointerEvent&) { Set(true); }
void MoveButtonScript::OnPointerUp(const PointerEvent&) { Set(false); }
// A button hidden while held (a game over) lets go of its mover.
void MoveButtonScript::OnDisable() { Set(false); }
