#include "platform/Compat.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine::compat {

namespace {

// std::from_chars refuses what strtod would take besides the number itself.
bool PlainDecimal(std::string_view s) {
    if (s.empty()) return false;
    std::size_t i = s[0] == '-' ? 1 : 0;
    if (i >= s.size()) return false;
    const char c = s[i];
    if (!(c == '.' || (c >= '0' && c <= '9') || c == 'i' || c == 'I' || c == 'n' || c == 'N')) return false;
    if (c == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X')) return false;
    return true;
}

template <class F, class Conv>
bool PortableParse(std::string_view s, F& out, Conv conv) {
    if (!PlainDecimal(s)) return false;
    const std::string text(s);  // strtod wants a terminated string
    char* end = nullptr;
    errno = 0;
    const F v = conv(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return false;
    if (errno == ERANGE && (v == 0 || std::isinf(v))) return false;  // from_chars: out of range
    out = v;
    return true;
}

}  // namespace

std::string PortableFloatText(float v) {
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    if (v == 0) return std::signbit(v) ? "-0" : "0";

    // The fewest significant digits that read back to v (9 always do for a
    // float). Near a power of two the nearest such decimal is not always the
    // rounded one, so its neighbours in the last digit are tried too, and the
    // closest to v that reads back wins, as in std::to_chars.
    const std::string sign = std::signbit(v) ? "-" : "";
    const double x = std::fabs(static_cast<double>(v));
    std::string ds;
    int exp = 0;
    for (int digits = 1; digits <= 9 && ds.empty(); ++digits) {
        char sci[32];
        std::snprintf(sci, sizeof sci, "%.*e", digits - 1, x);
        std::string_view t(sci);
        const auto e = t.find('e');
        long long mant = 0;
        for (char c : t.substr(0, e)) if (c != '.') mant = mant * 10 + (c - '0');
        const int e10 = std::atoi(std::string(t.substr(e + 1)).c_str()) - (digits - 1);  // x ~ mant * 10^e10
        long long best = 0;
        for (long long m = mant - 1; m <= mant + 1; ++m) {
            if (m <= 0) continue;
            char text[48];
            std::snprintf(text, sizeof text, "%llde%d", m, e10);
            if (std::strtof(text, nullptr) != static_cast<float>(x)) continue;
            if (best != 0) {
                // Both read back (and they are neighbours): the nearer one, or
                // the even one when x sits exactly halfway.
                std::snprintf(text, sizeof text, "%llde%d", best * 10 + 5, e10 - 1);
                const double mid = std::strtod(text, nullptr);
                if (x < mid || (x == mid && best % 2 == 0)) continue;
            }
            best = m;
        }
        if (best != 0) {
            ds = std::to_string(best);
            exp = e10 + static_cast<int>(ds.size()) - 1;  // the first digit's power of ten
        }
    }
    while (ds.size() > 1 && ds.back() == '0') ds.pop_back();
    const int n = static_cast<int>(ds.size());

    std::string exponentForm = ds.substr(0, 1);
    if (n > 1) exponentForm += "." + ds.substr(1);
    char ebuf[16];
    std::snprintf(ebuf, sizeof ebuf, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    exponentForm += ebuf;

    std::string plain;
    if (exp >= n - 1) {
        // Whole numbers print every digit, exact, rather than the shortest
        // digits padded with zeros: as long, and nearer (x is whole here).
        char whole[64];
        std::snprintf(whole, sizeof whole, "%.0f", x);
        plain = whole;
    }
    else if (exp < 0) plain = "0." + std::string(static_cast<std::size_t>(-exp - 1), '0') + ds;
    else plain = ds.substr(0, static_cast<std::size_t>(exp) + 1) + "." + ds.substr(static_cast<std::size_t>(exp) + 1);

    return sign + (plain.size() <= exponentForm.size() ? plain : exponentForm);
}

bool PortableParseFloat(std::string_view s, float& out) { return PortableParse(s, out, std::strtof); }
bool PortableParseDouble(std::string_view s, double& out) { return PortableParse(s, out, std::strtod); }

#if defined(__cpp_lib_to_chars)

std::string FloatText(float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

template <class F>
static bool StdParse(std::string_view s, F& out) {
    F v{};
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    out = v;
    return true;
}

bool ParseFloat(std::string_view s, float& out) { return StdParse(s, out); }
bool ParseDouble(std::string_view s, double& out) { return StdParse(s, out); }

#else

std::string FloatText(float v) { return PortableFloatText(v); }
bool ParseFloat(std::string_view s, float& out) { return PortableParseFloat(s, out); }
bool ParseDouble(std::string_view s, double& out) { return PortableParseDouble(s, out); }

#endif

}  // namespace engine::compat
