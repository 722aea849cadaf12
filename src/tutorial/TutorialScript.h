#pragma once
// The difficulty mode's tutorial scene: each press on the full-screen overlay
// shows the next text; at two moments the press also puts the bullet in
// attack (hold to attack, release to stop); once the player has crushed six
// tutorial brains the texts go on, and after the last one the real game starts.
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/UI.h"
#include "shooter/BrainScript.h"

class ComboBar;

class TutorialScript : public engine::Component, public BrainTutorialListener {
public:
    int count = 0;
    std::vector<engine::Ref<engine::Text>> allTexts;  // the first visible, the others hidden
    engine::Ref<engine::GameObject> brains;           // inactive until the brain stage
    engine::Ref<ComboBar> cb;                         // the energy bar, with its tutorial flag on
    int brainCount = 0;
    engine::Ref<engine::Image> i;  // the overlay's own image, found at the first run
    engine::Color color{0, 0, 0, 0};

    void Start() override;
    // Bound to the overlay's press and release.
    void OnOverlayPress();
    void OnOverlayRelease();
    void CrushedBrain() override;

    void SpecialStep();
    void StandardStep();
    void ActivateBrains();
    void StartGame();

private:
    void SetTextActive(int index, bool on);
};
