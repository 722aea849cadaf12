#pragma once
// The back key: shows the exit question (the game keeps running behind it);
// its YES quits the application.
#include "platform/Object.h"

class ExitScript : public engine::Component {
public:
    engine::Ref<engine::GameObject> exitScreen;

    void Update() override;
    void Exit();
};
