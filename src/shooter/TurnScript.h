#pragma once
// Swings of the cannon between two rotations at the level's sweep speed.
// TurnScript counts frame time in real seconds; TurnScriptOld and
// OldTurnScript are timed by a stopwatch. All three stand still while the
// game is paused (PauseButtonScript::pause).
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Time.h"

// Frame time in real seconds times `speed`; 0 while the time scale is 0.
float RealFrameStep(float speed);

class TurnScript : public engine::Component {
public:
    engine::Vector3 startRotation, endRotation;  // Euler angles, set in the scene
    float progress = 0;
    float speed = 1;
    bool add = true;

    void Start() override;
    void Update() override;
};

class TurnScriptOld : public engine::Component {
public:
    engine::Vector3 startRotation, endRotation;
    float progress = 0;
    float speed = 1;
    bool add = true;
    bool pause = false;
    engine::Stopwatch timer;

    void Start() override;
    void Update() override;

protected:
    // The two formulas where the variants differ.
    virtual float Rising(float t) const { return speed * t; }
    virtual float Falling(float t) const { return 1 - speed * t; }
};

// A stopwatch swing whose return subtracts the whole time since the turn-around
// each frame, so it comes back much faster than it rose.
class OldTurnScript : public TurnScriptOld {
protected:
    float Rising(float t) const override { return progress + engine::Time::timeScale * (speed * t - progress); }
    float Falling(float t) const override { return progress - engine::Time::timeScale * speed * t; }
};
