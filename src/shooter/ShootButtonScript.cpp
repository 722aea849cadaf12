#include "shooter/ShootButtonScript.h"

#include <algorithm>

#include "shell/PauseButtonScript.h"
#include "shooter/LevelScript.h"
#include "shooter/ShootScript.h"

using namespace engine;

void ShootButtonScript::Start() { shootWaitTime = LevelScript::shootWaitTime; }

void ShootButtonScript::SetBar(float v) {
    if (Slider* s = slider.get()) s->SetValue(v);
}
float ShootButtonScript::Bar() const { return slider ? slider->value() : (shootTime ? 1.0f : 0.0f); }

void ShootButtonScript::ButtonPressed() {
    if (!shootTime || !shootScript) return;
    shootScript->Shoot();
    shootTime = false;
    timer.Start();
    SetBar(0);
}

void ShootButtonScript::Update() {
    if (PauseButtonScript::pause) {
        if (!paused) {
            timer.Stop();
            paused = true;
        }
        return;
    }
    if (paused) {
        paused = false;
        // Only a reload goes on; a ready control keeps its stopwatch at rest,
        // so the next reload is timed from its shot.
        if (!shootTime) timer.Start();
    }
    if (Bar() < 1) {
        const double wait = static_cast<double>(shootWaitTime) * 1000.0;
        const double v = wait > 0 ? timer.ElapsedMilliseconds() / wait : 1.0;
        SetBar(static_cast<float>(std::clamp(v, 0.0, 1.0)));
        // Without a bar, a full reload is the moment the shot is ready.
        if (!slider && v >= 1) SetShootTimeToTrue();
    } else if (!shootTime) {
        SetShootTimeToTrue();
    }
}

void ShootButtonScript::SetShootTimeToTrue() {
    shootTime = true;
    SetBar(1);
    timer.Reset();
}
