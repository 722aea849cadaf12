/*
 * Counts hits that follow each other quickly and rewards them. Combo raises the count, fills the
 * bar, adds the count as points and restarts the timer that ends the run, so three quick hits
 * bring 1 + 2 + 3 = 6 points. From minCombo on, each hit also replays the label animation that
 * Update steps through, and EndCombo hides the label.
 */
#include "shooter/ComboScript.h"

#include <climits>

#include "layout/Extensions.h"
#include "platform/Time.h"
#include "shooter/ComboBar.h"
#include "shooter/LevelScript.h"
#include "shooter/ProjectileScript.h"
#include "shooter/ScoreScript.h"

using namespace engine;

ComboScript::ComboScript() { Expose("EndCombo", &ComboScript::EndCombo); }

void ComboScript::Start() {
    ri = GetComponent<Image>();
    comboText = GetComponentInChildren<Text>();
    startScale = endScale = {1, 1, 1};
    extraScale = {1.25f, 1.25f, 1};
    combo = 0;
}

void ComboScript::Combo(ProjectileScript*) {
    // Drops the EndCombo still pending from the previous hit; otherwise it would cut the run short
    // before this hit's own wait is over.
    CancelInvoke();
    if (combo < INT_MAX) ++combo;
    FillComboBar(true);
    if (combo >= minCombo) StartComboAnim();
    ScoreScript::AddPoint(combo);
    Invoke("EndCombo", maxTimeBetweenHits);
}

float ComboScript::FillFor(int n, bool levelMode) {
    // The third hit fills 5 * 3 = 15 in level mode and 20 + 10 * 3 = 50 otherwise; a first hit in
    // level mode fills just 1.
    if (levelMode) return n < 2 ? 1.0f : 5.0f * static_cast<float>(n);
    return 20.0f + 10.0f * static_cast<float>(n);
}

void ComboScript::FillComboBar(bool isCombo) {
    if (!isCombo) return;
    if (ComboBar* bar = cb.get()) bar->FillBar(FillFor(combo, LevelScript::gameThree));
}

void ComboScript::StartComboAnim() {
    if (Text* t = comboText.get()) t->text = std::to_string(combo) + "X";
    // Both counters rest at 1 when the animation is over; zeroing them makes Update play it again.
    value = 0;
    extraValue = 0;
    SetColorAlpha(0.5f, 1);
}

void ComboScript::SetColorAlpha(float riAlpha, float ctAlpha) {
    Extensions::SetTransparency(ri.get(), riAlpha);
    if (Text* t = comboText.get()) t->color.a = ctAlpha;
}

void ComboScript::Update() {
    Transform* label = transform();
    // extraValue runs first, taking about 0.1 s at speed 10, and value starts only once it has
    // reached 1.
    if (extraValue < 1) {
        label->SetLocalScale(Vector3::Lerp(startScale, extraScale, extraValue));
        extraValue += Time::deltaTime * speed;
    } else if (value < 1) {
        label->SetLocalScale(Vector3::Lerp(startScale, endScale, value));
        value += 2 * Time::deltaTime * speed;
    }
}

void ComboScript::EndCombo() {
    SetColorAlpha(0, 0);
    combo = 0;
}

void ComboScript::IncreaseBulletSize(ProjectileScript* bullet) {
    if (bullet) bullet->GrowBy(procjectileGrowthMultiplier);
}
