// The C-library float conversions the browser build uses must give exactly
// what std::to_chars / std::from_chars give natively: a settings file has to
// read and write the same text in both builds.
#include "platform/Compat.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

using namespace engine;

namespace {

// Compares the portable float conversions with the standard library's, which serve as the
// reference for both writing and reading. This helper gives the reference text in its shortest
// form; the tests run fixed tables and seeded random bit patterns through both sides and then
// check that text written by one portable function is read back by the other to the same bits.
std::string StdText(float v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace

TEST(CompatTest, PortableFloatTextMatchesStdToChars) {
    const float table[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 0.3f, 1.5f, 100.0f, 1e5f, 123456.0f, 1234567.0f,
                           1e7f, 12345678.0f, 1e10f, 1e-4f, 1e-5f, 0.00012f, 3.4028235e38f, 1.1754944e-38f,
                           1e-45f, 16777216.0f, 16777217.0f, 0.5f, 2.5e-3f, 1e21f, 9.999999e-5f, 0.05f};
    for (float v : table) EXPECT_EQ(compat::PortableFloatText(v), StdText(v)) << "bits " << std::bit_cast<std::uint32_t>(v);

    // Every power of two (where the shortest form is hardest to find) and a
    // fixed sweep of arbitrary finite floats.
    for (int e = -149; e <= 127; ++e) {
        const float v = std::ldexp(1.0f, e);
        ASSERT_EQ(compat::PortableFloatText(v), StdText(v)) << "2^" << e;
    }
    // The fixed seed repeats the same values on each run, so a failure can be reproduced from its
    // printed bits.
    std::mt19937 rng(12345);
    for (int i = 0; i < 100000; ++i) {
        const float v = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        if (!std::isfinite(v)) continue;
        ASSERT_EQ(compat::PortableFloatText(v), StdText(v)) << "bits " << std::bit_cast<std::uint32_t>(v);
    }
}

TEST(CompatTest, PortableParseAcceptsAndRefusesWhatStdFromCharsDoes) {
    const char* table[] = {"0", "-0", "1", "1.5", "-2.25", ".5", "5.", "1e3", "1E-3", "1e+3", "3.4028235e38",
                           "1e39", "-1e39", "1e-50", "inf", "-inf", "nan", "infinity", "",
                           "-", "+1", " 1", "1 ", "0x10", "1e", "1.2.3", "abc", "1,5", "e5", "--1", "0.1f"};
    for (const char* text : table) {
        const std::string_view s(text);
        // Both start at 7 so that a refused text can be seen to leave the output untouched.
        float want = 7.0f, got = 7.0f;
        const auto r = std::from_chars(s.data(), s.data() + s.size(), want, std::chars_format::general);
        // Success means the whole text was used: "1.2.3" parses as 1.2 but leaves ".3" over, so it
        // counts as refused.
        const bool stdOk = r.ec == std::errc() && r.ptr == s.data() + s.size();
        EXPECT_EQ(compat::PortableParseFloat(s, got), stdOk) << '"' << text << '"';
        // NaN is unequal even to itself, so for "nan" only the acceptance is compared.
        if (stdOk && !std::isnan(want)) { EXPECT_EQ(got, want) << '"' << text << '"'; }
        if (!stdOk) { EXPECT_EQ(got, 7.0f) << '"' << text << '"'; }

        // Doubles are judged separately because the ranges differ: "1e39" overflows a float but is
        // an ordinary double.
        double wantD = 7.0, gotD = 7.0;
        const auto rd = std::from_chars(s.data(), s.data() + s.size(), wantD, std::chars_format::general);
        const bool stdOkD = rd.ec == std::errc() && rd.ptr == s.data() + s.size();
        EXPECT_EQ(compat::PortableParseDouble(s, gotD), stdOkD) << '"' << text << '"';
        if (stdOkD && !std::isnan(wantD)) { EXPECT_EQ(gotD, wantD) << '"' << text << '"'; }
    }
}

TEST(CompatTest, FloatTextReadsBackToTheSameFloat) {
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        const float v = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        if (!std::isfinite(v)) continue;
        float back = 0;
        ASSERT_TRUE(compat::PortableParseFloat(compat::PortableFloatText(v), back));
        // Comparing bits also tells -0 from 0, which == would treat as equal.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(v));
    }
}
