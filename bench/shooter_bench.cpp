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

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLevel = 100;
constexpr int kBrains = 200;
constexpr int kBullets = 10;
constexpr std::uint64_t kSeed = 0x6d6d3100u;
// Far beyond any run: the spawner's own timer never fires, the upkeep spawns instead.
constexpr float kNever = 1e9f;
// A brain this low is collected the way the bottom boundary would collect it,
// a little early: touching the boundary costs a life, and three end the game.
// The margin is more than a brain falls in one physics step.
constexpr float kCollectAtY = shooter_layout::kCollectorTop + shooter_layout::kBrainRadius + 0.25f;

// Stamps the moment the frame reaches its updates. It is made before the
// scene and survives the load, so its Update runs ahead of every scene
// component's: frame start to this stamp is input, the physics steps with
// their contact handlers, and the pending Starts.
class UpdateStamp : public Component {
public:
    Clock::time_point at;
    void Update() override { at = Clock::now(); }
};

// A headless engine on the real scene, set up as the scene tests do it: a
// temporary data folder, a seeded random source, a virtual real clock and
// the generated assets, so sprites have their real sizes.
class GameThree {
public:
    explicit GameThree(const char* scene = "GameThree") {
        char tmpl[] = "/tmp/mm-bench-XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        dir_ = tmpl;
        store_ = std::make_unique<SettingsStore>(dir_);
        PlayerPrefs::Use(store_.get());
        store_->SetInt("level", kLevel);
        store_->SetString("tutorialThree", "completed");  // a player past the first start
        store_->SetInt("tutorialTwo", 1);
        store_->SetString("mode", "hard");
        Random::InitState(kSeed);
        Time::timeScale = 1;
        Time::SetRealClock([this] { return realNow_; });
        GenerateAssets();
        RegisterScenes();
        engine_ = std::make_unique<Engine>(EngineConfig{1080, 1920});
        GameObject* probe = GameObject::Create("Update Stamp");
        stamp_ = probe->AddComponent<UpdateStamp>();
        DontDestroyOnLoad(probe);
        if (!engine_->LoadSceneNow(scene)) std::abort();
        Frame();  // the Starts: the level is read, the spawner makes its first brain

        // The level mode's spawner comes on after a short warm-up of play.
        for (int i = 0; i < 600 && !(spawner_ = FindObjectOfType<CreatePrefabsByTime>()); ++i) Frame();
        Frame();  // its Start: the pools and the first brain
        shoot_ = FindObjectOfType<ShootScript>();
        if (!spawner_ || !shoot_ || spawner_->allPools.empty()) std::abort();
        spawner_->minSpawnTime = spawner_->maxSpawnTime = kNever;
        spawner_->ResetValues();
        // The level's goal out of reach: the hits go on scoring and the game goes on.
        ScoreScript::neededBrains = INT_MAX;
    }
    ~GameThree() {
        engine_.reset();
        PlayerPrefs::Use(nullptr);
        Time::SetRealClock(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    GameThree(const GameThree&) = delete;
    GameThree& operator=(const GameThree&) = delete;

    void Frame() {
        realNow_ += kFrame;
        engine_->Frame(kFrame);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    Engine& engine() { return *engine_; }
    CreatePrefabsByTime& spawner() { return *spawner_; }
    ShootScript& shoot() { return *shoot_; }
    const UpdateStamp& stamp() const { return *stamp_; }

    int Parked() const {
        size_t n = 0;
        for (const auto& pool : spawner_->allPools)
            if (pool) n += pool->inactiveInstances.size();
        return static_cast<int>(n);
    }
    // Every brain the pools have made, parked or not.
    std::vector<Ref<GameObject>> AllBrains() const {
        std::vector<Ref<GameObject>> out;
        for (auto& o : engine_->objects())
            if (!o->destroyed() && o->CompareTag("brain") && o->GetComponent<PrefabScript>()) out.emplace_back(o.get());
        return out;
    }

private:
    std::filesystem::path dir_;
    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<Engine> engine_;
    double realNow_ = 0;
    UpdateStamp* stamp_ = nullptr;
    CreatePrefabsByTime* spawner_ = nullptr;
    ShootScript* shoot_ = nullptr;
};

// ---------------------------------------------------------------- frame time

// Holds the field at 200 brains and 10 bullets between frames, through the
// game's own paths: brains come from CreateClone, go back through
// PrefabScript::CollectMe (or, when crushed, through their own collection a
// second later), and bullets leave the cannon through ShootScript::ShootThe.
//
// The volley crushes brains fast, and a crushed brain stays for a second,
// asleep and untouchable. Counting it among the 200 leaves far fewer brains
// falling; countCrushed = false keeps 200 falling and the crushed ones extra.
class Upkeep {
public:
    Upkeep(GameThree& game, bool countCrushed) : game_(game), countCrushed_(countCrushed), brains_(game.AllBrains()) {
        for (int i = static_cast<int>(brains_.size()); i < kBrains; ++i) Spawn();
        game_.Frame();  // their Starts: a push down and a place above the top edge
        // Spread over the field, from just under the top edge to the cannon.
        const float half = shooter_layout::kHalfWidth - shooter_layout::kBrainRadius - 0.2f;
        for (auto& b : brains_)
            if (GameObject* go = b.get(); go && go->activeSelf())
                go->transform()->SetPosition({Random::Range(-half, half), Random::Range(kCollectAtY + 0.5f, 5.0f), 0});
        bullets_.resize(kBullets);
        for (auto& b : bullets_) b = Fire();
    }

    // Between frames: collect brains about to reach the bottom, top the field up
    // to 200, and fire again for every bullet that has gone.
    void Run() {
        int crushedNow = 0;
        for (auto& b : brains_) {
            GameObject* go = b.get();
            if (!go || !go->activeSelf()) continue;
            auto* brain = go->GetComponent<BrainScript>();
            if (brain && brain->crushed()) {
                ++crushedNow;  // its own collection is on its way
                continue;
            }
            if (go->transform()->position().y < kCollectAtY) {
                go->GetComponent<PrefabScript>()->CollectMe();
                ++collected_;
            }
        }
        int out = static_cast<int>(brains_.size()) - game_.Parked();
        while ((countCrushed_ ? out : out - crushedNow) < kBrains) {
            Spawn();
            ++out;
            ++spawned_;
        }
        for (auto& b : bullets_) {
            if (!b) {
                b = Fire();
                ++fired_;
            }
            if (b) ++bulletsOut_;
        }
        ++runs_;
        outOfPools_ += out;
        crushed_ += crushedNow;
    }

    double PerRun(long long n) const { return runs_ ? static_cast<double>(n) / static_cast<double>(runs_) : 0; }
    long long outOfPools() const { return outOfPools_; }
    long long crushed() const { return crushed_; }
    long long collected() const { return collected_; }
    long long spawned() const { return spawned_; }
    long long fired() const { return fired_; }
    long long grown() const { return grown_; }
    long long bullets() const { return bulletsOut_; }
    void ResetTally() { outOfPools_ = crushed_ = collected_ = spawned_ = fired_ = grown_ = bulletsOut_ = runs_ = 0; }

private:
    // The spawner's own spawn. A pool with nothing parked makes a brain: it
    // joins the list (a brain template has no children, so it is the last object).
    void Spawn() {
        const size_t objects = game_.engine().objects().size();
        game_.spawner().CreateClone();
        if (game_.engine().objects().size() != objects) {
            brains_.emplace_back(game_.engine().objects().back().get());
            ++grown_;
        }
    }

    // The cannon's own shot (without the removal of the last one), each in a
    // new direction within the barrel's swing of +-60 degrees.
    Ref<ProjectileScript> Fire() {
        shot_ += 0.6180339887;  // golden-ratio steps: directions spread evenly and never repeat
        const float angle = static_cast<float>(-60.0 + 120.0 * (shot_ - std::floor(shot_)));
        game_.shoot().transform()->SetLocalEulerAngles({0, 0, angle});
        game_.shoot().ShootThe(game_.shoot().normalObject);
        return game_.shoot().ps;
    }

    GameThree& game_;
    bool countCrushed_;
    std::vector<Ref<GameObject>> brains_;  // every brain the pools have made
    std::vector<Ref<ProjectileScript>> bullets_;
    double shot_ = 0;
    long long outOfPools_ = 0, crushed_ = 0, collected_ = 0, spawned_ = 0, fired_ = 0, grown_ = 0, bulletsOut_ = 0, runs_ = 0;
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(i), v.end());
    return v[i];
}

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
    // Half a minute of play: every brain has been through the bottom or a
    // bullet many times, the bullets have been fired again, and the pools have
    // grown to the most brains they had out at once, as in a long game.
    for (int i = 0; i < 1800; ++i) {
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
