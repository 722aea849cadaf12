#pragma once
// The build's configuration: ids, keys and addresses of the outside services
// (leaderboards, adverts, offerwall, store and web pages). One text file of
// `key = value` lines; `#` starts a comment. Nothing here is ever logged.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

struct Config {
    // Replaces the values with those of `file`, a regular file of at most
    // 1 MiB. False (with a log line naming the file, never a value) when it
    // is missing, cannot be read, or is anything else (a folder, a device).
    static bool Load(const std::filesystem::path& file);
    // The file a run reads: $MINDSMASHER_CONFIG, else DefaultFileFor(this binary).
    static std::filesystem::path DefaultFile();
    // For the binary at `exe`: mindsmasher.conf beside it (the build folder),
    // else <exe dir>/../share/mindsmasher/mindsmasher.conf (an installed
    // prefix), else the one in the source tree.
    static std::filesystem::path DefaultFileFor(const std::filesystem::path& exe);

    static std::string Get(const std::string& key, const std::string& fallback = "");
    // A whole number from lo to hi: `fallback` when the key is not set, none
    // when it holds anything else (the caller says so in its own words).
    static std::optional<int> GetInt(const std::string& key, int fallback, int lo, int hi);
    // A switch: on when the key is set to 1.
    static bool Flag(const std::string& key) { return Get(key) == "1"; }
    // Tests, and a browser page naming its board server.
    static void Set(const std::string& key, const std::string& value);
    static void Clear();
};

}  // namespace engine
