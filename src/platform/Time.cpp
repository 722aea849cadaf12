/*
 * Keeps the figures of the game clock as plain statics and reads real time and the calendar day
 * through two replaceable functions. Both functions live in function-local statics built on first
 * use, so another file's static initialiser can already use them. Stopwatch takes its readings
 * through the same real clock, so an installed clock drives stopwatches as well. Save and Restore
 * carry the figures and both functions together.
 */
#include "platform/Time.h"

#include <chrono>
#include <ctime>

namespace engine {

float Time::time = 0;
float Time::deltaTime = 0;
float Time::unscaledDeltaTime = 0;
float Time::timeScale = 1;
std::int64_t Time::frameCount = 0;

namespace {
double systemSeconds() {
    // The origin is fixed by the first call, so readings start near 0; the steady clock does not
    // jump when the system time is changed.
    static const auto origin = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
}
// Days since 1970-01-01 of a civil date (Howard Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as months of the year before, which puts the leap day last. For
    // 1970-01-01 y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 -
    // 719468 gives 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

std::int64_t SystemLocalDay() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    // When the local time cannot be had, the day is counted in UTC instead.
    if (!localtime_r(&now, &tm)) return now / 86400;
    return DaysFromCivil(static_cast<std::int64_t>(tm.tm_year) + 1900, static_cast<unsigned>(tm.tm_mon + 1),
                         static_cast<unsigned>(tm.tm_mday));
}
std::function<std::int64_t()>& calendar() {
    static std::function<std::int64_t()> c = SystemLocalDay;
    return c;
}
std::function<double()>& realClock() {
    static std::function<double()> clock = systemSeconds;
    return clock;
}
}  // namespace

double Time::realtimeSinceStartup() { return realClock()(); }

// An empty function brings the default back, so the stored clock can be called without a check.
void Time::SetRealClock(std::function<double()> clock) { realClock() = clock ? std::move(clock) : systemSeconds; }

std::int64_t Time::localDay() { return calendar()(); }

void Time::SetCalendar(std::function<std::int64_t()> today) { calendar() = today ? std::move(today) : SystemLocalDay; }

Time::Saved Time::Save() { return {time, deltaTime, unscaledDeltaTime, timeScale, frameCount, realClock(), calendar()}; }

void Time::Restore(const Saved& s) {
    time = s.time;
    deltaTime = s.deltaTime;
    unscaledDeltaTime = s.unscaledDeltaTime;
    timeScale = s.timeScale;
    frameCount = s.frameCount;
    realClock() = s.realClock ? s.realClock : systemSeconds;
    calendar() = s.calendar ? s.calendar : SystemLocalDay;
}

// Only the figures go back to their start values; an installed clock or calendar stays.
void Time::ResetForTests() {
    time = 0;
    deltaTime = 0;
    unscaledDeltaTime = 0;
    timeScale = 1;
    frameCount = 0;
}

void Stopwatch::Start() {
    // Starting again would overwrite startedAt_ and lose the time run so far.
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
    // The running stretch is added to a copy, so reading changes nothing.
    if (running_) s += Time::realtimeSinceStartup() - startedAt_;
    return s * 1000.0;
}

}  // namespace engine
