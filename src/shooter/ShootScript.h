#pragma once
// The cannon: applies the bought skills, fires one bullet at a time (a new
// normal shot removes the last normal bullet), and turns the shot after a
// full combo bar into the combo bullet in the level mode.
#include "platform/Object.h"
#include "platform/Physics.h"

class ComboScript;
class ComboBar;
class ProjectileScript;

class ShootScript : public engine::Component {
public:
    engine::Ref<engine::GameObject> HelpLine;
    engine::Ref<engine::GameObject> shootButton;
    engine::Prefab normalObject;
    engine::Prefab biggerObject;
    engine::Ref<engine::GameObject> bulletPos;  // the muzzle
    engine::Ref<ComboScript> cs;
    engine::Ref<ComboBar> cb;
    bool multipleShots = false;
    float force = 200;
    bool normalShot = true;
    bool bouncy = false;
    engine::Ref<engine::Rigidbody2D> clone;
    engine::Ref<ProjectileScript> ps;

    void Start() override;

    void Shoot();
    void ShootThe(const engine::Prefab& bullet);
    void ShootTheComboBullet();
    void SetUpAttributes();
    void SetUpSkills();

    // Launch speed of a bullet fired now (combo bullet: twice the force), for aiming.
    float LaunchSpeed(bool combo) const;
    bool ComboArmed() const;

private:
    // A copy of the template at the muzzle, wired up and pushed along the muzzle's up axis.
    void Fire(const engine::Prefab& bullet, float withForce);
};
