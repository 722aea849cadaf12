/*
 * Plain value types with inline arithmetic for positions, colours and boxes, and a few scalar
 * helpers in Mathf. They hold no shared state, and the arithmetic operators return new values
 * while the compound ones change their left side. Vector2 and Vector3 convert into each other
 * implicitly, which lets 2D and 3D code mix but loses z on the way down. Equality compares the
 * floats exactly, with no tolerance.
 */
#pragma once
// Small value types shared by the engine and the game: vectors, colours, rectangles.
#include <algorithm>
#include <climits>
#include <cmath>

namespace engine {

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vector2&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Enough for comparing lengths, and it saves the root: compare it with the square of the
    // limit, 25 for a length of 5.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    Vector2 normalized() const {
        float m = magnitude();
        // A vector this short has no usable direction, and dividing by its length could give
        // infinities or NaN, so it becomes zero. (3, 4) has length 5 and gives (0.6, 0.8). Callers
        // must expect a result that is not of length 1.
        return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
    }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
};
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Going to Vector2 and back loses the depth: (1, 2, 3) returns as (1, 2, 0). Keep a Vector3
    // throughout where z matters, as it does for drawing or picking order.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: implicit like the engine's
    constexpr operator Vector2() const { return {x, y}; }  // NOLINT
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr bool operator==(const Vector3&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    // t outside 0..1 is held at the ends, so this never extrapolates: from x 0 to x 10, t = 0.25
    // gives 2.5 and t = 1.5 gives 10.
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return a + (b - a) * t;
    }
};
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

// (red, green, blue, alpha), each 0..1.
struct Color {
    // The default is opaque white, unlike the vectors, which start at zero.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color magenta() { return {1, 0, 1, 1}; }
    static constexpr Color cyan() { return {0, 1, 1, 1}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    // Not the plain sum of red and green, so it does not compare equal to {1, 1, 0}.
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    // Transparent black: a Lerp from white to this darkens as it fades, with (0.5, 0.5, 0.5, 0.5)
    // halfway. To fade without darkening, keep the colour and change just a.
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static Color Lerp(Color a, Color b, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
};

// Axis-aligned rectangle: position is the lower-left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    // The edges count as inside, so a point on the border shared by two touching rectangles is in
    // both. A negative width or height contains nothing.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
    constexpr bool operator==(const Rect&) const = default;
};

// World-space axis-aligned box.
struct Bounds {
    Vector3 center;
    Vector3 size;
    // Half the size, measured from the center: center x 5 and size x 4 span 3 to 7.
    constexpr Vector3 extents() const { return size * 0.5f; }
    constexpr Vector3 min() const { return center - extents(); }
    constexpr Vector3 max() const { return center + extents(); }
    // Tests x and y alone, edges included; the box's depth plays no part.
    constexpr bool Contains(Vector2 p) const {
        return p.x >= min().x && p.x <= max().x && p.y >= min().y && p.y <= max().y;
    }
};

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// lo must not be greater than hi: std::clamp is undefined otherwise.
inline float Clamp(float v, float lo, float hi) { return std::clamp(v, lo, hi); }
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// A wide integer held at the ends of the int range: sums of stored numbers
// (which can be anything) never wrap.
inline int ClampToInt(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }
// Lands on the target exactly instead of stepping past it: from 0 towards 10 by 3 the values are
// 3, 6, 9, 10. maxDelta should not be negative, which would step away from the target.
inline float MoveTowards(float cur, float target, float maxDelta) {
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + (target > cur ? maxDelta : -maxDelta);
}
}  // namespace Mathf

}  // namespace engine
