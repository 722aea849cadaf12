// A sound board for players and support: one button per cue, the music and
// effects switches and the global sound button, so every sound of the game
// can be heard (and checked) before the menu exists.
#include <string>

#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/UI.h"
#include "shell/SoundButtonScript.h"
#include "shell/UI_Manager.h"
#include "shell/staticSoundScript.h"

using namespace engine;

namespace {

Text* label(GameObject* parent, const std::string& name, const std::string& text, int size) {
    GameObject* go = GameObject::Create(name, parent->transform());
    go->AddComponent<RectTransform>()->Fill();
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->fontStyle = FontStyle::Bold;
    t->resizeTextForBestFit = true;
    t->resizeTextMaxSize = size;
    t->resizeTextMinSize = 20;
    return t;
}

Button* button(GameObject* canvas, const std::string& name, const std::string& text, Vector2 at, Vector2 size) {
    GameObject* go = GameObject::Create(name, canvas->transform());
    go->AddComponent<RectTransform>()->Place(at, size);
    auto* img = go->AddComponent<Image>();
    img->sprite = SpriteLibrary::Get("button");
    img->type = Image::Type::Sliced;
    auto* b = go->AddComponent<Button>();
    label(go, name + " Label", text, 52);
    return b;
}

}  // namespace

void BuildSoundCheck() {
    Instantiate(SoundObjectPrefab());

    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->backgroundColor = {0.18f, 0.1f, 0.28f, 1};
    GameObject* field = GameObject::Create("Background");
    field->transform()->SetPosition({0, 5, 5});
    auto* bg = field->AddComponent<SpriteRenderer>();
    bg->sprite = SpriteLibrary::Get("background");
    bg->sortingOrder = -10;

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* title = GameObject::Create("Title", canvas->transform());
    title->AddComponent<RectTransform>()->Place({0.5f, 0.93f}, {1000, 140});
    auto* t = title->AddComponent<Text>();
    t->text = "SOUND CHECK";
    t->fontSize = 96;
    t->fontStyle = FontStyle::Bold;
    t->color = {1, 0.85f, 0.3f, 1};

    // One button per cue, in two columns.
    struct Cue {
        const char* name;
        const char* text;
        void (*play)();
    } cues[] = {
        {"Click", "CLICK", staticSoundScript::PlayButtonSound},       {"Crush", "CRUSH", staticSoundScript::PlayCrushSound},
        {"Explosion", "BOOM", staticSoundScript::PlayExplosionSound}, {"Shoot", "SHOOT", staticSoundScript::PlayShootSound},
        {"Buy", "BUY", staticSoundScript::PlayBuySound},              {"GameOver", "GAME OVER", staticSoundScript::PlayGameOverSound},
        {"Win", "WIN", staticSoundScript::PlayWinSound},              {"LoseLife", "LOSE LIFE", staticSoundScript::PlayLoseLifeSound},
    };
    for (int i = 0; i < 8; ++i) {
        const Vector2 at{i % 2 == 0 ? 0.27f : 0.73f, 0.78f - 0.1f * static_cast<float>(i / 2)};
        Button* b = button(canvas, cues[i].name, cues[i].text, at, {460, 150});
        b->onClick.AddListener(cues[i].play);
    }

    // The two switches, handled by the scene's manager as in the menu.
    Button* musicButton = button(canvas, "Music", "MUSIC: ON", {0.27f, 0.26f}, {460, 150});
    Button* sfxButton = button(canvas, "Sfx", "SFX: ON", {0.73f, 0.26f}, {460, 150});
    GameObject* managerObject = GameObject::Create("UI Manager");
    auto* manager = managerObject->AddComponent<UI_Manager>();
    manager->musicButton = musicButton;
    manager->sfxButton = sfxButton;
    Ref<UI_Manager> m = manager;
    musicButton->onClick.AddListener([m] { if (m) m->MusicButton(); });
    sfxButton->onClick.AddListener([m] { if (m) m->SfxButton(); });

    // The global sound button: a round button with the speaker picture.
    GameObject* sound = GameObject::Create("Sound Button", canvas->transform());
    sound->AddComponent<RectTransform>()->Place({0.5f, 0.1f}, {190, 190});
    sound->AddComponent<Image>()->sprite = SpriteLibrary::Get("buttonRound");
    auto* soundButton = sound->AddComponent<Button>();
    GameObject* icon = GameObject::Create("Sound Icon", sound->transform());
    icon->AddComponent<RectTransform>()->Place({0.5f, 0.52f}, {120, 120});
    icon->AddComponent<Image>()->sprite = SpriteLibrary::Get("soundOn");
    auto* iconButton = icon->AddComponent<Button>();  // the picture the switch swaps
    auto* s = sound->AddComponent<SoundButtonScript>();
    s->sButton = iconButton;
    s->buttonOn = SpriteLibrary::Get("soundOn");
    s->buttonOff = SpriteLibrary::Get("soundOff");
    Ref<SoundButtonScript> sr = s;
    soundButton->onClick.AddListener([sr] { if (sr) sr->Sound(); });
    iconButton->onClick.AddListener([sr] { if (sr) sr->Sound(); });
}
