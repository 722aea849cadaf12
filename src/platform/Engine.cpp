#include "platform/Engine.h"

#include <algorithm>
#include <map>

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/RunReport.h"
#include "platform/Screen.h"
#include "platform/Time.h"

namespace engine {

Engine* Engine::current_ = nullptr;

// ---------------------------------------------------------------- routines' waits

compat::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    Engine* e = Engine::current();
    wait = WaitKind::GameTime;
    until = e->gameClock() + w.seconds;
    queuedFrame = e->frame();
    return {};
}
compat::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait = WaitKind::RealTime;
    until = Time::realtimeSinceStartup() + w.seconds;
    queuedFrame = Engine::current()->frame();
    return {};
}
compat::suspend_always Routine::promise_type::await_transform(WaitForEndOfFrame) {
    wait = WaitKind::EndOfFrame;
    queuedFrame = Engine::current()->frame();
    return {};
}
compat::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = WaitKind::NextFrame;
    queuedFrame = Engine::current()->frame();
    return {};
}

// ---------------------------------------------------------------- engine

Engine::Engine(EngineConfig config) : previous_(current_) {
    current_ = this;
    if (config.screenWidth > 0 && config.screenHeight > 0) Screen::SetSize(config.screenWidth, config.screenHeight);
    Time::time = 0;
    Time::deltaTime = 0;
    Time::unscaledDeltaTime = 0;
    Time::frameCount = 0;
    physics_ = std::make_unique<PhysicsWorld>();
    input_ = std::make_unique<InputSystem>();
}

Engine::~Engine() {
    // Everything goes, survivors too, with their OnDisable/OnDestroy.
    for (auto& o : objects_)
        if (!o->transform()->parent()) MarkDestroyed(o.get());
    DestroyPending();
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    objects_.clear();
    input_.reset();
    physics_.reset();
    current_ = previous_;
}

GameObject* Engine::CreateObject(std::string name, Transform* parent) {
    auto go = std::shared_ptr<GameObject>(new GameObject(this, std::move(name), nextObjectId_++));
    GameObject* raw = go.get();
    objects_.push_back(std::move(go));
    raw->live_ = !building();
    if (building()) builtInScope_.push_back(raw);
    if (parent) raw->transform()->SetParent(parent, false);
    return raw;
}

void Engine::EndBuild() {
    if (--buildDepth_ > 0) return;
    std::vector<GameObject*> built;
    built.swap(builtInScope_);
    for (GameObject* go : built) go->live_ = true;
    // Creation steps of every built object, in creation order.
    for (GameObject* go : built)
        if (go->activeInHierarchy()) RunLifecycleOnActivation(go);
}

void Engine::OnComponentAdded(Component* c) {
    components_.push_back(c);
    GameObject* go = c->owner_;
    if (go->live_ && go->activeInHierarchy()) {
        c->awoken_ = true;
        c->Awake();
        if (c->enabled_ && go->activeInHierarchy() && !c->destroyed_) EnableComponent(c);
    }
}

void Engine::EnableComponent(Component* c) {
    if (c->enableInEffect_ || c->destroyed_) return;
    c->enableInEffect_ = true;
    if (!c->started_ && !c->startQueued_) {
        c->startQueued_ = true;
        pendingStarts_.push_back(c);
    }
    c->OnEnable();
}

void Engine::DisableComponent(Component* c) {
    if (!c->enableInEffect_) return;
    c->enableInEffect_ = false;
    c->OnDisable();
}

void Engine::RunLifecycleOnActivation(GameObject* go) {
    // Index loop: Awake may add components to this object.
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (c->destroyed_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        if (c->enabled_ && go->activeInHierarchy()) EnableComponent(c);
    }
}

void Engine::RunLifecycleOnDeactivation(GameObject* go) {
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        DisableComponent(c);
        StopRoutine(c, 0);
    }
}

void Engine::RecomputeActive(GameObject* go, bool parentActive, std::vector<GameObject*>& turnedOn,
                             std::vector<GameObject*>& turnedOff) {
    const bool now = parentActive && go->activeSelf_;
    if (now != go->activeInHierarchy_) {
        go->activeInHierarchy_ = now;
        if (go->live_ && !go->destroyed_) (now ? turnedOn : turnedOff).push_back(go);
    }
    for (Transform* ch : go->transform_.children_) RecomputeActive(ch->owner_, now, turnedOn, turnedOff);
}

void Engine::OnActiveChanged(GameObject* root) {
    Transform* p = root->transform_.parent_;
    const bool parentActive = p ? p->owner_->activeInHierarchy_ : true;
    if (root->transform_.children_.empty()) {
        // The common case (a pooled object parked or reused): no lists needed.
        const bool now = parentActive && root->activeSelf_;
        if (now == root->activeInHierarchy_) return;
        root->activeInHierarchy_ = now;
        if (!root->live_ || root->destroyed_) return;
        if (now) RunLifecycleOnActivation(root);
        else RunLifecycleOnDeactivation(root);
        return;
    }
    std::vector<GameObject*> on, off;
    RecomputeActive(root, parentActive, on, off);
    for (GameObject* go : off) RunLifecycleOnDeactivation(go);
    for (GameObject* go : on)
        if (go->activeInHierarchy()) RunLifecycleOnActivation(go);
}

void Engine::OnComponentEnabledChanged(Component* c) {
    if (!c->owner_->live_ || !c->awoken_ || c->destroyed_) return;
    if (c->enabled_ && c->owner_->activeInHierarchy()) EnableComponent(c);
    else if (!c->enabled_) DisableComponent(c);
}

void Engine::SetSurviveLoads(GameObject* go) {
    while (go->transform_.parent_) go = go->transform_.parent_->owner_;
    go->surviveLoads_ = true;
}

void Engine::Broadcast(void (Component::*message)(bool), bool value) {
    // Components added by a handler hear the next message, not this one.
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i)
        if (components_[i]->isActiveAndEnabled()) (components_[i]->*message)(value);
}
void Engine::BroadcastFocus(bool hasFocus) {
    if (observer_) observer_->OnFocus(hasFocus);
    Broadcast(&Component::OnApplicationFocus, hasFocus);
}
void Engine::BroadcastPause(bool paused) {
    if (observer_) observer_->OnPause(paused);
    Broadcast(&Component::OnApplicationPause, paused);
}

void Engine::RestoreClock(double clock, std::int64_t frame) {
    clock_ = clock;
    frameIndex_ = frame;
    Time::frameCount = frame;
    Time::time = static_cast<float>(clock);
}

// ---------------------------------------------------------------- frame

void Engine::Frame(float realSeconds) {
    ++frameIndex_;
    Time::frameCount = frameIndex_;
    Time::unscaledDeltaTime = realSeconds;
    Time::deltaTime = realSeconds * Time::timeScale;
    clock_ += Time::deltaTime;
    Time::time = static_cast<float>(clock_);

    RunPosted();
    input_->Dispatch();
    physics_->Advance(Time::deltaTime);
    RunStarts();
    RunUpdates();
    RunScheduled();
    RunRoutines(false);
    RunRoutines(true);  // the end-of-frame waits, also those begun just now
    DestroyPending();
    if (observer_) observer_->OnFrameEnd();
    if (!pendingScene_.empty()) {
        std::string name;
        name.swap(pendingScene_);
        DoLoad(name);
    }
    input_->EndFrame();
}

void Engine::Post(std::function<void()> callback) { posted_.push_back(std::move(callback)); }

void Engine::RunPosted() {
    if (posted_.empty()) return;
    // A callback may post again; that one waits for the next frame.
    std::vector<std::function<void()>> now;
    now.swap(posted_);
    for (auto& f : now) f();
}

void Engine::RunStarts() {
    // Swapped with a kept buffer: no allocation in a frame without new components.
    std::vector<Component*>& starts = startsRunning_;
    starts.swap(pendingStarts_);
    for (Component* c : starts) {
        c->startQueued_ = false;
        if (c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->Start();
    }
    starts.clear();
}

void Engine::RunUpdates() {
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c->started_ && c->isActiveAndEnabled()) c->Update();
    }
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c->started_ && c->isActiveAndEnabled()) c->LateUpdate();
    }
}

// ---------------------------------------------------------------- scheduled calls

void Engine::Schedule(Component* c, int slot, float delay, float repeat) {
    invocations_.push_back({c->weak_from_this(), c, slot, clock_ + std::max(0.0f, delay), std::max(0.0f, repeat), nextSeq_++});
}

void Engine::Cancel(const Component* c, const int* slot) {
    auto match = [&](const Invocation& i) { return i.key == c && (!slot || i.slot == *slot); };
    invocations_.erase(std::remove_if(invocations_.begin(), invocations_.end(), match), invocations_.end());
    for (auto& i : dueNow_)
        if (match(i)) i.key = nullptr;  // due this frame but not yet run: drop it
}

bool Engine::IsScheduled(const Component* c, const int* slot) const {
    for (auto& i : invocations_)
        if (i.key == c && (!slot || i.slot == *slot)) return true;
    return false;
}

void Engine::ScheduleDestroy(GameObject* go, float delay) {
    delayedDestroys_.push_back({go->weak_from_this(), clock_ + delay});
}

void Engine::RunScheduled() {
    // Delayed destructions first: they only mark.
    for (size_t i = 0; i < delayedDestroys_.size();) {
        if (delayedDestroys_[i].due <= clock_) {
            if (auto go = delayedDestroys_[i].target.lock()) MarkDestroyed(go.get());
            delayedDestroys_[i] = delayedDestroys_.back();
            delayedDestroys_.pop_back();
        } else {
            ++i;
        }
    }

    const std::uint64_t seqLimit = nextSeq_;  // calls scheduled while running wait for the next frame
    auto due = [&](const Invocation& i) { return i.due <= clock_ && i.seq < seqLimit; };
    dueNow_.clear();
    for (auto& i : invocations_)
        if (due(i)) dueNow_.push_back(i);
    if (dueNow_.empty()) return;
    invocations_.erase(std::remove_if(invocations_.begin(), invocations_.end(), due), invocations_.end());
    // seq is unique, so a plain sort is stable enough and needs no buffer.
    std::sort(dueNow_.begin(), dueNow_.end(),
                     [](const Invocation& a, const Invocation& b) { return a.due < b.due || (a.due == b.due && a.seq < b.seq); });

    for (size_t k = 0; k < dueNow_.size(); ++k) {
        if (!dueNow_[k].key) continue;  // cancelled by an earlier call of this pass
        Invocation inv = dueNow_[k];
        auto target = inv.target.lock();
        if (!target || target->destroyed_ || !target->owner_->activeInHierarchy()) continue;  // dropped
        if (inv.repeat > 0) {
            inv.due += inv.repeat;
            inv.seq = nextSeq_++;
            invocations_.push_back(inv);
        }
        target->exposed_[static_cast<size_t>(inv.slot)].second();
    }
    dueNow_.clear();
}

// ---------------------------------------------------------------- routines

RoutineId Engine::StartRoutine(Component* c, Routine r) {
    Routine::Handle h = r.release();
    if (!h) return 0;
    RoutineEntry e{c->weak_from_this(), c, nextRoutine_++, h};
    const RoutineId id = e.id;
    if (ResumeRoutine(e)) routines_.push_back(e);
    return id;
}

bool Engine::ResumeRoutine(RoutineEntry& r) {
    running_.push_back({r.id, r.key, false});
    r.handle.resume();
    const bool stop = running_.back().stop || r.handle.done();
    running_.pop_back();
    if (stop) {
        r.handle.destroy();
        r.handle = {};
        return false;
    }
    return true;
}

void Engine::StopRoutine(const Component* c, RoutineId id) {
    for (auto& r : routines_) {
        if (!r.handle || r.key != c || (id && r.id != id)) continue;
        r.handle.destroy();
        r.handle = {};
    }
    // The routines that are running now are not in the list; they are destroyed once they suspend.
    for (auto& run : running_)
        if (run.key == c && (id == 0 || id == run.id)) run.stop = true;
}

void Engine::RunRoutines(bool endOfFrame) {
    const size_t n = routines_.size();
    const double now = Time::realtimeSinceStartup();
    for (size_t i = 0; i < n; ++i) {
        if (!routines_[i].handle) continue;
        RoutineEntry r = routines_[i];
        auto owner = r.owner.lock();
        if (!owner || owner->destroyed_ || !owner->owner_->activeInHierarchy()) {
            r.handle.destroy();
            routines_[i].handle = {};
            continue;
        }
        const auto& p = r.handle.promise();
        bool ready = false;
        if (endOfFrame && p.wait != Routine::WaitKind::EndOfFrame) continue;
        switch (p.wait) {
            case Routine::WaitKind::None: ready = true; break;
            case Routine::WaitKind::EndOfFrame: ready = endOfFrame; break;
            case Routine::WaitKind::NextFrame: ready = p.queuedFrame < frameIndex_; break;
            case Routine::WaitKind::GameTime: ready = clock_ >= p.until; break;
            case Routine::WaitKind::RealTime: ready = now >= p.until; break;
        }
        if (!ready) continue;
        routines_[i].handle = {};  // taken out while it runs, so a stop from inside is deferred
        if (ResumeRoutine(r)) routines_[i].handle = r.handle;
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return !r.handle; }),
                    routines_.end());
}

// ---------------------------------------------------------------- destruction

void Engine::MarkDestroyed(GameObject* go) {
    if (go->destroyed_) return;  // already listed, with everything below it
    go->destroyed_ = true;
    // Each object is listed on its own, children before their parent: a child
    // taken off its parent before the end of the frame still goes, and
    // OnDestroy runs bottom-up.
    for (Transform* ch : go->transform_.children_) MarkDestroyed(ch->owner_);
    pendingDestroy_.push_back(go);
}

void Engine::MarkDestroyed(Component* c) {
    if (c->destroyed_) return;
    // Stops its events and updates at once; callbacks run at the end of the frame.
    pendingComponentDestroy_.push_back(c);
    c->destroyed_ = true;
}

void Engine::TearDown(Component* c) {
    c->destroyed_ = true;
    DisableComponent(c);
    StopRoutine(c, 0);
    if (c->awoken_) {
        c->awoken_ = false;  // OnDestroy once
        c->OnDestroy();
    }
}

void Engine::DestroyNow(GameObject* go) {
    // Its children are listed on their own (MarkDestroyed), ahead of it.
    for (size_t i = 0; i < go->components_.size(); ++i) TearDown(go->components_[i].get());
}

void Engine::DestroyPending() {
    if (pendingDestroy_.empty() && pendingComponentDestroy_.empty()) return;
    // OnDestroy may destroy more: loop until quiet.
    std::vector<std::shared_ptr<GameObject>> doomed;
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        std::vector<GameObject*> gos;
        gos.swap(pendingDestroy_);
        for (GameObject* go : gos) {
            doomed.push_back(go->SharedSelf());
            DestroyNow(go);
        }
        std::vector<Component*> comps;
        comps.swap(pendingComponentDestroy_);
        for (Component* c : comps) TearDown(c);
    }
    // Drop every reference to destroyed components before they are freed.
    auto dead = [](Component* c) { return c->destroyed_; };
    components_.erase(std::remove_if(components_.begin(), components_.end(), dead), components_.end());
    pendingStarts_.erase(std::remove_if(pendingStarts_.begin(), pendingStarts_.end(), dead), pendingStarts_.end());
    // Calls of components about to be freed go too: a new component could get the same address.
    invocations_.erase(std::remove_if(invocations_.begin(), invocations_.end(), [](const Invocation& i) { return i.key->destroyed_; }),
                       invocations_.end());
    for (auto& r : routines_)
        if (r.handle && r.key->destroyed_) { r.handle.destroy(); r.handle = {}; }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return !r.handle; }),
                    routines_.end());

    for (auto& o : objects_) {
        if (o->destroyed_) {
            if (Transform* p = o->transform_.parent_; p && !p->owner_->destroyed_) {
                auto& sib = p->children_;
                sib.erase(std::remove(sib.begin(), sib.end(), &o->transform_), sib.end());
            }
        } else {
            auto& cs = o->components_;
            cs.erase(std::remove_if(cs.begin(), cs.end(), [](const std::shared_ptr<Component>& c) { return c->destroyed_; }),
                     cs.end());
        }
    }
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const std::shared_ptr<GameObject>& o) { return o->destroyed_; }),
                   objects_.end());
    // Children go before parents so no transform points at a freed parent.
    for (auto& d : doomed) d->transform_.children_.clear();
    doomed.clear();
}

// ---------------------------------------------------------------- scenes

namespace {
struct SceneRegistry {
    std::vector<std::string> order;
    std::map<std::string, SceneManager::Builder> builders;
};
SceneRegistry& registry() {
    static SceneRegistry r;
    return r;
}
}  // namespace

bool Engine::LoadScene(const std::string& name) {
    if (!SceneManager::Has(name)) {
        Debug::Log("scene \"" + name + "\" is not in this build; staying in \"" + activeScene_ + "\"");
        return false;
    }
    pendingScene_ = name;
    return true;
}

bool Engine::LoadSceneNow(const std::string& name) {
    if (!SceneManager::Has(name)) {
        Debug::Log("scene \"" + name + "\" is not in this build");
        return false;
    }
    pendingScene_.clear();
    DoLoad(name);
    return true;
}

void Engine::DoLoad(const std::string& name) {
    for (auto& o : objects_)
        if (!o->transform_.parent_ && !o->surviveLoads_) MarkDestroyed(o.get());
    DestroyPending();
    input_->OnSceneLoad();
    // The run's report speaks of the scene it ends in, not of one left before.
    RunReport::Clear();
    activeScene_ = name;
    // Every scene after the first comes out of the dark of the last one.
    ScreenEffects::SceneLoaded(sceneLoads_ > 0);
    ++sceneLoads_;
    const SceneManager::Builder* build = SceneManager::Get(name);
    if (observer_) observer_->OnSceneBuilding(name);
    BuildScope scope(*this);
    (*build)();
}

void SceneManager::Register(const std::string& name, Builder build) {
    auto& r = registry();
    if (!r.builders.count(name)) r.order.push_back(name);
    r.builders[name] = std::move(build);
}
bool SceneManager::Has(const std::string& name) { return Get(name) != nullptr; }
const SceneManager::Builder* SceneManager::Get(const std::string& name) {
    auto it = registry().builders.find(name);
    return it == registry().builders.end() || !it->second ? nullptr : &it->second;
}
std::vector<std::string> SceneManager::Names() { return registry().order; }
void SceneManager::ClearRegistry() { registry() = {}; }
bool SceneManager::LoadScene(const std::string& name) { return Engine::current()->LoadScene(name); }
std::string SceneManager::GetActiveSceneName() { return Engine::current()->activeScene(); }

}  // namespace engine
