#pragma once
// The shoot control with its reload bar: a shot goes through only when the
// bar is full, and the bar refills over the reload wait (real time, pauses
// excluded).
#include "platform/Object.h"
#include "platform/Time.h"
#include "platform/UI.h"

class ShootScript;

class ShootButtonScript : public engine::Component {
public:
    engine::Ref<ShootScript> shootScript;
    engine::Ref<engine::Slider> slider;  // 0..1
    bool shootTime = true;
    bool paused = false;
    float shootWaitTime = 0.75f;
    engine::Stopwatch timer;

    void Start() override;
    void Update() override;

    void ButtonPressed();
    void SetShootTimeToTrue();

private:
    void SetBar(float v);
    float Bar() const;
};
