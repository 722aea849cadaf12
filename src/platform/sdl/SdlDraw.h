#pragma once
// Draws the engine's model with an SDL renderer: the camera's background,
// sprites, particles and trails in sorting order, then the canvases.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/Math.h"
#include "platform/Render.h"

namespace engine {
class Component;
class Engine;
class Text;
class Image;
class RawImage;
struct Sprite;
}  // namespace engine

namespace engine::sdl {

// The game's fonts (regular and bold) at any pixel size, and text metrics.
class Fonts {
public:
    static Fonts& Get();
    bool ok() const { return ok_; }
    TTF_Font* At(int pixelSize, bool bold);
    // Width of one line and the line height at a size, from a reference size.
    float LineWidth(const std::string& line, float size, bool bold);
    float LineHeight(float size, bool bold);
    std::vector<std::string> Wrap(const std::string& text, float size, bool bold, float maxWidth);
    bool Init();
    void Shutdown();

private:
    bool ok_ = false;
    bool tried_ = false;
    std::string regular_, bold_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
};

class SceneRenderer {
public:
    explicit SceneRenderer(SDL_Renderer* r);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws the frame into the viewport (renderer pixels); the screen is the viewport.
    void Draw(Engine& e, const SDL_Rect& viewport);
    // The house adverts over the frame: the banner in `strip` (empty: none),
    // framing the game's screen `game` at its sides, and a showing
    // interstitial over `box`, the whole window's play box.
    void DrawAdverts(const SDL_Rect& box, const SDL_Rect& game, const SDL_Rect& strip);
    // While a replay is watched: the REPLAY tag in the top corner under the
    // top bar, the speed button under it (lit at four times the speed) and
    // PAUSED across the field, over the game's screen `game`.
    void DrawReplayMark(const SDL_Rect& game, bool paused, bool fast);
    // Where the speed button is on the game's screen `game`.
    static SDL_Rect ReplaySpeedButton(const SDL_Rect& game);
    // Where an interstitial in `box` has its close control.
    static SDL_Rect InterstitialClose(const SDL_Rect& box);
    // The viewport's pixels as RGBA rows from the top; false (SDL_GetError() says why) when unreadable.
    bool Read(const SDL_Rect& viewport, std::vector<std::uint8_t>& rgba);

private:
    struct Cached {
        SDL_Texture* tex;
        int w, h;
        std::uint64_t lastUsed;
        bool owned;
    };
    SDL_Texture* TextureFor(const std::string& name, int* w, int* h);
    SDL_Texture* TextTexture(const std::string& line, int px, bool bold, int* w, int* h);
    // A rising "+N": gold over its dark edge in one picture, so each label is
    // one copy without colour changes (the software renderer's slow path).
    SDL_Texture* RisingTexture(int number, int px, int* w, int* h);
    void DrawWorld(Engine& e);
    void DrawWorldEffects(double now);
    void DrawScreenEffects(double now);
    // One line centred in `box`, as large as `px` allows within its width.
    void CentredLine(const std::string& line, const SDL_Rect& box, int px, bool bold, SDL_Color c);
    void DrawCanvases();
    void DrawImage(const Image& img, const SDL_FRect& dst, float angle);
    void DrawRaw(const RawImage& img, const SDL_FRect& dst);
    void DrawText(const Text& t, const SDL_FRect& dst, float scale);
    void Quad(SDL_Texture* tex, const SDL_FRect& dst, float u0, float v0, float u1, float v1, SDL_Color c, float angleDeg,
              SDL_FPoint pivot, bool flipX = false, bool flipY = false);
    void Tiled(SDL_Texture* tex, const SDL_FRect& dst, float u, float v, float uw, float vh, SDL_Color c);
    void Sliced(SDL_Texture* tex, int tw, int th, const Sprite& s, const SDL_FRect& dst, float scale, SDL_Color c);
    SDL_FPoint ToPixels(Vector2 world) const;
    void SweepCaches();

    struct DrawItem {
        int order;
        float z;
        size_t seq;
        Component* c;
        int kind;  // 0 sprite, 1 particles, 2 trail
    };
    std::vector<DrawItem> drawList_;

    SDL_Renderer* r_;
    SDL_Rect view_{};
    Vector2 camPos_;
    float pxPerUnit_ = 1;
    std::uint64_t frame_ = 0;
    std::unordered_map<std::string, Cached> textures_;
    std::unordered_map<std::string, Cached> texts_;
    SDL_Texture* white_ = nullptr;
    std::unordered_set<SDL_Texture*> opaque_;
    // Pictures of one colour (the white square that flashes and tints are
    // made of): drawn upright as a filled box, far cheaper than a scaled copy.
    std::unordered_map<SDL_Texture*, SDL_Color> solid_;
    // The software renderer scales every copy pixel by pixel; pictures drawn
    // unturned at another size are scaled once and kept while in use.
    bool software_ = false;
    std::unordered_map<SDL_Texture*, TextureRef> sources_;
    struct ScaledKey {
        SDL_Texture* tex;
        int w, h;
        bool operator==(const ScaledKey&) const = default;
    };
    struct ScaledHash {
        size_t operator()(const ScaledKey& k) const {
            return std::hash<const void*>()(k.tex) ^ (static_cast<size_t>(k.w) * 73856093u) ^ (static_cast<size_t>(k.h) * 19349663u);
        }
    };
    std::unordered_map<ScaledKey, Cached, ScaledHash> scaled_;
    SDL_Texture* Scaled(SDL_Texture* tex, int w, int h);

public:
    // Turned copies: the software renderer turns a picture pixel by pixel on
    // every copy (and allocates for it), so a picture drawn turned is turned
    // once per size, angle (in steps of kTurnStep degrees, too fine to see at
    // the sizes turned here) and flip, and kept while in use, within
    // kTurnedPixels pixels in all; past that it is turned on every copy again.
    static constexpr float kTurnStep = 0.5f;
    static constexpr long long kTurnedPixels = 2 * 1024 * 1024;  // 8 MiB of RGBA
    size_t turnedCopies() const { return turned_.size(); }
    long long turnedPixels() const { return turnedPixels_; }

private:
    struct TurnedKey {
        SDL_Texture* tex;
        int w, h, step, pivotX, pivotY, flip;
        bool operator==(const TurnedKey&) const = default;
    };
    struct TurnedHash {
        size_t operator()(const TurnedKey& k) const {
            size_t v = std::hash<const void*>()(k.tex);
            for (int x : {k.w, k.h, k.step, k.pivotX, k.pivotY, k.flip}) v = v * 1000003u ^ static_cast<size_t>(x);
            return v;
        }
    };
    struct TurnedCopy {
        SDL_Texture* tex;
        int x, y, w, h;  // the copy's box, from the pivot
        std::uint64_t lastUsed;
    };
    std::unordered_map<TurnedKey, TurnedCopy, TurnedHash> turned_;
    long long turnedPixels_ = 0;
    // The picture scaled to w x h, flipped, then turned clockwise by angleDeg
    // about `pivot` (pixels of the w x h box); null when it is not kept.
    const TurnedCopy* Turned(SDL_Texture* tex, int w, int h, float angleDeg, SDL_FPoint pivot, int flip);
};

SDL_Color ToSdl(const Color& c);

}  // namespace engine::sdl
