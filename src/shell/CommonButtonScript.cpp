/*
 * Button handlers that pass a fixed scene name to LoadScenes::LoadScene, which plays the button
 * cue before loading, so the scene handlers play none themselves. The free coins handler loads no
 * scene and has to play the cue on its own.
 */
#include "shell/CommonButtonScript.h"

#include "platform/Engine.h"
#include "shell/LoadScenes.h"
#include "shell/staticSoundScript.h"
#include "shell/staticTapjoyAdsHelper.h"

using engine::SceneManager;

// Asks for the scene's name at the press, so one handler restarts whichever scene is active.
void CommonButtonScript::Restart() { LoadScenes::LoadScene(SceneManager::GetActiveSceneName()); }
void CommonButtonScript::Menu() { LoadScenes::LoadScene("Menu"); }
void CommonButtonScript::Play() { LoadScenes::LoadScene("Game"); }
void CommonButtonScript::Shop() { LoadScenes::LoadScene("Shop"); }
void CommonButtonScript::CannonSkillsShop() { LoadScenes::LoadScene("CannonSkillsShop"); }
void CommonButtonScript::CannonUpgradeShop() { LoadScenes::LoadScene("CannonUpgradeShop"); }
void CommonButtonScript::GameUpgradeShop() { LoadScenes::LoadScene("GameUpgradeShop"); }
void CommonButtonScript::ItemShop() { LoadScenes::LoadScene("ItemShop"); }
void CommonButtonScript::ShowFreeCoinsScreen() {
    staticSoundScript::PlayButtonSound();
    staticTapjoyAdsHelper::ShowFreeGemsScreen();
}
