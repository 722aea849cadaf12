#pragma once
// The combo meter: hits less than a quarter second apart form a combo, the
// n-th hit scores n points, fills the combo bar, and pops the "nX" label.
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/UI.h"

class ComboBar;
class ProjectileScript;

class ComboScript : public engine::Component {
public:
    int combo = 0;
    int minCombo = 2;
    float maxTimeBetweenHits = 0.25f;
    float speed = 10;
    engine::Vector3 startScale{1, 1, 1}, endScale{1, 1, 1};
    engine::Vector3 extraScale{1.25f, 1.25f, 1};
    float extraValue = 1;
    float value = 1;
    engine::Ref<engine::Text> comboText;
    engine::Ref<engine::Image> ri;
    engine::Ref<ComboBar> cb;  // set in the scene
    bool psIsAttacking = false;
    float procjectileGrowthMultiplier = 1.25f;

    ComboScript();
    void Start() override;
    void Update() override;

    void Combo(ProjectileScript* bullet);
    void FillComboBar(bool isCombo);
    void StartComboAnim();
    void SetColorAlpha(float riAlpha, float ctAlpha);
    void EndCombo();
    void IncreaseBulletSize(ProjectileScript* bullet);
    void Attack(bool isAttacking) { psIsAttacking = isAttacking; }

    // The bar fill of the n-th hit of a combo, in each mode.
    static float FillFor(int n, bool levelMode);
};
