// One drawn frame of a busy scene with the software renderer at 540 x 960:
// the play-field background, 200 turning brains, bullets with trails, a burst
// of particles and a full game display of labels, buttons and bars.
#include <benchmark/benchmark.h>

#include "assets/Assets.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Render.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "platform/sdl/Frontend.h"
#include "platform/sdl/SdlDraw.h"
#include "scenes/ShooterParts.h"

using namespace engine;

namespace {

void buildBusyScene(bool turned) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>();
    GameObject* bg = GameObject::Create("Background");
    bg->transform()->SetPosition({0, 5, 5});
    auto* bgs = bg->AddComponent<SpriteRenderer>();
    bgs->sprite = SpriteLibrary::Get("background");
    bgs->sortingOrder = -10;
    for (int i = 0; i < 200; ++i) {
        GameObject* b = GameObject::Create("Brain");
        b->transform()->SetPosition({Random::Range(-2.6f, 2.6f), Random::Range(-4.5f, 5.5f), 0});
        if (turned) b->transform()->SetEulerAngles({0, 0, Random::Range(0.0f, 360.0f)});
        auto* sr = b->AddComponent<SpriteRenderer>();
        sr->sprite = SpriteLibrary::Get("brain" + std::to_string(1 + i % 4));
        sr->sortingOrder = 2;
    }
    for (int i = 0; i < 10; ++i) {
        GameObject* p = GameObject::Create("Bullet");
        p->transform()->SetPosition({Random::Range(-2.5f, 2.5f), Random::Range(-4.0f, 4.0f), 0});
        p->AddComponent<SpriteRenderer>()->sprite = SpriteLibrary::Get("bullet");
        auto* tr = p->AddComponent<TrailRenderer>();
        tr->time = 10;
        tr->minVertexDistance = 0;
    }
    GameObject* burst = GameObject::Create("Burst");
    auto* ps = burst->AddComponent<ParticleSystem>();
    ps->burstCount = 60;

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    auto label = [&](const char* name, const char* text, Vector2 at) {
        GameObject* l = GameObject::Create(name, canvas->transform());
        l->AddComponent<RectTransform>()->Place(at, {500, 90});
        auto* t = l->AddComponent<Text>();
        t->text = text;
        t->fontSize = 56;
    };
    label("Score", "SCORE: 12 / 32", {0.3f, 0.95f});
    label("Level", "LEVEL 1", {0.75f, 0.95f});
    label("Combo", "COMBO x3", {0.5f, 0.6f});
    label("Coins", "120", {0.8f, 0.88f});
    for (int i = 0; i < 3; ++i) {
        GameObject* h = GameObject::Create("Heart", canvas->transform());
        h->AddComponent<RectTransform>()->Place({0.08f + 0.08f * static_cast<float>(i), 0.88f}, {80, 80});
        h->AddComponent<Image>()->sprite = SpriteLibrary::Get("heart");
    }
    for (float y : {0.04f, 0.08f}) {
        GameObject* bar = GameObject::Create("Bar", canvas->transform());
        bar->AddComponent<RectTransform>()->Place({0.5f, y}, {900, 40});
        auto* back = bar->AddComponent<Image>();
        back->sprite = SpriteLibrary::Get("barBack");
        back->type = Image::Type::Sliced;
    }
    for (float x : {0.15f, 0.85f}) {
        GameObject* b = GameObject::Create("Item", canvas->transform());
        b->AddComponent<RectTransform>()->Place({x, 0.16f}, {150, 150});
        b->AddComponent<Image>()->sprite = SpriteLibrary::Get("buttonRound");
        b->AddComponent<Button>();
    }
}

// Arg 0: brains upright (falling brains do not spin); 1: every brain turned.
void BM_DrawBusyFrameSoftware(benchmark::State& state) {
    Engine engine({540, 960});
    frontend::InitText();
    GenerateAssets();
    {
        BuildScope scope(engine);
        buildBusyScene(state.range(0) != 0);
    }
    for (int i = 0; i < 30; ++i) engine.Frame(1 / 60.0f);  // particles and trails under way
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    {
        sdl::SceneRenderer scene(r);
        const SDL_Rect view{0, 0, 540, 960};
        scene.Draw(engine, view);  // uploads the textures once
        for (auto _ : state) {
            scene.Draw(engine, view);
            benchmark::ClobberMemory();
        }
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
    frontend::ShutdownText();
}
BENCHMARK(BM_DrawBusyFrameSoftware)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same busy frame during a bomb: the view shaking, 20 rising "+N" labels
// and as many crush bursts; with arg 0 set, the bomb's blast (its glow and
// its sparks). Arg 1: the window's pixel format instead of RGBA. Budget 4 ms.
void BM_DrawBombFrameWithEffectsSoftware(benchmark::State& state) {
    Engine engine({540, 960});
    frontend::InitText();
    GenerateAssets();
    {
        BuildScope scope(engine);
        buildBusyScene(false);
    }
    GameObject* blast = nullptr;
    if (state.range(0) != 0) {
        BuildScope scope(engine);
        blast = shooter_parts::BombBlast();
    }
    for (int i = 0; i < 30; ++i) engine.Frame(1 / 60.0f);
    if (blast) {
        // The level mode's own blast a tenth of a second in: its glow bright, its sparks flying.
        blast->SetActive(true);
        for (int i = 0; i < 6; ++i) engine.Frame(1 / 60.0f);
    }
    double now = 100;
    Time::SetRealClock([&now] { return now; });
    ScreenEffects::SetEnabled(true);
    auto start = [&] {
        ScreenEffects::Shake(0.45f, 0.2f);
        for (int i = 0; i < 20; ++i) {
            const Vector2 at{-2.4f + 0.25f * static_cast<float>(i), -3.0f + 0.3f * static_cast<float>(i)};
            ScreenEffects::RisingNumber(at, 1 + i % 5);
            ScreenEffects::CrushBurst(at, {1, 0.8f, 0.6f, 1});
        }
    };
    start();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, state.range(1) ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    {
        sdl::SceneRenderer scene(r);
        const SDL_Rect view{0, 0, 540, 960};
        scene.Draw(engine, view);
        int frame = 0;
        for (auto _ : state) {
            // Frames walk through the effects' first 0.3 s and start them again.
            now = 100 + (frame++ % 18) / 60.0;
            if (frame % 18 == 0) start();
            scene.Draw(engine, view);
            benchmark::ClobberMemory();
        }
    }
    ScreenEffects::SetEnabled(false);
    Time::SetRealClock(nullptr);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
    frontend::ShutdownText();
}
BENCHMARK(BM_DrawBombFrameWithEffectsSoftware)->Args({0, 0})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
