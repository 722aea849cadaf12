#pragma once
// Game time: the scaled game clock, the frame time and the global time scale,
// plus real time for stopwatches from a clock that tests can replace.
#include <cstdint>
#include <functional>

namespace engine {

struct Time {
    // Scaled seconds since start; stands still at time scale 0.
    static float time;
    // Scaled seconds of this frame.
    static float deltaTime;
    // Unscaled seconds of this frame.
    static float unscaledDeltaTime;
    // Global: 0 freezes the game clock, physics and scheduled calls.
    static float timeScale;
    // Length of one physics step in game seconds.
    static constexpr float fixedDeltaTime = 0.02f;
    static std::int64_t frameCount;

    // Real seconds from the real clock (see SetRealClock).
    static double realtimeSinceStartup();

    // Real clock in seconds. The default reads the system's monotonic clock;
    // headless runs and tests install their own so real time is repeatable.
    static void SetRealClock(std::function<double()> clock);
    // The local calendar day (days since 1970-01-01), for what counts per day.
    // A replay plays on the day it was recorded.
    static std::int64_t localDay();
    static void SetCalendar(std::function<std::int64_t()> today);
    static void ResetForTests();

    // The clocks' whole state, to put back after a nested run has moved them.
    struct Saved {
        float time, deltaTime, unscaledDeltaTime, timeScale;
        std::int64_t frameCount;
        std::function<double()> realClock;
        std::function<std::int64_t()> calendar;
    };
    static Saved Save();
    static void Restore(const Saved& saved);
};

// A stopwatch of real milliseconds that its owner stops and resumes.
class Stopwatch {
public:
    void Start();    // resumes; no effect when running
    void Stop();     // pauses; elapsed time is kept
    void Reset();    // stops and clears
    void Restart();  // clears and starts
    bool IsRunning() const { return running_; }
    double ElapsedMilliseconds() const;
    double ElapsedSeconds() const { return ElapsedMilliseconds() / 1000.0; }

private:
    bool running_ = false;
    double startedAt_ = 0;   // real seconds
    double accumulated_ = 0;  // real seconds before the last start
};

}  // namespace engine
