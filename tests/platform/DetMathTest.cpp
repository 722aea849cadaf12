// Our own sin, cos, atan2, exp2 and log2: close to the exact values, the same
// bits everywhere, and the ones Box2D's step uses.
#include <box2d/box2d.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/DetMath.h"

using namespace engine;

namespace {

float FromBits(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

std::uint32_t Bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// How far f lies from the exact r, in units of the float's last place at r.
long double UlpError(float f, long double r) {
    if (std::isnan(r)) return std::isnan(f) ? 0 : 1e9L;
    if (std::isinf(static_cast<float>(r))) return f == static_cast<float>(r) ? 0 : 1e9L;  // past the largest float
    int e = 0;
    std::frexp(r, &e);  // r = m * 2^e, 0.5 <= |m| < 1
    const long double ulp = std::ldexp(1.0L, std::max(e - 24, -149));
    return std::fabs(static_cast<long double>(f) - r) / ulp;
}

struct Fn {
    const char* name;
    std::function<float(float, float)> ours;
    std::function<long double(long double, long double)> exact;
};

const std::vector<Fn>& Functions() {
    static const std::vector<Fn> fns = {
        {"sin", [](float x, float) { return dmath::Sin(x); }, [](long double x, long double) { return std::sin(x); }},
        {"cos", [](float x, float) { return dmath::Cos(x); }, [](long double x, long double) { return std::cos(x); }},
        {"atan2", [](float y, float x) { return dmath::Atan2(y, x); },
         [](long double y, long double x) { return std::atan2(y, x); }},
        {"exp2", [](float x, float) { return dmath::Exp2(x); }, [](long double x, long double) { return std::exp2(x); }},
        {"log2", [](float x, float) { return dmath::Log2(x); }, [](long double x, long double) { return std::log2(x); }},
    };
    return fns;
}

TEST(DetMathTest, WithinOneUlpOfTheExactValueOverATableAndASweep) {
    const float inf = std::numeric_limits<float>::infinity();
    // Points where a reduction or a branch turns, and values near them.
    std::vector<float> table = {0.0f, -0.0f, 1e-40f, 1e-30f, 1e-8f, 0.5f, 0.785f, 0.7854f, 1.0f, 1.5707963f,
                                1.5707964f, 2.0f, 3.1415925f, 3.1415927f, 4.712389f, 6.2831855f, 10.0f, 100.0f,
                                1e4f, 22.0f, 355.0f, 1e6f, 16777216.0f, 1e10f, 1e20f, 1e30f, 3.4028235e38f,
                                -0.25f, -2.5f, -1e5f, 0.41421357f, 127.5f, 127.9f, -126.0f, -149.0f, -149.6f, -150.2f,
                                1.1754944e-38f, 1.4142135f, 0.70710677f, inf, -inf};
    for (std::uint32_t i = 0; i < 200000; ++i) {
        table.push_back(FromBits(i * 21474u + 7u));      // every size and sign, zeros to NaNs
        table.push_back((static_cast<float>(i) - 1e5f) * 1e-4f);  // dense about zero
    }
    for (const Fn& fn : Functions()) {
        long double worst = 0;
        float worstAt = 0;
        for (std::size_t i = 0; i < table.size(); ++i) {
            const float x = table[i];
            const float y = fn.name == std::string("atan2") ? table[(i * 7919) % table.size()] : 0;
            const float got = fn.ours(x, y);
            const long double err = UlpError(got, fn.exact(x, y));
            if (err > worst) {
                worst = err;
                worstAt = x;
            }
        }
        EXPECT_LE(worst, 0.51L) << fn.name << " at " << worstAt;
        std::printf("%s: worst %.3Lf ulp\n", fn.name, worst);
    }
}

TEST(DetMathTest, EdgesGiveTheLibraryAnswers) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float pi = 3.14159265f, half = 1.57079633f, quarter = 0.785398163f;
    struct Case {
        const char* what;
        float got, want;
    };
    const Case cases[] = {
        {"sin -0", dmath::Sin(-0.0f), -0.0f},
        {"sin inf", dmath::Sin(inf), nan},
        {"cos nan", dmath::Cos(nan), nan},
        {"cos 0", dmath::Cos(0), 1},
        {"atan2 +0 +0", dmath::Atan2(0.0f, 0.0f), 0.0f},
        {"atan2 -0 +0", dmath::Atan2(-0.0f, 0.0f), -0.0f},
        {"atan2 +0 -0", dmath::Atan2(0.0f, -0.0f), pi},
        {"atan2 -0 -0", dmath::Atan2(-0.0f, -0.0f), -pi},
        {"atan2 -0 -1", dmath::Atan2(-0.0f, -1.0f), -pi},
        {"atan2 1 -0", dmath::Atan2(1.0f, -0.0f), half},
        {"atan2 -1 0", dmath::Atan2(-1.0f, 0.0f), -half},
        {"atan2 inf inf", dmath::Atan2(inf, inf), quarter},
        {"atan2 -inf -inf", dmath::Atan2(-inf, -inf), -3 * quarter},
        {"atan2 1 inf", dmath::Atan2(1, inf), 0},
        {"atan2 -1 -inf", dmath::Atan2(-1, -inf), -pi},
        {"atan2 inf 1", dmath::Atan2(inf, 1), half},
        {"atan2 nan 1", dmath::Atan2(nan, 1), nan},
        {"exp2 0", dmath::Exp2(0), 1},
        {"exp2 10", dmath::Exp2(10), 1024},
        {"exp2 -149", dmath::Exp2(-149), 1.4e-45f},
        {"exp2 -160", dmath::Exp2(-160), 0},
        {"exp2 128", dmath::Exp2(128), inf},
        {"exp2 -inf", dmath::Exp2(-inf), 0},
        {"exp2 nan", dmath::Exp2(nan), nan},
        {"log2 1", dmath::Log2(1), 0},
        {"log2 0.125", dmath::Log2(0.125f), -3},
        {"log2 0", dmath::Log2(0), -inf},
        {"log2 -1", dmath::Log2(-1), nan},
        {"log2 inf", dmath::Log2(inf), inf},
        {"log2 denormal", dmath::Log2(1.4e-45f), -149},
    };
    for (const Case& c : cases) {
        if (std::isnan(c.want)) {
            EXPECT_TRUE(std::isnan(c.got)) << c.what;
        } else {
            EXPECT_EQ(Bits(c.got), Bits(c.want)) << c.what << ": " << c.got;
        }
    }
}

TEST(DetMathTest, SinCosGivesTheBitsOfSinAndCos) {
    // One build may call sincosf where the other calls sinf and cosf.
    for (std::uint32_t i = 0; i < 100000; ++i) {
        const float x = FromBits(i * 42949u);
        float s, c;
        dmath::SinCos(x, &s, &c);
        const float s1 = dmath::Sin(x), c1 = dmath::Cos(x);
        if (std::isnan(s1)) continue;
        ASSERT_EQ(Bits(s), Bits(s1)) << x;
        ASSERT_EQ(Bits(c), Bits(c1)) << x;
    }
}

TEST(DetMathTest, TheSweepsDigestIsTheOneEveryBuildGives) {
    // The browser build must give this very number too; a change here changes
    // play in every recorded game.
    EXPECT_EQ(dmath::SelfCheckHash(), 0x9da86ebfffaceef0ULL);
}

// Box2D (a shared library here) must find our functions rather than the C
// library's: in the global scope that its calls bind to, the names are ours.
TEST(DetMathTest, BoxTwoDsTrigIsOurs) {
    for (const char* name : {"sinf", "cosf", "sincosf", "atan2f"}) {
        void* seen = dlsym(RTLD_DEFAULT, name);
        void* libc = dlsym(RTLD_NEXT, name);
        ASSERT_NE(seen, nullptr) << name;
        EXPECT_NE(seen, libc) << name << " is the C library's";
    }
    float (*libmSin)(float) = reinterpret_cast<float (*)(float)>(dlsym(RTLD_NEXT, "sinf"));
    float (*libmCos)(float) = reinterpret_cast<float (*)(float)>(dlsym(RTLD_NEXT, "cosf"));
    ASSERT_NE(libmSin, nullptr);
    ASSERT_NE(libmCos, nullptr);
    // Angles where the C library's last bit differs from ours, set on a body:
    // Box2D's rotation must be ours.
    b2World world({0, 0});
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2Body* body = world.CreateBody(&def);
    int differing = 0;
    for (std::uint32_t i = 1; i < 2000000 && differing < 20; ++i) {
        const float a = static_cast<float>(i) * 3.1e-5f;
        if (Bits(libmSin(a)) == Bits(dmath::Sin(a)) && Bits(libmCos(a)) == Bits(dmath::Cos(a))) continue;
        ++differing;
        body->SetTransform({0, 0}, a);
        const b2Rot q = body->GetTransform().q;
        EXPECT_EQ(Bits(q.s), Bits(dmath::Sin(a))) << a;
        EXPECT_EQ(Bits(q.c), Bits(dmath::Cos(a))) << a;
    }
    EXPECT_GT(differing, 0) << "no angle tells the two apart";
}

}  // namespace
