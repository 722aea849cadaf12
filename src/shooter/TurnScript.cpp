/*
 * Swings a rotation back and forth by moving progress between 0 and 1 and blending the two end
 * rotations with it. The add flag holds the direction. One class adds a step per frame, the other
 * has Rising and Falling work from a stopwatch restarted at each turn.
 */
#include "shooter/TurnScript.h"

#include "shell/PauseButtonScript.h"
#include "shooter/LevelScript.h"

using namespace engine;

float RealFrameStep(float speed) {
    if (Time::timeScale == 0) return 0;
    return Time::unscaledDeltaTime * speed;
}

void TurnScript::Start() { speed = LevelScript::cannonTurnSpeed; }

void TurnScript::Update() {
    if (PauseButtonScript::pause) return;
    const float step = RealFrameStep(speed);
    if (progress < 1 && add) {
        progress += step;
    } else {
        // The turning frame already steps back: with steps of 0.25, progress goes 0.75, 1, 0.75.
        if (progress >= 1 && add) add = false;
        if (progress > 0) {
            progress -= step;
        } else {
            add = true;
        }
    }
    transform()->SetLocalEulerAngles(Vector3::Lerp(startRotation, endRotation, progress));
}

void TurnScriptOld::Start() {
    speed = LevelScript::cannonTurnSpeed;
    timer.Start();
}

void TurnScriptOld::Update() {
    if (PauseButtonScript::pause) {
        timer.Stop();
        pause = true;
        return;
    }
    if (pause) {
        timer.Start();
        pause = false;
    }
    float t = static_cast<float>(timer.ElapsedMilliseconds() / 1000.0);
    if (progress < 1 && add) {
        progress = Rising(t);
    } else {
        if (progress >= 1 && add) {
            add = false;
            timer.Restart();
        }
        // Read again after the restart: at speed 0.5 the rise takes 2 s, and that old t would make
        // the base Falling give 1 - 0.5 * 2 = 0 at once.
        t = static_cast<float>(timer.ElapsedMilliseconds() / 1000.0);
        if (progress > 0) {
            progress = Falling(t);
        } else {
            add = true;
            timer.Restart();
        }
    }
    transform()->SetLocalEulerAngles(Vector3::Lerp(startRotation, endRotation, progress));
}
