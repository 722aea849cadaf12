#pragma once
// Small pieces the shooter tests build their scenes from: a 1 x 1 unit brain
// that does not fall by itself (so every speed comes from the game's pushes),
// trigger areas with a tag, and the game's sound clips as short fakes.
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Object.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "shooter/BrainScript.h"
#include "support/FakeAudio.h"

namespace shooter_test {

inline engine::SpriteRef UnitSprite(const std::string& name) {
    engine::Sprite s;  // 100 px at 100 px per unit
    s.name = name;
    return std::make_shared<engine::Sprite>(s);
}

struct BrainLook {
    engine::SpriteRef normal = UnitSprite("brain test");
    engine::SpriteRef crushed = UnitSprite("brain test crushed");
    std::vector<engine::Color> colors{{0.2f, 0.4f, 0.6f, 1}};
};

// A brain template: tag "brain", sprite, body without gravity, trigger circle,
// and with `withBrainScript` the shooter brain behaviour.
inline engine::Prefab BrainTemplate(const std::string& name, bool withCollider = true, bool withBrainScript = false,
                                    BrainLook look = {}) {
    return engine::Prefab(name, [=](engine::GameObject& go) {
        go.SetTag("brain");
        go.transform()->SetPosition({0, -50, 0});  // off screen until it is placed
        go.AddComponent<engine::SpriteRenderer>()->sprite = look.normal;
        auto* rb = go.AddComponent<engine::Rigidbody2D>();
        rb->SetMass(1);
        rb->SetGravityScale(0);
        rb->SetFreezeRotation(true);
        if (withCollider) {
            auto* c = go.AddComponent<engine::CircleCollider2D>();
            c->SetRadius(0.5f);
            c->SetIsTrigger(true);
        }
        if (withBrainScript) {
            auto* b = go.AddComponent<BrainScript>();
            b->image = look.crushed;
            b->allColors = look.colors;
        }
    });
}

// A still trigger box with a tag ("collector", "slowdown", ...).
inline engine::GameObject* Area(const std::string& tag, engine::Vector3 at, engine::Vector2 size) {
    engine::GameObject* go = engine::GameObject::Create(tag + " area");
    go->SetTag(tag);
    go->transform()->SetPosition(at);
    go->transform()->SetLocalScale({size.x, size.y, 1});
    go->AddComponent<engine::BoxCollider2D>()->SetIsTrigger(true);
    return go;
}

using test_audio::FakeGameClips;

}  // namespace shooter_test
