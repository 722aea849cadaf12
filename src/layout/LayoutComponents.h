#pragma once
// Components that size and place an object by the screen, once, when they
// start: nothing follows a later change of the screen size.
#include "platform/Object.h"

namespace engine {
class SpriteRenderer;
class BoxCollider2D;
}  // namespace engine

// Sizes a sprite to a fraction of the visible area when created and places it
// by screen fractions each time it becomes active.
class ScaleAndPosition : public engine::Component {
public:
    bool isQuadraticUseWidth = false;
    bool isQuadraticUseHeight = false;  // ignored when isQuadraticUseWidth is set
    float ScreenWidthAmount = 1;
    float ScreenHeightAmount = 1;
    float Left0Right1 = 0, Down0Up1 = 0;
    float AddMyWidthAmount = 0, AddMyHeightAmount = 0;
    float addX = 0, addY = 0;  // world offsets of the last placement

    void Awake() override;
    void OnEnable() override { SetPosition(); }
    void SetScale();
    void SetPosition();

private:
    engine::Ref<engine::SpriteRenderer> spriteR;
};

// Sizes a sprite to a fraction of the visible width and height.
class ScaleScript : public engine::Component {
public:
    float ScreenWidthAmount = 1;
    float ScreenHeightAmount = 1;
    void Start() override;
    void SetScale();

private:
    engine::Ref<engine::SpriteRenderer> spriteR;
};

// Places a sprite by screen fractions plus multiples of its own size.
class PositionScript : public engine::Component {
public:
    float Left0Right1 = 0, Down0Up1 = 0;
    float AddMyWidthAmount = 0, AddMyHeightAmount = 0;
    void Start() override;
};

// Stretches a 1 x 1 quad over the whole camera view.
class QuadFitScreen : public engine::Component {
public:
    void Start() override { ScaleMe(); }
    void ScaleMe();
};

// Sizes a wall's or a catch strip's box from the screen's pixel size.
class ColliderSize : public engine::Component {
public:
    bool destroyer = false;
    void Start() override;
};

namespace layout {
// The world position of the screen's top-right corner through the main camera.
engine::Vector2 TopRightCorner();
// The scale that makes a sprite of size `size` at scale `scale` `amount` of
// the visible extent `corner` (a half extent) on one axis.
inline float FitScale(float corner, float scale, float size, float amount) {
    return size > 0 ? corner * scale / (size * 0.5f) * amount : scale;
}
}  // namespace layout
