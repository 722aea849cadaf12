#include "platform/Time.h"

#include <chrono>

namespace engine {

float Time::time = 0;
float Time::deltaTime = 0;
float Time::unscaledDeltaTime = 0;
float Time::timeScale = 1;
std::int64_t Time::frameCount = 0;

namespace {
double systemSeconds() {
    static const auto origin = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
}
std::function<double()>& realClock() {
    static std::function<double()> clock = systemSeconds;
    return clock;
}
}  // namespace

double Time::realtimeSinceStartup() { return realClock()(); }

void Time::SetRealClock(std::function<double()> clock) { realClock() = clock ? std::move(clock) : systemSeconds; }

void Time::ResetForTests() {
    time = 0;
    deltaTime = 0;
    unscaledDeltaTime = 0;
    timeScale = 1;
    frameCount = 0;
}

void Stopwatch::Start() {
    if (running_) return;
    running_ = true;
    startedAt_ = Time::realtimeSinceStartup();
}

void Stopwatch::Stop() {
    if (!running_) return;
    accumulated_ += Time::realtimeSinceStartup() - startedAt_;
    running_ = false;
}

void Stopwatch::Reset() {
    running_ = false;
    accumulated_ = 0;
}

void Stopwatch::Restart() {
    Reset();
    Start();
}

double Stopwatch::ElapsedMilliseconds() const {
    double s = accumulated_;
    if (running_) s += Time::realtimeSinceStartup() - startedAt_;
    return s * 1000.0;
}

}  // namespace engine
