#include "platform/RunReport.h"

#include <cmath>
#include <cstdio>

namespace engine {
namespace {
std::vector<std::pair<std::string, std::string>>& fields() {
    static std::vector<std::pair<std::string, std::string>> f;
    return f;
}
void put(const std::string& key, std::string json) {
    for (auto& [k, v] : fields())
        if (k == key) { v = std::move(json); return; }
    fields().emplace_back(key, std::move(json));
}
}  // namespace

std::string RunReport::Quote(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

void RunReport::Set(const std::string& key, long long value) { put(key, std::to_string(value)); }
void RunReport::Set(const std::string& key, double value) {
    if (!std::isfinite(value)) { put(key, "null"); return; }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", value);
    put(key, buf);
}
void RunReport::Set(const std::string& key, const std::string& value) { put(key, Quote(value)); }
void RunReport::Clear() { fields().clear(); }
std::string RunReport::Get(const std::string& key) {
    for (auto& [k, v] : fields())
        if (k == key) return v;
    return {};
}
std::string RunReport::Json() {
    std::string out = "{";
    bool first = true;
    for (auto& [k, v] : fields()) {
        if (!first) out += ",";
        first = false;
        out += Quote(k) + ":" + v;
    }
    return out + "}";
}

}  // namespace engine
