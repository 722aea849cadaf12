#pragma once
// Figures a run reports in its closing JSON line: the scene and frame count,
// plus whatever the game adds (score, result, ...). Keys keep their first order.
// Setting a value a key already has takes no heap memory, so the game may
// report as often as its figures move.
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct RunReport {
    static void Set(const std::string& key, long long value);
    static void Set(const std::string& key, double value);
    static void Set(const std::string& key, const std::string& value);
    static void Set(const std::string& key, const char* value);
    static void SetFlag(const std::string& key, bool value);  // JSON true / false
    static void Clear();
    // Every field as it stands, and putting them back (a nested run borrows the report).
    using Fields = std::vector<std::pair<std::string, std::string>>;
    static Fields Snapshot();
    static void Restore(Fields fields);
    // The raw JSON text of a key's value, or empty.
    static std::string Get(const std::string& key);
    // One JSON object of all fields.
    static std::string Json();
    static std::string Quote(const std::string& text);  // JSON string literal
};

}  // namespace engine
