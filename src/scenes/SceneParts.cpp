/*
 * Assembles scenes from engine objects: a function here creates a GameObject, adds and sets up its
 * components, and returns the object or component its caller goes on to adjust. The pieces build
 * on one another, so a ScreenButton is a translated TextButton, which is a plain TextButton whose
 * Caption is given a Translator. A button and its caption are tied together by object name alone,
 * "<name> Label". SameSizeButtons relies on that link and sees just the children present when it
 * runs, so it belongs after a panel's last button.
 */
#include "scenes/SceneParts.h"

#include <algorithm>

#include "layout/TextFitting.h"
#include "platform/Render.h"
#include "shell/PopupScreen.h"
#include "shell/Translator.h"

using namespace engine;

namespace scene {

GameObject* MainCamera(Color background) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->backgroundColor = background;
    return cam;
}

GameObject* PlayFieldBackground() {
    GameObject* field = GameObject::Create("Background");
    // At 10 units to a screen, a picture 20 units high centred at y 5 spans -5 to 15, so its lower
    // edge meets the bottom of the view.
    field->transform()->SetPosition({0, 5, 5});  // the picture is two screens high
    auto* bg = field->AddComponent<SpriteRenderer>();
    bg->sprite = SpriteLibrary::Get("background");
    bg->sortingOrder = -10;
    return field;
}

GameObject* Canvas() {
    GameObject* canvas = GameObject::Create("Canvas");
    // The type is qualified because plain Canvas here means this function, which hides the
    // engine's component.
    canvas->AddComponent<engine::Canvas>();
    return canvas;
}

Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vector2 at, Vector2 box, int fontSize, bool bold) {
    GameObject* go = GameObject::Create(name, parent->transform());
    go->AddComponent<RectTransform>()->Place(at, box);
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
    return t;
}

// The current font size becomes the ceiling, so set fontSize before calling; changing it later
// leaves resizeTextMaxSize at the old value.
void ShrinkToFit(Text* label, int minSize) {
    label->resizeTextForBestFit = true;
    label->resizeTextMaxSize = label->fontSize;
    label->resizeTextMinSize = minSize;
}

Text* Caption(GameObject* parent, const std::string& name, const std::string& text, int fontSize) {
    GameObject* go = GameObject::Create(name, parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->Fill();
    // Set after Fill, as a difference from the parent's size: on a 600 x 150 button the caption
    // gets 536 x 142.
    rt->sizeDelta = {-64, -8};  // clear of a button's rounded ends
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->fontStyle = FontStyle::Bold;
    ShrinkToFit(t, 20);
    t->wrap = false;  // a caption is one line; long words shrink instead
    return t;
}

Button* TextButton(GameObject* parent, const std::string& name, const std::string& text, Vector2 at, Vector2 size, int fontSize) {
    GameObject* go = GameObject::Create(name, parent->transform());
    go->AddComponent<RectTransform>()->Place(at, size);
    auto* img = go->AddComponent<Image>();
    img->sprite = SpriteLibrary::Get("button");
    img->type = Image::Type::Sliced;
    auto* b = go->AddComponent<Button>();
    // CaptionOf and SameSizeButtons look the caption up by this name, built from the button's own;
    // rename either object and the link is lost.
    Caption(go, name + " Label", text, fontSize);
    return b;
}

// Meant to be called once per label, since each call adds another Translator.
Translator* Translate(Text* label, const Words& words) {
    auto* tr = label->gameObject()->AddComponent<Translator>();
    tr->englishText = words.en;
    tr->germanText = words.de;
    tr->italianText = words.it;
    label->text = words.en;
    return tr;
}

TranslatorParent* Translated(GameObject* root) { return root->AddComponent<TranslatorParent>(); }

Text* Label(GameObject* parent, const std::string& name, const Words& words, Vector2 at, Vector2 box, int fontSize, bool bold) {
    // words.en is a plain string, so this picks the string overload instead of calling itself.
    Text* t = Label(parent, name, words.en, at, box, fontSize, bold);
    Translate(t, words);
    return t;
}

Text* Caption(GameObject* parent, const std::string& name, const Words& words, int fontSize) {
    Text* t = Caption(parent, name, words.en, fontSize);
    Translate(t, words);
    return t;
}

void SameSize(GameObject* host, const std::vector<Text*>& labels, int maxSize) {
    if (labels.empty()) return;
    auto* fit = host->AddComponent<SameBestFit>();
    fit->minTextSize = kMinCaptionSize;
    // Raises a ceiling below the minimum so the range cannot turn upside down: 18 becomes 24,
    // giving 24 to 24.
    fit->maxTextSize = std::max(maxSize, kMinCaptionSize);
    for (Text* t : labels) fit->linkedTexts.emplace_back(t);
}

// Collects the captions of the direct children and takes the smallest design size as the shared
// ceiling: captions of 56, 56 and 52 give 52.
void SameSizeButtons(GameObject* panel) {
    std::vector<Text*> captions;
    // A starting value above the caption sizes used here; the first caption found brings it down.
    int maxSize = 1000;
    for (Transform* child : panel->transform()->children()) {
        Button* b = child->gameObject()->GetComponent<Button>();
        // Each step passes a null on, so titles, pictures and buttons without a caption, such as
        // an IconButton, are skipped at the check below.
        Transform* caption = b ? child->Find(child->gameObject()->name() + " Label") : nullptr;
        Text* t = caption ? caption->gameObject()->GetComponent<Text>() : nullptr;
        if (!t) continue;
        captions.push_back(t);
        // For a best-fit caption the ceiling is the size it was designed with; fontSize counts
        // only when the text does not resize.
        maxSize = std::min(maxSize, t->resizeTextForBestFit ? t->resizeTextMaxSize : t->fontSize);
    }
    // A lone caption has nothing to match, so no fitting component is added for it.
    if (captions.size() > 1) SameSize(panel, captions, maxSize);
}

// Expects a button that has its caption child under the expected name; the result of Find is used
// without a check.
Text* CaptionOf(Button* button) { return button->transform()->Find(button->gameObject()->name() + " Label")->gameObject()->GetComponent<Text>(); }

Button* TextButton(GameObject* parent, const std::string& name, const Words& words, Vector2 at, Vector2 size, int fontSize) {
    Button* b = TextButton(parent, name, words.en, at, size, fontSize);
    Translate(CaptionOf(b), words);
    return b;
}

GameObject* ScreenButton(GameObject* panel, const std::string& name, const Words& words, Vector2 at,
                         std::function<void()> onClick, Vector2 size) {
    // Starting each caption at 56 means a panel holding only these buttons gets 56 as its shared
    // ceiling.
    Button* b = TextButton(panel, name, words, at, size, 56);
    b->onClick.AddListener(std::move(onClick));
    return b->gameObject();
}

}  // namespace scene

namespace scene {

Image* Picture(GameObject* parent, const std::string& name, const std::string& sprite, Vector2 at, Vector2 size, bool catchesPresses) {
    GameObject* go = GameObject::Create(name, parent->transform());
    go->AddComponent<RectTransform>()->Place(at, size);
    auto* img = go->AddComponent<Image>();
    img->sprite = SpriteLibrary::Get(sprite);
    // Keeps icons undistorted in their box; callers that want a flat coloured strip, like TopBar,
    // switch it off again.
    img->preserveAspect = true;
    img->raycastTarget = catchesPresses;
    return img;
}

Image* TopBar(GameObject* canvas, Color colour) {
    // The bar's half height is 83 / 1920 = 0.043 of the screen, so it reaches from 0.914 to the
    // top edge. The lower edge becomes world height -5 + 10 * 0.914, about 4.14, which is the
    // ceiling set below.
    constexpr Vector2 kAt{0.5f, 0.957f}, kSize{1080, 166};
    Image* bar = Picture(canvas, "Top Bar", "white", kAt, kSize);
    bar->preserveAspect = false;
    bar->color = colour;
    // The field's camera shows 10 units, from -5 at the bottom of the screen.
    ScreenEffects::SetRisingCeiling(-5 + 10 * (kAt.y - kSize.y / 2 / 1920));
    return bar;
}

Image* Screen(GameObject* parent, const std::string& name, Color dim) {
    GameObject* go = GameObject::Create(name, parent->transform());
    go->AddComponent<RectTransform>()->Fill();
    auto* img = go->AddComponent<Image>();
    img->sprite = SpriteLibrary::Get("white");
    img->color = dim;
    // Only the finished backdrop is hidden; callers still add panels and buttons to the inactive
    // object afterwards.
    go->SetActive(false);
    return img;
}

Image* ModalScreen(GameObject* parent, const std::string& name) {
    Image* screen = Screen(parent, name);
    // Screen has already deactivated the object when this component joins it, so the popup starts
    // out closed.
    screen->gameObject()->AddComponent<::PopupScreen>();
    return screen;
}

Image* Panel(GameObject* parent, const std::string& name, Vector2 at, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent->transform());
    go->AddComponent<RectTransform>()->Place(at, size);
    auto* img = go->AddComponent<Image>();
    img->sprite = SpriteLibrary::Get("panel");
    img->type = Image::Type::Sliced;
    return img;
}

Button* IconButton(GameObject* parent, const std::string& name, const std::string& icon, Vector2 at, float size) {
    GameObject* go = GameObject::Create(name, parent->transform());
    go->AddComponent<RectTransform>()->Place(at, {size, size});
    go->AddComponent<Image>()->sprite = SpriteLibrary::Get("buttonRound");
    auto* b = go->AddComponent<Button>();
    // The icon lets presses through to the round button beneath it; at size 100 it is 62 across,
    // leaving a rim of 19.
    Picture(go, name + " Icon", icon, {0.5f, 0.5f}, {size * 0.62f, size * 0.62f});
    return b;
}

Slider* Bar(GameObject* parent, const std::string& name, Vector2 at, Vector2 size, float max, float value, Color fill) {
    GameObject* go = GameObject::Create(name, parent->transform());
    go->AddComponent<RectTransform>()->Place(at, size);
    auto* back = go->AddComponent<Image>();
    back->sprite = SpriteLibrary::Get("barBack");
    back->type = Image::Type::Sliced;
    back->raycastTarget = false;
    auto* s = go->AddComponent<Slider>();
    s->interactable = false;
    s->disabledColor = Color::white();  // a display, not a greyed-out control
    // The range comes before the value, so the value is set against this maximum and not the
    // slider's earlier one.
    s->SetMaxValue(max);
    s->SetValue(value);
    GameObject* f = GameObject::Create(name + " Fill", go->transform());
    auto* rt = f->AddComponent<RectTransform>();
    rt->Fill();
    auto* img = f->AddComponent<Image>();
    img->sprite = SpriteLibrary::Get("barFill");
    img->type = Image::Type::Sliced;
    img->color = fill;
    img->raycastTarget = false;
    // Hands the fill's rectangle to the slider, which sizes it by the value; the background image
    // stays at full size behind it.
    s->fillRect = rt;
    return s;
}

}  // namespace scene
