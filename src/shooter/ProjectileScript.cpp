/*
 * Moves a bullet through bounces, brain hits and timed boosts. Trigger contacts record the touched
 * brain in currentBrain, and AttackBrain strikes it, either on contact or when OnPress begins an
 * attack. During an attack outside gameThree, Update drains the combo bar and calls OnRelease once
 * it is empty. Speed changes come in pairs of inverse factors, so each start needs exactly one
 * matching end, which the speedUp and attacking flags ensure.
 */
#include "shooter/ProjectileScript.h"

#include <cmath>

#include "platform/Random.h"
#include "platform/Render.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "shooter/BrainScript.h"
#include "shooter/ComboBar.h"
#include "shooter/ComboScript.h"
#include "shooter/LevelScript.h"
#include "shooter/ScoreScript.h"

using namespace engine;

namespace {
// Compares channels with a small tolerance, since exact equality of floats could miss two colours
// that are the same in practice.
bool SameColour(Color a, Color b) {
    constexpr float eps = 1e-5f;
    return std::fabs(a.r - b.r) < eps && std::fabs(a.g - b.g) < eps && std::fabs(a.b - b.b) < eps && std::fabs(a.a - b.a) < eps;
}
ComboBar* BarOf(const Ref<ComboScript>& cs) { return cs ? cs->cb.get() : nullptr; }
}  // namespace

ProjectileScript::ProjectileScript() {
    Expose("DestroyMe", &ProjectileScript::DestroyMe);
    Expose("SlowDown", &ProjectileScript::SlowDown);
    allColors.reserve(4);  // room for the palette made with the bullet, not in its first frame
}

void ProjectileScript::Start() {
    // The hard rate is the default, and only a stored mode of "easy" replaces it. With the
    // template values that halves the drain, from 30 to 15 per second.
    LoseEnergySpeed = LoseEnergySpeedHard;
    if (PlayerPrefs::GetString("mode", "") == "easy") LoseEnergySpeed = LoseEnergySpeedEasy;
    rb = GetComponent<Rigidbody2D>();
    sr = GetComponent<SpriteRenderer>();
    cc = GetComponent<CircleCollider2D>();
    if (wallEffect) ps = GetComponentInChildren<ParticleSystem>(true);
    if (changeColor) SetUpColors();
    // maxSize is measured from this scale, so growth before Start would raise the limit too.
    startSize = transform()->localScale();
}

Color ProjectileScript::Colour() const { return sr ? sr->color : Color::white(); }
void ProjectileScript::SetColour(Color c) {
    if (SpriteRenderer* s = sr.get()) s->color = c;
}

Vector3 ProjectileScript::maxSize() const { return startSize * 4; }

// Destroy passes over an object already on its way out.
void ProjectileScript::DestroyMe() { Destroy(gameObject()); }

void ProjectileScript::DestroyInvoked(float invokeTime) { Invoke("DestroyMe", invokeTime); }

void ProjectileScript::OnCollisionEnter2D(const Collision2D& collision) {
    if (collision.tag() != "wall") return;
    // The count is tested before it is lowered: with bounceTimes 3 the bullet survives three wall
    // hits, and the fourth destroys it.
    if (bounceTimes <= 0 && !endlessBounce) {
        DestroyMe();
        return;
    }
    if (bounceTimes > -1000000) --bounceTimes;  // an endless bullet never wraps round
    if (wallEffect) {
        if (ParticleSystem* p = ps.get()) {
            p->Stop();
            p->Clear();
            p->Play();
        }
    }
    if (!isComboProjectile && changeColor) SetRandomColor();
}

void ProjectileScript::OnTriggerEnter2D(Collider2D* other) {
    if (other->CompareTag("brain")) {
        currentBrain = other;
        // Outside gameThree a bullet that isn't attacking only remembers the brain, so that a
        // press during the contact can still strike it.
        if (attacking || LevelScript::gameThree) AttackBrain(other);
    }
    if (other->CompareTag("bspeedup")) SpeedUp();
}

void ProjectileScript::OnTriggerExit2D(Collider2D* other) {
    if (other->CompareTag("wall")) {
        // A bullet whose collider is a trigger turns solid once it has left a wall, so later wall
        // hits arrive as collisions and are counted as bounces. The lookup stands in while cc is
        // unset.
        if (CircleCollider2D* own = cc ? cc.get() : GetComponent<CircleCollider2D>(); own && own->isTrigger()) own->SetIsTrigger(false);
    }
    if (other->CompareTag("brain")) currentBrain = nullptr;
}

void ProjectileScript::AttackBrain(Collider2D* other) {
    if (!currentBrain || !other || gameObject()->destroyed()) return;
    if (auto* brain = other->gameObject()->GetComponent<BrainScript>()) brain->Hit();
    // Read after Hit and before Combo, so the number shown is what the score gained during Combo:
    // 10 to 13 shows 3, and no gain shows nothing.
    const int before = ScoreScript::score;
    if (ComboScript* meter = cs.get()) meter->Combo(this);
    // The points this hit scored rise from the brain.
    if (ScoreScript::score > before) ScreenEffects::RisingNumber(Vector2(other->transform()->position()), ScoreScript::score - before);
    if (changeSize) IncreaseBulletSize();
    // Forgotten after the strike, so a later press needs a new contact before it can hit.
    currentBrain = nullptr;
}

void ProjectileScript::IncreaseBulletSize() { GrowBy(procjectileGrowthMultiplier); }

void ProjectileScript::GrowBy(float factor) {
    const Vector3 s = transform()->localScale();
    // The limit is checked before the step, so the last one may pass it: from size 1 with factor
    // 1.25, six steps give about 3.81, the seventh about 4.77, and then growth stops.
    if (s.x < maxSize().x) transform()->SetLocalScale(s * factor);
}

void ProjectileScript::SpeedUp() {
    // A second zone during the boost is ignored, so the factor 1.5 is applied once and the single
    // SlowDown, by two thirds, undoes it.
    if (speedUp) return;
    speedUp = true;
    if (rb) rb->SetVelocity(rb->velocity() * 1.5f);
    lastColor = Colour();
    SetColour(Color::red());
    Invoke("SlowDown", 1.5f);
}

void ProjectileScript::SlowDown() {
    SetColour(lastColor);
    if (rb) rb->SetVelocity(rb->velocity() * 0.6666667f);
    speedUp = false;
}

void ProjectileScript::ChangeColor() { SetRandomColor(); }

void ProjectileScript::SetRandomColor() {
    if (allColors.empty()) return;
    // The palette holds at least two different colours, so this ends; the cap
    // guards a palette that somebody filled with one colour only.
    for (int tries = 0; tries < 1000; ++tries) {
        // The smaller of the two sizes keeps the index inside the palette even if colorSize is
        // larger.
        newColor = allColors[static_cast<size_t>(Random::Range(0, std::min(colorSize, static_cast<int>(allColors.size()))))];
        if (!SameColour(newColor, Colour())) break;
    }
    SetColour(newColor);
}

void ProjectileScript::SetUpColors() {
    allColors = {Color::magenta(), Color::green(), Color::red(), Color::cyan()};
    colorSize = static_cast<int>(allColors.size());
}

// Doubles the scale without regard to maxSize; EndComboEffect halves it again, so the two must be
// called in pairs.
void ProjectileScript::ComboEffect() { transform()->SetLocalScale(transform()->localScale() * 2); }
void ProjectileScript::EndComboEffect() { transform()->SetLocalScale(transform()->localScale() * 0.5f); }

void ProjectileScript::OnPress() {
    ComboBar* bar = BarOf(cs);
    // An attack needs energy in the bar, and a press during an attack must not double the speed
    // again.
    if (!bar || bar->value() <= 0 || attacking || gameObject()->destroyed()) return;
    attacking = true;
    cs->psIsAttacking = true;
    lastColor = Colour();
    SetColour(Color::red());
    if (rb) rb->SetVelocity(rb->velocity() * 2);
    // A brain already being touched is struck at once; with none, AttackBrain returns without
    // effect.
    AttackBrain(currentBrain.get());
}

void ProjectileScript::Update() {
    if (!attacking || LevelScript::gameThree) return;
    ComboBar* bar = BarOf(cs);
    if (!bar) return;
    // Scaled by frame time, so the drain doesn't depend on frame rate: at 30 per second a bar
    // holding 60 lasts two seconds.
    bar->FillBar(-(Time::deltaTime * LoseEnergySpeed));
    if (bar->value() <= 0) OnRelease();
}

void ProjectileScript::OnRelease() {
    // When the bar runs dry Update has already ended the attack, so the player's own release
    // afterwards must not halve the speed a second time.
    if (!attacking || LevelScript::gameThree) return;
    if (cs) cs->psIsAttacking = false;
    if (rb) rb->SetVelocity(rb->velocity() * 0.5f);
    SetColour(lastColor);
    attacking = false;
}
