/*
 * Keeps one slider that means different things in different modes. FillBar adds an amount and then
 * looks at both ends: a full bar in level mode arms the combo shot, and an empty one ends the game
 * unless this is a tutorial. ComboBulletShot spends the charge, and presses and releases go on to
 * the bullet that ps refers to.
 */
#include "shooter/ComboBar.h"

#include "shooter/CollectorScript.h"
#include "shooter/LevelScript.h"
#include "shooter/ProjectileScript.h"

using namespace engine;

// The bar is found as early as possible: a hit may come before the first frame.
void ComboBar::Awake() { comboSlider = GetComponent<Slider>(); }

float ComboBar::value() const { return comboSlider ? comboSlider->value() : 0; }
float ComboBar::maxValue() const { return comboSlider ? comboSlider->maxValue() : 0; }

void ComboBar::FillBar(float add) {
    Slider* s = comboSlider.get();
    if (!s) return;
    s->SetValue(s->value() + add);
    // comboactive lets the bar arm once per charge. Without it, another fill of a full bar would
    // save magenta as lastColor, and ComboBulletShot could not restore the earlier colour.
    if (s->value() >= s->maxValue() && !comboactive && LevelScript::gameThree) {
        if (Image* i = image.get()) {
            lastColor = i->color;
            i->color = Color::magenta();
        }
        if (CannonEffect) CannonEffect->SetActive(true);
        comboactive = true;
    }
    if (tutorial) {
        // A tutorial cannot be lost this way: the emptied bar jumps back to full.
        if (s->value() <= 0) s->SetValue(s->maxValue());
    } else if (s->value() <= 0 && !CollectorScript::gameOver) {
        if (CollectorScript* c = cs.get()) c->GameOver();
    }
}

void ComboBar::Refill() {
    if (Slider* s = comboSlider.get()) s->SetValue(s->maxValue());
}

void ComboBar::ComboBulletShot() {
    // Sets the slider directly, since FillBar would take the emptied bar for the end of the game.
    if (Slider* s = comboSlider.get()) s->SetValue(0);
    if (Image* i = image.get()) i->color = lastColor;
    if (CannonEffect) CannonEffect->SetActive(false);
    comboactive = false;
}

void ComboBar::OnPress() {
    if (ProjectileScript* p = ps.get()) p->OnPress();
}
void ComboBar::OnRelease() {
    if (ProjectileScript* p = ps.get()) p->OnRelease();
}

void ComboBar::EndComboEffect() {
    if (ProjectileScript* p = ps.get()) p->EndComboEffect();
    comboactive = false;
}
