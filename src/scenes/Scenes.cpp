#include "scenes/Scenes.h"

#include "platform/Engine.h"

void BuildEngineDemo();
void BuildSoundCheck();

void RegisterScenes() {
    engine::SceneManager::Register("EngineDemo", BuildEngineDemo);
    engine::SceneManager::Register("SoundCheck", BuildSoundCheck);
}
