#pragma once
// Pieces most scenes are built from, so each builder reads like its screen.
#include <functional>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Render.h"
#include "platform/UI.h"

class Translator;
class TranslatorParent;

namespace scene {

// Shakes the screen each time its object comes on: the combo bullet's kick,
// a bomb's blast (kBombShake, the same in every mode).
class ShakeOnEnable : public engine::Component {
public:
    float seconds = 0.3f, strength = 0.1f;  // strength in world units
    void OnEnable() override { engine::ScreenEffects::Shake(seconds, strength); }
};
inline constexpr float kBombShakeSeconds = 0.45f, kBombShakeStrength = 0.2f;

// The game's text colours: dark ink on panels, gold for numbers, cream on the field.
constexpr engine::Color kInk{0.18f, 0.10f, 0.28f, 1};
constexpr engine::Color kGold{1, 0.85f, 0.3f, 1};
constexpr engine::Color kCream{1, 0.96f, 0.88f, 1};
// The smallest size a text may shrink to, in units of the 1080 x 1920
// reference screen: 12 pixels on a 540 x 960 window.
constexpr int kMinCaptionSize = 24;

// A text placed in a scene, in English, German and Italian.
struct Words {
    std::string en, de, it;
};

// Gives a label its three versions; it shows English until its screen applies the language.
Translator* Translate(engine::Text* label, const Words& words);
// Makes `root` a translated screen: its texts switch together, in the stored language when it wakes.
TranslatorParent* Translated(engine::GameObject* root);

// Calls a member of a component through a handle, so a button outliving its target does nothing.
template <class T>
std::function<void()> Call(T* target, void (T::*op)()) {
    return [ref = engine::Ref<T>(target), op] {
        if (T* t = ref.get()) (t->*op)();
    };
}

// The same as a pointer-event listener, for an operation that needs no pointer details.
template <class T>
std::function<void(const engine::PointerEvent&)> OnPointer(T* target, void (T::*op)()) {
    return [f = Call(target, op)](const engine::PointerEvent&) { f(); };
}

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
// Lets a label shrink from its font size down to `minSize` to fit its box.
void ShrinkToFit(engine::Text* label, int minSize);
// Gives `labels` one shared font size, the largest at which each fits its
// own box, up to `maxSize` and never under kMinCaptionSize; `host` carries the
// fitting and should be shown whenever the labels are.
void SameSize(engine::GameObject* host, const std::vector<engine::Text*>& labels, int maxSize);
// The same for the captions of the buttons directly on `panel`, up to the smallest of their sizes.
void SameSizeButtons(engine::GameObject* panel);
// The caption label of a TextButton.
engine::Text* CaptionOf(engine::Button* button);
// The same with placed (translated) words.
engine::Text* Label(engine::GameObject* parent, const std::string& name, const Words& words, engine::Vector2 at,
                    engine::Vector2 box, int fontSize, bool bold = true);
engine::Text* Caption(engine::GameObject* parent, const std::string& name, const Words& words, int fontSize);
engine::Button* TextButton(engine::GameObject* parent, const std::string& name, const Words& words, engine::Vector2 at,
                           engine::Vector2 size, int fontSize = 52);
// A button on a screen's panel that runs `onClick`; returns its object.
engine::GameObject* ScreenButton(engine::GameObject* panel, const std::string& name, const Words& words, engine::Vector2 at,
                                 std::function<void()> onClick, engine::Vector2 size = {600, 150});

}  // namespace scene

namespace scene {

// A picture on the canvas; decorative (lets presses through) unless told otherwise.
engine::Image* Picture(engine::GameObject* parent, const std::string& name, const std::string& sprite, engine::Vector2 at,
                       engine::Vector2 size, bool catchesPresses = false);
// A screen that dims everything under it and catches every press; starts hidden.
// The cannon and tap modes' bar across the top of the field, in `colour`; a
// "+N" that rises from a brain crushed just under it stays in sight below it.
engine::Image* TopBar(engine::GameObject* canvas, engine::Color colour);
engine::Image* Screen(engine::GameObject* parent, const std::string& name, engine::Color dim = {0.05f, 0.03f, 0.12f, 0.72f});
// A screen as above that opens over the others: while it is open, every other
// such screen is hidden, and it shows them again when it closes.
engine::Image* ModalScreen(engine::GameObject* parent, const std::string& name);
// A framed panel on a screen.
engine::Image* Panel(engine::GameObject* parent, const std::string& name, engine::Vector2 at, engine::Vector2 size);
// A round button showing a picture.
engine::Button* IconButton(engine::GameObject* parent, const std::string& name, const std::string& icon, engine::Vector2 at,
                           float size);
// A bar (not draggable) from min to max, filled in `fill`; the fill image is "<name> Fill".
engine::Slider* Bar(engine::GameObject* parent, const std::string& name, engine::Vector2 at, engine::Vector2 size, float max,
                    float value, engine::Color fill);

}  // namespace scene
