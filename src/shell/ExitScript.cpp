/*
 * Polls the back key each frame; a press shows the exit screen, if set, and asks for the exit
 * advert, while a separate handler quits.
 */
#include "shell/ExitScript.h"

#include "platform/Input.h"
#include "platform/Screen.h"
#include "shell/staticSoundScript.h"
#include "shell/staticTapjoyAdsHelper.h"

using namespace engine;

void ExitScript::Update() {
    if (!Input::GetKeyDown(KeyCode::Back)) return;
    if (GameObject* s = exitScreen.get()) s->SetActive(true);
    staticTapjoyAdsHelper::ShowExitAd();
}

void ExitScript::Exit() {
    staticSoundScript::PlayButtonSound();
    Application::Quit();
}
