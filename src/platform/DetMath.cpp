#include "platform/DetMath.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

// Only + - * / sqrt and conversions below: IEEE 754 rounds each of them
// correctly, so every build that does not fuse or reorder them (both compile
// with -ffp-contract=off and without fast-math) gets the same bits.

namespace engine::dmath {

namespace {

std::uint32_t Bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

double FromBits(std::uint64_t u) {
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

bool IsNan(float x) { return (Bits(x) & 0x7fffffffu) > 0x7f800000u; }
bool IsInf(float x) { return (Bits(x) & 0x7fffffffu) == 0x7f800000u; }
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

constexpr double kPi = 0x1.921fb54442d18p1;
constexpr double kHalfPi = 0x1.921fb54442d18p0;
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;
constexpr double kLn2 = 0x1.62e42fefa39efp-1;
constexpr double kRound = 0x1.8p52;  // adding and taking it away rounds a double below 2^51 to an integer

// The first 256 bits of 2/pi, for reducing large arguments exactly.
constexpr std::uint32_t kTwoOverPi[8] = {0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0,
                                         0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561};

struct Reduced {
    int quadrant;  // x = quadrant * pi/2 + r (mod 2 pi)
    double r;      // |r| <= pi/4 (a hair over for x just past pi/4)
};

// |x| as a whole number of quarter turns and a remainder. Above pi/4 the float
// M * 2^E is multiplied by a 96-bit window of 2/pi's bits in integers, so any
// float reduces to 64 good bits of the turn's fraction; bits of 2/pi above the
// window only add whole turns.
Reduced Reduce(float ax) {
    if (ax <= 0.785f) return {0, ax};
    const std::uint32_t u = Bits(ax);
    const std::uint64_t m = (u & 0x7fffff) | 0x800000;
    const int e = static_cast<int>(u >> 23) - 150;  // ax = m * 2^e, e >= -24 here
    const int s = e - 1 > 1 ? e - 1 : 1;              // first bit of 2/pi that counts (1 = just past the point)
    const int off = s - 1, word = off / 32, shift = off % 32;
    std::uint64_t w[3];
    for (int k = 0; k < 3; ++k) {
        const std::uint32_t a = kTwoOverPi[word + k], b = kTwoOverPi[word + k + 1];
        w[k] = shift ? ((a << shift) | (b >> (32 - shift))) & 0xffffffffu : a;
    }
    // P = m * w, 120 bits, as hi:lo.
    const std::uint64_t p0 = m * w[0], p1 = m * w[1], p2 = m * w[2];
    const std::uint64_t mid = (p2 >> 32) + (p1 & 0xffffffffu);
    const std::uint64_t lo = (p2 & 0xffffffffu) | (mid << 32);
    const std::uint64_t hi = p0 + (p1 >> 32) + (mid >> 32);
    // ax * 2/pi = P * 2^-pos; pos is 94 to 120, so the point lies in hi.
    const int pos = s + 95 - e, k = pos - 64;
    int q = static_cast<int>((hi >> k) & 3);
    std::uint64_t frac = (lo >> k) | (hi << (64 - k));  // the fraction, times 2^64
    bool negative = false;
    if (frac >> 63) {  // past half a quarter turn: from the next one, backwards
        q = (q + 1) & 3;
        frac = ~frac + 1;
        negative = true;
    }
    const double r = static_cast<double>(frac) * (kHalfPi * 0x1p-64);
    return {q, negative ? -r : r};
}

// Taylor series to well past double precision on |r| <= pi/4.
constexpr double F(int n) { return n <= 1 ? 1.0 : n * F(n - 1); }

double SinKernel(double r) {
    const double z = r * r;
    double p = -1.0 / F(17);
    p = 1.0 / F(15) + z * p;
    p = -1.0 / F(13) + z * p;
    p = 1.0 / F(11) + z * p;
    p = -1.0 / F(9) + z * p;
    p = 1.0 / F(7) + z * p;
    p = -1.0 / F(5) + z * p;
    p = 1.0 / F(3) + z * p;
    return r - r * z * p;
}

double CosKernel(double r) {
    const double z = r * r;
    double p = 1.0 / F(18);
    p = -1.0 / F(16) + z * p;
    p = 1.0 / F(14) + z * p;
    p = -1.0 / F(12) + z * p;
    p = 1.0 / F(10) + z * p;
    p = -1.0 / F(8) + z * p;
    p = 1.0 / F(6) + z * p;
    p = -1.0 / F(4) + z * p;
    p = 1.0 / F(2) + z * p;
    return 1.0 - z * p;
}

// atan on [0, 1]: atan t = pi/4 + atan((t - 1) / (t + 1)) above tan(pi/8), then
// atan u = 2 atan(u / (1 + sqrt(1 + u^2))) leaves |v| <= 0.2 for the series.
double AtanUnit(double t) {
    double base = 0;
    if (t > 0.41421356237309503) {
        t = (t - 1) / (t + 1);
        base = kQuarterPi;
    }
    const double v = t / (1 + std::sqrt(1 + t * t));
    const double z = v * v;
    double p = 0;
    for (int n = 25; n >= 3; n -= 2) p = (n % 4 == 1 ? 1.0 : -1.0) / n + z * p;
    return base + 2 * (v + v * z * p);
}

}  // namespace

void SinCos(float x, float* s, float* c) {
    if (IsNan(x) || IsInf(x)) {
        *s = *c = kNan;
        return;
    }
    const bool negative = Bits(x) >> 31;  // -0 too: sin(-0) is -0
    const Reduced red = Reduce(negative ? -x : x);
    const double sr = SinKernel(red.r), cr = CosKernel(red.r);
    double sv, cv;
    switch (red.quadrant) {
        case 0: sv = sr; cv = cr; break;
        case 1: sv = cr; cv = -sr; break;
        case 2: sv = -sr; cv = -cr; break;
        default: sv = -cr; cv = sr; break;
    }
    *s = static_cast<float>(negative ? -sv : sv);
    *c = static_cast<float>(cv);
}

float Sin(float x) {
    float s, c;
    SinCos(x, &s, &c);
    return s;
}

float Cos(float x) {
    float s, c;
    SinCos(x, &s, &c);
    return c;
}

float Atan2(float y, float x) {
    if (IsNan(x) || IsNan(y)) return kNan;
    const bool ny = Bits(y) >> 31, nx = Bits(x) >> 31;  // signed zeros count
    const double ay = ny ? -static_cast<double>(y) : y, ax = nx ? -static_cast<double>(x) : x;
    double a;
    if (IsInf(x) && IsInf(y)) {
        a = kQuarterPi;
    } else if (ay == 0 || IsInf(x)) {
        a = 0;
    } else if (ax == 0 || IsInf(y)) {
        a = kHalfPi;
    } else if (ay <= ax) {
        a = AtanUnit(ay / ax);  // floats' quotients stay well inside double's range
    } else {
        a = kHalfPi - AtanUnit(ax / ay);
    }
    if (nx) a = kPi - a;
    const float f = static_cast<float>(a);
    return ny ? -f : f;
}

float Exp2(float x) {
    if (IsNan(x)) return kNan;
    if (x >= 128) return kInf;
    if (x < -151) return 0;
    const double n = (static_cast<double>(x) + kRound) - kRound;  // nearest whole number
    const double g = (x - n) * kLn2;                              // x - n is exact, |g| <= ln2 / 2
    double p = 1.0 / F(16);
    for (int k = 15; k >= 0; --k) p = 1.0 / F(k) + g * p;
    const std::uint64_t biased = static_cast<std::uint64_t>(static_cast<std::int64_t>(n) + 1023);
    const double r = p * FromBits(biased << 52);
    return r >= 0x1.ffffffp127 ? kInf : static_cast<float>(r);  // what rounds past the largest float
}

float Log2(float x) {
    if (IsNan(x) || x < 0) return kNan;
    if (x == 0) return -kInf;
    if (IsInf(x)) return kInf;
    double m = x;  // a float's subnormals are normal doubles
    std::uint64_t u;
    std::memcpy(&u, &m, sizeof u);
    int e = static_cast<int>(u >> 52) - 1023;
    m = FromBits((u & 0xfffffffffffffULL) | (1023ULL << 52));  // in [1, 2)
    if (m > 1.4142135623730951) {
        m *= 0.5;
        ++e;
    }
    // ln m = 2 atanh s, s = (m - 1) / (m + 1), |s| <= 0.172.
    const double s = (m - 1) / (m + 1), z = s * s;
    double p = 0;
    for (int n = 25; n >= 3; n -= 2) p = 1.0 / n + z * p;
    const double ln = 2 * (s + s * z * p);
    return static_cast<float>(e + ln * (1 / kLn2));
}

std::uint64_t SelfCheckHash() {
    std::uint64_t h = 14695981039346656037ULL;  // FNV-1a
    auto mix = [&h](float f) {
        // NaN's sign and payload differ between the two machines; any NaN is one value here.
        const std::uint32_t u = IsNan(f) ? 0x7fc00000u : Bits(f);
        for (int i = 0; i < 4; ++i) {
            h ^= (u >> (8 * i)) & 0xffu;
            h *= 1099511628211ULL;
        }
    };
    // Float bit patterns stepped over the whole line (every sign and size,
    // zeros, subnormals, infinities) and a dense run of everyday values.
    for (std::uint32_t i = 0; i < 20000; ++i) {
        float a, b;
        const std::uint32_t ua = i * 214749u, ub = (i * 2654435761u) ^ 0x9e3779b9u;
        std::memcpy(&a, &ua, sizeof a);
        std::memcpy(&b, &ub, sizeof b);
        const float d = (static_cast<float>(i) - 10000.0f) * 0.003f;
        for (float v : {a, d}) {
            float s, c;
            SinCos(v, &s, &c);
            mix(s);
            mix(c);
            mix(Exp2(v));
            mix(Log2(v));
            mix(Atan2(v, b));
            mix(Atan2(b, v));
        }
    }
    return h;
}

}  // namespace engine::dmath
