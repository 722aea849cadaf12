#pragma once
// A button that loads the scene named by its argument.
#include <string>

#include "platform/Object.h"

class LoadScenes : public engine::Component {
public:
    void LoadScene(const std::string& sceneName);
};
