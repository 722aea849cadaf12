/*
 * Keeps the process's settings in one map shared by Config's static methods. DefaultFile and
 * DefaultFileFor only pick a path; Load parses a file and swaps its pairs in, and Get and GetInt
 * look keys up there. Until a Load or Set, lookups yield the caller's fallback. A successful Load
 * drops whatever Set stored before it, so overrides must come after.
 */
#include "platform/Config.h"

#include <cstdlib>
#include <map>
#include <sstream>
#include <system_error>

#include "platform/DataFiles.h"
#include "platform/Log.h"

namespace engine {
namespace {

// Far beyond any real configuration of ids and addresses.
constexpr std::size_t kMaxFileBytes = 1u << 20;

// Built on first use, so a call made while other files' globals are being initialised finds a live
// map.
std::map<std::string, std::string>& values() {
    static std::map<std::string, std::string> v;
    return v;
}

// Trimming '\r' lets files with CRLF line ends read the same.
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

}  // namespace

bool Config::Load(const std::filesystem::path& file) {
    // A regular file of sane size only: a device, a FIFO or a folder in its
    // place must neither hang the start nor pass for an empty configuration.
    files::ReadResult r = files::ReadWhole(file, kMaxFileBytes);
    if (r.state != files::ReadResult::State::Read) {
        Debug::Log("no configuration at " + file.string() + (r.why.empty() ? "" : " (" + r.why + ")") +
                   "; outside services have no ids");
        return false;
    }
    std::map<std::string, std::string> read;
    std::istringstream in(std::move(r.bytes));
    std::string line;
    int number = 0, skipped = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string t = Trim(line);
        if (t.empty() || t[0] == '#') continue;
        // Only the first '=' splits: "a = b=c" gives key "a" and value "b=c". A '#' further along
        // the line stays in the value.
        const auto eq = t.find('=');
        const std::string key = eq == std::string::npos ? "" : Trim(t.substr(0, eq));
        if (key.empty()) {
            ++skipped;
            continue;
        }
        // A repeated key keeps its last value.
        read[key] = Trim(t.substr(eq + 1));
    }
    if (skipped > 0) Debug::Log("configuration " + file.string() + ": " + std::to_string(skipped) + " line(s) without a key skipped");
    // Swapped in only now, so a failed read above leaves the earlier values standing.
    values() = std::move(read);
    return true;
}

std::filesystem::path Config::DefaultFile() {
    if (const char* env = std::getenv("MINDSMASHER_CONFIG"); env && *env) return env;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without a readable link the path is empty, and DefaultFileFor goes straight to its last
    // resort.
    return DefaultFileFor(ec ? std::filesystem::path() : exe);
}

std::filesystem::path Config::DefaultFileFor(const std::filesystem::path& exe) {
    if (!exe.empty()) {
        // Beside the binary in the build folder; under <prefix>/share once
        // installed, found from the binary so a moved prefix still works.
        const auto dir = exe.parent_path();
        for (const auto& candidate : {dir / "mindsmasher.conf", dir / ".." / "share" / "mindsmasher" / "mindsmasher.conf"}) {
            std::error_code ec;
            if (std::filesystem::exists(candidate, ec)) return candidate.lexically_normal();
        }
    }
#ifdef MM_SOURCE_CONFIG
    return MM_SOURCE_CONFIG;
#else
    return "mindsmasher.conf";
#endif
}

std::string Config::Get(const std::string& key, const std::string& fallback) {
    auto it = values().find(key);
    return it == values().end() ? fallback : it->second;
}

std::optional<int> Config::GetInt(const std::string& key, int fallback, int lo, int hi) {
    // A key set to nothing counts as unset here. With lo 1 and hi 10, "12" gives none; the
    // fallback itself is not range-checked.
    const std::string text = Get(key);
    if (text.empty()) return fallback;
    int value = 0;
    if (!files::ParseInteger(text, value) || value < lo || value > hi) return std::nullopt;
    return value;
}

void Config::Set(const std::string& key, const std::string& value) { values()[key] = value; }
void Config::Clear() { values().clear(); }

}  // namespace engine
