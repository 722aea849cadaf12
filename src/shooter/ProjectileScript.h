#pragma once
// A bullet: survives a number of wall bounces, crushes the brains it meets
// (in the difficulty mode only while in attack), speeds up in speed-up zones,
// changes colour and size, and drains the energy bar while attacking.
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Physics.h"
#include "platform/Render.h"

class ComboScript;

class ProjectileScript : public engine::Component {
public:
    // Template values.
    int bounceTimes = 3;
    bool endlessBounce = false;
    bool isComboProjectile = false;
    bool changeColor = false;
    bool changeSize = false;
    bool wallEffect = false;
    float procjectileGrowthMultiplier = 1.25f;
    float LoseEnergySpeedEasy = 15;
    float LoseEnergySpeedHard = 30;

    engine::Ref<ComboScript> cs;
    float LoseEnergySpeed = 0;
    engine::Vector3 startSize{1, 1, 1};
    std::vector<engine::Color> allColors;
    int colorSize = 4;
    engine::Color newColor;
    engine::Color lastColor;
    bool speedUp = false;
    bool attacking = false;
    engine::Ref<engine::Collider2D> currentBrain;
    engine::Ref<engine::SpriteRenderer> sr;
    engine::Ref<engine::Rigidbody2D> rb;
    engine::Ref<engine::CircleCollider2D> cc;
    engine::Ref<engine::ParticleSystem> ps;

    ProjectileScript();
    void Start() override;
    void Update() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;

    void DestroyMe();
    void DestroyInvoked(float invokeTime);
    void IncreaseBulletSize();
    // One growth step by `factor`, taken while the bullet is under four times its start size.
    void GrowBy(float factor);
    void SpeedUp();
    void SlowDown();
    void ChangeColor();
    void SetRandomColor();
    void SetUpColors();
    void AttackBrain(engine::Collider2D* other);
    engine::Vector3 maxSize() const;
    void ComboEffect();
    void EndComboEffect();

    // The press and the release of the attack, relayed by the combo bar.
    void OnPress();
    void OnRelease();

private:
    engine::Color Colour() const;
    void SetColour(engine::Color c);
};
