#pragma once
// The procedural pictures (listed in Assets.h).
namespace assets {

// Draws every picture and adds its texture and sprite to the libraries.
void GenerateArt();

}  // namespace assets
