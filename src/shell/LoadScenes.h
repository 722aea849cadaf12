#pragma once
// A button that loads the scene named by its argument, after the button cue.
// Static, so the other buttons that only lead to a scene share it.
#include <string>

#include "platform/Object.h"

class LoadScenes : public engine::Component {
public:
    static void LoadScene(const std::string& sceneName);
};
