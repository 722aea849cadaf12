#pragma once
// The real level-mode scene ("GameThree") at level 100, headless, and the
// upkeep that holds its field at 200 brains and 10 bullets between frames
// through the game's own paths. For benchmarks that time the busy frame.
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "assets/Assets.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/PhysicsTrace.h"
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

namespace busy_field {

using namespace engine;
using Clock = std::chrono::steady_clock;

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
    PhysicsTrace* trace = nullptr;  // marked there too, when the physics work is recorded
    void Update() override {
        at = Clock::now();
        if (trace) trace->Mark(PhysicsOp::UpdateReached);
    }
};

// A headless engine on the real scene, set up as the scene tests do it: a
// temporary data folder, a seeded random source, a virtual real clock and
// the generated assets, so sprites have their real sizes. `scene` may be the
// difficulty mode ("GameTwo", hard); `beforeLoad` sees the engine before the
// scene is built (an observer that must hear the build, say).
class GameThree {
public:
    explicit GameThree(const char* scene = "GameThree", const std::function<void(Engine&)>& beforeLoad = {}) {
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
        if (beforeLoad) beforeLoad(*engine_);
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
    void MarkUpdatesIn(PhysicsTrace* trace) { stamp_->trace = trace; }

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
        // A volley through hundreds of brains makes long combos, and a long run
        // drives the score to its cap, which wins the level even with the goal
        // out of reach (and saves the stored level inside a frame): start it again.
        if (ScoreScript::score > INT_MAX / 2) ScoreScript::score = 0;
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

}  // namespace busy_field
