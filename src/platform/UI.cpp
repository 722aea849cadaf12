/*
 * Lays out rectangles from anchors, runs the controls and finds the element under a screen point.
 * Layout is not cached: a rectangle is worked out through its ancestors at each request, so a
 * changed anchor or screen size counts from the next read. A hit test collects the graphics in
 * drawing order, searches them from the back, and PointerTargetFor then climbs from the hit to an
 * object that takes the pointer. Sliders and input fields store and clean a new value before they
 * call listeners, so a listener that reads the control sees the new state.
 */
#include "platform/UI.h"

#include <algorithm>
#include <cmath>

#include "platform/DetMath.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Registry.h"
#include "platform/Screen.h"

namespace engine {

// ---------------------------------------------------------------- layout

float Canvas::scaleFactor() const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // The two ratios are blended as logarithms, so doubling one side and halving the other cancel
    // out at a match of 0.5. A 2160x1920 screen against 1080x1920 gives lw 1 and lh 0, hence
    // 2^0.5, about 1.41.
    const float lw = dmath::Log2(w / referenceResolution.x), lh = dmath::Log2(h / referenceResolution.y);
    return dmath::Exp2(lw + (lh - lw) * Mathf::Clamp01(matchWidthOrHeight));
}

namespace {
EnabledList<Canvas>& canvases() {
    static EnabledList<Canvas> c;
    return c;
}
}  // namespace

void Canvas::OnEnable() { canvases().Add(this); }
void Canvas::OnDisable() { canvases().Remove(this); }

Vector2 Canvas::size() const {
    const float s = scaleFactor();
    return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

namespace {
// The parent's rectangle in canvas units: the nearest ancestor RectTransform, or the canvas.
Rect parentRect(const GameObject* go) {
    // Ancestors with neither component are skipped. The canvas is tested first because its
    // rectangle is the whole screen, whatever a RectTransform beside it says. Otherwise r->rect()
    // climbs further by the same route.
    for (Transform* p = go->transform()->parent(); p; p = p->parent()) {
        GameObject* pg = p->gameObject();
        if (auto* c = pg->GetComponent<Canvas>()) {
            const Vector2 s = c->size();
            return {0, 0, s.x, s.y};
        }
        if (auto* r = pg->GetComponent<RectTransform>()) return r->rect();
    }
    Vector2 s{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    if (Canvas* c = ui::CanvasOf(go)) s = c->size();
    return {0, 0, s.x, s.y};
}
}  // namespace

Rect RectTransform::rect() const {
    if (GetComponent<Canvas>()) {
        const Vector2 s = GetComponent<Canvas>()->size();
        return {0, 0, s.x, s.y};
    }
    const Rect pr = parentRect(gameObject());
    const Vector2 amin{pr.x + pr.width * anchorMin.x, pr.y + pr.height * anchorMin.y};
    const Vector2 amax{pr.x + pr.width * anchorMax.x, pr.y + pr.height * anchorMax.y};
    const Vector3 scale = transform()->localScale();
    // With anchors 0 and 1 across a parent 1080 wide, a sizeDelta of -40 gives 1040, and a centred
    // pivot puts the left edge at 540 - 520 = 20. The scale touches only the size, not pivotPos,
    // so an element grows around its pivot.
    const Vector2 size{(amax.x - amin.x + sizeDelta.x) * scale.x, (amax.y - amin.y + sizeDelta.y) * scale.y};
    const Vector2 pivotPos{amin.x + (amax.x - amin.x) * pivot.x + anchoredPosition.x,
                           amin.y + (amax.y - amin.y) * pivot.y + anchoredPosition.y};
    return {pivotPos.x - size.x * pivot.x, pivotPos.y - size.y * pivot.y, size.x, size.y};
}

Rect RectTransform::screenRect() const {
    const Rect r = rect();
    Canvas* c = ui::CanvasOf(gameObject());
    // Without a canvas one unit is one pixel, as in parentRect.
    const float s = c ? c->scaleFactor() : 1;
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

// ---------------------------------------------------------------- text

namespace {
TextMeasure::Fn& measurer() {
    static TextMeasure::Fn f;
    return f;
}

// Without a font: an average glyph is about 0.55 of the size wide, lines 1.2 high.
Vector2 approximate(const std::string& text, int fontSize, FontStyle style, float wrapWidth) {
    const float glyph = static_cast<float>(fontSize) * (style == FontStyle::Bold || style == FontStyle::BoldAndItalic ? 0.6f : 0.55f);
    float widest = 0, line = 0;
    int lines = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(text[i]);
        if ((ch & 0xC0) == 0x80) continue;  // continuation byte of a UTF-8 character
        if (ch == '\n') {
            widest = std::max(widest, line);
            line = 0;
            ++lines;
            continue;
        }
        // Lines break between any two glyphs, not at words. At size 40 a normal glyph is 22 wide,
        // so a wrap width of 100 holds four and the fifth opens a new line. The test for line > 0
        // keeps a glyph wider than the limit from leaving an empty line before it.
        if (wrapWidth > 0 && line + glyph > wrapWidth && line > 0) {
            widest = std::max(widest, line);
            line = 0;
            ++lines;
        }
        line += glyph;
    }
    widest = std::max(widest, line);
    return {widest, static_cast<float>(lines) * static_cast<float>(fontSize) * 1.2f};
}
}  // namespace

void TextMeasure::Install(Fn f) { measurer() = std::move(f); }

Vector2 TextMeasure::Measure(const std::string& text, int fontSize, FontStyle style, float wrapWidth) {
    // With no function installed, or an empty one, the approximation answers.
    return measurer() ? measurer()(text, fontSize, style, wrapWidth) : approximate(text, fontSize, style, wrapWidth);
}

int TextMeasure::BestFit(const std::string& text, FontStyle style, Vector2 box, int minSize, int maxSize, bool wrap) {
    if (maxSize < minSize) std::swap(maxSize, minSize);
    // Binary search: a larger size never fits where a smaller one does not.
    int lo = minSize, hi = maxSize, best = minSize;
    // With the approximate measure, "abcd" in a 100x30 box and sizes 10 to 40 tries 25, 33, 29, 27
    // and 26 and returns 25, whose height is 30. If not even the smallest size fits, minSize is
    // still returned.
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const Vector2 m = Measure(text, mid, style, wrap ? box.x : 0);
        // The small margin keeps float rounding from rejecting a size that fits exactly.
        if (m.x <= box.x + 0.01f && m.y <= box.y + 0.01f) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

int Text::drawnFontSize() const {
    if (!resizeTextForBestFit) return fontSize;
    const RectTransform* rt = rectTransform();
    // A label without a rectangle gets a box so large that ordinary text comes out at the largest
    // size.
    const Rect r = rt ? rt->rect() : Rect{0, 0, 1e6f, 1e6f};
    return TextMeasure::BestFit(text, fontStyle, {r.width, r.height}, resizeTextMinSize, resizeTextMaxSize, wrap);
}

// ---------------------------------------------------------------- controls

void Selectable::OnPointerDown(const PointerEvent&) { pressed_ = interactable; }
// Cleared without asking interactable, so a control disabled during a press does not stay pressed.
void Selectable::OnPointerUp(const PointerEvent&) { pressed_ = false; }

void Button::OnPointerClick(const PointerEvent&) {
    // Both conditions are read when the click arrives, so a button switched off after the press
    // does not fire.
    if (interactable && isActiveAndEnabled()) onClick.Invoke();
}

float Slider::Clamp(float v) const {
    // std::clamp would let NaN through. Infinities also end up at the minimum, even the positive
    // one.
    if (!std::isfinite(v)) v = min_;
    if (wholeNumbers) v = std::round(v);
    // Rounding must not carry the value past an end that is not a whole number.
    return std::clamp(v, min_, max_);
}
void Slider::SetMinValue(float v) {
    min_ = v;
    // The other end gives way so that min_ <= max_ holds, which std::clamp requires. Going from
    // 0..1 to 5..10 passes through 5..5, and the value is moved to 5 on the way.
    if (max_ < min_) max_ = min_;
    SetValue(value_);
}
void Slider::SetMaxValue(float v) {
    max_ = v;
    if (min_ > max_) min_ = max_;
    SetValue(value_);
}
void Slider::SetValue(float v) {
    const float c = Clamp(v);
    // Compared after clamping, so dragging on beyond an end does not notify again, and a listener
    // that sets the same value does not recurse.
    if (c == value_) return;
    value_ = c;
    onValueChanged.Invoke(value_);
}
void Slider::SetValueWithoutNotify(float v) { value_ = Clamp(v); }
// An empty range reads as 0 instead of dividing by zero.
float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0; }

void Slider::SetFromPointer(Vector2 screen) {
    if (!interactable) return;
    const RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return;
    // Pointer positions are pixels, so the pixel rectangle is needed here, not rect().
    const Rect r = rt->screenRect();
    float t = 0;
    switch (direction) {
        // The lower bound on the width avoids a division by zero. For a bar at x 100, 200 wide, a
        // pointer at 150 gives 0.25, or 2.5 in a range of 0 to 10; RightToLeft gives 0.75 and 7.5.
        case Direction::LeftToRight: t = (screen.x - r.x) / std::max(r.width, 1e-3f); break;
        case Direction::RightToLeft: t = 1 - (screen.x - r.x) / std::max(r.width, 1e-3f); break;
        case Direction::BottomToTop: t = (screen.y - r.y) / std::max(r.height, 1e-3f); break;
        case Direction::TopToBottom: t = 1 - (screen.y - r.y) / std::max(r.height, 1e-3f); break;
    }
    SetValue(min_ + (max_ - min_) * Mathf::Clamp01(t));
}
void Slider::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    SetFromPointer(e.position);
}
void Slider::OnDrag(const PointerEvent& e) { SetFromPointer(e.position); }

void Slider::LateUpdate() {
    // The value is shown through the anchors, so the fill follows its parent's size by itself:
    // RightToLeft at 0.25 spans 0.75 to 1.
    RectTransform* fill = fillRect.get();
    if (!fill) return;
    const float t = normalizedValue();
    switch (direction) {
        case Direction::LeftToRight: fill->anchorMin = {0, 0}; fill->anchorMax = {t, 1}; break;
        case Direction::RightToLeft: fill->anchorMin = {1 - t, 0}; fill->anchorMax = {1, 1}; break;
        case Direction::BottomToTop: fill->anchorMin = {0, 0}; fill->anchorMax = {1, t}; break;
        case Direction::TopToBottom: fill->anchorMin = {0, 1 - t}; fill->anchorMax = {1, 1}; break;
    }
    // Anything left in sizeDelta, such as the default 100, would make the fill longer than the
    // value.
    fill->sizeDelta = {0, 0};
    fill->anchoredPosition = {0, 0};
}

namespace {
// Characters, not bytes: a limit never cuts a letter like "ü" in half.
bool startsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }
int characters(const std::string& s) { return static_cast<int>(std::count_if(s.begin(), s.end(), startsCharacter)); }
}  // namespace

// Needs no focus, unlike Type, and filters character by character without looking at where a minus
// or point stands. Unchanged text notifies nobody.
void InputField::SetText(const std::string& t) {
    std::string filtered;
    int count = 0;
    bool keeping = true;  // whether the bytes of the current character are kept
    for (char c : t) {
        if (startsCharacter(c)) {
            // Decided at a character's first byte; its remaining bytes share the outcome. With a
            // limit of 2, "aüb" becomes "aü", three bytes but two characters.
            keeping = Accepts(c) && (characterLimit <= 0 || count < characterLimit);
            if (keeping) ++count;
        }
        if (keeping) filtered += c;
    }
    if (filtered == text_) return;
    text_ = filtered;
    Refresh();
    onValueChanged.Invoke(text_);
}

bool InputField::Accepts(char c) const {
    // Where char is signed, the bytes of a letter like "ü" are negative and would fail the control
    // character test without this cast.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20) return false;  // no control characters in a one-line field
    switch (contentType) {
        case ContentType::Standard: return true;
        case ContentType::IntegerNumber: return (c >= '0' && c <= '9') || c == '-';
        case ContentType::DecimalNumber: return (c >= '0' && c <= '9') || c == '-' || c == '.';
    }
    return true;
}

void InputField::OnPointerClick(const PointerEvent&) {
    if (!interactable || !isActiveAndEnabled()) return;
    focused_ = true;
    if (Engine* e = Engine::current()) e->input().Focus(this);
}

// Works on a copy, so a string of several characters leads to one refresh and one notification at
// most.
void InputField::Type(const std::string& utf8) {
    if (!focused_) return;
    std::string next = text_;
    int count = characters(next);
    bool keeping = true;
    for (char c : utf8) {
        if (!startsCharacter(c)) {
            if (keeping) next += c;  // the rest of a character already taken
            continue;
        }
        // Cleared before the tests, so that when one of them skips a character its remaining bytes
        // are dropped too.
        keeping = false;
        // A minus sign only leads a number.
        if ((contentType != ContentType::Standard) && c == '-' && !next.empty()) continue;
        // Typing "1.2.3" therefore leaves "1.23": the second point is passed over and the digits
        // go on.
        if (contentType == ContentType::DecimalNumber && c == '.' && next.find('.') != std::string::npos) continue;
        if (!Accepts(c)) continue;
        if (characterLimit > 0 && count >= characterLimit) break;
        keeping = true;
        ++count;
        next += c;
    }
    if (next == text_) return;
    text_ = next;
    Refresh();
    onValueChanged.Invoke(text_);
}

void InputField::Backspace() {
    // The test for empty text also protects size() - 1 below, which would wrap around.
    if (!focused_ || text_.empty()) return;
    // Remove one whole UTF-8 character.
    size_t n = text_.size() - 1;
    while (n > 0 && (static_cast<unsigned char>(text_[n]) & 0xC0) == 0x80) --n;
    text_.erase(n);
    Refresh();
    onValueChanged.Invoke(text_);
}

void InputField::EndEdit() {
    if (!focused_) return;
    // Cleared before the calls below, so a listener that hides the field, and so reaches EndEdit
    // again through OnDisable, does not fire onEndEdit twice.
    focused_ = false;
    if (Engine* e = Engine::current()) e->input().Unfocus(this);
    onEndEdit.Invoke(text_);
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    // A field hidden while being edited still gives up the focus and hands its text to onEndEdit.
    if (focused_) EndEdit();
}

void InputField::Refresh() {
    if (Text* t = textComponent.get()) t->text = text_;
    if (Graphic* p = placeholder.get()) p->gameObject()->SetActive(text_.empty());
}

// ---------------------------------------------------------------- hit testing

namespace ui {

// The search begins at the object itself, so an object carrying a canvas gets its own.
Canvas* CanvasOf(const GameObject* go) {
    for (const Transform* t = go->transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) return c;
    return nullptr;
}

namespace {
// A parent is added before its children and siblings follow in order, so later entries lie on top.
// An inactive object cuts off its whole subtree, while a disabled graphic leaves its children in.
// Nested canvases are walked like other objects, without regard to their sortingOrder.
void collect(GameObject* go, std::vector<Graphic*>& out) {
    if (!go->activeInHierarchy()) return;
    for (auto& c : go->components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled() && !g->destroyed()) out.push_back(g);
    for (Transform* ch : go->transform()->children()) collect(ch->gameObject(), out);
}
}  // namespace

void GraphicsInDrawOrder(std::vector<Graphic*>& out) {
    out.clear();
    // Kept between calls: a press runs a hit test, and the window draws every frame.
    static std::vector<Canvas*> tops;
    tops.clear();
    for (Canvas* c : canvases().items()) {
        // The list is one for the whole process, so canvases belonging to another engine are
        // passed over.
        if (!c->isActiveAndEnabled() || c->gameObject()->engine() != Engine::current()) continue;
        // Only top canvases; nested ones draw inside their parent's order.
        const Transform* p = c->transform()->parent();
        // Asked of the parent, because CanvasOf on the canvas's own object would find the canvas
        // itself.
        if (!p || !CanvasOf(p->gameObject())) tops.push_back(c);
    }
    // A stable insertion sort: a few canvases, and std::stable_sort asks for a heap buffer.
    for (size_t i = 1; i < tops.size(); ++i) {
        Canvas* c = tops[i];
        size_t j = i;
        // The strict comparison keeps canvases of equal order as they were listed: orders 0, 5, 0
        // end as first, third, second.
        for (; j > 0 && c->sortingOrder < tops[j - 1]->sortingOrder; --j) tops[j] = tops[j - 1];
        tops[j] = c;
    }
    for (Canvas* c : tops) collect(c->gameObject(), out);
}

std::vector<Graphic*> GraphicsInDrawOrder() {
    std::vector<Graphic*> out;
    GraphicsInDrawOrder(out);
    return out;
}

Graphic* GraphicAt(Vector2 screen) {
    static std::vector<Graphic*> all;  // kept: no heap request per press
    GraphicsInDrawOrder(all);
    // Last drawn is on top, so the first match from the back is the answer.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        Graphic* g = *it;
        if (!g->raycastTarget) continue;
        const RectTransform* rt = g->rectTransform();
        if (rt && rt->screenRect().Contains(screen)) return g;
    }
    return nullptr;
}

GameObject* PointerTargetFor(GameObject* hit) {
    // A null hit skips the loop and gives null.
    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent()) {
        for (auto& c : t->gameObject()->components())
            if (c->enabled() && !c->destroyed() && c->ReceivesPointer()) return t->gameObject();
        // Tested after the components, so the canvas object may take the pointer itself, but
        // nothing above it can.
        if (t->gameObject()->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

}  // namespace ui
}  // namespace engine
