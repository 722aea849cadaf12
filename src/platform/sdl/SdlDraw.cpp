/*
 * Draws one frame of the engine's model with an SDL renderer: the world's sprites, particles and
 * trails in sorted order, then the canvases, with timed effects over each. Draw sets the viewport,
 * camera position and scale that the other drawing methods read, and most pictures end in Quad,
 * which picks the cheapest way to put a texture on the screen. Textures, lines of text and scaled
 * or turned copies are cached by key and stamped with the frame number, and all but the named
 * pictures are swept once they go unused. Adverts and the replay mark are separate calls in
 * whole-target pixels, made over a drawn frame.
 */
#include "platform/sdl/SdlDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/packages/LocalAds.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/UI.h"

namespace engine::sdl {

// Parts outside 0 to 1 are clamped before rounding, so an overbright colour cannot wrap round in
// the byte: 0.5 becomes 128 and 1.7 becomes 255.
SDL_Color ToSdl(const Color& c) {
    auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// ---------------------------------------------------------------- fonts

namespace {
constexpr int kRefSize = 64;  // metrics are taken at this size and scaled

// A set, non-empty environment variable wins and is returned without looking for the file, so a
// wrong path shows up only when At opens it. Otherwise the first candidate that exists is taken,
// and an empty string means none was found.
std::string findFont(const char* envVar, const std::vector<std::string>& candidates) {
    if (const char* v = std::getenv(envVar); v && *v) return v;
    for (const auto& c : candidates)
        if (std::filesystem::exists(c)) return c;
    return {};
}
}  // namespace

Fonts& Fonts::Get() {
    static Fonts f;
    return f;
}

// The outcome of the first call is kept, failure included, so the search and its warnings happen
// once. Only Shutdown lets Init try again.
bool Fonts::Init() {
    if (tried_) return ok_;
    tried_ = true;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Debug::LogWarning(std::string("text: cannot start the font renderer: ") + TTF_GetError());
        return false;
    }
    regular_ = findFont("MINDSMASHER_FONT", {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                             "/usr/share/fonts/TTF/DejaVuSans.ttf"});
    bold_ = findFont("MINDSMASHER_FONT_BOLD", {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                               "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf"});
    // Without a bold face, bold text is measured and drawn with the regular one.
    if (bold_.empty()) bold_ = regular_;
    if (regular_.empty()) {
        Debug::LogWarning("text: no DejaVu Sans font found (package fonts-dejavu-core); set MINDSMASHER_FONT to a .ttf file");
        return false;
    }
    // Opening the reference size proves the file can be read as a font; LineWidth and LineHeight
    // then reuse that same cached entry.
    ok_ = At(kRefSize, false) != nullptr;
    return ok_;
}

// The fonts are closed before TTF_Quit, since SDL_ttf must still be running to close them. Every
// TTF_Font pointer handed out by At is dead after this.
void Fonts::Shutdown() {
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
    fonts_.clear();
    if (TTF_WasInit()) TTF_Quit();
    tried_ = ok_ = false;
}

// One open font per size and weight, with the size held to 1 to 512. The fonts stay owned by the
// cache, so callers must not close them.
TTF_Font* Fonts::At(int px, bool bold) {
    px = std::clamp(px, 1, 512);
    auto key = std::make_pair(px, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont((bold ? bold_ : regular_).c_str(), px);
    if (!f) Debug::LogWarning("text: cannot open font " + (bold ? bold_ : regular_) + ": " + TTF_GetError());
    // A failed open is stored too, as null, so the same size is not tried, nor warned about, on
    // every frame.
    fonts_[key] = f;
    return f;
}

float Fonts::LineWidth(const std::string& line, float size, bool bold) {
    TTF_Font* f = At(kRefSize, bold);
    int w = 0, h = 0;
    if (!f || line.empty() || TTF_SizeUTF8(f, line.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w) * size / kRefSize;
}

float Fonts::LineHeight(float size, bool bold) {
    TTF_Font* f = At(kRefSize, bold);
    // Without a font a line still has a height, 1.2 times its size, so layout does not collapse to
    // nothing.
    return f ? static_cast<float>(TTF_FontLineSkip(f)) * size / kRefSize : size * 1.2f;
}

// Splits at line breaks first, then wraps each paragraph. There is always at least one line: empty
// text gives one empty line, and a break at the end of the text adds an empty line after it. A
// maxWidth of 0 or less turns wrapping off.
std::vector<std::string> Fonts::Wrap(const std::string& text, float size, bool bold, float maxWidth) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t nl = text.find('\n', start);
        const std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (maxWidth <= 0) {
            lines.push_back(para);
        } else {
            // Greedy by words; a word wider than the line stands alone.
            std::string line;
            size_t i = 0;
            // The bound includes the end of the paragraph, so a closing space still counts: "ab "
            // yields the words "ab" and "", which join to "ab " again. Spaces at the start of a
            // line are lost, as an empty line simply takes the next word.
            while (i <= para.size()) {
                size_t sp = para.find(' ', i);
                if (sp == std::string::npos) sp = para.size();
                const std::string word = para.substr(i, sp - i);
                const std::string trial = line.empty() ? word : line + " " + word;
                // With room for 50, and "aaa bbb" measuring 70, "aaa" goes out and "bbb" starts
                // the next line; the space between them is dropped.
                if (!line.empty() && LineWidth(trial, size, bold) > maxWidth) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line = trial;
                }
                i = sp + 1;
            }
            lines.push_back(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

// ---------------------------------------------------------------- renderer

SceneRenderer::SceneRenderer(SDL_Renderer* r) : r_(r) {
    SDL_RendererInfo info;
    // Only the software renderer takes the cached scaled and turned copies in Quad; if the query
    // fails, software_ keeps its initial value.
    if (SDL_GetRendererInfo(r_, &info) == 0) software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    // One white pixel stands in for pictures that are missing and for images without a sprite; the
    // tint gives it its colour.
    white_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    const Uint32 px = 0xffffffffu;
    SDL_UpdateTexture(white_, nullptr, &px, 4);
    SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
    // Listed as one solid colour, so Quad fills a rectangle instead of stretching the texture.
    solid_[white_] = {255, 255, 255, 255};
}

// Names without a picture of their own share white_ and are marked as not owned, so it is
// destroyed just once, at the end. The renderer is not destroyed here and must outlive this
// object, because SDL frees a renderer's textures along with it.
SceneRenderer::~SceneRenderer() {
    for (auto& [k, c] : textures_)
        if (c.owned) SDL_DestroyTexture(c.tex);
    for (auto& [k, c] : texts_) SDL_DestroyTexture(c.tex);
    for (auto& [k, c] : scaled_) SDL_DestroyTexture(c.tex);
    for (auto& [k, c] : turned_) SDL_DestroyTexture(c.tex);
    if (white_) SDL_DestroyTexture(white_);
}

// Uploads a named picture on first use and answers from the cache afterwards. These entries are
// never swept, so a picture is looked up in the library once, and later changes to its pixels do
// not reach the screen.
SDL_Texture* SceneRenderer::TextureFor(const std::string& name, int* w, int* h) {
    if (auto it = textures_.find(name); it != textures_.end()) {
        *w = it->second.w;
        *h = it->second.h;
        return it->second.tex;
    }
    TextureRef t = TextureLibrary::Get(name);
    SDL_Texture* tex = nullptr;
    int tw = 1, th = 1;
    // The byte count must match the size, four bytes to a pixel, or the upload would read past the
    // buffer. A picture that fails this is treated as missing and gets size 1 by 1.
    if (t && t->width > 0 && t->height > 0 && t->rgba.size() == static_cast<size_t>(t->width) * t->height * 4) {
        tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t->width, t->height);
        if (tex) {
            SDL_UpdateTexture(tex, nullptr, t->rgba.data(), t->width * 4);
            bool opaque = true;
            // Looks at the alpha bytes alone, at 3, 7, 11 and so on, and stops at the first that
            // is not 255. Quad skips blending for pictures that pass.
            for (size_t i = 3; i < t->rgba.size() && opaque; i += 4) opaque = t->rgba[i] == 255;
            if (opaque) opaque_.insert(tex);
            bool same = true;
            // Each byte is held against the same channel of the first pixel: byte 6, the blue of
            // the second pixel, against byte 2. A picture of one colour throughout can then be
            // drawn as a plain fill.
            for (size_t i = 4; i < t->rgba.size() && same; ++i) same = t->rgba[i] == t->rgba[i % 4];
            if (same) solid_[tex] = {t->rgba[0], t->rgba[1], t->rgba[2], t->rgba[3]};
            // Scaled and Turned work from these pixels, as a texture cannot be read back. A
            // texture without an entry here, such as white_, gets no copies.
            sources_[tex] = t;
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
            tw = t->width;
            th = t->height;
        }
    }
    const bool owned = tex != nullptr;
    if (!tex) tex = white_;  // a picture we do not have draws as a tinted box
    // A missing picture is stored as well, under white_, so the library is not asked for it every
    // frame.
    textures_[name] = {tex, tw, th, frame_, owned};
    *w = tw;
    *h = th;
    return tex;
}

// Gives the texture of one line at one size and weight, made on first use. Null means nothing to
// draw: no font, an empty line or a failed step; w and h are then not to be used.
SDL_Texture* SceneRenderer::TextTexture(const std::string& line, int px, bool bold, int* w, int* h) {
    std::string key = line;
    // A control character parts the text from the size, so that line "a1" at size 2 and line "a"
    // at size 12 get different keys.
    key += '\x1f';
    key += std::to_string(px);
    key += bold ? 'b' : 'r';
    if (auto it = texts_.find(key); it != texts_.end()) {
        // The stamp keeps SweepCaches from dropping a line that is still on the screen.
        it->second.lastUsed = frame_;
        *w = it->second.w;
        *h = it->second.h;
        return it->second.tex;
    }
    TTF_Font* f = Fonts::Get().At(px, bold);
    if (!f || line.empty()) return nullptr;
    // Rendered in white so that the colour modulation set by the caller can turn it into any
    // colour; one texture serves every colour of the same line.
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(r_, s);
    *w = s->w;
    *h = s->h;
    SDL_FreeSurface(s);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    texts_[key] = {tex, *w, *h, frame_, true};
    return tex;
}

// A "+N" label with a dark edge. Both colours are baked into the picture, as one tint could not
// give two, so callers change only its alpha. It shares the texts_ cache and is swept with the
// plain lines.
SDL_Texture* SceneRenderer::RisingTexture(int number, int px, int* w, int* h) {
    // Room for the plus sign, the longest int with its minus sign and the closing zero: 13
    // characters.
    char text[16];
    std::snprintf(text, sizeof text, "+%d", number);
    std::string key = text;
    key += "\x1e";  // apart from plain lines of the same text
    key += std::to_string(px);
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastUsed = frame_;
        *w = it->second.w;
        *h = it->second.h;
        return it->second.tex;
    }
    TTF_Font* f = Fonts::Get().At(px, true);
    if (!f) return nullptr;
    constexpr int kEdge = 2;  // pixels the dark edge lies below and right
    SDL_Surface* gold = TTF_RenderUTF8_Blended(f, text, SDL_Color{255, 217, 77, 255});
    SDL_Surface* ink = TTF_RenderUTF8_Blended(f, text, SDL_Color{46, 26, 71, 255});
    SDL_Surface* both = gold && ink ? SDL_CreateRGBSurfaceWithFormat(0, gold->w + kEdge, gold->h + kEdge, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
    SDL_Texture* tex = nullptr;
    if (both) {
        // Cleared to fully transparent first, so only the letters show and not the box around
        // them.
        SDL_FillRect(both, nullptr, 0);
        SDL_Rect at{kEdge, kEdge, ink->w, ink->h};
        // The dark copy goes down first, two pixels right and below, and the gold one over it at
        // the corner; the other order would cover the gold.
        SDL_BlitSurface(ink, nullptr, both, &at);
        at = {0, 0, gold->w, gold->h};
        SDL_BlitSurface(gold, nullptr, both, &at);
        tex = SDL_CreateTextureFromSurface(r_, both);
        *w = both->w;
        *h = both->h;
    }
    // SDL_FreeSurface accepts null, so one path cleans up whichever of the three were made.
    SDL_FreeSurface(both);
    SDL_FreeSurface(ink);
    SDL_FreeSurface(gold);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    texts_[key] = {tex, *w, *h, frame_, true};
    return tex;
}

namespace {
// Area-averaged resize with premultiplied alpha, so edges do not darken.
std::vector<std::uint8_t> resize(const Texture& t, int w, int h) {
    std::vector<std::uint8_t> out(static_cast<size_t>(w) * h * 4);
    // Source pixels per output pixel. Each output pixel averages the source box from x * sx to (x
    // + 1) * sx: going from 4 wide to 2, pixel 1 takes columns 2 and 3.
    const float sx = static_cast<float>(t.width) / w, sy = static_cast<float>(t.height) / h;
    for (int y = 0; y < h; ++y) {
        // The box is at least one source pixel high, which blends neighbours when enlarging: from
        // 2 rows to 4, row 1 covers 0.5 to 1.5, half of each source row.
        const float fy0 = y * sy, fy1 = std::max(fy0 + 1, (y + 1) * sy);
        for (int x = 0; x < w; ++x) {
            const float fx0 = x * sx, fx1 = std::max(fx0 + 1, (x + 1) * sx);
            float acc[4] = {0, 0, 0, 0}, area = 0;
            for (int yy = static_cast<int>(fy0); yy < std::min(t.height, static_cast<int>(std::ceil(fy1))); ++yy) {
                // The weight is how much of this source row lies inside the box: row 1 in a box
                // from 1.5 to 2.5 counts for 0.5.
                const float wy = std::min(fy1, yy + 1.0f) - std::max(fy0, static_cast<float>(yy));
                for (int xx = static_cast<int>(fx0); xx < std::min(t.width, static_cast<int>(std::ceil(fx1))); ++xx) {
                    const float wgt = wy * (std::min(fx1, xx + 1.0f) - std::max(fx0, static_cast<float>(xx)));
                    if (wgt <= 0) continue;
                    const std::uint8_t* p = &t.rgba[(static_cast<size_t>(yy) * t.width + xx) * 4];
                    const float a = p[3] / 255.0f;
                    // Colour counts by its alpha. An opaque red pixel averaged with a transparent
                    // black one stays full red at half alpha, where a plain average would give
                    // dark red.
                    acc[0] += p[0] * a * wgt;
                    acc[1] += p[1] * a * wgt;
                    acc[2] += p[2] * a * wgt;
                    acc[3] += a * wgt;
                    area += wgt;
                }
            }
            std::uint8_t* o = &out[(static_cast<size_t>(y) * w + x) * 4];
            // A box with nothing visible in it keeps the zeros out was made with; dividing by its
            // alpha would be a division by zero.
            if (area > 0 && acc[3] > 0) {
                for (int k = 0; k < 3; ++k) o[k] = static_cast<std::uint8_t>(std::clamp(acc[k] / acc[3], 0.0f, 255.0f));
                o[3] = static_cast<std::uint8_t>(std::clamp(acc[3] / area * 255.0f, 0.0f, 255.0f));
            }
        }
    }
    return out;
}
}  // namespace

// A copy of the picture at exactly w by h, so the software renderer can blit it without scaling
// each frame. Null means no copy is to be had (unknown source, size out of range, cache full, no
// texture), and the caller must draw the original instead. The caller sets blend mode and tint,
// since copies are shared between draws.
SDL_Texture* SceneRenderer::Scaled(SDL_Texture* tex, int w, int h) {
    auto src = sources_.find(tex);
    if (src == sources_.end() || w <= 0 || h <= 0 || w > 2048 || h > 2048) return nullptr;
    const ScaledKey key{tex, w, h};
    if (auto it = scaled_.find(key); it != scaled_.end()) {
        it->second.lastUsed = frame_;
        return it->second.tex;
    }
    // Copies already made are still found above; only new sizes are refused, until SweepCaches
    // makes room.
    if (scaled_.size() > 512) return nullptr;  // a picture at ever new sizes: scale it on the fly
    const auto pixels = resize(*src->second, w, h);
    SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4);
    // The copy inherits the mark of its source so that Quad can skip blending for it too.
    // SweepCaches takes the mark away with the copy.
    if (opaque_.count(tex)) opaque_.insert(t);
    scaled_[key] = {t, w, h, frame_, true};
    return t;
}

namespace {
// The picture turned clockwise by angleDeg about `pivot` (flipped first),
// sampled bilinearly with premultiplied alpha into the box `x, y, w, h`
// (from the pivot). Straight alpha out, as the textures take it.
std::vector<std::uint8_t> turn(const std::vector<std::uint8_t>& in, int iw, int ih, float angleDeg, SDL_FPoint pivot, int flip,
                               int x, int y, int w, int h) {
    // Colours are multiplied by alpha before neighbours are mixed, so the unseen colour of
    // transparent pixels does not bleed into the edges.
    std::vector<float> pre(in.size());
    for (size_t i = 0; i < in.size(); i += 4) {
        const float a = in[i + 3] / 255.0f;
        pre[i] = in[i] * a;
        pre[i + 1] = in[i + 1] * a;
        pre[i + 2] = in[i + 2] * a;
        pre[i + 3] = a;
    }
    auto texel = [&](int tx, int ty, int k) {
        // Outside the picture counts as transparent, which is what fades its edges out smoothly.
        if (tx < 0 || ty < 0 || tx >= iw || ty >= ih) return 0.0f;
        return pre[(static_cast<size_t>(ty) * iw + tx) * 4 + k];
    };
    const float rad = angleDeg * Mathf::Deg2Rad, cs = std::cos(rad), sn = std::sin(rad);
    std::vector<std::uint8_t> out(static_cast<size_t>(w) * h * 4, 0);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            // Back from the turned box into the picture's own.
            const float rx = static_cast<float>(x + i) + 0.5f, ry = static_cast<float>(y + j) + 0.5f;
            // The inverse turn: for each output pixel it finds the source point, so no output
            // pixel is left as a hole. At 90 degrees a point 10 below the pivot reads 10 to the
            // right of it, so the picture's right side lands at the bottom, a clockwise turn.
            float sx = pivot.x + rx * cs + ry * sn, sy = pivot.y - rx * sn + ry * cs;
            // Mirroring after turning back is the same as flipping the picture before the turn.
            if (flip & SDL_FLIP_HORIZONTAL) sx = static_cast<float>(iw) - sx;
            if (flip & SDL_FLIP_VERTICAL) sy = static_cast<float>(ih) - sy;
            // From pixel centres to indices: a sample at 3.5 is exactly pixel 3, with nothing of
            // pixel 4.
            sx -= 0.5f;
            sy -= 0.5f;
            const float fx = std::floor(sx), fy = std::floor(sy);
            // Skipped only when all four neighbours lie outside. Index -1 is let through, since
            // its right or lower neighbour is pixel 0 and still adds to the edge.
            if (fx < -1 || fy < -1 || fx >= static_cast<float>(iw) || fy >= static_cast<float>(ih)) continue;
            const int tx = static_cast<int>(fx), ty = static_cast<int>(fy);
            const float ax = sx - fx, ay = sy - fy;
            float v[4];
            for (int k = 0; k < 4; ++k)
                v[k] = (texel(tx, ty, k) * (1 - ax) + texel(tx + 1, ty, k) * ax) * (1 - ay) +
                       (texel(tx, ty + 1, k) * (1 - ax) + texel(tx + 1, ty + 1, k) * ax) * ay;
            // Nothing visible here: the zeros stay, and the division by alpha below is avoided.
            if (v[3] <= 0) continue;
            std::uint8_t* o = &out[(static_cast<size_t>(j) * w + i) * 4];
            // Divides the alpha out again, as the textures hold straight alpha; the half added
            // rounds to the nearest value.
            for (int k = 0; k < 3; ++k) o[k] = static_cast<std::uint8_t>(std::clamp(v[k] / v[3] + 0.5f, 0.0f, 255.0f));
            o[3] = static_cast<std::uint8_t>(std::clamp(v[3] * 255.0f + 0.5f, 0.0f, 255.0f));
        }
    return out;
}
}  // namespace

// A cached copy of the picture already sized, flipped and turned, with its offset from the pivot.
// Angle and pivot are snapped to steps so that a spinning picture comes back to the same few
// copies. Null sends Quad to its slower ways. The pointer leads into turned_, so it must not be
// kept beyond the next SweepCaches.
const SceneRenderer::TurnedCopy* SceneRenderer::Turned(SDL_Texture* tex, int w, int h, float angleDeg, SDL_FPoint pivot, int flip) {
    auto src = sources_.find(tex);
    if (src == sources_.end() || w <= 0 || h <= 0 || static_cast<long long>(w) * h > 256 * 256) return nullptr;
    // Infinities and NaN have no whole-number step, and rounding them to an integer has no defined
    // result.
    if (!std::isfinite(angleDeg) || !std::isfinite(pivot.x) || !std::isfinite(pivot.y)) return nullptr;
    constexpr int kSteps = static_cast<int>(360 / kTurnStep);
    const double turns = std::fmod(static_cast<double>(angleDeg) / kTurnStep, kSteps);
    // Brings any angle into 0 to kSteps - 1: step -1 becomes kSteps - 1, and an angle that rounds
    // up to kSteps becomes 0.
    const int step = (static_cast<int>(std::lround(turns)) % kSteps + kSteps) % kSteps;
    // The pivot to an eighth of a pixel; one far outside the picture is not kept.
    if (std::fabs(pivot.x) > 4.0f * static_cast<float>(w) || std::fabs(pivot.y) > 4.0f * static_cast<float>(h)) return nullptr;
    // A pivot at 8.3 is stored as 66 eighths, which is 8.25. Every input that changes the pixels
    // has to be part of this key.
    const TurnedKey key{tex, w, h, step, static_cast<int>(std::lround(pivot.x * 8)), static_cast<int>(std::lround(pivot.y * 8)), flip};
    if (auto it = turned_.find(key); it != turned_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    const float angle = static_cast<float>(step) * kTurnStep;
    // Angle and pivot are taken back from the key and not from the arguments, so a copy looks the
    // same whichever call made it first.
    const SDL_FPoint p{static_cast<float>(key.pivotX) / 8, static_cast<float>(key.pivotY) / 8};
    const float rad = angle * Mathf::Deg2Rad, cs = std::cos(rad), sn = std::sin(rad);
    // Starts inside out, so the first corner sets all four bounds. The corners are then turned
    // about the pivot to find the box the picture will fill.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const SDL_FPoint k : {SDL_FPoint{0, 0}, SDL_FPoint{static_cast<float>(w), 0}, SDL_FPoint{0, static_cast<float>(h)},
                               SDL_FPoint{static_cast<float>(w), static_cast<float>(h)}}) {
        const float lx = k.x - p.x, ly = k.y - p.y;
        const float tx = lx * cs - ly * sn, ty = lx * sn + ly * cs;
        x0 = std::min(x0, tx);
        y0 = std::min(y0, ty);
        x1 = std::max(x1, tx);
        y1 = std::max(y1, ty);
    }
    // A pixel of margin all round for the smoothed edge.
    const int bx = static_cast<int>(std::floor(x0)) - 1, by = static_cast<int>(std::floor(y0)) - 1;
    // A 100 by 50 picture flipped without a turn about its centre spans -50 to 50 and -25 to 25,
    // so the box starts at -51, -26 and measures 102 by 52.
    const int bw = static_cast<int>(std::ceil(x1)) + 1 - bx, bh = static_cast<int>(std::ceil(y1)) + 1 - by;
    const long long px = static_cast<long long>(bw) * bh;
    // The budget is checked before the costly pixel work. When it is spent, no new copies are made
    // until SweepCaches gives pixels back.
    if (turnedPixels_ + px > kTurnedPixels) return nullptr;
    const Texture& t = *src->second;
    // At its own size the picture is turned as it is, without a pass through resize.
    const std::vector<std::uint8_t> sized = (w == t.width && h == t.height) ? t.rgba : resize(t, w, h);
    const auto pixels = turn(sized, w, h, angle, p, flip, bx, by, bw, bh);
    SDL_Texture* out = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, bw, bh);
    if (!out) return nullptr;
    SDL_UpdateTexture(out, nullptr, pixels.data(), bw * 4);
    SDL_SetTextureBlendMode(out, SDL_BLENDMODE_BLEND);
    // Counted only once the texture exists, so turnedPixels_ stays the sum of the sizes held in
    // turned_.
    turnedPixels_ += px;
    return &(turned_[key] = {out, bx, by, bw, bh, frame_});
}

// Works on every 120th frame and drops what has not been drawn for more than 240, so an unused
// entry goes 241 to 360 frames after its last use. The pictures in textures_ are left alone.
void SceneRenderer::SweepCaches() {
    // Texts not drawn for a few seconds go; a changing score label makes many.
    if (frame_ % 120 != 0) return;
    for (auto it = turned_.begin(); it != turned_.end();) {
        if (frame_ - it->second.lastUsed > 240) {
            SDL_DestroyTexture(it->second.tex);
            // The pixels go back to the budget that Turned checks, or it would in time refuse
            // every new copy.
            turnedPixels_ -= static_cast<long long>(it->second.w) * it->second.h;
            it = turned_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        if (frame_ - it->second.lastUsed > 240) {
            // The mark goes with the texture: a later texture could get the same address and would
            // then be drawn without blending.
            opaque_.erase(it->second.tex);
            SDL_DestroyTexture(it->second.tex);
            it = scaled_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > 240) {
            SDL_DestroyTexture(it->second.tex);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

// Draws the part u0, v0 to u1, v1 of a picture (fractions, rows from the top) into box d, in
// viewport pixels, tinted by c and turned clockwise about pivot, which is measured from d's
// corner. Upright pictures go through a fill, a cut copy, a cached scaled copy or a plain copy;
// turned or flipped ones through a cached turned copy, a scaled copy turned by SDL, or triangles.
// Each way falls through to the next when it does not apply.
void SceneRenderer::Quad(SDL_Texture* tex, const SDL_FRect& d, float u0, float v0, float u1, float v1, SDL_Color c,
                         float angleDeg, SDL_FPoint pivot, bool flipX, bool flipY) {
    // A copy (scaled, turned, flipped) is the renderers' fast path, also in software.
    int tw = 1, th = 1;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    const float fw = static_cast<float>(tw), fh = static_cast<float>(th);
    // Fractions to whole source pixels: 0 to 0.25 of a picture 64 wide is pixels 0 to 16. The size
    // is kept to at least one pixel, so a thin slice still has something to copy.
    SDL_Rect src{static_cast<int>(std::lround(u0 * fw)), static_cast<int>(std::lround(v0 * fh)), 0, 0};
    src.w = std::max(1, static_cast<int>(std::lround(u1 * fw)) - src.x);
    src.h = std::max(1, static_cast<int>(std::lround(v1 * fh)) - src.y);
    // The tint stays on the texture after the draw, and textures are shared, so it is set on every
    // call.
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    // Opaque pictures drawn opaque need no blending.
    SDL_SetTextureBlendMode(tex, c.a == 255 && opaque_.count(tex) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    if (angleDeg == 0 && flip == 0) {
        // Cut away what lies outside the screen first: the software renderer
        // would scale the whole picture, seen or not.
        const float vw = static_cast<float>(view_.w), vh = static_cast<float>(view_.h);
        SDL_FRect dst = d;
        // Also turns away empty boxes, so the divisions by the box's size below are never by zero.
        if (dst.w <= 0 || dst.h <= 0 || dst.x >= vw || dst.y >= vh || dst.x + dst.w <= 0 || dst.y + dst.h <= 0) return;
        if (auto solid = solid_.find(tex); solid != solid_.end()) {
            const SDL_Color p = solid->second;
            // Multiplies two bytes as fractions of 255, rounded: 255 leaves the other value as it
            // is, and 200 with 128 gives 100. This is the tint the renderer would have applied to
            // the texture.
            auto mul = [](Uint8 a, Uint8 b) { return static_cast<Uint8>((a * b + 127) / 255); };
            const SDL_Color fill{mul(p.r, c.r), mul(p.g, c.g), mul(p.b, c.b), mul(p.a, c.a)};
            if (fill.a == 0) return;
            SDL_SetRenderDrawBlendMode(r_, fill.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(r_, fill.r, fill.g, fill.b, fill.a);
            const SDL_FRect kept{std::max(dst.x, 0.0f), std::max(dst.y, 0.0f), 0, 0};
            // The right and lower edges are cut against the screen and the start taken off again:
            // a box at -10, 30 wide, becomes 0, 20 wide.
            const SDL_FRect box{kept.x, kept.y, std::min(dst.x + dst.w, vw) - kept.x, std::min(dst.y + dst.h, vh) - kept.y};
            SDL_RenderFillRectF(r_, &box);
            // Put back for the plain fills elsewhere, such as the confetti and the caret, which
            // count on blending being on.
            SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
            return;
        }
        if (dst.x < 0 || dst.y < 0 || dst.x + dst.w > vw || dst.y + dst.h > vh) {
            // Source pixels per screen pixel. A picture 100 wide drawn 400 wide at -100 on a
            // screen 200 wide has 0.25, loses 100 on either side, and so copies source pixels 25
            // to 75 into 0 to 200.
            const float sx = static_cast<float>(src.w) / dst.w, sy = static_cast<float>(src.h) / dst.h;
            const float cx0 = std::max(0.0f, -dst.x), cy0 = std::max(0.0f, -dst.y);
            const float cx1 = std::max(0.0f, dst.x + dst.w - vw), cy1 = std::max(0.0f, dst.y + dst.h - vh);
            SDL_Rect cut{src.x + static_cast<int>(cx0 * sx), src.y + static_cast<int>(cy0 * sy), 0, 0};
            cut.w = std::max(1, static_cast<int>((dst.w - cx0 - cx1) * sx + 0.5f));
            cut.h = std::max(1, static_cast<int>((dst.h - cy0 - cy1) * sy + 0.5f));
            const SDL_FRect kept{dst.x + cx0, dst.y + cy0, dst.w - cx0 - cx1, dst.h - cy0 - cy1};
            SDL_RenderCopyF(r_, tex, &cut, &kept);
            return;
        }
        // Copies are made of whole pictures only, so a part of one, such as a cell of a sliced
        // image, takes the plain copy below.
        if (software_ && src.x == 0 && src.y == 0 && src.w == tw && src.h == th) {
            const int w = static_cast<int>(std::lround(dst.w)), h = static_cast<int>(std::lround(dst.h));
            // At its own size no copy is needed, and larger areas than 256 by 256 are not worth
            // keeping. The box lies on the screen by now, so the product stays small.
            if ((w != tw || h != th) && w * h <= 256 * 256) {
                if (SDL_Texture* small = Scaled(tex, w, h)) {
                    SDL_SetTextureColorMod(small, c.r, c.g, c.b);
                    SDL_SetTextureAlphaMod(small, c.a);
                    SDL_SetTextureBlendMode(small, c.a == 255 && opaque_.count(small) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                    // Whole pixels and the copy's exact size, so the renderer has nothing left to
                    // scale.
                    const SDL_Rect at{static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)), w, h};
                    SDL_RenderCopy(r_, small, nullptr, &at);
                    return;
                }
            }
        }
        SDL_RenderCopyF(r_, tex, &src, &dst);
    } else {
        if (software_ && src.x == 0 && src.y == 0 && src.w == tw && src.h == th) {
            // Turn a copy scaled to size: far fewer pixels for the software path to turn.
            const int w = static_cast<int>(std::lround(d.w)), h = static_cast<int>(std::lround(d.h));
            // In 64 bits: a turned picture is not cut to the screen, so it can be huge.
            if (static_cast<long long>(w) * h <= 256 * 256 && d.w > 0 && d.h > 0) {
                // Best: a copy already turned, drawn straight (a plain blit).
                const SDL_FPoint p{pivot.x * static_cast<float>(w) / d.w, pivot.y * static_cast<float>(h) / d.h};
                // The pivot moves along with the rounding of the size: a box 100.4 wide with its
                // pivot at 50.2 is made 100 wide with its pivot at 50.
                if (const TurnedCopy* tc = Turned(tex, w, h, angleDeg, p, flip)) {
                    SDL_SetTextureColorMod(tc->tex, c.r, c.g, c.b);
                    SDL_SetTextureAlphaMod(tc->tex, c.a);
                    // The copy is placed by its pivot, which stays put while the box around it
                    // changes with the angle: a pivot at 120.4 and an offset of -26 put the left
                    // edge at 94.
                    const SDL_Rect at{static_cast<int>(std::lround(d.x + pivot.x)) + tc->x, static_cast<int>(std::lround(d.y + pivot.y)) + tc->y,
                                      tc->w, tc->h};
                    SDL_RenderCopy(r_, tc->tex, nullptr, &at);
                    return;
                }
            }
            if (static_cast<long long>(w) * h <= 256 * 256)
                if (SDL_Texture* small = Scaled(tex, w, h)) {
                    SDL_SetTextureColorMod(small, c.r, c.g, c.b);
                    SDL_SetTextureAlphaMod(small, c.a);
                    SDL_SetTextureBlendMode(small, SDL_BLENDMODE_BLEND);
                    SDL_RenderCopyExF(r_, small, nullptr, &d, angleDeg, &pivot, static_cast<SDL_RendererFlip>(flip));
                    return;
                }
        }
        const float vw = static_cast<float>(view_.w), vh = static_cast<float>(view_.h);
        // Written as a negation so that a size that is not a number is refused as well as an empty
        // one.
        if (!(d.w > 0 && d.h > 0)) return;
        // The box meant here is the one before the turn. A hardware renderer takes any box; the
        // software one only a box that fits the screen, and so has a bounded size.
        if (!software_ || (d.x >= 0 && d.y >= 0 && d.x + d.w <= vw && d.y + d.h <= vh)) {
            SDL_RenderCopyExF(r_, tex, &src, &d, angleDeg, &pivot, static_cast<SDL_RendererFlip>(flip));
            return;
        }
        // Reaching off the screen: draw only the part of the picture that can be
        // seen, as two triangles, since the software renderer would first make
        // a scaled copy of all of it (gigabytes for a picture blown up far).
        // The screen's corners, turned back into the picture's own frame:
        const float rad = angleDeg * Mathf::Deg2Rad, cs = std::cos(rad), sn = std::sin(rad);
        const float cx = d.x + pivot.x, cy = d.y + pivot.y;
        // Starts as an empty range, from the far edge back to the near one, and each screen corner
        // widens it. The result covers all that can be seen and usually some more, which the
        // viewport cuts off.
        float qx0 = d.w, qy0 = d.h, qx1 = 0, qy1 = 0;
        for (const SDL_FPoint k : {SDL_FPoint{0, 0}, SDL_FPoint{vw, 0}, SDL_FPoint{0, vh}, SDL_FPoint{vw, vh}}) {
            const float dx = k.x - cx, dy = k.y - cy;
            // The turn undone: the same rotation as on the way to the screen, with the sign of the
            // sine swapped.
            const float qx = pivot.x + dx * cs + dy * sn, qy = pivot.y - dx * sn + dy * cs;
            qx0 = std::min(qx0, qx);
            qy0 = std::min(qy0, qy);
            qx1 = std::max(qx1, qx);
            qy1 = std::max(qy1, qy);
        }
        qx0 = std::max(qx0, 0.0f);
        qy0 = std::max(qy0, 0.0f);
        qx1 = std::min(qx1, d.w);
        qy1 = std::min(qy1, d.h);
        // The screen and the picture do not meet, so there is nothing to draw; a position that is
        // not a number ends here too.
        if (!(qx0 < qx1 && qy0 < qy1)) return;
        SDL_Vertex v[4];
        const float qs[4][2] = {{qx0, qy0}, {qx1, qy0}, {qx1, qy1}, {qx0, qy1}};
        for (int i = 0; i < 4; ++i) {
            const float lx = qs[i][0] - pivot.x, ly = qs[i][1] - pivot.y;
            // A flip mirrors the picture inside its box, before the turn.
            const float fu = (flipX ? d.w - qs[i][0] : qs[i][0]) / d.w, fv = (flipY ? d.h - qs[i][1] : qs[i][1]) / d.h;
            // The kept corners are turned forward again to the screen, each with its place in the
            // picture. With d.w at 1000, a corner at 250 reads 0.25 across the source part, or
            // 0.75 when flipped.
            v[i] = {{cx + lx * cs - ly * sn, cy + lx * sn + ly * cs}, c,
                    {(static_cast<float>(src.x) + fu * static_cast<float>(src.w)) / fw,
                     (static_cast<float>(src.y) + fv * static_cast<float>(src.h)) / fh}};
        }
        // Two triangles that share the diagonal from the first corner to the third.
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(r_, tex, v, 4, idx, 6);
    }
}

// Shows the window of size uw by vh that starts at u, v in an endlessly repeated picture. Two
// pieces each way are enough, and the divisions hold, for uw and vh above 0 and up to 1.
void SceneRenderer::Tiled(SDL_Texture* tex, const SDL_FRect& d, float u, float v, float uw, float vh, SDL_Color c) {
    // A window into a repeating picture: split where it wraps (at most four pieces).
    u -= std::floor(u);
    v -= std::floor(v);
    // Starting at 0.7 with a width of 1, the first piece shows 0.7 to 1 in three tenths of the box
    // and the second 0 to 0.7 in the rest. A start of -0.25 has already become 0.75.
    const float us[2][2] = {{u, std::min(1.0f, u + uw)}, {0, std::max(0.0f, u + uw - 1)}};
    const float vs[2][2] = {{v, std::min(1.0f, v + vh)}, {0, std::max(0.0f, v + vh - 1)}};
    float dx = d.x;
    for (int i = 0; i < 2; ++i) {
        const float pw = (us[i][1] - us[i][0]) / uw * d.w;
        // The second piece is empty when the window does not wrap; without this Quad would draw it
        // as a sliver one source pixel wide.
        if (pw <= 0.01f) continue;
        float dy = d.y;
        for (int j = 0; j < 2; ++j) {
            const float ph = (vs[j][1] - vs[j][0]) / vh * d.h;
            if (ph <= 0.01f) continue;
            Quad(tex, {dx, dy, pw, ph}, us[i][0], vs[j][0], us[i][1], vs[j][1], c, 0, {0, 0});
            dy += ph;
        }
        dx += pw;
    }
}

// Draws a sprite in nine cells so that its corners keep their shape while the edges and the middle
// stretch to fill the box.
void SceneRenderer::Sliced(SDL_Texture* tex, int tw, int th, const Sprite& s, const SDL_FRect& d, float scale, SDL_Color c) {
    // The border comes as left, bottom, right, top. If left and right are 20 each, the scale is 2
    // and the box is 60 wide, the factor falls to 1.5, so the two borders of 30 just meet. The
    // lower limit of 1 avoids dividing by zero without borders.
    const float bl = s.border[0], bb = s.border[1], br = s.border[2], bt = s.border[3];
    // Borders keep their size on screen, but never more than half the box.
    const float k = std::min({scale, d.w / std::max(bl + br, 1.0f), d.h / std::max(bt + bb, 1.0f)});
    // Cell edges on whole pixels, so neighbouring cells meet without a seam.
    const float xs[4] = {std::round(d.x), std::round(d.x + bl * k), std::round(d.x + d.w - br * k), std::round(d.x + d.w)};
    const float ys[4] = {std::round(d.y), std::round(d.y + bt * k), std::round(d.y + d.h - bb * k), std::round(d.y + d.h)};
    const float fw = static_cast<float>(tw), fh = static_cast<float>(th);
    // Fractions of the picture at the same four edges. The top border comes first in vs, as
    // texture rows run from the top.
    const float us[4] = {0, bl / fw, 1 - br / fw, 1};
    const float vs[4] = {0, bt / fh, 1 - bb / fh, 1};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const SDL_FRect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            // When the borders fill the box the middle cells have no size and are left out.
            if (cell.w > 0.01f && cell.h > 0.01f) Quad(tex, cell, us[i], vs[j], us[i + 1], vs[j + 1], c, 0, {0, 0});
        }
}

// The camera's position falls on the middle of the viewport, and y turns over because the world's
// runs up and the screen's down. With a view of 720 by 1280, the camera at 0, 0 and 80 pixels per
// unit, the point 1, 2 lands at 440, 480.
SDL_FPoint SceneRenderer::ToPixels(Vector2 w) const {
    return {static_cast<float>(view_.w) / 2 + (w.x - camPos_.x) * pxPerUnit_,
            static_cast<float>(view_.h) / 2 - (w.y - camPos_.y) * pxPerUnit_};
}

// Draws a whole frame into the viewport but does not show it; the caller adds adverts or marks and
// presents. The viewport is kept in view_ for the other methods, and Read and DrawAdverts set it
// again when they finish.
void SceneRenderer::Draw(Engine& e, const SDL_Rect& viewport) {
    ++frame_;
    view_ = viewport;
    // The whole target goes black first and only then is drawing narrowed to the viewport, which
    // leaves the bars beside the play box black.
    SDL_RenderSetViewport(r_, nullptr);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_RenderClear(r_);
    SDL_RenderSetViewport(r_, &view_);
    Camera* cam = Camera::main();
    const SDL_Color bg = ToSdl(cam ? cam->backgroundColor : Color{0, 0, 0, 1});
    SDL_SetRenderDrawColor(r_, bg.r, bg.g, bg.b, 255);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_Rect full{0, 0, view_.w, view_.h};
    SDL_RenderFillRect(r_, &full);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    const bool fx = ScreenEffects::enabled();
    // One time is read for the frame's world and screen effects, so that they agree.
    const double now = fx ? Time::realtimeSinceStartup() : 0;
    if (cam) {
        camPos_ = cam->transform()->position();
        if (fx) {
            const Vector2 shake = ScreenEffects::ShakeOffset(now);
            // The shake moves the camera, so the world shakes while the canvases, which do not use
            // camPos_, stand still.
            camPos_.x += shake.x;
            camPos_.y += shake.y;
        }
        // orthographicSize is half the height seen, in units: 8 in a view 1280 high gives 80
        // pixels per unit.
        pxPerUnit_ = static_cast<float>(view_.h) / (2 * cam->orthographicSize);
        DrawWorld(e);
        if (fx) DrawWorldEffects(now);
    }
    DrawCanvases();
    if (fx) DrawScreenEffects(now);
    // Last, when nothing in this frame still needs a texture that the sweep might destroy.
    SweepCaches();
}

void SceneRenderer::DrawWorldEffects(double now) {
    int tw, th;
    SDL_Texture* dot = TextureFor("dot", &tw, &th);
    // Crush bursts: a ring of sparks flying out of where the brain was, worked
    // out from their age alone (nothing to step).
    for (int i = 0; i < ScreenEffects::kBursts; ++i) {
        const ScreenEffects::Burst& b = ScreenEffects::bursts()[i];
        const float t = static_cast<float>(now - b.start) / ScreenEffects::kBurstSeconds;
        // Slots whose time has not come or is over are passed by; the array keeps its length.
        if (t < 0 || t >= 1) continue;
        const SDL_FPoint c = ToPixels(b.at);
        // Quick at first, then slowing: halfway through its time a spark has gone three quarters
        // of its full 0.75 units. The size shrinks meanwhile from 0.21 to 0.05 units.
        const float reach = (1 - (1 - t) * (1 - t)) * 0.75f * pxPerUnit_;
        const float sz = (0.16f * (1 - t) + 0.05f) * pxPerUnit_;
        SDL_Color col = ToSdl(b.colour);
        col.a = static_cast<Uint8>(col.a * (1 - t));
        for (int k = 0; k < 10; ++k) {
            // Ten sparks 36 degrees apart. Every slot turns its ring by another 17 degrees, so
            // bursts at the same time do not look alike, and every second spark flies only 0.7 as
            // far.
            const float a = (static_cast<float>(k) * 36.0f + static_cast<float>(i) * 17.0f) * Mathf::Deg2Rad;
            const float r = reach * (k % 2 ? 0.7f : 1.0f);
            Quad(dot, {c.x + std::cos(a) * r - sz / 2, c.y + std::sin(a) * r - sz / 2, sz, sz}, 0, 0, 1, 1, col, 0, {0, 0});
        }
    }
    // "+N": rises a unit and fades, with a dark edge so it reads on any brain.
    if (!Fonts::Get().ok()) return;
    // One whole pixel size for all labels of the frame, so that the same number finds its cached
    // texture; never below 8, to stay readable.
    const int px = std::max(8, static_cast<int>(std::lround(pxPerUnit_ * ScreenEffects::kRisingSize)));
    for (int i = 0; i < ScreenEffects::kRising; ++i) {
        const ScreenEffects::Rising& r = ScreenEffects::risings()[i];
        const float t = static_cast<float>(now - r.start) / ScreenEffects::kRiseSeconds;
        if (t < 0 || t >= 1) continue;
        int w = 0, h = 0;
        SDL_Texture* tex = RisingTexture(r.number, px, &w, &h);
        if (!tex) continue;
        const SDL_FPoint c = ToPixels(ScreenEffects::RisingAt(r, now));
        // Full strength for the first two thirds of the rise, then fading evenly: at 0.9 of the
        // time the alpha is about 76.
        SDL_SetTextureAlphaMod(tex, static_cast<Uint8>(255 * std::min(1.0f, 3 * (1 - t))));
        const SDL_Rect dst{static_cast<int>(std::lround(c.x - w / 2.0f)), static_cast<int>(std::lround(c.y - h / 2.0f)), w, h};
        SDL_RenderCopy(r_, tex, nullptr, &dst);
    }
}

void SceneRenderer::DrawScreenEffects(double now) {
    const float W = static_cast<float>(view_.w), H = static_cast<float>(view_.h);
    const float age = ScreenEffects::ConfettiAge(now);
    if (age >= 0) {
        // Confetti: pieces fall from above the screen, sway and tumble, fading at the end.
        static const SDL_Color kColours[] = {{255, 217, 77, 255}, {255, 92, 140, 255}, {92, 220, 255, 255}, {140, 255, 120, 255}, {200, 120, 255, 255}};
        // Full until the last 0.6 seconds: with 0.3 seconds left it is 0.5.
        const float fade = std::min(1.0f, (ScreenEffects::kConfettiSeconds - age) / 0.6f);
        const float piece = W / 30;
        for (int k = 0; k < 90; ++k) {
            // Three unrelated numbers per piece (a small integer hash), so the pieces do not fall in rows.
            std::uint32_t h = static_cast<std::uint32_t>(k + 1) * 0x9E3779B1u;
            // The numbers depend on the piece's index alone, so a piece gets the same ones each
            // frame and its path runs on smoothly without stored state. Each call changes h, so
            // the order of the three calls matters.
            auto next = [&h] {
                h ^= h >> 15;
                h *= 0x2C1B3C6Du;
                h ^= h >> 12;
                return static_cast<float>(h & 0xFFFF) / 65535.0f;
            };
            const float seedX = next(), seedV = next(), seedY = next();
            // A piece starts 0.05 to 0.95 of the screen's height above the top and falls 0.4 to
            // 0.75 of it a second. On a screen 1000 high, with both numbers at 0, it is at 350
            // after one second.
            const float fall = (0.4f + 0.35f * seedV) * H * age - (0.05f + 0.9f * seedY) * H;
            if (fall < -piece || fall > H) continue;
            const float x = seedX * W + std::sin(age * (3 + seedV * 3) + static_cast<float>(k)) * W * 0.04f;
            // The tumbling: this squeezes the piece's height between nothing and full, and the
            // limit of one pixel below keeps it visible edge on.
            const float turn = std::fabs(std::cos(age * (4 + seedX * 5) + static_cast<float>(k)));
            SDL_Color c = kColours[k % 5];
            c.a = static_cast<Uint8>(255 * fade);
            SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
            const SDL_FRect bit{x, fall, piece, std::max(1.0f, piece * 0.55f * turn)};
            SDL_RenderFillRectF(r_, &bit);
        }
    }
    // Drawn after everything else in the frame, so the fade covers the canvases and the confetti
    // as well.
    const float fade = ScreenEffects::FadeAlpha(now);
    if (fade > 0) {
        SDL_SetRenderDrawColor(r_, 15, 8, 31, static_cast<Uint8>(255 * fade));
        const SDL_FRect all{0, 0, W, H};
        SDL_RenderFillRectF(r_, &all);
    }
}

// Collects every visible sprite, particle system and trail, sorts them, then draws them from back
// to front, since later draws cover earlier ones. The list holds bare pointers that are good for
// this call only.
void SceneRenderer::DrawWorld(Engine& e) {
    std::vector<DrawItem>& items = drawList_;  // kept between frames: no allocation per frame
    items.clear();
    size_t seq = 0;
    for (auto& o : e.objects()) {
        if (!o->activeInHierarchy()) continue;
        const float z = o->transform()->position().z;
        for (auto& cp : o->components()) {
            Component* c = cp.get();
            if (!c->enabled() || c->destroyed()) continue;
            // The last number tells the drawing loop which type to cast back to: 0 a sprite, 1 a
            // particle system, 2 a trail.
            if (auto* sr = dynamic_cast<SpriteRenderer*>(c)) items.push_back({sr->sortingOrder, z, seq++, c, 0});
            else if (auto* ps = dynamic_cast<ParticleSystem*>(c)) items.push_back({ps->sortingOrder, z, seq++, c, 1});
            else if (auto* tr = dynamic_cast<TrailRenderer*>(c)) items.push_back({tr->sortingOrder, z, seq++, c, 2});
        }
    }
    // Lower order first; at equal order the one farther from the camera first.
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;
        // The order of collection settles ties. std::sort may swap equal items, and overlapping
        // sprites would then flicker from frame to frame.
        return a.seq < b.seq;
    });
    for (const DrawItem& it : items) {
        if (it.kind == 0) {
            auto* sr = static_cast<SpriteRenderer*>(it.c);
            if (!sr->sprite) continue;
            const Sprite& s = *sr->sprite;
            int tw, th;
            SDL_Texture* tex = TextureFor(s.textureName(), &tw, &th);
            const Transform* t = sr->transform();
            const Vector3 scale = t->lossyScale();
            // Sizes are taken without sign; a negative scale is shown as a flip in the Quad call
            // instead.
            const float wpx = s.width() * std::fabs(scale.x) * pxPerUnit_, hpx = s.height() * std::fabs(scale.y) * pxPerUnit_;
            const Rigidbody2D* rb = sr->gameObject()->GetComponent<Rigidbody2D>();
            const SDL_FPoint p = ToPixels(rb ? rb->drawPosition() : Vector2(t->position()));
            // The sprite's pivot counts from the bottom, the screen's from the top: a pivot y of 0
            // becomes the full height.
            const SDL_FPoint pivot{s.pivot.x * wpx, (1 - s.pivot.y) * hpx};
            const SDL_FRect dst{p.x - pivot.x, p.y - pivot.y, wpx, hpx};
            const SDL_Color c = ToSdl(sr->color);
            const bool tiled = sr->textureOffset.x != 0 || sr->textureOffset.y != 0;
            if (tiled) {
                // The vertical offset changes sign because texture rows run downwards. Tiled takes
                // no angle or flip, so a sprite with an offset is drawn upright.
                Tiled(tex, dst, sr->textureOffset.x, -sr->textureOffset.y, 1, 1, c);
            } else {
                // The angle is negated, as world angles turn counter-clockwise and Quad's
                // clockwise. A flip and a negative scale on the same axis cancel each other.
                Quad(tex, dst, 0, 0, 1, 1, c, -t->eulerAngles().z, pivot, sr->flipX != (scale.x < 0), sr->flipY != (scale.y < 0));
            }
        } else if (it.kind == 1) {
            auto* ps = static_cast<ParticleSystem*>(it.c);
            int tw, th;
            SDL_Texture* tex = TextureFor(ps->texture.empty() ? "dot" : ps->texture, &tw, &th);
            for (const auto& p : ps->particles()) {
                const SDL_FPoint c = ToPixels(p.position);
                const float sz = p.size * pxPerUnit_;
                Quad(tex, {c.x - sz / 2, c.y - sz / 2, sz, sz}, 0, 0, 1, 1, ToSdl(ps->ColorAt(p)), 0, {0, 0});
            }
        } else {
            auto* tr = static_cast<TrailRenderer*>(it.c);
            const auto& pts = tr->points();
            // One point makes no strip.
            if (pts.size() < 2) continue;
            std::vector<SDL_Vertex> verts;
            std::vector<int> idx;
            const float now = tr->age();
            for (size_t i = 0; i < pts.size(); ++i) {
                // 0 at a point just laid, 1 at one about to vanish. A trail without a lifetime
                // counts as all old, which also avoids dividing by zero.
                const float life = tr->time > 0 ? std::clamp((now - pts[i].birth) / tr->time, 0.0f, 1.0f) : 1;
                // Half the width, since the strip reaches this far to either side: from 0.4 to 0
                // units at a quarter of its life, the trail is 0.3 wide and this is 0.15 units in
                // pixels.
                const float wdt = (tr->endWidth + (tr->startWidth - tr->endWidth) * (1 - life)) * pxPerUnit_ / 2;
                const Vector2 a = pts[i].position, b = pts[i + 1 < pts.size() ? i + 1 : i].position,
                              pr = pts[i > 0 ? i - 1 : i].position;
                // The direction runs from the point before to the point after, which smooths the
                // bends; the first and last points use themselves for the one that is missing.
                Vector2 dir = (b - pr).normalized();
                const Vector2 n{-dir.y, dir.x};
                const SDL_FPoint c = ToPixels(a);
                const SDL_Color col = ToSdl(Color::Lerp(tr->startColor, tr->endColor, life));
                // The normal is in world terms, so its y is taken off here and added on the other
                // side, to suit a screen whose y runs down.
                verts.push_back({{c.x + n.x * wdt, c.y - n.y * wdt}, col, {0, 0}});
                verts.push_back({{c.x - n.x * wdt, c.y + n.y * wdt}, col, {0, 0}});
                if (i > 0) {
                    const int k = static_cast<int>(i) * 2;
                    // Each point adds two corners, and two triangles join them to the pair before:
                    // point 1 gives 0, 1, 2 and 1, 3, 2.
                    idx.insert(idx.end(), {k - 2, k - 1, k, k - 1, k + 1, k});
                }
            }
            SDL_RenderGeometry(r_, nullptr, verts.data(), static_cast<int>(verts.size()), idx.data(), static_cast<int>(idx.size()));
        }
    }
}

// Draws one image of a canvas into box d, in viewport pixels. The angle reaches only images that
// end in the plain Quad at the bottom; sliced and filled ones are drawn upright.
void SceneRenderer::DrawImage(const Image& img, const SDL_FRect& d, float angle) {
    Color col = img.color;
    if (auto* sel = img.GetComponent<Selectable>()) {
        // The state of a button or other selectable multiplies the image's own colour, so a
        // half-bright tint darkens it and white leaves it alone.
        const Color t = sel->currentTint();
        col = {col.r * t.r, col.g * t.g, col.b * t.b, col.a * t.a};
    }
    const SDL_Color c = ToSdl(col);
    if (c.a == 0) return;
    int tw = 1, th = 1;
    SDL_Texture* tex = img.sprite ? TextureFor(img.sprite->textureName(), &tw, &th) : white_;
    SDL_FRect dst = d;
    if (img.preserveAspect && img.sprite) {
        const float aspect = img.sprite->width() / std::max(img.sprite->height(), 1e-4f);
        // The box is cut to the sprite's proportions and centred: a square sprite in a box 200 by
        // 100 is drawn 100 wide, 50 further right.
        if (dst.w / dst.h > aspect) {
            const float w = dst.h * aspect;
            dst.x += (dst.w - w) / 2;
            dst.w = w;
        } else {
            const float h = dst.w / aspect;
            dst.y += (dst.h - h) / 2;
            dst.h = h;
        }
    }
    const SDL_FPoint centre{dst.w / 2, dst.h / 2};
    switch (img.type) {
        case Image::Type::Sliced:
            if (img.sprite) {
                Canvas* cv = ui::CanvasOf(img.gameObject());
                Sliced(tex, tw, th, *img.sprite, dst, cv ? cv->scaleFactor() * 2 : 1, c);
                return;
            }
            // Without a sprite there are no borders to keep, so the box is drawn plain.
            break;
        case Image::Type::Filled: {
            const float f = Mathf::Clamp01(img.fillAmount);
            if (img.fillMethod == Image::FillMethod::Horizontal) {
                // Box and picture are cut by the same share, so the fill uncovers the picture from
                // the left and does not squeeze it.
                Quad(tex, {dst.x, dst.y, dst.w * f, dst.h}, 0, 0, f, 1, c, 0, {0, 0});
            } else if (img.fillMethod == Image::FillMethod::Vertical) {
                // Fills from the bottom up: at 0.25 in a box 100 high, the lowest quarter of the
                // picture is drawn in the 25 pixels that start 75 down.
                Quad(tex, {dst.x, dst.y + dst.h * (1 - f), dst.w, dst.h * f}, 0, 1 - f, 1, 1, c, 0, {0, 0});
            } else {
                // A clockwise pie from the top, as a fan of thin triangles.
                const int steps = std::max(2, static_cast<int>(48 * f));
                std::vector<SDL_Vertex> v;
                std::vector<int> idx;
                const SDL_FPoint o{dst.x + dst.w / 2, dst.y + dst.h / 2};
                // Corner 0 is the centre and the rim follows as corners 1 to steps + 1, so
                // triangle i joins 0, i and i + 1.
                v.push_back({o, c, {0.5f, 0.5f}});
                for (int i = 0; i <= steps; ++i) {
                    // Starts at -90 degrees, which is the top, and grows clockwise since the
                    // screen's y runs down. At 0.5 it takes 24 triangles to reach the bottom.
                    const float a = (static_cast<float>(i) / steps * f * 360 - 90) * Mathf::Deg2Rad;
                    // The point on the rim as a share of the box serves as the place in the
                    // picture too; in a box that is not square the pie becomes an ellipse.
                    const float ux = 0.5f + 0.5f * std::cos(a), uy = 0.5f + 0.5f * std::sin(a);
                    v.push_back({{dst.x + ux * dst.w, dst.y + uy * dst.h}, c, {ux, uy}});
                    if (i > 0) idx.insert(idx.end(), {0, i, i + 1});
                }
                SDL_RenderGeometry(r_, tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
            }
            return;
        }
        case Image::Type::Simple: break;
    }
    Quad(tex, dst, 0, 0, 1, 1, c, angle, centre);
}

void SceneRenderer::DrawRaw(const RawImage& img, const SDL_FRect& d) {
    int tw, th;
    SDL_Texture* tex = img.texture.empty() ? white_ : TextureFor(img.texture, &tw, &th);
    // The window is given from the bottom of the picture; texture rows run from the top.
    const Rect uv = img.uvRect;
    // The lowest quarter of a picture (y 0, height 0.25) starts at 0.75 from the top. Starts
    // outside 0 to 1 are fine, since Tiled wraps them.
    Tiled(tex, d, uv.x, 1 - uv.y - uv.height, uv.width, uv.height, ToSdl(img.color));
}

// Lays out and draws a label in box d, one cached texture to a line. Text larger than its box runs
// over the edges, as nothing here cuts it.
void SceneRenderer::DrawText(const Text& t, const SDL_FRect& d, float scale) {
    if (t.text.empty() || !Fonts::Get().ok()) return;
    const SDL_Color c = ToSdl(t.color);
    if (c.a == 0) return;
    const bool bold = t.fontStyle == FontStyle::Bold || t.fontStyle == FontStyle::BoldAndItalic;
    const float size = static_cast<float>(t.drawnFontSize()) * scale;
    const int px = std::max(1, static_cast<int>(std::lround(size)));
    // Wrapping and line height use the rounded size, the one the textures are made at, so the
    // layout fits what is drawn. A width of 0 turns wrapping off.
    const auto lines = Fonts::Get().Wrap(t.text, static_cast<float>(px), bold, t.wrap ? d.w : 0);
    const float lh = Fonts::Get().LineHeight(static_cast<float>(px), bold) * t.lineSpacing;
    const float total = lh * static_cast<float>(lines.size());
    // The alignments count row by row, three to a row: 4 is column 1 of row 1, the middle of the
    // box.
    const int a = static_cast<int>(t.alignment);
    const int col = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    float y = row == 0 ? d.y : row == 1 ? d.y + (d.h - total) / 2 : d.y + d.h - total;
    for (const auto& line : lines) {
        int w = 0, h = 0;
        // An empty line has no texture, but y still moves on below, so blank lines keep their
        // height.
        if (SDL_Texture* tex = TextTexture(line, px, bold, &w, &h)) {
            const float fw = static_cast<float>(w);
            const float x = col == 0 ? d.x : col == 1 ? d.x + (d.w - fw) / 2 : d.x + d.w - fw;
            SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(tex, c.a);
            const SDL_FRect dst{std::round(x), std::round(y), fw, static_cast<float>(h)};
            SDL_RenderCopyF(r_, tex, nullptr, &dst);
        }
        y += lh;
    }
    // The caret belongs to the label that holds the field's typed text, not to any other label
    // inside the field.
    if (auto* field = t.gameObject()->GetComponentInParent<InputField>(); field && field->isFocused() && field->textComponent.get() == &t) {
        // A blinking caret after the text.
        if (static_cast<long long>(Time::realtimeSinceStartup() * 2) % 2 == 0) {
            // It stands behind the last line, and shows for half a second out of every second.
            const std::string& last = lines.empty() ? std::string() : lines.back();
            const float w = Fonts::Get().LineWidth(last, static_cast<float>(px), bold);
            // The end of the text for each alignment. Centred, it is (d.w - w) / 2 plus w, which
            // is (d.w + w) / 2; on the right it is the edge of the box. The loop has left y one
            // line too low, so the caret goes back up by lh.
            const float x = col == 0 ? d.x + w : col == 1 ? d.x + (d.w + w) / 2 : d.x + d.w;
            SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
            const SDL_FRect caret{x + 2, y - lh + lh * 0.15f, std::max(2.0f, size * 0.06f), lh * 0.7f};
            SDL_RenderFillRectF(r_, &caret);
        }
    }
}

void SceneRenderer::DrawCanvases() {
    const float H = static_cast<float>(view_.h);
    static std::vector<Graphic*> graphics;  // kept from frame to frame
    ui::GraphicsInDrawOrder(graphics);
    for (Graphic* g : graphics) {
        const RectTransform* rt = g->rectTransform();
        // A graphic without a rectangle has no place on the screen.
        if (!rt) continue;
        const Rect r = rt->screenRect();
        // Screen rectangles count from the bottom, SDL's from the top: on a screen 1000 high, one
        // at y 100 and 50 high starts at 850.
        const SDL_FRect d{r.x, H - r.y - r.height, r.width, r.height};
        const float angle = -g->transform()->eulerAngles().z;
        if (auto* img = dynamic_cast<Image*>(g)) DrawImage(*img, d, angle);
        else if (auto* raw = dynamic_cast<RawImage*>(g)) DrawRaw(*raw, d);
        else if (auto* txt = dynamic_cast<Text*>(g)) {
            Canvas* cv = ui::CanvasOf(g->gameObject());
            float scale = cv ? cv->scaleFactor() : 1;
            SDL_FRect box = d;
            if (ScreenEffects::enabled()) {
                // A pulsing label swells about its centre.
                const float k = ScreenEffects::PulseScale(g->gameObject(), Time::realtimeSinceStartup());
                if (k != 1) {
                    scale *= k;
                    // The box grows with the letters, so the lines break at much the same words
                    // during the pulse. At 1.2 a box 100 wide starts 10 further left and is 120
                    // wide.
                    box = {d.x - d.w * (k - 1) / 2, d.y - d.h * (k - 1) / 2, d.w * k, d.h * k};
                }
            }
            DrawText(*txt, box, scale);
        }
    }
}

// Draws one line in the middle of a box, made smaller if it is too wide. Only the width is fitted,
// and below size 8 it stops shrinking, so a very long line sticks out evenly on both sides. At
// size 40 and 400 wide in a box of 200, it drops to 20.
void SceneRenderer::CentredLine(const std::string& line, const SDL_Rect& box, int px, bool bold, SDL_Color c) {
    Fonts& f = Fonts::Get();
    if (line.empty() || !f.ok()) return;
    // Shrinks until the line fits the box's width, down to a readable size.
    // Widths grow in step with the size, so one measure gives the size and
    // the loop only settles the rounding.
    const float wide = f.LineWidth(line, static_cast<float>(px), bold);
    if (wide > static_cast<float>(box.w) && wide > 0)
        px = std::max(8, std::min(px, static_cast<int>(static_cast<float>(px) * static_cast<float>(box.w) / wide)));
    while (px > 8 && f.LineWidth(line, static_cast<float>(px), bold) > static_cast<float>(box.w)) --px;
    int w = 0, h = 0;
    SDL_Texture* tex = TextTexture(line, px, bold, &w, &h);
    if (!tex) return;
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    const SDL_Rect dst{box.x + (box.w - w) / 2, box.y + (box.h - h) / 2, w, h};
    SDL_RenderCopy(r_, tex, nullptr, &dst);
}

namespace {
// A share of the game's screen, in pixels from its corner.
SDL_Rect Part(const SDL_Rect& g, float x, float y, float w, float h) {
    // Shares are cut to whole pixels, and the size is at least 1 so that the part never vanishes
    // in a tiny window.
    return {g.x + static_cast<int>(static_cast<float>(g.w) * x), g.y + static_cast<int>(static_cast<float>(g.h) * y),
            std::max(1, static_cast<int>(static_cast<float>(g.w) * w)), std::max(1, static_cast<int>(static_cast<float>(g.h) * h))};
}
// Left, under the top bar and the figures just below it (the tap mode's
// gems): every mode keeps that corner clear.
SDL_Rect ReplayTag(const SDL_Rect& g) { return Part(g, 0.04f, 0.128f, 0.27f, 0.04f); }
}  // namespace

// Beside the mark, on its row: lower down it would lie over the end screens' panels.
SDL_Rect SceneRenderer::ReplaySpeedButton(const SDL_Rect& g) { return Part(g, 0.33f, 0.128f, 0.14f, 0.04f); }

// Draws over a finished frame, with g in pixels of the whole target. It leaves the viewport wide
// open, so whatever draws next inside the play box must set its own, as Draw does.
void SceneRenderer::DrawReplayMark(const SDL_Rect& g, bool paused, bool fast) {
    SDL_RenderSetViewport(r_, nullptr);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    const SDL_Color white{255, 255, 255, 255}, ink{46, 26, 71, 255}, gold{255, 217, 77, 255};
    // A box with an edge: the edge colour fills all of it and the fill goes over the inner part. A
    // fill that is not opaque therefore lets some of the edge colour through.
    auto framed = [this](const SDL_Rect& r, SDL_Color fill, SDL_Color edge) {
        SDL_SetRenderDrawColor(r_, edge.r, edge.g, edge.b, edge.a);
        SDL_RenderFillRect(r_, &r);
        const int e = std::max(1, r.h / 14);
        const SDL_Rect in{r.x + e, r.y + e, r.w - 2 * e, r.h - 2 * e};
        SDL_SetRenderDrawColor(r_, fill.r, fill.g, fill.b, fill.a);
        SDL_RenderFillRect(r_, &in);
    };
    const SDL_Rect tag = ReplayTag(g);
    framed(tag, {200, 30, 45, 235}, white);
    // A dot as on a recorder, then the word.
    const int dot = tag.h * 2 / 5;
    const SDL_Rect dotBox{tag.x + tag.h / 3, tag.y + (tag.h - dot) / 2, dot, dot};
    SDL_SetRenderDrawColor(r_, white.r, white.g, white.b, 255);
    SDL_RenderFillRect(r_, &dotBox);
    const int left = dotBox.x + dot + tag.h / 4;
    // The word gets what the dot leaves of the tag, less a margin at the right, and shrinks to
    // fit.
    CentredLine("REPLAY", {left, tag.y, tag.x + tag.w - left - tag.h / 4, tag.h}, tag.h * 7 / 10, true, white);

    const SDL_Rect speed = ReplaySpeedButton(g);
    if (fast) framed(speed, gold, white);
    else framed(speed, {24, 12, 42, 190}, gold);
    CentredLine("x4", {speed.x + speed.h / 6, speed.y, speed.w - speed.h / 3, speed.h}, speed.h * 7 / 10, true, fast ? ink : gold);

    if (paused) {
        const SDL_Rect band = Part(g, 0, 0.44f, 1, 0.1f);
        SDL_SetRenderDrawColor(r_, 24, 12, 42, 200);
        SDL_RenderFillRect(r_, &band);
        CentredLine("PAUSED", band, band.h * 6 / 10, true, white);
    }
}

// Where the close control stands, worked out from the box alone: in a box 720 wide at 0, 0 it is
// 90 square, at 608, 22. The side never falls below 24 pixels.
SDL_Rect SceneRenderer::InterstitialClose(const SDL_Rect& box) {
    const int side = std::max(box.w / 8, 24);
    return {box.x + box.w - side - side / 4, box.y + side / 4, side, side};
}

// Draws the banner and, over it, a full-screen advert when one is showing. All three rectangles
// are in pixels of the whole target, so the viewport is taken off first and set back at the end.
// An empty strip means no banner.
void SceneRenderer::DrawAdverts(const SDL_Rect& box, const SDL_Rect& game, const SDL_Rect& strip) {
    const packages::LocalAds& ads = packages::LocalAds::Instance();
    SDL_RenderSetViewport(r_, nullptr);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    const SDL_Color ink{46, 26, 71, 255}, gold{255, 217, 77, 255}, cream{255, 245, 224, 255};
    if (strip.w > 0 && strip.h > 0) {
        // The banner frames the game's screen: its colour fills the thin bands beside it.
        SDL_SetRenderDrawColor(r_, ink.r, ink.g, ink.b, 255);
        // The game's screen is narrower than the box while the strip is there, and these are the
        // two gaps at its sides.
        const SDL_Rect sides[] = {{box.x, box.y, game.x - box.x, game.h}, {game.x + game.w, box.y, box.x + box.w - game.x - game.w, game.h}};
        for (const SDL_Rect& side : sides)
            if (side.w > 0) SDL_RenderFillRect(r_, &side);
        SDL_RenderFillRect(r_, &strip);
        SDL_SetRenderDrawColor(r_, gold.r, gold.g, gold.b, 255);
        const SDL_Rect edge{strip.x, strip.y, strip.w, std::max(strip.h / 24, 1)};
        SDL_RenderFillRect(r_, &edge);
        if (ads.BannerLoaded()) {
            // The "AD" tag, then the promotion.
            const int tag = strip.h * 2 / 3;
            // In a strip 60 high the tag is 40 by 20 and starts 20 down, in the middle of the
            // height.
            const SDL_Rect tagBox{strip.x + strip.h / 5, strip.y + (strip.h - tag / 2) / 2, tag, tag / 2};
            SDL_RenderFillRect(r_, &tagBox);
            CentredLine("AD", tagBox, tag / 3, true, ink);
            const int left = tagBox.x + tagBox.w + strip.h / 5;
            const SDL_Rect textBox{left, strip.y, strip.x + strip.w - left - strip.h / 5, strip.h};
            CentredLine(ads.BannerText(), textBox, strip.h * 3 / 10, true, cream);
        }
    }
    if (ads.InterstitialShowing()) {
        SDL_SetRenderDrawColor(r_, 24, 12, 42, 255);
        // Opaque and over the whole box, so neither the game nor the banner shows behind the
        // advert.
        SDL_RenderFillRect(r_, &box);
        const int unit = std::max(box.h / 40, 4);
        // A framed card with the game's name and the promotion, as tall as its lines.
        Fonts& f = Fonts::Get();
        const float px = static_cast<float>(unit) * 1.4f;
        const int cardW = box.w * 10 / 12;
        // Wrapped a little narrower than the space CentredLine gets below, so only a single word
        // too long for the card has to shrink. Without a font the card has no lines.
        const std::vector<std::string> lines =
            f.ok() ? f.Wrap(ads.InterstitialText(), px, true, static_cast<float>(cardW - 4 * unit)) : std::vector<std::string>{};
        // Five units for the title, two for each line and two to spare at the bottom: three lines
        // make 13 units.
        const int cardH = unit * (7 + 2 * static_cast<int>(lines.size()));
        const SDL_Rect card{box.x + (box.w - cardW) / 2, box.y + (box.h - cardH) * 2 / 5, cardW, cardH};
        SDL_SetRenderDrawColor(r_, gold.r, gold.g, gold.b, 255);
        SDL_RenderFillRect(r_, &card);
        const int frame = std::max(unit / 3, 2);
        const SDL_Rect inside{card.x + frame, card.y + frame, card.w - 2 * frame, card.h - 2 * frame};
        SDL_SetRenderDrawColor(r_, ink.r, ink.g, ink.b, 255);
        SDL_RenderFillRect(r_, &inside);
        CentredLine("MINDSMASHER", {inside.x + unit, inside.y + unit, inside.w - 2 * unit, unit * 3}, unit * 2, true, gold);
        int y = inside.y + unit * 5;
        for (const std::string& l : lines) {
            CentredLine(l, {inside.x + unit, y, inside.w - 2 * unit, unit * 2}, static_cast<int>(px), true, cream);
            y += unit * 2;
        }
        // The "AD" tag in the top left corner.
        const SDL_Rect tag{box.x + unit, box.y + unit, unit * 3, unit * 3 / 2};
        SDL_SetRenderDrawColor(r_, gold.r, gold.g, gold.b, 255);
        SDL_RenderFillRect(r_, &tag);
        CentredLine("AD", tag, unit, true, ink);
        // The close control, and until it comes the seconds left.
        const SDL_Rect close = InterstitialClose(box);
        if (ads.InterstitialClosable()) {
            SDL_SetRenderDrawColor(r_, cream.r, cream.g, cream.b, 255);
            SDL_RenderFillRect(r_, &close);
            CentredLine("X", close, close.h * 2 / 3, true, ink);
        } else {
            // Rounded up, so 2.3 seconds left reads 3, and never shown as 0 while the advert
            // cannot be closed yet.
            const int left = static_cast<int>(std::ceil(ads.InterstitialSecondsLeft()));
            CentredLine(std::to_string(std::max(left, 1)), close, close.h / 2, true, cream);
        }
    }
    SDL_RenderSetViewport(r_, &view_);
}

// Copies the drawn picture into rgba, four bytes to a pixel and rows from the top. It must run
// before the frame is presented, as SDL does not promise the contents afterwards. On false the
// pixels are not to be used.
bool SceneRenderer::Read(const SDL_Rect& viewport, std::vector<std::uint8_t>& rgba) {
    rgba.assign(static_cast<size_t>(viewport.w) * viewport.h * 4, 0);
    // The rectangle is given in whole-target pixels, so the viewport comes off for the read; it is
    // put back before the result is checked, on failure too.
    SDL_RenderSetViewport(r_, nullptr);
    const int rc = SDL_RenderReadPixels(r_, &viewport, SDL_PIXELFORMAT_RGBA32, rgba.data(), viewport.w * 4);
    SDL_RenderSetViewport(r_, &view_);
    if (rc != 0) return false;  // SDL_GetError() says why; the caller reports it
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the screen is opaque
    return true;
}

}  // namespace engine::sdl
