#pragma once
// Shows the level (level mode) or the chosen difficulty's name in its label.
#include "platform/Object.h"
#include "platform/UI.h"

class LevelNameScript : public engine::Component {
public:
    bool levelMode = true;  // setting
    engine::Ref<engine::Text> LevelName;

    void Start() override;
};
