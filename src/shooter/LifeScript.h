#pragma once
// The three hearts and the red blink of a lost life.
#include "platform/Object.h"
#include "platform/Render.h"
#include "platform/UI.h"

class CollectorScript;

class LifeScript : public engine::Component {
public:
    engine::Ref<engine::Image> Heart1, Heart2, Heart3;  // a life is there while its image is enabled
    engine::Ref<CollectorScript> collectorScript;
    engine::Ref<engine::Animator> LoseLifeScreen;
    bool playerIsDead = false;

    void LoseALife();
    void Restart();
    int lives() const;
};
