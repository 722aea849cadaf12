#include "scenes/Scenes.h"

#include "platform/Engine.h"

void BuildGameThree();
void BuildGameTwo();
void BuildEngineDemo();
void BuildSoundCheck();

void RegisterScenes() {
    // The level mode opens the game until the menu exists.
    engine::SceneManager::Register("GameThree", BuildGameThree);
    engine::SceneManager::Register("GameTwo", BuildGameTwo);
    engine::SceneManager::Register("EngineDemo", BuildEngineDemo);
    engine::SceneManager::Register("SoundCheck", BuildSoundCheck);
}
