#pragma once
// Small pieces of a shooter play field for the shooter's unit tests: walls,
// still brains, bullet templates, the combo meter with its bar and the
// boundary that owns the game over (tagged areas come from BrainFixtures.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/UI.h"
#include "scenes/SceneParts.h"
#include "scenes/ShooterParts.h"
#include "shell/staticSoundScript.h"
#include "shooter/BrainFixtures.h"
#include "shooter/BrainScript.h"
#include "shooter/CollectorScript.h"
#include "shooter/ComboBar.h"
#include "shooter/ComboScript.h"
#include "shooter/LevelScript.h"
#include "shooter/ProjectileScript.h"
#include "shooter/ScoreScript.h"
#include "support/FakeAudio.h"
#include "support/SceneHarness.h"

namespace shooter_test {

using namespace engine;

using test_audio::Cues;

struct BulletSettings {
    int bounceTimes = 3;
    bool endlessBounce = false;
    bool changeColor = false;
    bool changeSize = false;
    float mass = 1;
    float radius = 0.15f;
    bool trigger = true;  // the game's bullets start as triggers
    Color colour = Color::white();
    float easy = 15, hard = 30;
};

// A bullet template as the game makes them: no gravity, a lossless bounce.
inline Prefab BulletPrefab(const std::string& name, BulletSettings s = {}) {
    return Prefab(name, [s](GameObject& go) {
        go.SetTag("projectile");
        go.AddComponent<SpriteRenderer>()->color = s.colour;
        auto* rb = go.AddComponent<Rigidbody2D>();
        rb->SetMass(s.mass);
        rb->SetGravityScale(0);
        rb->SetFreezeRotation(true);
        auto* col = go.AddComponent<CircleCollider2D>();
        col->SetRadius(s.radius);
        col->SetIsTrigger(s.trigger);
        col->SetBounciness(1);
        col->SetFriction(0);
        auto* p = go.AddComponent<ProjectileScript>();
        p->bounceTimes = s.bounceTimes;
        p->endlessBounce = s.endlessBounce;
        p->changeColor = s.changeColor;
        p->changeSize = s.changeSize;
        p->LoseEnergySpeedEasy = s.easy;
        p->LoseEnergySpeedHard = s.hard;
    });
}

// Counts the solid contacts a wall takes.
class ContactCounter : public Component {
public:
    int contacts = 0;
    void OnCollisionEnter2D(const Collision2D&) override { ++contacts; }
};

// The game's own invisible wall, counting its contacts.
inline GameObject* Wall(const std::string& name, Vector3 at, Vector2 size) {
    GameObject* w = shooter_parts::Wall(name, at, size, false);
    w->AddComponent<ContactCounter>();
    return w;
}

// A still brain: a trigger circle that a bullet can fly through.
inline BrainScript* Brain(const std::string& name, Vector3 at, float radius = 0.3f) {
    GameObject* b = GameObject::Create(name);
    b->SetTag("brain");
    b->transform()->SetPosition(at);
    b->AddComponent<SpriteRenderer>();
    auto* col = b->AddComponent<CircleCollider2D>();
    col->SetRadius(radius);
    col->SetIsTrigger(true);
    return b->AddComponent<BrainScript>();
}

// The combo meter, its bar and the boundary that ends the game.
struct Meter {
    Ref<CollectorScript> collector;
    Ref<GameObject> saveScreen;
    Ref<ComboBar> bar;
    Ref<Slider> slider;
    Ref<Image> barImage;
    Ref<GameObject> cannonEffect;
    Ref<ComboScript> combo;
    Ref<Text> label;
    Ref<Image> labelBack;
};

inline constexpr Color kBarColour{1, 0.8f, 0.2f, 1};

// Call inside a build scope, after SceneHarness::AddCameraAndCanvas.
inline Meter MakeMeter(GameObject* canvas, float maxValue, float startValue, bool tutorial = false) {
    Meter m;
    GameObject* bottom = GameObject::Create("Bottom Boundary");
    bottom->SetTag("collector");
    auto* collector = bottom->AddComponent<CollectorScript>();
    collector->saveMeOption = true;
    GameObject* save = GameObject::Create("Save Me Screen", canvas->transform());
    save->AddComponent<RectTransform>()->Fill();
    save->AddComponent<Image>();
    save->SetActive(false);
    collector->SaveGoScreen = save;
    m.collector = collector;
    m.saveScreen = save;

    Slider* slider = scene::Bar(canvas, "Combo Bar", {0.5f, 0.02f}, {800, 40}, maxValue, startValue, kBarColour);
    GameObject* barGo = slider->gameObject();
    auto* fillImage = slider->fillRect->GetComponent<Image>();
    GameObject* effect = GameObject::Create("Cannon Effect");
    effect->SetActive(false);
    auto* bar = barGo->AddComponent<ComboBar>();
    bar->image = fillImage;
    bar->CannonEffect = effect;
    bar->cs = collector;
    bar->tutorial = tutorial;
    m.bar = bar;
    m.slider = slider;
    m.barImage = fillImage;
    m.cannonEffect = effect;

    ComboScript* meter = shooter_parts::ComboLabel(canvas);
    meter->cb = bar;
    m.combo = meter;
    m.label = meter->GetComponentInChildren<Text>(true);
    m.labelBack = meter->GetComponent<Image>();
    return m;
}

// A harness with the sound object, a camera and a canvas, and the shared
// shooter state set for one mode. No goal is in reach, so no hit wins.
class ShooterTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeGameClips();
        Audio::SetOutput(nullptr);
        Instantiate(SoundObjectPrefab());
        canvas = h.AddCameraAndCanvas();
        Physics2D::SetGravity({0, 0});
        SetMode(true);
        LevelScript::shootForce = 200;
        LevelScript::shootWaitTime = 0.5f;
        ScoreScript::neededBrains = 1000000;
        ScoreScript::score = 0;
    }
    static void SetMode(bool levelMode) { LevelScript::gameThree = levelMode; }

    SceneHarness h;
    GameObject* canvas = nullptr;
};

}  // namespace shooter_test
