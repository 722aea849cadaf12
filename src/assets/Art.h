#pragma once
// The procedural pictures (listed in Assets.h).
#include "platform/Render.h"

namespace assets {

// Draws every picture and adds its texture and sprite to the libraries.
void GenerateArt();

// The menu's brain ("brain1") drawn afresh in a square of `pixels` (at least
// 1), sharp at any size: the desktop icon. Touches no library.
engine::Texture MenuBrainPicture(int pixels);

}  // namespace assets
