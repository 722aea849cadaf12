#pragma once
// Rectangle checks the layout tests share.
#include "platform/Math.h"

// The two rectangles share some area (touching edges do not count).
inline bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
