// Numbers of the stored files as text: the browser build's own conversions
// must accept, refuse and read exactly what the native ones do, and print
// every float the same, or a store written by one build reads otherwise in
// the other.
#include <bit>
#include <cmath>
#include <charconv>
#include <cstring>

#include "FuzzSupport.h"
#include "platform/Compat.h"

using namespace engine;

namespace {

template <class F, class Portable>
void Compare(std::string_view s, Portable portable) {
    F want = 7, got = 7;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), want, std::chars_format::general);
    const bool ok = r.ec == std::errc() && r.ptr == s.data() + s.size();
    const bool portableOk = portable(s, got);
    FUZZ_CHECK(ok == portableOk, "\"" << std::string(s) << "\": std " << (ok ? "reads" : "refuses") << " it");
    if (ok && !std::isnan(want))
        FUZZ_CHECK(std::memcmp(&got, &want, sizeof(F)) == 0, "\"" << std::string(s) << "\" reads as " << got << ", not " << want);
    if (!ok) FUZZ_CHECK(got == 7, "a refused text changed the value");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view s(reinterpret_cast<const char*>(data), size);
    Compare<float>(s, [](std::string_view t, float& v) { return compat::PortableParseFloat(t, v); });
    Compare<double>(s, [](std::string_view t, double& v) { return compat::PortableParseDouble(t, v); });
    if (size >= 4) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, data, 4);
        const float v = std::bit_cast<float>(bits);
        if (std::isfinite(v)) {
            char buf[64];
            const auto r = std::to_chars(buf, buf + sizeof buf, v);
            FUZZ_CHECK(compat::PortableFloatText(v) == std::string(buf, r.ptr), "bits " << bits);
        }
    }
    return 0;
}
