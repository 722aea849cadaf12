#pragma once
// Pixel drawing for the generated art. Every shape is a signed distance
// function in pixels (negative inside), so edges come out anti-aliased for
// free, an outline is the same shape grown, and a soft shadow is the same
// shape with a blurred edge. Pixel (i, j) has its centre at (i + 0.5, j + 0.5);
// x runs right and y runs down, like the texture rows. A canvas with a scale
// draws the same shapes that many times larger (a 128 px picture at 256 px
// for the desktop icon): shapes, blurs and line widths stay in the picture's
// own units, only the anti-aliased edge is one real pixel wide.
#include <algorithm>
#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Render.h"

namespace assets {

// ---------------------------------------------------------------- colours

// Straight (not premultiplied) colour, each channel 0..1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

constexpr Rgba Hex(std::uint32_t rgb, float a = 1) {
    return {static_cast<float>((rgb >> 16) & 0xffu) / 255.0f, static_cast<float>((rgb >> 8) & 0xffu) / 255.0f,
            static_cast<float>(rgb & 0xffu) / 255.0f, a};
}
inline Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
inline Rgba WithAlpha(Rgba c, float a) { return {c.r, c.g, c.b, a}; }
// Towards white (t > 0) or black (t < 0), keeping alpha.
inline Rgba Tone(Rgba c, float t) {
    return t >= 0 ? Mix(c, {1, 1, 1, c.a}, t) : Mix(c, {0, 0, 0, c.a}, -t);
}

// ---------------------------------------------------------------- geometry

struct P {
    float x = 0, y = 0;
};

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Box Grown(float d) const { return {x0 - d, y0 - d, x1 + d, y1 + d}; }
    Box Moved(float dx, float dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
    static Box Union(Box a, Box b) {
        return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
    }
    static Box Intersect(Box a, Box b) {
        return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    }
};

template <class S>
concept Shape = requires(const S& s, float v) {
    { s(v, v) } -> std::convertible_to<float>;
    { s.bounds() } -> std::same_as<Box>;
};

// ---------------------------------------------------------------- primitives

struct Circle {
    P c;
    float r = 0;
    float operator()(float x, float y) const {
        const float dx = x - c.x, dy = y - c.y;
        return std::sqrt(dx * dx + dy * dy) - r;
    }
    Box bounds() const { return {c.x - r, c.y - r, c.x + r, c.y + r}; }
};

// Close to a true distance near the edge, which is all anti-aliasing needs.
struct Ellipse {
    P c;
    float rx = 1, ry = 1;
    float operator()(float x, float y) const {
        const float px = (x - c.x) / rx, py = (y - c.y) / ry;
        const float k0 = std::sqrt(px * px + py * py);
        const float qx = px / rx, qy = py / ry;
        const float k1 = std::sqrt(qx * qx + qy * qy);
        if (k1 < 1e-6f) return -std::min(rx, ry);
        return k0 * (k0 - 1.0f) / k1;
    }
    Box bounds() const { return {c.x - rx, c.y - ry, c.x + rx, c.y + ry}; }
};

struct RoundRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0, radius = 0;
    float operator()(float x, float y) const {
        const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
        const float qx = std::abs(x - cx) - ((x1 - x0) * 0.5f - radius);
        const float qy = std::abs(y - cy) - ((y1 - y0) * 0.5f - radius);
        const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
    }
    Box bounds() const { return {x0, y0, x1, y1}; }
};

inline float SegmentDistance(float x, float y, P a, P b) {
    const float pax = x - a.x, pay = y - a.y, bax = b.x - a.x, bay = b.y - a.y;
    const float len2 = bax * bax + bay * bay;
    const float h = len2 > 0 ? std::clamp((pax * bax + pay * bay) / len2, 0.0f, 1.0f) : 0.0f;
    const float dx = pax - bax * h, dy = pay - bay * h;
    return std::sqrt(dx * dx + dy * dy);
}

// The box round a list of points (empty for none).
inline Box BoundsOf(const std::vector<P>& pts) {
    if (pts.empty()) return {};
    Box b{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (const P& p : pts) b = Box::Union(b, {p.x, p.y, p.x, p.y});
    return b;
}

// A thick line with round ends.
struct Capsule {
    P a, b;
    float r = 1;
    float operator()(float x, float y) const { return SegmentDistance(x, y, a, b) - r; }
    Box bounds() const {
        return Box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}.Grown(r);
    }
};

// A thick line through many points: one distance, so joints do not double up.
struct Polyline {
    std::vector<P> pts;
    float r = 1;
    float operator()(float x, float y) const {
        float d = 1e9f;
        for (std::size_t i = 1; i < pts.size(); ++i) d = std::min(d, SegmentDistance(x, y, pts[i - 1], pts[i]));
        if (pts.size() == 1) d = SegmentDistance(x, y, pts[0], pts[0]);
        return d - r;
    }
    Box bounds() const { return pts.empty() ? Box{} : BoundsOf(pts).Grown(r); }
};

// Any simple polygon (convex or not), by the winding of its edges.
struct Polygon {
    std::vector<P> pts;
    float operator()(float x, float y) const {
        const std::size_t n = pts.size();
        if (n < 3) return 1e9f;
        float d = 1e9f;
        bool inside = false;
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
            const P a = pts[j], b = pts[i];
            d = std::min(d, SegmentDistance(x, y, a, b));
            if ((b.y > y) != (a.y > y) && x < (a.x - b.x) * (y - b.y) / (a.y - b.y) + b.x) inside = !inside;
        }
        return inside ? -d : d;
    }
    Box bounds() const { return BoundsOf(pts); }
};

// A heart whose bottom tip is at `tip`; `size` is about its height.
struct Heart {
    P tip;
    float size = 1;
    float operator()(float x, float y) const {
        const float s = size * 0.95f;
        float px = std::abs(x - tip.x) / s;
        const float py = (tip.y - y) / s;
        auto dot2 = [](float a, float b) { return a * a + b * b; };
        float d;
        if (py + px > 1.0f) {
            d = std::sqrt(dot2(px - 0.25f, py - 0.75f)) - 0.35355339f;
        } else {
            const float m = 0.5f * std::max(px + py, 0.0f);
            d = std::sqrt(std::min(dot2(px, py - 1.0f), dot2(px - m, py - m))) * (px - py > 0 ? 1.0f : -1.0f);
        }
        return d * s;
    }
    Box bounds() const {
        const float s = size * 0.95f;
        return {tip.x - 0.62f * s, tip.y - 1.12f * s, tip.x + 0.62f * s, tip.y + 0.01f * s};
    }
};

// Circles melted together: an organic outline (brain lobes, splats).
struct Blob {
    std::vector<Circle> parts;
    float k = 8;  // how far the melting reaches, pixels
    float operator()(float x, float y) const {
        float d = 1e9f;
        for (const Circle& c : parts) {
            const float e = c(x, y);
            const float h = std::max(k - std::abs(d - e), 0.0f) / k;
            d = std::min(d, e) - h * h * k * 0.25f;
        }
        return d;
    }
    Box bounds() const {
        if (parts.empty()) return {};
        Box b = parts[0].bounds();
        for (const Circle& c : parts) b = Box::Union(b, c.bounds());
        return b.Grown(k * 0.25f);
    }
};

// Everything: for colouring a whole canvas.
struct Everywhere {
    float operator()(float, float) const { return -1e9f; }
    Box bounds() const { return {-1e9f, -1e9f, 1e9f, 1e9f}; }
};

// A shape's distances baked once at the pixel centres of a region and read
// back bilinearly: a costly shape (melted blobs, long curves) drawn in many
// layers then costs one lookup per pixel and layer.
class Field {
public:
    template <Shape S>
    Field(const S& s, Box region) {
        x0_ = std::floor(region.x0);
        y0_ = std::floor(region.y0);
        w_ = std::max(1, static_cast<int>(std::ceil(region.x1 - x0_)));
        h_ = std::max(1, static_cast<int>(std::ceil(region.y1 - y0_)));
        auto d = std::make_shared<std::vector<float>>(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_));
        for (int j = 0; j < h_; ++j)
            for (int i = 0; i < w_; ++i)
                (*d)[static_cast<std::size_t>(j) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(i)] =
                    s(x0_ + static_cast<float>(i) + 0.5f, y0_ + static_cast<float>(j) + 0.5f);
        d_ = std::move(d);
        box_ = Box::Intersect(s.bounds(), {x0_, y0_, x0_ + static_cast<float>(w_), y0_ + static_cast<float>(h_)});
    }
    float operator()(float x, float y) const {
        const float gx = x - x0_ - 0.5f, gy = y - y0_ - 0.5f;
        const float cx = std::clamp(gx, 0.0f, static_cast<float>(w_ - 1));
        const float cy = std::clamp(gy, 0.0f, static_cast<float>(h_ - 1));
        const int i = std::min(static_cast<int>(cx), std::max(w_ - 2, 0));
        const int j = std::min(static_cast<int>(cy), std::max(h_ - 2, 0));
        const float fx = std::min(cx - static_cast<float>(i), 1.0f), fy = std::min(cy - static_cast<float>(j), 1.0f);
        const int i1 = std::min(i + 1, w_ - 1), j1 = std::min(j + 1, h_ - 1);
        const auto at = [&](int a, int b) {
            return (*d_)[static_cast<std::size_t>(b) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(a)];
        };
        const float top = at(i, j) + (at(i1, j) - at(i, j)) * fx;
        const float bottom = at(i, j1) + (at(i1, j1) - at(i, j1)) * fx;
        // Beyond the baked region the shape only gets further away.
        return top + (bottom - top) * fy + std::max(std::abs(gx - cx), std::abs(gy - cy));
    }
    Box bounds() const { return box_; }

private:
    std::shared_ptr<const std::vector<float>> d_;
    float x0_ = 0, y0_ = 0;
    int w_ = 1, h_ = 1;
    Box box_;
};

// ---------------------------------------------------------------- combinations

template <Shape A, Shape B>
struct Union {
    A a;
    B b;
    float operator()(float x, float y) const { return std::min(a(x, y), b(x, y)); }
    Box bounds() const { return Box::Union(a.bounds(), b.bounds()); }
};
template <Shape A, Shape B>
struct Intersect {
    A a;
    B b;
    float operator()(float x, float y) const { return std::max(a(x, y), b(x, y)); }
    Box bounds() const { return Box::Intersect(a.bounds(), b.bounds()); }
};
template <Shape A, Shape B>
struct Subtract {
    A a;
    B b;
    float operator()(float x, float y) const { return std::max(a(x, y), -b(x, y)); }
    Box bounds() const { return a.bounds(); }
};
template <Shape A>
struct Grown {
    A a;
    float by = 0;  // negative shrinks
    float operator()(float x, float y) const { return a(x, y) - by; }
    Box bounds() const { return a.bounds().Grown(std::max(by, 0.0f)); }
};
template <Shape A>
struct Moved {
    A a;
    float dx = 0, dy = 0;
    float operator()(float x, float y) const { return a(x - dx, y - dy); }
    Box bounds() const { return a.bounds().Moved(dx, dy); }
};
// The band of half-width `half` around the edge of a shape.
template <Shape A>
struct Band {
    A a;
    float half = 1;
    float operator()(float x, float y) const { return std::abs(a(x, y)) - half; }
    Box bounds() const { return a.bounds().Grown(half); }
};

template <Shape A, Shape B>
Union<A, B> operator|(A a, B b) {
    return {std::move(a), std::move(b)};
}
template <Shape A, Shape B>
Intersect<A, B> operator&(A a, B b) {
    return {std::move(a), std::move(b)};
}
template <Shape A, Shape B>
Subtract<A, B> operator-(A a, B b) {
    return {std::move(a), std::move(b)};
}
template <Shape A>
Grown<A> Grow(A a, float by) {
    return {std::move(a), by};
}
template <Shape A>
Moved<A> Move(A a, float dx, float dy) {
    return {std::move(a), dx, dy};
}
template <Shape A>
Band<A> Edge(A a, float width) {
    return {std::move(a), width * 0.5f};
}

// ---------------------------------------------------------------- paints

// Up to four colour stops at positions 0..1.
struct Stops {
    std::array<Rgba, 4> c{};
    std::array<float, 4> t{};
    int n = 0;
    Stops(std::initializer_list<std::pair<float, Rgba>> list) {
        for (const auto& [pos, col] : list) {
            if (n == 4) break;
            t[static_cast<std::size_t>(n)] = pos;
            c[static_cast<std::size_t>(n)] = col;
            ++n;
        }
    }
    Stops(Rgba a, Rgba b) : Stops({{0.0f, a}, {1.0f, b}}) {}
    Rgba At(float v) const {
        if (n == 0) return {};
        if (v <= t[0]) return c[0];
        for (int i = 1; i < n; ++i) {
            const auto k = static_cast<std::size_t>(i);
            if (v <= t[k]) return Mix(c[k - 1], c[k], (v - t[k - 1]) / std::max(t[k] - t[k - 1], 1e-6f));
        }
        return c[static_cast<std::size_t>(n - 1)];
    }
};

struct Linear {
    P a, b;
    Stops stops;
    Rgba operator()(float x, float y) const {
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float len2 = std::max(dx * dx + dy * dy, 1e-6f);
        return stops.At(((x - a.x) * dx + (y - a.y) * dy) / len2);
    }
};
inline Linear Vertical(float y0, float y1, Stops s) { return {{0, y0}, {0, y1}, std::move(s)}; }
inline Linear Horizontal(float x0, float x1, Stops s) { return {{x0, 0}, {x1, 0}, std::move(s)}; }

struct Radial {
    P c;
    float r = 1;
    Stops stops;
    Rgba operator()(float x, float y) const {
        const float dx = x - c.x, dy = y - c.y;
        return stops.At(std::sqrt(dx * dx + dy * dy) / r);
    }
};

inline Rgba PaintAt(const Rgba& c, float, float) { return c; }
template <class F>
Rgba PaintAt(const F& f, float x, float y) {
    return f(x, y);
}

// ---------------------------------------------------------------- canvas

class Canvas {
public:
    Canvas(int width, int height, float scale = 1);

    int width() const { return w_; }
    int height() const { return h_; }
    Rgba& at(int x, int y) { return px_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)]; }
    const Rgba& at(int x, int y) const {
        return px_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)];
    }

    // Paints `c` over the pixel with the given coverage (source over).
    void Blend(int x, int y, Rgba c, float cover) {
        const float sa = c.a * cover;
        if (sa <= 0) return;
        Rgba& d = at(x, y);
        if (d.a <= 0) {
            d = {c.r, c.g, c.b, sa};
            return;
        }
        const float keep = d.a * (1 - sa);
        const float oa = sa + keep;
        const float inv = 1 / oa;
        d = {(c.r * sa + d.r * keep) * inv, (c.g * sa + d.g * keep) * inv, (c.b * sa + d.b * keep) * inv, oa};
    }

    // Fills the shape with a colour or a paint, edges anti-aliased.
    template <Shape S, class Paint>
    void Fill(const S& s, const Paint& p, float opacity = 1) {
        Cover(s, 1, [opacity, k = scale_](float d) { return std::clamp(0.5f - d * k, 0.0f, 1.0f) * opacity; }, p);
    }
    // Fills with an edge blurred over `blur` pixels to either side: shadows, glows.
    template <Shape S, class Paint>
    void Soft(const S& s, float blur, const Paint& p, float opacity = 1) {
        Cover(s, blur, [blur, opacity](float d) { return (1 - Smooth(-blur, blur, d)) * opacity; }, p);
    }
    // Fills `hard` with a crisp edge, faded out across the blurred edge of
    // `fade`: inner shading and highlights that must not spill over the outline.
    template <Shape S, Shape M, class Paint>
    void FillFaded(const S& hard, const M& fade, float blur, const Paint& p, float opacity = 1) {
        const Box b = hard.bounds().Grown(1);
        ForPixels(b, [&](int x, int y, float px, float py) {
            const float c = std::clamp(0.5f - hard(px, py) * scale_, 0.0f, 1.0f);
            if (c <= 0) return;
            const float f = 1 - Smooth(-blur, blur, fade(px, py));
            if (f <= 0) return;
            Blend(x, y, PaintAt(p, px, py), c * f * opacity);
        });
    }
    // A cartoon shape: dark outline of `line` pixels around it, then the fill.
    template <Shape S, class Paint>
    void Outlined(const S& s, float line, Rgba ink, const Paint& p) {
        Fill(Grow(s, line), ink);
        Fill(s, p);
    }
    template <Shape S>
    void Shadow(const S& s, float dx, float dy, float blur, Rgba c) {
        Soft(Move(s, dx, dy), blur, c);
    }

    // The picture as a texture. Fully transparent pixels take the colour of
    // their neighbours so filtered edges do not darken.
    engine::Texture ToTexture(std::string name, bool repeat = false) const;

    static float Smooth(float e0, float e1, float v) {
        const float t = std::clamp((v - e0) / (e1 - e0), 0.0f, 1.0f);
        return t * t * (3 - 2 * t);
    }

private:
    // Calls f for every pixel whose centre may lie in `b` (picture units),
    // with that centre in picture units.
    template <class F>
    void ForPixels(Box b, F&& f) {
        const float k = scale_;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::max(b.x0 * k, -1.0f))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::max(b.y0 * k, -1.0f))));
        const int x1 = std::min(w_, static_cast<int>(std::ceil(std::min(b.x1 * k, static_cast<float>(w_) + 1))));
        const int y1 = std::min(h_, static_cast<int>(std::ceil(std::min(b.y1 * k, static_cast<float>(h_) + 1))));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                f(x, y, (static_cast<float>(x) + 0.5f) / k, (static_cast<float>(y) + 0.5f) / k);
    }
    template <Shape S, class Cov, class Paint>
    void Cover(const S& s, float pad, Cov cov, const Paint& p) {
        ForPixels(s.bounds().Grown(pad + 1), [&](int x, int y, float px, float py) {
            const float c = cov(s(px, py));
            if (c > 0) Blend(x, y, PaintAt(p, px, py), c);
        });
    }

    int w_, h_;
    float scale_;  // real pixels per picture unit
    std::vector<Rgba> px_;
};

// Points along a smooth curve through the given points (Catmull-Rom), for
// folds and squiggles drawn as a Polyline.
std::vector<P> SmoothCurve(const std::vector<P>& through, int stepsPerSpan = 6);
// Points along a circular arc, angles in degrees (0 = right, 90 = down).
std::vector<P> Arc(P c, float r, float fromDeg, float toDeg, int steps = 16);
// A star with `points` tips, the first pointing up.
Polygon Star(P c, float outer, float inner, int points = 5);

}  // namespace assets
