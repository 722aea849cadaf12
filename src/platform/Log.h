#pragma once
// The debug log: plain information lines and warnings, one line per call.
// Lines go to standard error (standard output is kept for the run summary)
// and to an optional sink that tests install to read what was logged.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct Debug {
    static void Log(std::string_view line);
    static void LogWarning(std::string_view line);
    static void LogError(std::string_view line);

    using Sink = std::function<void(LogLevel, std::string_view)>;
    // Replaces the extra sink (empty to remove). Lines still reach stderr
    // unless echo is turned off.
    static void SetSink(Sink sink);
    static void SetEcho(bool toStderr);
};

}  // namespace engine
