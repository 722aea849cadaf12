// From the press on a shop button to the shop's first drawn frame: the
// scene load the press asks for, the frame that builds and starts the shop
// (every Start runs) and its drawing with the software renderer at 540 x 960,
// as a window run draws it. Budget: 50 ms. Each shop is entered from the hub
// ("Shop") and the hub from the menu, as a player goes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

#include "assets/Assets.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/sdl/Frontend.h"
#include "platform/sdl/SdlDraw.h"
#include "scenes/Scenes.h"

using namespace engine;

namespace {

const char* const kScenes[] = {"Shop", "CannonSkillsShop", "CannonUpgradeShop", "GameUpgradeShop", "ItemShop"};

void BM_PressToFirstShopFrame(benchmark::State& state) {
    const std::string target = kScenes[state.range(0)];
    const std::string from = target == "Shop" ? "Menu" : "Shop";
    char tmpl[] = "/tmp/mm-shop-bench-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    const std::filesystem::path dir = tmpl;
    {
        SettingsStore store(dir);
        PlayerPrefs::Use(&store);
        store.SetInt("coins", 1234);
        store.SetInt("level", 12);
        Random::InitState(7);
        Time::timeScale = 1;
        frontend::InitText();
        GenerateAssets();
        RegisterScenes();
        Engine engine({540, 960});
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
        {
            sdl::SceneRenderer scene(r);
            const SDL_Rect view{0, 0, 540, 960};
            // Every picture uploaded once, as the run has done by the time a player presses.
            for (const char* s : kScenes) {
                engine.LoadSceneNow(s);
                engine.Frame(1 / 60.0f);
                scene.Draw(engine, view);
            }
            for (auto _ : state) {
                state.PauseTiming();
                engine.LoadSceneNow(from);
                engine.Frame(1 / 60.0f);
                scene.Draw(engine, view);
                state.ResumeTiming();
                SceneManager::LoadScene(target);  // what the button does
                engine.Frame(1 / 60.0f);          // the load, the build and every Start
                scene.Draw(engine, view);
                benchmark::ClobberMemory();
            }
        }
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(surface);
        frontend::ShutdownText();
        PlayerPrefs::Use(nullptr);
    }
    std::filesystem::remove_all(dir);
    state.SetLabel(target);
}
BENCHMARK(BM_PressToFirstShopFrame)->DenseRange(0, static_cast<int>(std::size(kScenes)) - 1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
