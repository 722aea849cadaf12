#pragma once
// The combo bar: in the level mode a charge that arms the combo bullet when
// full; in the difficulty mode the player's energy, whose end is the game's
// end. It also relays the attack press and release to the newest bullet.
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/UI.h"

class CollectorScript;
class ProjectileScript;

class ComboBar : public engine::Component {
public:
    engine::Ref<engine::Slider> comboSlider;
    engine::Ref<engine::Image> image;  // set in the scene: the part that turns magenta
    engine::Color lastColor;
    engine::Ref<engine::GameObject> CannonEffect;
    engine::Ref<ProjectileScript> ps;
    bool comboactive = false;
    bool tutorial = false;
    engine::Ref<CollectorScript> cs;

    void Awake() override;

    float value() const;
    float maxValue() const;
    void FillBar(float add);
    // Full again, without arming the combo shot.
    void Refill();
    void ComboBulletShot();
    void OnPress();
    void OnRelease();
    void EndComboEffect();
};
