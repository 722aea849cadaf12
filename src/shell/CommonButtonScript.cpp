#include "shell/CommonButtonScript.h"

#include "platform/Engine.h"
#include "shell/staticSoundScript.h"
#include "shell/staticTapjoyAdsHelper.h"

using engine::SceneManager;

namespace {
void Load(const std::string& scene) {
    staticSoundScript::PlayButtonSound();
    SceneManager::LoadScene(scene);
}
}  // namespace

void CommonButtonScript::Restart() { Load(SceneManager::GetActiveSceneName()); }
void CommonButtonScript::Menu() { Load("Menu"); }
void CommonButtonScript::Play() { Load("Game"); }
void CommonButtonScript::Shop() { Load("Shop"); }
void CommonButtonScript::CannonSkillsShop() { Load("CannonSkillsShop"); }
void CommonButtonScript::CannonUpgradeShop() { Load("CannonUpgradeShop"); }
void CommonButtonScript::GameUpgradeShop() { Load("GameUpgradeShop"); }
void CommonButtonScript::ItemShop() { Load("ItemShop"); }
void CommonButtonScript::ShowFreeCoinsScreen() {
    staticSoundScript::PlayButtonSound();
    staticTapjoyAdsHelper::ShowFreeGemsScreen();
}
