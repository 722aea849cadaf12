#include "scenes/SceneParts.h"

#include "platform/Render.h"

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
    field->transform()->SetPosition({0, 5, 5});  // the picture is two screens high
    auto* bg = field->AddComponent<SpriteRenderer>();
    bg->sprite = SpriteLibrary::Get("background");
    bg->sortingOrder = -10;
    return field;
}

GameObject* Canvas() {
    GameObject* canvas = GameObject::Create("Canvas");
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

Text* Caption(GameObject* parent, const std::string& name, const std::string& text, int fontSize) {
    GameObject* go = GameObject::Create(name, parent->transform());
    go->AddComponent<RectTransform>()->Fill();
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->fontStyle = FontStyle::Bold;
    t->resizeTextForBestFit = true;
    t->resizeTextMaxSize = fontSize;
    t->resizeTextMinSize = 20;
    return t;
}

Button* TextButton(GameObject* parent, const std::string& name, const std::string& text, Vector2 at, Vector2 size, int fontSize) {
    GameObject* go = GameObject::Create(name, parent->transform());
    go->AddComponent<RectTransform>()->Place(at, size);
    auto* img = go->AddComponent<Image>();
    img->sprite = SpriteLibrary::Get("button");
    img->type = Image::Type::Sliced;
    auto* b = go->AddComponent<Button>();
    Caption(go, name + " Label", text, fontSize);
    return b;
}

}  // namespace scene
