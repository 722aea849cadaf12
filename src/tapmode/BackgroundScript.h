#pragma once
// The tap mode's background behind the brains: a press that reaches it
// landed beside every brain. It gets a second chance: the miss marker goes
// to the pressed point for a moment and crushes what it touches; if it
// touches nothing the press is a miss, the brains freeze, the marker turns
// black, the background red, and the game is lost half a second later.
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Render.h"
#include "platform/Routine.h"

class GameManager;
class xScript;

class BackgroundScript : public engine::Component {
public:
    engine::Ref<GameManager> gm;
    engine::Ref<engine::SpriteRenderer> x;  // the miss marker's picture
    engine::Ref<engine::GameObject> stopScreen;
    engine::Color cc;
    bool ccSaved = false;  // a miss has saved the colour since the scene loaded
    engine::Ref<xScript> xS;
    engine::Ref<engine::SpriteRenderer> background;

    // How long the marker looks for a brain after a press.
    static constexpr float kCheckSeconds = 0.025f;
    static constexpr float kGameOverDelay = 0.5f;

    BackgroundScript();
    void Start() override;
    void OnMouseDown() override;

    void Continue();
    void GameOver();
    // The press check of a press at a screen point (pixels, y from the bottom).
    void PressAt(engine::Vector2 screen);

private:
    engine::Routine Check();
    void Miss();
};
