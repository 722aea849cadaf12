// The software renderer keeps turned copies of pictures drawn turned: they
// must be reused, stay within their budget and look like a turn done by SDL.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Render.h"
#include "platform/Screen.h"
#include "platform/sdl/SdlDraw.h"
#include "support/SceneHarness.h"

using namespace engine;

namespace {

constexpr int kW = 270, kH = 480;  // 48 pixels a unit

// A software renderer drawing into a picture, with one scene renderer kept across frames.
struct SoftwareView {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    sdl::SceneRenderer* scene = new sdl::SceneRenderer(r);
    ~SoftwareView() {
        delete scene;
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(surface);
    }
    std::vector<std::uint8_t> Draw(SceneHarness& h) {
        h.Frames(1);
        const SDL_Rect view{0, 0, kW, kH};
        scene->Draw(h.engine(), view);
        std::vector<std::uint8_t> rgba;
        scene->Read(view, rgba);
        return rgba;
    }
};

// A picture of four coloured quarters, so a turn the wrong way or a flip left out shows.
SpriteRef Quarters(const std::string& name, int size) {
    Texture t;
    t.name = name;
    t.width = t.height = size;
    t.rgba.resize(static_cast<size_t>(size) * size * 4);
    const std::uint8_t colours[4][3] = {{230, 40, 40}, {40, 200, 60}, {50, 70, 230}, {240, 240, 240}};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const auto* c = colours[(y < size / 2 ? 0 : 2) + (x < size / 2 ? 0 : 1)];
            std::uint8_t* p = &t.rgba[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = c[0];
            p[1] = c[1];
            p[2] = c[2];
            p[3] = 255;
        }
    TextureLibrary::Add(t);
    Sprite s;
    s.name = name;
    s.pixelWidth = s.pixelHeight = size;
    s.pixelsPerUnit = 48;
    return SpriteLibrary::Add(s);
}

SpriteRenderer* Turned(SpriteRef sprite, float angle, Vector2 at = {0, 0}) {
    auto* sr = GameObject::Create("Turned")->AddComponent<SpriteRenderer>();
    sr->sprite = std::move(sprite);
    sr->transform()->SetPosition({at.x, at.y, 0});
    sr->transform()->SetEulerAngles({0, 0, angle});
    return sr;
}

}  // namespace

// Many brains at one angle (and at angles too close to tell apart) share one turned copy.
TEST(TurnedCopy, OneCopyServesEveryDrawAtThatAngle) {
    SceneHarness h(1, kW, kH);
    h.AddCameraAndCanvas();
    const SpriteRef s = Quarters("turnedShared", 40);
    for (int i = 0; i < 12; ++i) Turned(s, i % 2 ? 30.1f : 30.2f, {-2.0f + 0.35f * static_cast<float>(i), 0});
    SoftwareView v;
    for (int f = 0; f < 3; ++f) v.Draw(h);
    EXPECT_EQ(v.scene->turnedCopies(), 1u);
}

// One picture turned to ever new angles keeps no more than the budget, still
// draws past it, and its copies go once it is no longer drawn.
TEST(TurnedCopy, CopiesStayWithinTheirBudget) {
    SceneHarness h(1, kW, kH);
    h.AddCameraAndCanvas();
    SpriteRenderer* sr = Turned(Quarters("turnedSpinning", 240), 0);
    SoftwareView v;
    std::vector<std::uint8_t> last;
    for (int i = 1; i <= 60; ++i) {
        sr->transform()->SetEulerAngles({0, 0, 3.0f * static_cast<float>(i)});
        last = v.Draw(h);
        ASSERT_LE(v.scene->turnedPixels(), sdl::SceneRenderer::kTurnedPixels);
    }
    EXPECT_LT(v.scene->turnedCopies(), 60u);
    EXPECT_GT(v.scene->turnedCopies(), 0u);
    // Just right of the centre lies a quarter's colour, not the background.
    const std::uint8_t* p = &last[(static_cast<size_t>(kH / 2) * kW + kW / 2 + 20) * 4];
    EXPECT_GT(p[0] + p[1] + p[2], 200) << "the turn past the budget was not drawn";
    sr->gameObject()->SetActive(false);
    for (int i = 0; i < 400; ++i) v.Draw(h);
    EXPECT_EQ(v.scene->turnedCopies(), 0u);
    EXPECT_EQ(v.scene->turnedPixels(), 0);
}

// The kept copy looks like SDL's own turn of the picture: same place, same
// way round, same flip; only the smoothing of edges may differ.
TEST(TurnedCopy, MatchesTheDirectTurn) {
    struct Case {
        float angle;
        bool flipX, flipY;
        Vector2 pivot;
        float scale = 1, alpha = 1;
    };
    for (const Case c : {Case{30, false, false, {0.5f, 0.5f}}, Case{135, true, false, {0.5f, 0.5f}},
                         Case{-70, false, true, {0.5f, 0.5f}}, Case{200, false, false, {0.2f, 0.7f}},
                         Case{15, false, false, {0.5f, 0.5f}, 0.8f, 0.55f}, Case{-12, false, false, {0.5f, 0.5f}, 1.1f}}) {
        SceneHarness h(1, kW, kH);
        h.AddCameraAndCanvas();
        Sprite s = *Quarters("turnedCompared", 48);
        s.pivot = c.pivot;
        SpriteRenderer* sr = Turned(SpriteLibrary::Add(s), c.angle);
        sr->flipX = c.flipX;
        sr->flipY = c.flipY;
        sr->color = {1, 1, 1, c.alpha};
        sr->transform()->SetLocalScale({c.scale, c.scale, 1});
        SoftwareView v;
        const std::vector<std::uint8_t> kept = v.Draw(h);
        ASSERT_EQ(v.scene->turnedCopies(), 1u);

        // The same picture turned by SDL in one copy, over the same background.
        SoftwareView direct;
        const std::uint8_t* bg = kept.data();
        SDL_SetRenderDrawColor(direct.r, bg[0], bg[1], bg[2], 255);
        SDL_RenderClear(direct.r);
        const Texture& t = *TextureLibrary::Get("turnedCompared");
        SDL_Texture* tex = SDL_CreateTexture(direct.r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t.width, t.height);
        SDL_UpdateTexture(tex, nullptr, t.rgba.data(), t.width * 4);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        SDL_SetTextureAlphaMod(tex, static_cast<Uint8>(std::lround(c.alpha * 255)));
        const float size = 48 * c.scale;
        const SDL_FPoint pivot{c.pivot.x * size, (1 - c.pivot.y) * size};
        const SDL_FRect dst{kW / 2.0f - pivot.x, kH / 2.0f - pivot.y, size, size};
        const int flip = (c.flipX ? SDL_FLIP_HORIZONTAL : 0) | (c.flipY ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyExF(direct.r, tex, nullptr, &dst, -c.angle, &pivot, static_cast<SDL_RendererFlip>(flip));
        std::vector<std::uint8_t> want;
        const SDL_Rect view{0, 0, kW, kH};
        direct.scene->Read(view, want);
        SDL_DestroyTexture(tex);

        long long sum = 0, far = 0, n = 0;
        for (int y = kH / 2 - 60; y < kH / 2 + 60; ++y)
            for (int x = kW / 2 - 60; x < kW / 2 + 60; ++x)
                for (int k = 0; k < 3; ++k) {
                    const size_t i = (static_cast<size_t>(y) * kW + x) * 4 + k;
                    const int d = std::abs(kept[i] - want[i]);
                    sum += d;
                    far += d > 80;
                    ++n;
                }
        EXPECT_LT(static_cast<double>(sum) / static_cast<double>(n), 4.0) << "angle " << c.angle;
        EXPECT_LT(static_cast<double>(far) / static_cast<double>(n), 0.02) << "angle " << c.angle;
    }
}
