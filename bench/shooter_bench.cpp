// The real level-mode scene ("GameThree") at level 100, headless:
//
// BM_GameThreeFrame: one Engine::Frame(1/60) with 200 brains in play, all
// taken from the spawner's pools, and a volley of 10 bullets fired by the
// cannon (countCrushed:0 keeps 200 falling besides the crushed ones). Only
// Engine::Frame is timed; the upkeep that holds the field at 200 brains and
// 10 bullets runs between frames, off the clock. A frame runs 0 or 1 physics
// steps of 0.02 s (5 in 6 frames): the mean covers both kinds, p50 and p95
// are frames with a step.
//
// BM_GameTwoFrame: the same field in the difficulty mode ("GameTwo", at its
// fixed level), the screen pressed and released now and then, so bullets
// crush while it is held and the energy bar drains and refills.
//
// heapPerFrame counts the heap requests made inside Engine::Frame alone (the
// upkeep between frames allocates as it pleases): budget 0.
//
// BM_SpawnFromWarmPool / BM_SpawnCrushCollect: heap allocations per brain
// once the pools are warm, counted by replacement allocation functions
// (operator new, and malloc/calloc/realloc, which also catches Box2D's own
// allocator). Run with MM_TRACE_ALLOCS=N to print the call stacks of the
// first N allocations inside a counted window (resolve the addresses with
// addr2line -f -C -e shooter_bench).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "assets/Assets.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "scenes/Scenes.h"
#include "scenes/ShooterLayout.h"
#include "shooter/BrainScript.h"
#include "shooter/CreatePrefabsByTime.h"
#include "shooter/PrefabScript.h"
#include "shooter/ProjectileScript.h"
#include "shooter/ScoreScript.h"
#include "shooter/ShootScript.h"
#include "shooter/SimpleObjectPool.h"

#include "CountingAllocator.h"
#include "GameThreeField.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

using namespace busy_field;

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(i), v.end());
    return v[i];
}

// Two minutes of play before the timed frames: every brain has been through
// the bottom or a bullet many times, the pools and the engine's lists have
// grown to the most they held at once, and a decoy bomb has come and gone.
// (After half a minute, a frame that takes the field to a new most-at-once
// still grows a list now and then: about 1 frame in 1,000.)
constexpr int kWarmFrames = 7200;

// `press`: every so many frames the screen is pressed, and released as many
// frames later (0: never touched).
void TimeBusyFrames(benchmark::State& state, GameThree& game, bool countCrushed, int press) {
    Upkeep upkeep(game, countCrushed);
    const Vector2 field{540, 1100};
    long long frames = 0;
    auto touch = [&] {
        if (press > 0 && ++frames % press == 0)
            game.engine().input().QueuePointer((frames / press) % 2 ? InputSystem::Phase::Down : InputSystem::Phase::Up, field);
    };
    for (int i = 0; i < kWarmFrames; ++i) {
        upkeep.Run();
        touch();
        game.Frame();
    }
    upkeep.ResetTally();
    AllocCount inFrames;

    std::vector<double> frameUs, physicsUs;
    frameUs.reserve(static_cast<size_t>(state.max_iterations));
    physicsUs.reserve(static_cast<size_t>(state.max_iterations));
    const int stepsBefore = game.engine().physics().stepsTaken();
    const AllocCount allocsBefore = AllocCount::Now();
    for (auto _ : state) {
        upkeep.Run();
        touch();
        StartTrace();
        const AllocCount frameBefore = AllocCount::Now();
        const Clock::time_point start = Clock::now();
        game.Frame();
        const Clock::time_point end = Clock::now();
        const AllocCount one = AllocCount::Now() - frameBefore;
        StopTrace();
        inFrames.news += one.news;
        inFrames.mallocs += one.mallocs;
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        frameUs.push_back(seconds * 1e6);
        physicsUs.push_back(std::chrono::duration<double, std::micro>(game.stamp().at - start).count());
    }
    const AllocCount allocs = AllocCount::Now() - allocsBefore;

    double sum = 0, sumSq = 0, physics = 0;
    for (double t : frameUs) sum += t, sumSq += t * t;
    for (double t : physicsUs) physics += t;
    const double n = static_cast<double>(frameUs.size());
    const double mean = sum / n;
    state.counters["meanUs"] = mean;
    state.counters["sdUs"] = std::sqrt(std::max(0.0, sumSq / n - mean * mean));
    state.counters["p50Us"] = Percentile(frameUs, 0.50);
    state.counters["p95Us"] = Percentile(frameUs, 0.95);
    state.counters["maxUs"] = *std::max_element(frameUs.begin(), frameUs.end());
    state.counters["physicsUs"] = physics / n;  // the steps with their contact handlers, and the Starts
    state.counters["physicsShare"] = physics / sum;
    // Frames and upkeep together: the shots fired again, the combo label, the score.
    state.counters["newPerFrame"] = static_cast<double>(allocs.news) / n;
    // Engine::Frame alone.
    state.counters["heapPerFrame"] = static_cast<double>(inFrames.mallocs) / n;
    state.counters["steps"] = static_cast<double>(game.engine().physics().stepsTaken() - stepsBefore) / n;
    // What the field held at the start of a frame and what the upkeep did, per frame.
    state.counters["brains"] = upkeep.PerRun(upkeep.outOfPools());
    state.counters["crushed"] = upkeep.PerRun(upkeep.crushed());
    state.counters["bullets"] = upkeep.PerRun(upkeep.bullets());
    state.counters["spawned"] = upkeep.PerRun(upkeep.spawned());
    state.counters["bottomed"] = upkeep.PerRun(upkeep.collected());
    state.counters["refired"] = upkeep.PerRun(upkeep.fired());
    state.counters["poolGrowth"] = static_cast<double>(upkeep.grown());  // brains made during the timed frames
    // What each frame walks through: the scene, parked brains included.
    size_t components = 0;
    for (auto& o : game.engine().objects()) components += o->components().size();
    state.counters["objects"] = static_cast<double>(game.engine().objects().size());
    state.counters["components"] = static_cast<double>(components);
}
// countCrushed 1: 200 brains out of the pools, crushed ones included.
// countCrushed 0: 200 falling brains, the crushed ones on top.
void BM_GameThreeFrame(benchmark::State& state) {
    GameThree game;
    TimeBusyFrames(state, game, state.range(0) != 0, 0);
}
BENCHMARK(BM_GameThreeFrame)->ArgName("countCrushed")->Arg(1)->Arg(0)->UseManualTime()->Iterations(6000)->Unit(benchmark::kMicrosecond);

// Pressed for 40 frames, released for 40.
void BM_GameTwoFrame(benchmark::State& state) {
    GameThree game("GameTwo");
    TimeBusyFrames(state, game, false, 40);
}
BENCHMARK(BM_GameTwoFrame)->UseManualTime()->Iterations(6000)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- allocations per spawn

constexpr int kBatch = 20;  // brains spawned together, as a busy field takes them

// The brains that are out of their pools now.
template <class Fn>
void ForEachLive(std::vector<Ref<GameObject>>& brains, Fn fn) {
    for (auto& b : brains)
        if (GameObject* go = b.get(); go && go->activeSelf()) fn(go);
}

// Ends the brains out of their pools and runs the frames until they are back:
// collected as at the bottom, or hit (the crush, its cue and its scheduled
// collection) and collected by their own call a second later.
void EndLive(GameThree& game, std::vector<Ref<GameObject>>& brains, bool crush) {
    ForEachLive(brains, [crush](GameObject* go) {
        if (crush) go->GetComponent<BrainScript>()->Hit();
        else go->GetComponent<PrefabScript>()->CollectMe();
    });
    game.Frames(crush ? 62 : 1);
}

// A batch spawned, a couple of frames in play, then ended.
void SpawnRound(GameThree& game, std::vector<Ref<GameObject>>& brains, bool crush) {
    for (int i = 0; i < kBatch; ++i) game.spawner().CreateClone();
    game.Frames(2);
    EndLive(game, brains, crush);
}

// A few hundred brains through the pools, both ways back: the pools, the
// engine's lists and Box2D's block allocator reach their working size.
std::vector<Ref<GameObject>> WarmPools(GameThree& game, bool crush) {
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 100; ++i) game.spawner().CreateClone();
        game.Frames(3);
        auto brains = game.AllBrains();
        EndLive(game, brains, crush);
    }
    auto brains = game.AllBrains();
    for (int round = 0; round < 20; ++round) SpawnRound(game, brains, crush);
    return brains;
}

void ReportAllocs(benchmark::State& state, const AllocCount& d, long long spawns, long long poolGrowth) {
    const double s = static_cast<double>(std::max(1LL, spawns));
    state.counters["newPerSpawn"] = static_cast<double>(d.news) / s;
    state.counters["heapPerSpawn"] = static_cast<double>(d.mallocs) / s;  // malloc-level, behind new included
    state.counters["poolGrowth"] = static_cast<double>(poolGrowth);       // brains made in the window: 0 when warm
}

// The quiet field's frames alone, to tell their allocations from the spawns'.
void ReportQuietFrames(benchmark::State& state, GameThree& game) {
    const AllocCount before = AllocCount::Now();
    game.Frames(60);
    const AllocCount d = AllocCount::Now() - before;
    state.counters["newPerQuietFrame"] = static_cast<double>(d.news) / 60.0;
    state.counters["heapPerQuietFrame"] = static_cast<double>(d.mallocs) / 60.0;
}

// Allocations per spawn from warm pools, a round at a time.
void MeasureSpawns(benchmark::State& state, GameThree& game, bool crushed) {
    auto brains = WarmPools(game, crushed);
    ReportQuietFrames(state, game);
    const size_t made = game.AllBrains().size();
    long long spawns = 0;
    StartTrace();
    const AllocCount before = AllocCount::Now();
    for (auto _ : state) {
        SpawnRound(game, brains, crushed);
        spawns += kBatch;
    }
    const AllocCount d = AllocCount::Now() - before;
    StopTrace();
    ReportAllocs(state, d, spawns, static_cast<long long>(game.AllBrains().size() - made));
}

// Spawned, a couple of frames in play, then collected as at the bottom.
void BM_SpawnFromWarmPool(benchmark::State& state) {
    GameThree game;
    MeasureSpawns(state, game, false);
}
BENCHMARK(BM_SpawnFromWarmPool)->Iterations(100)->Unit(benchmark::kMicrosecond);

// Spawned, hit (the crush, its cue and its scheduled collection), and
// collected by its own call a second later.
void BM_SpawnCrushCollect(benchmark::State& state) {
    GameThree game;
    // The headless engine records every cue, up to a cap; a long game has
    // filled that list. The device output keeps nothing per cue.
    if (RecordingAudio* rec = Audio::recording()) rec->records.reserve(RecordingAudio::kMaxRecords + 1);
    MeasureSpawns(state, game, true);
}
BENCHMARK(BM_SpawnCrushCollect)->Iterations(50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
