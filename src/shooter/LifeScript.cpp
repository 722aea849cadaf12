/*
 * Keeps the life count in the enabled state of the three hearts, with no separate counter.
 * LoseALife puts them out from Heart3 down to Heart1, and losing the last one ends the game
 * through CollectorScript. Restart lights all three again.
 */
#include "shooter/LifeScript.h"

#include "platform/Render.h"
#include "shell/staticSoundScript.h"
#include "shooter/CollectorScript.h"
#include "shooter/ShooterReport.h"

using namespace engine;

namespace {
bool On(const Ref<Image>& heart) { return heart && heart->enabled(); }
void Set(const Ref<Image>& heart, bool on) {
    if (Image* h = heart.get()) h->SetEnabled(on);
}
}  // namespace

void LifeScript::LoseALife() {
    // Once the last heart is gone or the game is over, further losses are ignored, so GameOver
    // isn't called again from here.
    if (playerIsDead || CollectorScript::gameOver) return;
    if (Animator* a = LoseLifeScreen.get()) a->Play("BlinkRed");
    ScreenEffects::Shake(0.35f, 0.12f);
    if (On(Heart3)) {
        staticSoundScript::PlayLoseLifeSound();
        Set(Heart3, false);
    } else if (On(Heart2)) {
        staticSoundScript::PlayLoseLifeSound();
        Set(Heart2, false);
    } else {
        Set(Heart1, false);
        playerIsDead = true;
        if (CollectorScript* c = collectorScript.get()) c->GameOver();
    }
    ShooterReport::Update();
}

void LifeScript::Restart() {
    Set(Heart3, true);
    Set(Heart2, true);
    Set(Heart1, true);
    playerIsDead = false;
}

int LifeScript::lives() const { return (On(Heart1) ? 1 : 0) + (On(Heart2) ? 1 : 0) + (On(Heart3) ? 1 : 0); }
