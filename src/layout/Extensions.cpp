/*
 * Turns fractions of the screen into world positions. The fractions become pixels, toWorld sends
 * those through the main camera, and a multiple of the sprite's bounds is added on top. Nothing is
 * cached, so a result holds only for the screen, camera and sprite size at the time of the call.
 */
#include "layout/Extensions.h"

#include "platform/Log.h"
#include "platform/Render.h"
#include "platform/Screen.h"
#include "platform/UI.h"

using namespace engine;

namespace {
// Screen point (pixels) to world through the main camera; only x and y are used.
Vector2 toWorld(float px, float py) {
    Camera* cam = Camera::main();
    // Without a camera the callers still get a usable value: the origin plus the sprite's own
    // offset.
    if (!cam) {
        Debug::LogWarning("screen placement needs a main camera; using the origin");
        return {};
    }
    return cam->ScreenToWorldPoint({px, py, 0});
}
float screenW() { return static_cast<float>(Screen::width()); }
float screenH() { return static_cast<float>(Screen::height()); }
}  // namespace

void Extensions::SetTransparency(Image* p_image, float p_transparency) {
    if (!p_image) return;
    p_image->color.a = p_transparency;
}

float Extensions::ToScreenSizeX(float i, const SpriteRenderer* sr, float addMyWidthAmount) {
    // Only x is kept, so the pixel height passed here does not matter for a camera that is not
    // rotated.
    float x = toWorld(screenW() * i, 0).x;
    if (sr) x += sr->bounds().size.x * addMyWidthAmount;
    return x;
}

float Extensions::ToScreenSizeY(float i, const SpriteRenderer* sr, float addMyHeightAmount) {
    float y = toWorld(0, screenH() * i).y;
    if (sr) y += sr->bounds().size.y * addMyHeightAmount;
    return y;
}

Vector3 Extensions::GetPosition(const SpriteRenderer* sr, float Left0Right1, float Down0Up1, float addMyWidth, float addMyHeight) {
    const Vector3 size = sr ? sr->bounds().size : Vector3{};
    const Vector2 p = toWorld(screenW() * Left0Right1, screenH() * Down0Up1);
    // With the left edge at world x -5 and a sprite 2 wide, fraction 0 and amount 0.5 give -4, so
    // a sprite with a centred pivot just touches the edge from inside.
    return {size.x * addMyWidth + p.x, size.y * addMyHeight + p.y, 0};
}

void Extensions::SetPosition(SpriteRenderer* sr, float Left0Right1, float Down0Up1, float addMyWidth, float addMyHeight) {
    if (!sr) {
        Debug::LogWarning("SetPosition without a sprite does nothing");
        return;
    }
    sr->transform()->SetPosition(GetPosition(sr, Left0Right1, Down0Up1, addMyWidth, addMyHeight));
}

Vector3 Extensions::ScreenPos(Vector3, float Left0Right1, float Down0Up1) {
    const Vector2 p = toWorld(screenW() * Left0Right1, screenH() * Down0Up1);
    return {p.x, p.y, 0};
}
