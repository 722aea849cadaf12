// The real tap-mode scene ("Game"), headless, after 30 s of play (top speed
// 12 units/s), with all three items running:
//
// BM_TapFrameBomb: the bomb crushes every brain as it comes, so the field
// holds about 25 crushed brains (one spawned every 0.02 s, each parked again
// half a second later): a spawn, a crush and a return in nearly every frame.
// BM_TapFrameFalling: slow motion and big brains without the bomb, about 25
// brains falling at once. Only Engine::Frame is timed; the upkeep (the
// spawn pace, brains that fell past the bottom parked, the items kept
// running) runs between frames.
//
// BM_TapSpawnCrushAllocs: heap allocations per spawn and per crush once the
// pool is warm, counted by the replacement allocation functions; run with
// MM_TRACE_ALLOCS=N for the call stacks of the first N.
//
// `tap_bench --bot-table` instead plays 20 seeded games with the autoplay
// bot and prints each one's score and length, with the median and range.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "assets/Assets.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "scenes/Scenes.h"
#include "shooter/SimpleObjectPool.h"
#include "tapmode/BrainCreatorScript.h"
#include "tapmode/BrainScriptOne.h"
#include "tapmode/GameManager.h"
#include "tapmode/TapAutoplayBot.h"

#include "CountingAllocator.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class TapScene {
public:
    explicit TapScene(std::uint64_t seed = 0x74617031u) {
        char tmpl[] = "/tmp/mm-tap-bench-XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        dir_ = tmpl;
        store_ = std::make_unique<SettingsStore>(dir_);
        PlayerPrefs::Use(store_.get());
        Random::InitState(seed);
        Time::timeScale = 1;
        Time::SetRealClock([this] { return realNow_; });
        GenerateAssets();
        RegisterScenes();
        engine_ = std::make_unique<Engine>(EngineConfig{1080, 1920});
        if (!engine_->LoadSceneNow("Game")) std::abort();
        Frame();
        gm_ = FindObjectOfType<GameManager>();
        if (!gm_ || !gm_->bcs) std::abort();
    }
    ~TapScene() {
        engine_.reset();
        PlayerPrefs::Use(nullptr);
        Time::SetRealClock(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TapScene(const TapScene&) = delete;
    TapScene& operator=(const TapScene&) = delete;

    void Frame() {
        realNow_ += kFrame;
        engine_->Frame(kFrame);
    }
    GameManager& gm() { return *gm_; }
    BrainCreatorScript& creator() { return *gm_->bcs; }
    SettingsStore& store() { return *store_; }

    // Thirty seconds of play, to the top speed, the items kept running.
    void PlayToTopSpeed(bool bomb) {
        store_->SetInt("bombs", 1 << 30);
        store_->SetInt("slowmotions", 1 << 30);
        store_->SetInt("bigbrains", 1 << 30);
        // With the bomb running a brain at the line is crushed there; without it
        // the line goes, and the upkeep parks what falls past the bottom.
        if (!bomb)
            if (GameObject* line = GameObject::Find("Bottom Line")) line->SetActive(false);
        bomb_ = bomb;
        for (int i = 0; i < 30 * 60; ++i) {
            Upkeep(0.2083333f);
            Frame();
        }
    }
    // Between frames: the items kept running, the pace held, fallen brains parked.
    void Upkeep(float interval) {
        GameManager& g = *gm_;
        if (bomb_ && !g.usingBomb) g.UseBomb();
        if (!g.usingSlowmotion) g.UseSlowMotion();
        if (!g.usingBigBrains) g.UseBigBrains();
        creator().invokeTime = interval;
        for (GameObject* go : GameObject::FindGameObjectsWithTag("brain"))
            if (go->transform()->position().y < -6)
                if (auto* b = go->GetComponent<BrainScriptOne>()) b->DestroyMe();
    }
    int OnScreen() const { return static_cast<int>(GameObject::FindGameObjectsWithTag("brain").size()); }
    std::size_t Parked() const { return gm_->bcs->sop->inactiveInstances.size(); }

private:
    std::filesystem::path dir_;
    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<Engine> engine_;
    GameManager* gm_ = nullptr;
    double realNow_ = 0;
    bool bomb_ = false;
};

void TimeFrames(benchmark::State& state, TapScene& game, float interval) {
    // Settle at the new pace before the clock runs.
    for (int i = 0; i < 180; ++i) {
        game.Upkeep(interval);
        game.Frame();
    }
    std::vector<double> ms;
    long long brains = 0;
    for (auto _ : state) {
        state.PauseTiming();
        game.Upkeep(interval);
        brains += game.OnScreen();
        state.ResumeTiming();
        const auto from = Clock::now();
        game.Frame();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - from).count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["brainsOnScreen"] = static_cast<double>(brains) / static_cast<double>(std::max<size_t>(1, ms.size()));
    state.counters["p50_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters["p95_ms"] = ms.empty() ? 0 : ms[ms.size() * 95 / 100];
    state.counters["speed"] = game.creator().speed;
}

void BM_TapFrameBomb(benchmark::State& state) {
    TapScene game;
    game.PlayToTopSpeed(true);
    if (RecordingAudio* rec = Audio::recording()) rec->records.reserve(RecordingAudio::kMaxRecords + 1);
    TimeFrames(state, game, 0.02f);
}
BENCHMARK(BM_TapFrameBomb)->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_TapFrameFalling(benchmark::State& state) {
    TapScene game;
    game.PlayToTopSpeed(false);
    TimeFrames(state, game, 0.035f);
}
BENCHMARK(BM_TapFrameFalling)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// Spawns and crushes (by the bomb, with their cue and their return half a
// second later) counted over a window once the pool has all it needs.
void BM_TapSpawnCrushAllocs(benchmark::State& state) {
    TapScene game;
    game.PlayToTopSpeed(true);
    if (RecordingAudio* rec = Audio::recording()) rec->records.reserve(RecordingAudio::kMaxRecords + 1);
    // Long enough for the pool and the engine's event buffers to reach the
    // most this pace needs at once.
    for (int i = 0; i < 3600; ++i) {
        game.Upkeep(0.02f);
        game.Frame();
    }
    const int scoreBefore = game.gm().score;
    const std::size_t made = game.Parked() + static_cast<std::size_t>(game.OnScreen());
    // Only the frames count: the bench's own upkeep allocates as it pleases.
    AllocCount d;
    for (auto _ : state) {
        game.Upkeep(0.02f);
        StartTrace();
        const AllocCount before = AllocCount::Now();
        game.Frame();
        const AllocCount one = AllocCount::Now() - before;
        StopTrace();
        d.news += one.news;
        d.mallocs += one.mallocs;
    }
    const double crushes = std::max(1, game.gm().score - scoreBefore);
    state.counters["crushes"] = crushes;
    state.counters["newPerCrush"] = static_cast<double>(d.news) / crushes;
    state.counters["heapPerCrush"] = static_cast<double>(d.mallocs) / crushes;
    state.counters["heapPerFrame"] = static_cast<double>(d.mallocs) / static_cast<double>(state.iterations());
    state.counters["poolGrowth"] = static_cast<double>(game.Parked() + static_cast<std::size_t>(game.OnScreen()) - made);
}
BENCHMARK(BM_TapSpawnCrushAllocs)->Iterations(1200)->Unit(benchmark::kMicrosecond);

int BotTable() {
    std::vector<int> scores;
    std::vector<double> lengths;
    std::printf("seed  score  seconds  ended by  bombs slowmotions bigbrains left\n");
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        TapScene game(seed);
        TapAutoplayBot::AttachIfTapMode();
        double seconds = 300;
        bool missed = false;
        for (int i = 0; i < 300 * 60; ++i) {
            game.Frame();
            if (GameObject* stop = GameObject::Find("Stop Screen")) missed = missed || stop->activeInHierarchy();
            if (GameManager::finalGameOver) {
                seconds = (i + 2) * static_cast<double>(kFrame);
                break;
            }
        }
        scores.push_back(game.gm().score);
        lengths.push_back(seconds);
        std::printf("%4d  %5d  %7.1f  %-8s  %5d %11d %9d\n", static_cast<int>(seed), game.gm().score, seconds,
                    GameManager::finalGameOver ? (missed ? "a miss" : "the line") : "-", game.store().GetInt("bombs", 10),
                    game.store().GetInt("slowmotions", 10), game.store().GetInt("bigbrains", 10));
    }
    auto median = [](auto v) {
        std::sort(v.begin(), v.end());
        return (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2.0;
    };
    std::printf("score: median %.1f, range %d to %d\n", median(scores), *std::min_element(scores.begin(), scores.end()),
                *std::max_element(scores.begin(), scores.end()));
    std::printf("seconds: median %.1f, range %.1f to %.1f\n", median(lengths), *std::min_element(lengths.begin(), lengths.end()),
                *std::max_element(lengths.begin(), lengths.end()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--bot-table") == 0) return BotTable();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
