/*
 * Sends lost focus and a system pause through one check, which calls the pause button's own Pause
 * only while a game is really running.
 */
#include "shooter/FocusPauseScript.h"

#include "platform/Time.h"
#include "shell/PauseButtonScript.h"
#include "shooter/CollectorScript.h"
#include "shooter/ScoreScript.h"
#include "tapmode/GameManager.h"

void FocusPauseScript::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) PauseIfPlaying();
}

void FocusPauseScript::OnApplicationPause(bool paused) {
    if (paused) PauseIfPlaying();
}

void FocusPauseScript::PauseIfPlaying() {
    PauseButtonScript* p = pauseButton.get();
    // A missing or inactive pause button means there is nothing to pause through.
    if (!p || !p->isActiveAndEnabled()) return;
    if (PauseButtonScript::pause || engine::Time::timeScale == 0) return;
    if (CollectorScript::gameOver || ScoreScript::won || GameManager::AnyLost()) return;
    p->Pause();
}
