#pragma once
// Slides the cannon along a straight rail while one of its two buttons is held.
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Render.h"
#include "platform/UI.h"

class CannonMoveScript : public engine::Component {
public:
    float speed = 1;  // rail lengths per second
    engine::Vector2 startPos0To1, endPos0To1;  // screen fractions
    float startAddMyWidthAmount = 0, startAddMyHeightAmount = 0;
    float endAddMyWidthAmount = 0, endAddMyHeightAmount = 0;
    bool moveUp = false, moveDown = false;
    engine::Ref<engine::SpriteRenderer> spriteR;
    engine::Vector3 startPos, endPos;
    float progress = 0;

    void Start() override;
    void Update() override;
};

// One of the rail's two buttons: held, it drives its mover towards the rail's
// end (IsMoveUpButton) or its start.
class MoveButtonScript : public engine::Component {
public:
    bool IsMoveUpButton = true;
    engine::Ref<CannonMoveScript> cms;

    bool ReceivesPointer() const override { return true; }
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    void OnDisable() override;

private:
    void Set(bool held);
};
