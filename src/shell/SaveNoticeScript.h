#pragma once
// Tells the player on screen, once each time saving stops working (a full
// disk, a folder gone), that their progress is not being saved for now: a
// banner for a few seconds of real time, so a paused game shows it too.
#include <cstdint>

#include "platform/Object.h"

namespace engine {
class SettingsStore;
}

class SaveNoticeScript : public engine::Component {
public:
    engine::Ref<engine::GameObject> notice;  // set in the scene; hidden at start
    float showSeconds = 5;

    void Update() override;

private:
    double hideAt_ = -1;
    // What the player was last told of, across scenes: one telling per episode.
    inline static const engine::SettingsStore* toldStore_ = nullptr;
    inline static std::uint64_t toldFailures_ = 0;
};
