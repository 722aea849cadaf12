/*
 * Freezes and releases the game by moving the pause flag and the time scale together, and pauses
 * or resumes the music with them. Resume, Menu and Restart each go through UnPause first, because
 * both values are static and would otherwise stay frozen in the next scene.
 */
#include "shell/PauseButtonScript.h"

#include "platform/Engine.h"
#include "platform/Time.h"
#include "shell/staticSoundScript.h"
#include "shell/staticTapjoyAdsHelper.h"
#include "shooter/CollectorScript.h"
#include "shooter/ScoreScript.h"
#include "tapmode/GameManager.h"

using namespace engine;

void PauseButtonScript::Pause() {
    // A press that ends after the game was won or lost must not freeze the
    // end screen, nor the next level that its buttons start.
    if (ScoreScript::won || CollectorScript::gameOver || GameManager::AnyLost()) return;
    staticSoundScript::PlayButtonSound();
    pause = true;
    Time::timeScale = 0;
    if (pauseScreen) pauseScreen->SetActive(true);
    staticTapjoyAdsHelper::ShowPauseAd();
    staticSoundScript::PauseMusic();
}

void PauseButtonScript::ClearPause() {
    pause = false;
    Time::timeScale = 1;
}

void PauseButtonScript::UnPause() {
    ClearPause();
    staticSoundScript::ResumeMusic();
}

void PauseButtonScript::Resume() {
    staticSoundScript::PlayButtonSound();
    UnPause();
    if (pauseScreen) pauseScreen->SetActive(false);
}

void PauseButtonScript::Menu() {
    staticSoundScript::PlayButtonSound();
    UnPause();
    SceneManager::LoadScene("Menu");
}

void PauseButtonScript::Restart() {
    staticSoundScript::PlayButtonSound();
    UnPause();
    // Comes after UnPause, which resumes the music; in the other order the resume would follow the
    // stop.
    staticSoundScript::StopMusic();
    SceneManager::LoadScene(SceneManager::GetActiveSceneName());
}
