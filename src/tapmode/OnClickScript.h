#pragma once
// A falling object that reacts to a press on itself: an ordinary one is
// crushed and gone a second later; a bomb explodes, flashes the screen red
// and a second later loses the game through the cannon modes' collector.
// It scores nothing.
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Render.h"

namespace engine {
class Rigidbody2D;
class CircleCollider2D;
}

class OnClickScript : public engine::Component {
public:
    bool isBomb = false;
    engine::SpriteRef image;  // the crushed picture of an ordinary object
    engine::Ref<engine::SpriteRenderer> spriteR;
    engine::Ref<engine::Rigidbody2D> rb;
    engine::Ref<engine::CircleCollider2D> myCollider;
    engine::Ref<engine::SpriteRenderer> meshR;  // the bomb's visible body
    engine::Ref<engine::GameObject> explosion;
    engine::Color previousColor;

    static constexpr float kRemoveSeconds = 1;

    OnClickScript();
    void Start() override;
    void OnMouseDown() override;

    void Pressed();
    void DestroyThis();
    void GameOver();

    // Where a UI control covers the scene (a cannon mode's play field), it
    // hands its presses here first: true when an object under the screen
    // point took it.
    static bool PressAt(engine::Vector2 screen);

private:
    void RemoveBodyAndCollider();
};
