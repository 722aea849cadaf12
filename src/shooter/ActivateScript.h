#pragma once
// The two items of a shooter game: the bomb (a blast area for a second) and
// slow time (a slowing area for five seconds, with a tinted background).
// One effect at a time; each use spends one of the stored count.
#include <string>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/UI.h"

class ActivateScript : public engine::Component {
public:
    engine::Ref<engine::GameObject> Explosion;
    engine::Ref<engine::GameObject> SlowTime;
    engine::Ref<engine::Text> bombAmount, slowtimeAmount;
    engine::Color slowDownColor{0.55f, 0.85f, 1, 1};
    engine::Ref<engine::GameObject> ActiveEffect;
    float explosionDuration = 1;
    float slowdownDuration = 5;
    engine::Color normalColor;

    ActivateScript();
    void Awake() override;
    void Start() override;

    void ActivateBombEffect();
    void ActivateSlowTimeEffect();
    void PayItem(const std::string& itemName, engine::Text* text, engine::GameObject* effect, float invokeTime);
    void DeactivateEffect();
};
