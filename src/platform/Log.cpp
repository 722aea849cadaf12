/*
 * Writes each line to standard error while echo is on, then hands it to the sink if one is set;
 * both settings are shared by the whole process.
 */
#include "platform/Log.h"

#include <cstdio>

namespace engine {
namespace {
// Made at first use, so logging from another file's static initialiser works.
Debug::Sink& sink() {
    static Debug::Sink s;
    return s;
}
bool& echo() {
    static bool e = true;
    return e;
}
void emit(LogLevel level, std::string_view line) {
    if (echo()) {
        const char* prefix = level == LogLevel::Info ? "" : level == LogLevel::Warning ? "warning: " : "error: ";
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
    }
    if (sink()) sink()(level, line);
}
}  // namespace

void Debug::Log(std::string_view line) { emit(LogLevel::Info, line); }
void Debug::LogWarning(std::string_view line) { emit(LogLevel::Warning, line); }
void Debug::LogError(std::string_view line) { emit(LogLevel::Error, line); }
void Debug::SetSink(Sink s) { sink() = std::move(s); }
void Debug::SetEcho(bool toStderr) { echo() = toStderr; }

}  // namespace engine
