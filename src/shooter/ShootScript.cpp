/*
 * Fires bullets with the skills the player has bought. Shoot picks the template, Fire makes the
 * copy and pushes it, and SetUpAttributes in between stores the new bullet in ps and links it to
 * the combo objects. ShootThe and ShootTheComboBullet then adjust that bullet through ps, so they
 * depend on Fire having run first.
 */
#include "shooter/ShootScript.h"

#include "platform/Settings.h"
#include "platform/Time.h"
#include "shell/staticSoundScript.h"
#include "shooter/ComboBar.h"
#include "shooter/LevelScript.h"
#include "shooter/ProjectileScript.h"
#include "shooter/TurnScript.h"

using namespace engine;

namespace {
// A skill that was never stored reads as "notBuyed" and so counts as not owned.
bool Bought(const char* skill) { return PlayerPrefs::GetString(skill, "notBuyed") == "buyed"; }
}  // namespace

void ShootScript::Start() {
    force = static_cast<float>(LevelScript::shootForce);
    SetUpSkills();
}

void ShootScript::SetUpSkills() {
    if (Bought("turnCannon"))
        if (auto* turn = GetComponent<TurnScript>()) turn->SetEnabled(true);
    if (Bought("biggerProjectile")) normalShot = false;
    if (Bought("bouncyProjectile")) bouncy = true;
    if (Bought("helpLine") && HelpLine) HelpLine->SetActive(true);
}

bool ShootScript::ComboArmed() const {
    const ComboBar* bar = cb.get();
    // Only a full bar in gameThree arms the combo bullet; without a bar it is never armed.
    return bar && LevelScript::gameThree && bar->value() >= bar->maxValue();
}

void ShootScript::Shoot() {
    // A combo bullet still in flight is left alone, so it can use up its bounces while the next
    // shot is fired.
    if (ProjectileScript* last = ps.get(); last && !last->isComboProjectile) last->DestroyMe();
    if (ComboArmed()) {
        ShootTheComboBullet();
    } else {
        // Once the bigger bullet is bought, every normal shot is a big one.
        ShootThe(normalShot || !biggerObject ? normalObject : biggerObject);
    }
    staticSoundScript::PlayShootSound();
    // Without multipleShots the cannon is good for one shot and goes away together with its
    // button.
    if (!multipleShots) {
        if (shootButton) Destroy(shootButton.get());
        Destroy(gameObject());
    }
}

void ShootScript::Fire(const Prefab& bullet, float withForce) {
    GameObject* muzzle = bulletPos ? bulletPos.get() : gameObject();
    GameObject* go = Instantiate(bullet, muzzle->transform()->position(), muzzle->transform()->eulerAngles());
    clone = go->GetComponent<Rigidbody2D>();
    SetUpAttributes();
    if (Rigidbody2D* body = clone.get()) body->AddForce(Vector2(muzzle->transform()->up()) * withForce, ForceMode2D::Force);
}

void ShootScript::ShootThe(const Prefab& bullet) {
    Fire(bullet, force);
    if (ProjectileScript* p = ps.get()) p->isComboProjectile = false;
}

void ShootScript::ShootTheComboBullet() {
    // The push only acts at the next step, so the bounces can be set after it.
    Fire(biggerObject, force * 2);
    if (ProjectileScript* p = ps.get()) {
        // Multiplies what SetUpAttributes left: a template value of 3 becomes 9, or 18 when bouncy
        // has already doubled it.
        p->bounceTimes *= 3;
        p->isComboProjectile = true;
    }
    if (ComboBar* bar = cb.get()) bar->ComboBulletShot();
}

void ShootScript::SetUpAttributes() {
    ps = clone ? clone->GetComponent<ProjectileScript>() : nullptr;
    ProjectileScript* p = ps.get();
    // Set even when the bullet has no ProjectileScript, so the bar doesn't keep pointing at the
    // previous one.
    if (ComboBar* bar = cb.get()) bar->ps = p;
    if (!p) return;
    p->cs = cs;
    if (bouncy) p->bounceTimes *= 2;
}

float ShootScript::LaunchSpeed(bool combo) const {
    // A force applied for one physics step, on a bullet as heavy as the last one fired.
    const float mass = clone && clone->mass() > 0 ? clone->mass() : 1.0f;
    // Speed gained is force times step time over mass: 200 with a step of 0.02 and mass 1 gives 4,
    // and the combo bullet 8.
    return (combo ? force * 2 : force) * Time::fixedDeltaTime / mass;
}
