#include "scenes/Scenes.h"

#include "platform/Engine.h"

void BuildEngineDemo();

void RegisterScenes() {
    engine::SceneManager::Register("EngineDemo", BuildEngineDemo);
}
