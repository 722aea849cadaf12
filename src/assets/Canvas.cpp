/*
 * Turns float pixels into 8-bit textures and computes points for curved and star shapes. Drawing
 * happens in the header's templates, which blend into the pixel array sized here. ToTexture() only
 * reads that array, so drawing can go on after an export.
 */
#include "assets/Canvas.h"

#include <numbers>

namespace assets {

// Members initialise in declaration order, so px_ is sized from the already clamped w_ and h_.
Canvas::Canvas(int width, int height, float scale)
    : w_(std::max(width, 1)), h_(std::max(height, 1)), scale_(scale > 0 ? scale : 1),
      px_(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_)) {}

namespace {
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

engine::Texture Canvas::ToTexture(std::string name, bool repeat) const {
    engine::Texture t;
    t.name = std::move(name);
    t.width = w_;
    t.height = h_;
    t.repeat = repeat;
    t.rgba.resize(px_.size() * 4);
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            Rgba c = at(x, y);
            // Tests the rounded byte, not the float: an alpha under 0.5/255 is stored as 0, so its
            // own colour is replaced too.
            if (Byte(c.a) == 0) {
                // Borrow the colour of visible neighbours (wrapping for tiles).
                float r = 0, g = 0, b = 0, n = 0;
                const int nx[4] = {x - 1, x + 1, x, x};
                const int ny[4] = {y, y, y - 1, y + 1};
                for (int i = 0; i < 4; ++i) {
                    int sx = nx[i], sy = ny[i];
                    if (repeat) {
                        // Adding w_ first keeps the remainder from going negative: -1 becomes w_ -
                        // 1, and w_ becomes 0.
                        sx = (sx + w_) % w_;
                        sy = (sy + h_) % h_;
                    } else if (sx < 0 || sy < 0 || sx >= w_ || sy >= h_) {
                        continue;
                    }
                    const Rgba& o = at(sx, sy);
                    if (o.a <= 0) continue;
                    r += o.r * o.a;
                    g += o.g * o.a;
                    b += o.b * o.a;
                    n += o.a;
                }
                // Weighted by alpha, so faint neighbours count less; with no visible neighbour the
                // pixel becomes transparent black.
                c = n > 0 ? Rgba{r / n, g / n, b / n, 0} : Rgba{};
            }
            std::uint8_t* out = &t.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)) * 4];
            out[0] = Byte(c.r);
            out[1] = Byte(c.g);
            out[2] = Byte(c.b);
            out[3] = Byte(c.a);
        }
    }
    return t;
}

// Each span leaves out its end, which the next one starts with, so the last point is added after
// the loop: 3 points at 6 steps give 2 * 6 + 1 = 13.
std::vector<P> SmoothCurve(const std::vector<P>& k, int stepsPerSpan) {
    std::vector<P> out;
    if (k.size() < 2) return k;
    stepsPerSpan = std::max(stepsPerSpan, 1);
    out.reserve((k.size() - 1) * static_cast<std::size_t>(stepsPerSpan) + 1);
    for (std::size_t i = 0; i + 1 < k.size(); ++i) {
        // An end span has no outer neighbour, so its own end point is used twice.
        const P p0 = k[i == 0 ? 0 : i - 1], p1 = k[i], p2 = k[i + 1], p3 = k[i + 2 < k.size() ? i + 2 : i + 1];
        for (int s = 0; s < stepsPerSpan; ++s) {
            const float t = static_cast<float>(s) / static_cast<float>(stepsPerSpan);
            const float t2 = t * t, t3 = t2 * t;
            auto f = [&](float a, float b, float c, float d) {
                return 0.5f * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
            };
            out.push_back({f(p0.x, p1.x, p2.x, p3.x), f(p0.y, p1.y, p2.y, p3.y)});
        }
    }
    out.push_back(k.back());
    return out;
}

std::vector<P> Arc(P c, float r, float fromDeg, float toDeg, int steps) {
    std::vector<P> out;
    steps = std::max(steps, 1);
    // Both ends are included: 0 to 90 degrees in 2 steps gives points at 0, 45 and 90.
    for (int i = 0; i <= steps; ++i) {
        const float a = (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / static_cast<float>(steps)) *
                        std::numbers::pi_v<float> / 180.0f;
        out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return out;
}

Polygon Star(P c, float outer, float inner, int points) {
    Polygon s;
    points = std::max(points, 2);
    for (int i = 0; i < points * 2; ++i) {
        // Corners sit 180 / points degrees apart, starting at -90, which is up because y runs
        // down: 5 tips give 10 corners, 36 degrees apart.
        const float a = (-90.0f + 180.0f * static_cast<float>(i) / static_cast<float>(points)) * std::numbers::pi_v<float> / 180.0f;
        const float r = (i % 2 == 0) ? outer : inner;
        s.pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return s;
}

}  // namespace assets
