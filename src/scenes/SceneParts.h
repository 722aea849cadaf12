#pragma once
// Pieces most scenes are built from, so each builder reads like its screen.
#include <string>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/UI.h"

namespace scene {

// The main camera at the origin (orthographic size 5) with its background colour.
engine::GameObject* MainCamera(engine::Color background);
// The repeating play-field picture behind everything, one screen high from the bottom.
engine::GameObject* PlayFieldBackground();
// A canvas at the reference resolution.
engine::GameObject* Canvas();
// A label placed by screen fraction in a box of canvas units.
engine::Text* Label(engine::GameObject* parent, const std::string& name, const std::string& text, engine::Vector2 at,
                    engine::Vector2 box, int fontSize, bool bold = true);
// A label filling its parent (a button's caption), shrinking to fit.
engine::Text* Caption(engine::GameObject* parent, const std::string& name, const std::string& text, int fontSize);
// A raised orange button with a caption; its caption object is "<name> Label".
engine::Button* TextButton(engine::GameObject* parent, const std::string& name, const std::string& text, engine::Vector2 at,
                           engine::Vector2 size, int fontSize = 52);

}  // namespace scene
