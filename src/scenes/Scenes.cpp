/*
 * Ties scene names to the functions that build them. RegisterScenes passes each pair to the scene
 * manager, which can then build a scene from its name; the order matters only for the first entry.
 */
#include "scenes/Scenes.h"

#include "platform/Engine.h"

// The builders are declared by hand, so renaming one or moving it into a namespace shows up as a
// link error.
void BuildMenu();
void BuildGame();
void BuildGameThree();
void BuildGameTwo();
void BuildTutorialTwo();
void BuildShop();
void BuildCannonSkillsShop();
void BuildCannonUpgradeShop();
void BuildGameUpgradeShop();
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
    SceneManager::Register("CannonSkillsShop", BuildCannonSkillsShop);
    SceneManager::Register("CannonUpgradeShop", BuildCannonUpgradeShop);
    SceneManager::Register("GameUpgradeShop", BuildGameUpgradeShop);
    SceneManager::Register("ItemShop", BuildItemShop);
    // Developer scenes.
    SceneManager::Register("EngineDemo", BuildEngineDemo);
    SceneManager::Register("SoundCheck", BuildSoundCheck);
}
