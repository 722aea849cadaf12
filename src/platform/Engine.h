#pragma once
// The frame loop and everything it owns: the scene's objects, scheduled
// calls, routines, physics, input and scene loading.
//
// Frame order: input events -> fixed physics steps (each followed by its
// contact events) -> pending Starts -> Updates -> LateUpdates -> due
// scheduled calls and routines -> deferred destruction -> scene load.
// The backend draws after Frame() returns.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Object.h"

namespace engine {

class PhysicsWorld;
class InputSystem;

// Hears what a game's recording must know: the focus and pause messages the
// backend sends between frames, each frame's end and each scene build.
class EngineObserver {
public:
    virtual ~EngineObserver() = default;
    virtual void OnFocus(bool) {}
    virtual void OnPause(bool) {}
    // After a frame's work, before the scene load it asked for (if any).
    virtual void OnFrameEnd() {}
    // A scene is about to be built; the last one is gone.
    virtual void OnSceneBuilding(const std::string&) {}
};

struct EngineConfig {
    // The screen a headless engine pretends to have; 0 keeps the size the
    // backend has set (a window's drawable area).
    int screenWidth = 540;
    int screenHeight = 960;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine game code talks to. Set by the constructor.
    static Engine* current() { return current_; }

    // Runs one frame of `realSeconds` (scaled by the time scale for the game clock).
    void Frame(float realSeconds);

    // Scene loading. LoadScene waits for the end of the frame; LoadSceneNow
    // loads at once and is for start-up and tests, between frames.
    // Both return false (and log a line) for a name that has no builder.
    bool LoadScene(const std::string& name);
    bool LoadSceneNow(const std::string& name);
    const std::string& activeScene() const { return activeScene_; }
    // Scenes loaded so far; it moves with every load, a reload of the same scene too.
    std::uint64_t sceneLoads() const { return sceneLoads_; }
    bool loadPending() const { return !pendingScene_.empty(); }

    // Objects of the scene, in creation order (destroyed ones leave at the end of the frame).
    const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);

    // Objects made inside a build scope get Awake/OnEnable only when the
    // outermost scope ends, so their builders can set fields first.
    void BeginBuild() { ++buildDepth_; }
    void EndBuild();
    bool building() const { return buildDepth_ > 0; }

    PhysicsWorld& physics() { return *physics_; }
    InputSystem& input() { return *input_; }

    // Scheduler, used by Component.
    // `slot` is the operation's place among the component's exposed ones;
    // a null slot in Cancel / IsScheduled means any.
    void Schedule(Component* c, int slot, float delay, float repeat);
    void Cancel(const Component* c, const int* slot);
    bool IsScheduled(const Component* c, const int* slot) const;
    RoutineId StartRoutine(Component* c, Routine r);
    void StopRoutine(const Component* c, RoutineId id);  // id 0: all of c's routines
    void ScheduleDestroy(GameObject* go, float delay);

    // Lifecycle plumbing, used by GameObject and Component.
    void MarkDestroyed(GameObject* go);
    void MarkDestroyed(Component* c);
    void OnActiveChanged(GameObject* root);
    void OnComponentEnabledChanged(Component* c);
    void OnComponentAdded(Component* c);
    void SetSurviveLoads(GameObject* go);

    // Tells every active component that the application lost or got focus,
    // or went to the background; the backend calls these between frames.
    void BroadcastFocus(bool hasFocus);
    void BroadcastPause(bool paused);

    // Runs `callback` between frames, at the start of the next one: how the
    // packages' asynchronous answers reach the game, on its own thread.
    void Post(std::function<void()> callback);
    // This engine's number, never reused in a process: what another thread
    // holds in place of a pointer that may dangle.
    std::uint64_t id() const { return id_; }
    // Post from any thread, to the engine numbered `engineId`: it runs between
    // frames at the start of one of that engine's frames; dropped (on the
    // game's thread) when that engine is gone or goes first.
    static void PostFromAnyThread(std::uint64_t engineId, std::function<void()> callback);

    std::int64_t frame() const { return frameIndex_; }
    // Puts the game clock and frame count where a recording began (a replay
    // starts from them); between frames.
    void RestoreClock(double clock, std::int64_t frame);
    // One observer at a time; null removes it.
    void SetObserver(EngineObserver* observer) { observer_ = observer; }
    // The game clock in double precision; Time::time is its float copy.
    double gameClock() const { return clock_; }

private:
    struct Invocation {
        std::weak_ptr<Component> target;
        const Component* key;
        int slot;
        double due;
        float repeat;  // 0: once
        std::uint64_t seq;
    };
    struct RoutineEntry {
        std::weak_ptr<Component> owner;
        const Component* key;
        RoutineId id;
        Routine::Handle handle;
    };
    struct DelayedDestroy {
        std::weak_ptr<GameObject> target;
        double due;
    };

    void RunLifecycleOnActivation(GameObject* go);
    void RunLifecycleOnDeactivation(GameObject* go);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void RunPosted();
    void RunStarts();
    void RunUpdates();
    void RunPhase(std::vector<Component*>& list, void (Component::*call)(), std::uint64_t orderLimit);
    // Puts c on or takes it off the update lists, after a change of its
    // started, enabled, destroyed or active-in-hierarchy state.
    void Relist(Component* c);
    void RelistObject(GameObject* go);
    bool Cancelled(const Invocation& i) const;
    void PushInvocation(const Invocation& i);
    void RunScheduled();
    void RunRoutines(bool endOfFrame);
    bool ResumeRoutine(RoutineEntry& r);  // false once finished
    void DestroyPending();
    void DestroyNow(GameObject* go);  // its own components; not its children
    void TearDown(Component* c);  // OnDisable and OnDestroy, once
    void Broadcast(void (Component::*message)(bool), bool value);
    void DoLoad(const std::string& name);
    void RecomputeActive(GameObject* go, bool parentActive, std::vector<GameObject*>& turnedOn,
                         std::vector<GameObject*>& turnedOff);

    static Engine* current_;
    Engine* previous_;
    std::uint64_t id_;

    std::vector<std::shared_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // every live component, creation order
    // Started, enabled components on active objects whose type declares
    // Update (LateUpdate), in creation order.
    std::vector<Component*> updates_;
    std::vector<Component*> lateUpdates_;
    std::uint64_t listEdits_ = 0;  // moves with every change to either list
    std::uint64_t nextOrder_ = 1;
    std::vector<Component*> pendingStarts_;
    std::vector<Component*> startsRunning_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<Component*> pendingComponentDestroy_;
    std::vector<GameObject*> builtInScope_;
    // Pending calls, a min-heap on (due, seq). A cancel only raises the
    // component's (or the operation's) cancelledBelow; the dead entries leave
    // when they come due, or at a compaction once they pile up.
    std::vector<Invocation> invocations_;
    std::size_t compactAt_ = 64;
    std::vector<RoutineEntry> routines_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::uint64_t nextSeq_ = 1;
    RoutineId nextRoutine_ = 1;
    std::uint64_t nextObjectId_ = 1;
    int buildDepth_ = 0;
    std::int64_t frameIndex_ = 0;
    double clock_ = 0;
    // Routines being resumed now, innermost last (one may start another); a stop
    // aimed at any of them takes effect once it suspends.
    struct RunningRoutine {
        RoutineId id;
        const Component* key;
        bool stop;
    };
    std::vector<RunningRoutine> running_;
    std::vector<Invocation> dueNow_;
    std::string activeScene_;
    std::uint64_t sceneLoads_ = 0;
    std::string pendingScene_;
    std::vector<std::function<void()>> posted_;
    std::vector<std::function<void()>> postedRunning_;
    // Kept buffers, so a frame that destroys or toggles objects takes no heap memory.
    std::vector<std::shared_ptr<GameObject>> doomed_;
    std::vector<GameObject*> destroyingObjects_;
    std::vector<Component*> destroyingComponents_;
    std::vector<Component*> goneComponents_;  // torn down in this pass
    std::vector<GameObject*> thinnedObjects_;  // live objects that lost a component in it
    int destroyDepth_ = 0;
    std::uint64_t destroyPasses_ = 0;
    std::deque<std::vector<GameObject*>> activeBuffers_;  // two per nesting level (a deque: they stay put)
    std::size_t activeDepth_ = 0;

    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<InputSystem> input_;
    EngineObserver* observer_ = nullptr;
};

// RAII build scope.
class BuildScope {
public:
    explicit BuildScope(Engine& e) : e_(e) { e_.BeginBuild(); }
    ~BuildScope() { e_.EndBuild(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

private:
    Engine& e_;
};

// Scene names and their builders. The first registered scene is the build's first scene.
struct SceneManager {
    using Builder = std::function<void()>;
    static void Register(const std::string& name, Builder build);
    // True when the scene can be loaded.
    static bool Has(const std::string& name);
    static const Builder* Get(const std::string& name);
    static std::vector<std::string> Names();
    static void ClearRegistry();

    // Loads at the end of this frame; an unknown name logs a line and nothing changes.
    static bool LoadScene(const std::string& name);
    static std::string GetActiveSceneName();
};

template <class T>
T* FindObjectOfType(bool includeInactive) {
    for (auto& o : Engine::current()->objects()) {
        if (o->destroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
        for (T* c : o->template GetComponents<T>())
            if (includeInactive || c->enabled()) return c;
    }
    return nullptr;
}

}  // namespace engine
