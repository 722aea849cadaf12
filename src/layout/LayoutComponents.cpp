/*
 * Fits sprites, a quad and box colliders to the screen. The sprite scalers compare the top-right
 * corner of the view with the sprite's present bounds and scale through FitScale; the placers
 * convert screen fractions through Extensions and add multiples of the sprite's size. Scaling has
 * to come before placing, because those offsets use the bounds as they are at that moment.
 */
#include "layout/LayoutComponents.h"

#include "layout/Extensions.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Screen.h"

using namespace engine;

namespace layout {
// Callers use this corner as the half width and half height of the view, which holds for a camera
// centred on the world origin.
Vector2 TopRightCorner() {
    Camera* cam = Camera::main();
    if (!cam) return {};
    const Vector3 c = cam->ScreenToWorldPoint({static_cast<float>(Screen::width()), static_cast<float>(Screen::height()), 1});
    return {c.x, c.y};
}
}  // namespace layout

void ScaleAndPosition::Awake() {
    spriteR = GetComponent<SpriteRenderer>();
    // Done in Awake so that the sprite is known and has its final size when OnEnable places it.
    SetScale();
}

void ScaleAndPosition::SetScale() {
    SpriteRenderer* sr = spriteR.get();
    if (!sr) return;
    const Vector2 c = layout::TopRightCorner();
    const Vector3 size = sr->bounds().size;
    // The present scale goes into the formula, so a repeated call changes nothing: corner 5, scale
    // 2 and size 4 give 5, and then scale 5 and size 10 give 5 again.
    const Vector3 s = transform()->localScale();
    if (isQuadraticUseWidth) {
        // One factor for both axes, taken from the width, leaves the height to follow from the
        // picture's shape.
        const float f = layout::FitScale(c.x, s.x, size.x, ScreenWidthAmount);
        transform()->SetLocalScale({f, f, 1});
    } else if (isQuadraticUseHeight) {
        const float f = layout::FitScale(c.y, s.y, size.y, ScreenHeightAmount);
        transform()->SetLocalScale({f, f, 1});
    } else {
        transform()->SetLocalScale({layout::FitScale(c.x, s.x, size.x, ScreenWidthAmount), layout::FitScale(c.y, s.y, size.y, ScreenHeightAmount), 1});
    }
}

void ScaleAndPosition::SetPosition() {
    SpriteRenderer* sr = spriteR.get();
    if (!sr) return;
    const Vector3 size = sr->bounds().size;
    addX = size.x * AddMyWidthAmount;
    addY = size.y * AddMyHeightAmount;
    const Vector3 p = Extensions::ScreenPos({}, Left0Right1, Down0Up1);
    transform()->SetPosition({p.x + addX, p.y + addY, 0});
}

void ScaleScript::Start() {
    spriteR = GetComponent<SpriteRenderer>();
    SetScale();
}

void ScaleScript::SetScale() {
    SpriteRenderer* sr = spriteR.get();
    if (!sr) return;
    const Vector2 c = layout::TopRightCorner();
    const Vector3 size = sr->bounds().size;
    const Vector3 s = transform()->localScale();
    transform()->SetLocalScale({layout::FitScale(c.x, s.x, size.x, ScreenWidthAmount), layout::FitScale(c.y, s.y, size.y, ScreenHeightAmount), 1});
}

void PositionScript::Start() {
    // Without a sprite the object is still placed, just with no offset of its own size.
    const SpriteRenderer* sr = GetComponent<SpriteRenderer>();
    transform()->SetPosition({Extensions::ToScreenSizeX(Left0Right1, sr, AddMyWidthAmount), Extensions::ToScreenSizeY(Down0Up1, sr, AddMyHeightAmount), 0});
}

void QuadFitScreen::ScaleMe() {
    const Camera* cam = Camera::main();
    if (!cam || Screen::height() <= 0) return;
    // orthographicSize is half the view height: 5 on a 1920 x 1080 screen gives a quad 10 high and
    // about 17.8 wide.
    const double h = 2.0 * static_cast<double>(cam->orthographicSize);
    const double w = h * static_cast<double>(Screen::width()) / static_cast<double>(Screen::height());
    transform()->SetLocalScale({static_cast<float>(w), static_cast<float>(h), 1});
}

void ColliderSize::Start() {
    BoxCollider2D* bc = GetComponent<BoxCollider2D>();
    if (!bc) return;
    const int w = Screen::width(), h = Screen::height();
    // A catch strip is twice the screen width and 1 high; a wall is as high as the screen and a
    // 48th of its width, in whole units: 1000 / 48 gives 20.
    if (destroyer)
        bc->SetSize({2.0f * static_cast<float>(w), 1});
    else
        bc->SetSize({static_cast<float>(w / 48), static_cast<float>(h)});
}
