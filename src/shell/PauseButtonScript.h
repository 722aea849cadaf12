#pragma once
// The pause button of the shooter scenes and its screen's buttons. Pausing
// freezes the time scale and raises the shared pause flag that the cannon's
// swings and the reload bar consult.
#include "platform/Object.h"

class PauseButtonScript : public engine::Component {
public:
    engine::Ref<engine::GameObject> pauseScreen;
    inline static bool pause = false;

    // Time runs again and the flag is down, the music left as it is: the way
    // out of a won or lost game, so nothing frozen carries into the next scene.
    static void ClearPause();

    void Pause();
    void UnPause();
    void Resume();
    void Menu();
    void Restart();
};
