// Start-up cost of drawing every picture and synthesising every sound, as
// GenerateAssets pays it before the first frame. Each iteration empties the
// libraries and generates everything again.
#include <benchmark/benchmark.h>

#include "assets/Assets.h"
#include "platform/Audio.h"
#include "platform/Render.h"

using namespace engine;

namespace {

void BM_GenerateAssets(benchmark::State& state) {
    for (auto _ : state) {
        TextureLibrary::Clear();
        SpriteLibrary::Clear();
        AudioLibrary::Clear();
        RegenerateAssets();
        benchmark::DoNotOptimize(AudioLibrary::Get("gameMusicLoop"));
    }
}
BENCHMARK(BM_GenerateAssets)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
