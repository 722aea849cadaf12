// A sound board for players and support: one button per cue, the music and
// effects switches and the global sound button, so every sound of the game
// can be heard (and checked) on its own.
#include <string>

#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/UI.h"
#include "scenes/SceneParts.h"
#include "shell/SoundButtonScript.h"
#include "shell/UI_Manager.h"
#include "shell/staticSoundScript.h"

using namespace engine;

void BuildSoundCheck() {
    Instantiate(SoundObjectPrefab());

    scene::MainCamera({0.18f, 0.1f, 0.28f, 1});
    scene::PlayFieldBackground();

    GameObject* canvas = scene::Canvas();
    scene::Label(canvas, "Title", "SOUND CHECK", {0.5f, 0.93f}, {1000, 140}, 96)->color = {1, 0.85f, 0.3f, 1};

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
        Button* b = scene::TextButton(canvas, cues[i].name, cues[i].text, at, {460, 150});
        b->onClick.AddListener(cues[i].play);
    }

    // The two switches, handled by the scene's manager as in the menu.
    Button* musicButton = scene::TextButton(canvas, "Music", "MUSIC: ON", {0.27f, 0.26f}, {460, 150});
    Button* sfxButton = scene::TextButton(canvas, "Sfx", "SFX: ON", {0.73f, 0.26f}, {460, 150});
    GameObject* managerObject = GameObject::Create("UI Manager");
    auto* manager = managerObject->AddComponent<UI_Manager>();
    manager->musicButton = musicButton;
    manager->sfxButton = sfxButton;
    musicButton->onClick.AddListener(scene::Call(manager, &UI_Manager::MusicButton));
    sfxButton->onClick.AddListener(scene::Call(manager, &UI_Manager::SfxButton));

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
    soundButton->onClick.AddListener(scene::Call(s, &SoundButtonScript::Sound));
    iconButton->onClick.AddListener(scene::Call(s, &SoundButtonScript::Sound));
}
