#pragma once
// Placement by screen fractions: 0 is the left (or bottom) edge, 1 the right
// (or top) edge, plus multiples of the sprite's own width and height, through
// the main camera. The screen and camera are read at every call.
#include "platform/Math.h"

namespace engine {
class Image;
class SpriteRenderer;
}  // namespace engine

struct Extensions {
    // Sets the image's alpha, keeping its colour; nothing for an absent image.
    static void SetTransparency(engine::Image* p_image, float p_transparency);
    // World x of a horizontal fraction, plus the sprite's width times the amount (no sprite: no offset).
    static float ToScreenSizeX(float i, const engine::SpriteRenderer* sr, float addMyWidthAmount);
    // World y of a vertical fraction, plus the sprite's height times the amount.
    static float ToScreenSizeY(float i, const engine::SpriteRenderer* sr, float addMyHeightAmount);
    // World position (x, y, 0) for the fractions and amounts; moves nothing.
    static engine::Vector3 GetPosition(const engine::SpriteRenderer* sr, float Left0Right1, float Down0Up1, float addMyWidth,
                                       float addMyHeight);
    // Moves the sprite's object to GetPosition (depth 0).
    static void SetPosition(engine::SpriteRenderer* sr, float Left0Right1, float Down0Up1, float addMyWidth, float addMyHeight);
    // World position (x, y, 0) of the fractions; `v` plays no part.
    static engine::Vector3 ScreenPos(engine::Vector3 v, float Left0Right1, float Down0Up1);
};
