#pragma once
// Pauses a running game, as through its pause button, when the window loses
// focus or is minimised (on a phone: a call comes in). A game already paused,
// frozen by a tutorial, or over (won, lost, or waiting on save-me) is left as it is.
#include "platform/Object.h"

class PauseButtonScript;

class FocusPauseScript : public engine::Component {
public:
    engine::Ref<PauseButtonScript> pauseButton;

    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;

private:
    void PauseIfPlaying();
};
