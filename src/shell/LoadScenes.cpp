/*
 * Plays the button cue, then asks the engine for the named scene.
 */
#include "shell/LoadScenes.h"

#include "platform/Engine.h"
#include "shell/staticSoundScript.h"

void LoadScenes::LoadScene(const std::string& sceneName) {
    staticSoundScript::PlayButtonSound();
    engine::SceneManager::LoadScene(sceneName);
}
