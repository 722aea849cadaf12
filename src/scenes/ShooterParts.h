#pragma once
// Pieces of the cannon modes' play field that the difficulty mode's tutorial
// builds from too.
#include <string>

#include "platform/Math.h"
#include "platform/Object.h"

class ComboScript;

namespace engine {
class Slider;
}
namespace scene {
struct Words;
}

namespace shooter_parts {

// The camera, the background, the physics settings, the side walls and the ceiling.
void Arena();
// The difficulty mode's look for "hard": the field's picture and the side
// walls take a red tint (made by Arena first).
void HardLook();
// The combo label that pops in the middle of the field, on `canvas`.
ComboScript* ComboLabel(engine::GameObject* canvas);
// The caption across a bar, readable however full the bar is.
void BarCaption(engine::Slider* bar, const scene::Words& words);

// A bouncing wall tagged "wall", `size` in world units; visible ones show the wall picture.
engine::GameObject* Wall(const std::string& name, engine::Vector3 at, engine::Vector2 size, bool visible);
// Brain n (1 to 4), parked off screen until it is placed.
engine::Prefab BrainTemplate(int n);
// The bomb item's blast over the field, made inactive: each time it comes on
// it crushes every brain in the field, shakes the screen, bursts and glows.
engine::GameObject* BombBlast();
// The normal bullet, or the combo bullet.
engine::Prefab BulletTemplate(bool combo);

}  // namespace shooter_parts
