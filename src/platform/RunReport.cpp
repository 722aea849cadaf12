/*
 * Keeps an ordered list of keys, each with its value already written as JSON text, and joins them
 * into one object on demand. Every setter formats its value and passes it to put, which replaces a
 * known key's text or adds a new key at the end. The list is one per process, so a nested run has
 * to save it with Snapshot and bring it back with Restore.
 */
#include "platform/RunReport.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace engine {
namespace {
std::vector<std::pair<std::string, std::string>>& fields() {
    static std::vector<std::pair<std::string, std::string>> f;
    return f;
}
// An unchanged value is left as it is; a changed one reuses its text's room.
void put(const std::string& key, std::string_view json) {
    for (auto& [k, v] : fields())
        if (k == key) {
            if (v != json) v.assign(json.data(), json.size());
            return;
        }
    fields().emplace_back(key, std::string(json));
}
void quoteInto(std::string& out, std::string_view s);
// Quoted text is built here, not in a fresh string each time.
std::string& scratch() {
    // One shared buffer, emptied by each call. The text must be handed to put, which copies it,
    // before scratch is called again.
    static std::string s;
    s.clear();
    return s;
}
}  // namespace

RunReport::Fields RunReport::Snapshot() { return fields(); }
void RunReport::Restore(Fields f) { fields() = std::move(f); }

// A JSON string literal. Bytes that are not UTF-8 become U+FFFD so a dump
// stays valid JSON whatever a label was given (typed or stored text).
std::string RunReport::Quote(const std::string& text) {
    std::string out;
    quoteInto(out, text);
    return out;
}

namespace {
void quoteInto(std::string& out, std::string_view s) {
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                default:
                    if (c < 0x20 || c == 0x7f) {
                        static const char hex[] = "0123456789abcdef";
                        out += "\\u00";
                        out += hex[c >> 4];
                        out += hex[c & 15];
                    } else {
                        out += static_cast<char>(c);
                    }
            }
            ++i;
            continue;
        }
        // Length and lowest code point of a sequence led by c.
        std::size_t len = 0;
        std::uint32_t cp = 0, least = 0;
        // Lead bytes outside these ranges leave len at 0 and are refused. For C3 A9, cp starts as
        // 3 and the next byte makes it 0xE9.
        if (c >= 0xc2 && c <= 0xdf) len = 2, cp = c & 0x1fu, least = 0x80;
        else if (c >= 0xe0 && c <= 0xef) len = 3, cp = c & 0x0fu, least = 0x800;
        else if (c >= 0xf0 && c <= 0xf4) len = 4, cp = c & 0x07u, least = 0x10000;
        bool ok = len > 0 && i + len <= s.size();
        for (std::size_t k = 1; ok && k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            ok = (cc & 0xc0) == 0x80;
            cp = (cp << 6) | (cc & 0x3fu);
        }
        // Refuses surrogates, values past the last code point and overlong forms: E0 80 80 decodes
        // to 0, below the 0x800 its length requires.
        ok = ok && cp >= least && cp <= 0x10ffff && !(cp >= 0xd800 && cp <= 0xdfff);
        if (ok) {
            out.append(s.substr(i, len));
            i += len;
        } else {
            out += "\xef\xbf\xbd";
            // Skips only the bad byte, so a good character after it survives: E2 followed by A
            // gives U+FFFD and then A.
            ++i;
        }
    }
    out += '"';
}
}  // namespace

void RunReport::Set(const std::string& key, long long value) {
    char buf[24];
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    // to_chars writes no terminating zero, so the length comes from its end pointer.
    put(key, std::string_view(buf, static_cast<size_t>(end - buf)));
}
void RunReport::Set(const std::string& key, double value) {
    // JSON has no way to write NaN or infinity.
    if (!std::isfinite(value)) { put(key, "null"); return; }
    char buf[32];
    // Keeps six significant digits: 1234567 is reported as 1.23457e+06.
    std::snprintf(buf, sizeof buf, "%.6g", value);
    put(key, buf);
}
void RunReport::Set(const std::string& key, const std::string& value) {
    std::string& q = scratch();
    quoteInto(q, value);
    put(key, q);
}
void RunReport::Set(const std::string& key, const char* value) {
    std::string& q = scratch();
    // A null pointer is reported as an empty string.
    quoteInto(q, value ? std::string_view(value) : std::string_view());
    put(key, q);
}
void RunReport::SetFlag(const std::string& key, bool value) { put(key, value ? "true" : "false"); }
void RunReport::Clear() { fields().clear(); }
// Text values keep their quotes, so an empty string comes back as two quote marks while an absent
// key gives nothing.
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
        // Only the key is quoted here; v is JSON already, and quoting it would turn numbers into
        // strings.
        out += Quote(k) + ":" + v;
    }
    return out + "}";
}

}  // namespace engine
