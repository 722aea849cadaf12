#include "scenes/Scenes.h"

#include "platform/Engine.h"

void BuildMenu();
void BuildGame();
void BuildGameThree();
void BuildGameTwo();
void BuildTutorialTwo();
void BuildShop();
void BuildItemShop();
void BuildEngineDemo();
void BuildSoundCheck();

void RegisterScenes() {
    using engine::SceneManager;
    // The game opens on the menu, the first scene registered.
    SceneManager::Register("Menu", BuildMenu);
    SceneManager::Register("Game", BuildGame);
    SceneManager::Register("GameThree", BuildGameThree);
    SceneManager::Register("GameTwo", BuildGameTwo);
    SceneManager::Register("TutorialTwo", BuildTutorialTwo);
    SceneManager::Register("Shop", BuildShop);
    SceneManager::Register("ItemShop", BuildItemShop);
    // The game's scenes still to come: their buttons are there and say so in the log.
    for (const char* later : {"CannonSkillsShop", "CannonUpgradeShop", "GameUpgradeShop"})
        SceneManager::Register(later, nullptr);
    // Developer scenes.
    SceneManager::Register("EngineDemo", BuildEngineDemo);
    SceneManager::Register("SoundCheck", BuildSoundCheck);
}
