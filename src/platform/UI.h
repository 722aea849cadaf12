#pragma once
// User-interface model: a canvas with a reference resolution, rectangles laid
// out by anchors, and the controls (labels, images, raw images, buttons, bar
// controls, input fields, event triggers). Screens are objects shown and
// hidden with SetActive. Elements draw in hierarchy order; a later sibling
// is on top.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Render.h"

namespace engine {

struct PointerEvent {
    Vector2 position;       // pixels, y from the bottom
    Vector2 pressPosition;  // where the press began
    Vector2 delta;          // since the last event
};

// A list of listeners bound to a control.
template <class... Args>
class Event {
public:
    void AddListener(std::function<void(Args...)> f) {
        auto next = std::make_shared<List>(listeners_ ? *listeners_ : List{});
        next->push_back(std::move(f));
        listeners_ = std::move(next);
    }
    void RemoveAllListeners() { listeners_.reset(); }
    void Invoke(Args... args) const {
        // A listener may change the list: the calls go on through the list as
        // it was. Changes make a new list, so holding this one copies nothing.
        const std::shared_ptr<const List> list = listeners_;
        if (!list) return;
        for (auto& f : *list) f(args...);
    }
    size_t listenerCount() const { return listeners_ ? listeners_->size() : 0; }

private:
    using List = std::vector<std::function<void(Args...)>>;
    std::shared_ptr<const List> listeners_;
};

// The rectangle of a UI element, relative to its parent's rectangle.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;        // canvas units from the anchor point
    Vector2 sizeDelta{100, 100};     // canvas units beyond the anchor box

    // Stretches over the whole parent.
    void Fill() { anchorMin = {0, 0}; anchorMax = {1, 1}; sizeDelta = {0, 0}; anchoredPosition = {0, 0}; }
    // Placed by screen fractions of the parent, with a size in canvas units.
    void Place(Vector2 anchor, Vector2 size, Vector2 offset = {}) {
        anchorMin = anchorMax = anchor;
        sizeDelta = size;
        anchoredPosition = offset;
    }

    // This element's rectangle in canvas units and in screen pixels (scale included).
    Rect rect() const;
    Rect screenRect() const;
};

// Draws UI elements in screen space over the world.
class Canvas : public Component {
public:
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;  // 0 follows the width, 1 the height
    int sortingOrder = 0;

    float scaleFactor() const;  // screen pixels per canvas unit
    Vector2 size() const;       // the screen in canvas units

    void OnEnable() override;
    void OnDisable() override;
};

// Anything drawn on a canvas.
class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;
    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
};

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    SpriteRef sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    bool preserveAspect = false;
};

// A picture drawn with a movable texture window (for scrolling backgrounds).
class RawImage : public Graphic {
public:
    std::string texture;
    Rect uvRect{0, 0, 1, 1};
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }  // labels let presses through unless asked
    std::string text;
    int fontSize = 40;  // canvas units
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    float lineSpacing = 1;
    bool wrap = true;

    // The size the text is drawn at: fontSize, or with best fit the largest
    // size in the range at which the text fits the rectangle.
    int drawnFontSize() const;
};

// Measures text, in canvas units, at a font size; the window backend installs
// a real font's metrics. Headless runs use an approximation.
struct TextMeasure {
    using Fn = std::function<Vector2(const std::string& text, int fontSize, FontStyle style, float wrapWidth)>;
    static void Install(Fn f);
    static Vector2 Measure(const std::string& text, int fontSize, FontStyle style, float wrapWidth);
    // Largest size in [minSize, maxSize] at which the text fits the box.
    static int BestFit(const std::string& text, FontStyle style, Vector2 box, int minSize, int maxSize, bool wrap);
};

// Base of the controls that react to presses.
class Selectable : public Component {
public:
    bool interactable = true;
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    bool pressed() const { return pressed_; }
    // The tint the drawing applies to this control's graphic now.
    Color currentTint() const { return !interactable ? disabledColor : pressed_ ? pressedColor : normalColor; }

    bool ReceivesPointer() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnDisable() override { pressed_ = false; }

private:
    bool pressed_ = false;
};

class Button : public Selectable {
public:
    Event<> onClick;
    void OnPointerClick(const PointerEvent& e) override;
};

// A bar control: a value clamped to [minValue, maxValue], drawn as a filled bar.
class Slider : public Selectable {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    Direction direction = Direction::LeftToRight;
    bool wholeNumbers = false;
    Event<float> onValueChanged;
    Ref<RectTransform> fillRect;  // optional: the fill image, stretched to the value

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    float value() const { return value_; }
    void SetValue(float v);                 // clamped; notifies when it changes
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;

    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    // Stretches the fill to the value.
    void LateUpdate() override;

private:
    float Clamp(float v) const;
    void SetFromPointer(Vector2 screen);
    float min_ = 0, max_ = 1, value_ = 0;
};

class InputField : public Selectable {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber };
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // 0: none
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    Ref<Text> textComponent;  // shows the text
    Ref<Graphic> placeholder;  // shown while the text is empty

    const std::string& text() const { return text_; }
    void SetText(const std::string& t);
    bool isFocused() const { return focused_; }

    void OnPointerClick(const PointerEvent& e) override;
    // Called by the input system while focused.
    void Type(const std::string& utf8);
    void Backspace();
    void EndEdit();  // ends focus; fires onEndEdit
    void OnDisable() override;

private:
    bool Accepts(char c) const;
    void Refresh();
    std::string text_;
    bool focused_ = false;
};

// Binds pointer events of a UI element (or a scene object with a collider) to operations.
// A press it took ends with it: switched off mid-press (its screen hidden),
// it hears the release at once, since the finger's own release will not reach it.
class EventTrigger : public Component {
public:
    Event<const PointerEvent&> pointerDown, pointerUp, drag, pointerClick;
    bool ReceivesPointer() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override {
        held_ = true;
        last_ = e;
        pointerDown.Invoke(e);
    }
    void OnPointerUp(const PointerEvent& e) override {
        held_ = false;
        pointerUp.Invoke(e);
    }
    void OnDrag(const PointerEvent& e) override {
        last_ = e;
        drag.Invoke(e);
    }
    void OnPointerClick(const PointerEvent& e) override { pointerClick.Invoke(e); }
    void OnDisable() override {
        if (held_) OnPointerUp(last_);
    }

private:
    bool held_ = false;
    PointerEvent last_;
};

namespace ui {
// The canvas an element belongs to (nearest ancestor), or null.
Canvas* CanvasOf(const GameObject* go);
// Every active graphic in drawing order (canvases by sortingOrder, then hierarchy order).
std::vector<Graphic*> GraphicsInDrawOrder();
// The same into `out` (cleared first), whose room is kept by the caller.
void GraphicsInDrawOrder(std::vector<Graphic*>& out);
// The top-most raycast-target graphic under a screen point, or null.
Graphic* GraphicAt(Vector2 screen);
// The object that takes the pointer for a hit graphic: the nearest one
// (itself or an ancestor) with a component that receives pointer events.
GameObject* PointerTargetFor(GameObject* hit);
}  // namespace ui

}  // namespace engine
