#pragma once
// The global sound button: mutes or unmutes everything (the listener volume),
// remembered under the stored "sound".
#include "platform/Object.h"
#include "platform/Render.h"
#include "platform/UI.h"

class SoundButtonScript : public engine::Component {
public:
    engine::Ref<engine::Button> sButton;
    engine::SpriteRef buttonOn;
    engine::SpriteRef buttonOff;

    // Brings back a stored mute; an unmuted store changes nothing.
    void Start() override;
    // The button's handler.
    void Sound();

private:
    void Show(const engine::SpriteRef& picture) const;
};
