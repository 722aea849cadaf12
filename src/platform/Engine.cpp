#include "platform/Engine.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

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

namespace {

std::atomic<std::uint64_t> nextEngineId{1};

// Calls posted from other threads, for whichever engine they name. Never
// destroyed: a worker may still post while the process ends.
struct Mailbox {
    std::mutex lock;
    std::vector<std::uint64_t> live;  // engines that take mail
    std::vector<std::pair<std::uint64_t, std::function<void()>>> calls;
    std::atomic<std::size_t> waiting{0};  // a frame with none takes no lock
};
Mailbox& mailbox() {
    static Mailbox* m = new Mailbox;
    return *m;
}

// Takes the calls waiting for engine `id`, in the order they were posted.
void TakeMail(std::uint64_t id, std::vector<std::function<void()>>& into) {
    Mailbox& m = mailbox();
    if (m.waiting.load(std::memory_order_acquire) == 0) return;
    std::lock_guard<std::mutex> hold(m.lock);
    auto keep = m.calls.begin();
    for (auto it = m.calls.begin(); it != m.calls.end(); ++it) {
        if (it->first == id) into.push_back(std::move(it->second));
        else *keep++ = std::move(*it);
    }
    m.calls.erase(keep, m.calls.end());
    m.waiting.store(m.calls.size(), std::memory_order_release);
}

// Engine `id` takes mail from now on, or no longer.
void OpenMailbox(std::uint64_t id) {
    Mailbox& m = mailbox();
    std::lock_guard<std::mutex> hold(m.lock);
    m.live.push_back(id);
}
void CloseMailbox(std::uint64_t id) {
    Mailbox& m = mailbox();
    std::lock_guard<std::mutex> hold(m.lock);
    m.live.erase(std::remove(m.live.begin(), m.live.end(), id), m.live.end());
}

}  // namespace

void Engine::PostFromAnyThread(std::uint64_t engineId, std::function<void()> callback) {
    Mailbox& m = mailbox();
    {
        std::lock_guard<std::mutex> hold(m.lock);
        if (std::find(m.live.begin(), m.live.end(), engineId) != m.live.end()) {
            m.calls.emplace_back(engineId, std::move(callback));
            m.waiting.store(m.calls.size(), std::memory_order_release);
            return;
        }
    }
    // No such engine (any more): dropped here, outside the lock.
}

Engine::Engine(EngineConfig config) : previous_(current_), id_(nextEngineId++) {
    current_ = this;
    OpenMailbox(id_);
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
    // Mail for this engine is dropped here, outside the mailbox's lock.
    std::vector<std::function<void()>> unread;
    CloseMailbox(id_);
    TakeMail(id_, unread);
    unread.clear();
    current_ = previous_;
}

GameObject* Engine::CreateObject(std::string name, Transform* parent) {
    // In recycled memory, as components are: a scene's short-lived objects take nothing from the heap.
    auto go = recycle::MakeShared<GameObject>(GameObject::Key(), this, std::move(name), nextObjectId_++);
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
    // The list's memory serves the next build, unless one made during these steps took over.
    built.clear();
    if (builtInScope_.empty()) builtInScope_.swap(built);
}

void Engine::OnComponentAdded(Component* c) {
    c->order_ = nextOrder_++;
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

void Engine::Relist(Component* c) {
    const bool live = c->started_ && c->enabled_ && !c->destroyed_ && c->owner_->activeInHierarchy();
    auto place = [&](std::vector<Component*>& list, unsigned char phase) {
        const bool want = live && (c->phases_ & phase);
        if (want == ((c->listed_ & phase) != 0)) return;
        const auto at = std::lower_bound(list.begin(), list.end(), c->order_,
                                         [](const Component* x, std::uint64_t order) { return x->order_ < order; });
        if (want) list.insert(at, c);
        else list.erase(at);
        c->listed_ = static_cast<unsigned char>(c->listed_ ^ phase);
        ++listEdits_;
    };
    place(updates_, Component::kUpdate);
    place(lateUpdates_, Component::kLateUpdate);
}

void Engine::RelistObject(GameObject* go) {
    for (auto& c : go->components_) Relist(c.get());
}

void Engine::RecomputeActive(GameObject* go, bool parentActive, std::vector<GameObject*>& turnedOn,
                             std::vector<GameObject*>& turnedOff) {
    const bool now = parentActive && go->activeSelf_;
    if (now != go->activeInHierarchy_) {
        go->activeInHierarchy_ = now;
        RelistObject(go);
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
        RelistObject(root);
        if (!root->live_ || root->destroyed_) return;
        if (now) RunLifecycleOnActivation(root);
        else RunLifecycleOnDeactivation(root);
        return;
    }
    // Kept lists, one pair per nesting level: a handler below may toggle more.
    if (activeBuffers_.size() < 2 * (activeDepth_ + 1)) activeBuffers_.resize(2 * (activeDepth_ + 1));
    std::vector<GameObject*>& on = activeBuffers_[2 * activeDepth_];
    std::vector<GameObject*>& off = activeBuffers_[2 * activeDepth_ + 1];
    ++activeDepth_;
    RecomputeActive(root, parentActive, on, off);
    for (GameObject* go : off) RunLifecycleOnDeactivation(go);
    for (GameObject* go : on)
        if (go->activeInHierarchy()) RunLifecycleOnActivation(go);
    on.clear();
    off.clear();
    --activeDepth_;
}

void Engine::OnComponentEnabledChanged(Component* c) {
    Relist(c);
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
    TakeMail(id_, posted_);
    if (posted_.empty()) return;
    // A callback may post again; that one waits for the next frame. Both
    // buffers are kept.
    postedRunning_.swap(posted_);
    for (auto& f : postedRunning_) f();
    postedRunning_.clear();
}

void Engine::RunStarts() {
    // Swapped with a kept buffer: no allocation in a frame without new components.
    std::vector<Component*>& starts = startsRunning_;
    starts.swap(pendingStarts_);
    for (Component* c : starts) {
        c->startQueued_ = false;
        if (c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        Relist(c);
        c->Start();
    }
    starts.clear();
}

void Engine::RunUpdates() {
    // Components made from here on wait for the next frame (they have not started anyway).
    const std::uint64_t limit = nextOrder_;
    RunPhase(updates_, &Component::Update, limit);
    RunPhase(lateUpdates_, &Component::LateUpdate, limit);
}

void Engine::RunPhase(std::vector<Component*>& list, void (Component::*call)(), std::uint64_t orderLimit) {
    // In creation order, each one's state read when its turn comes: one switched
    // on by an earlier call runs if its turn is still ahead, one switched off
    // does not. A call that changes the list sends us to the next in order.
    std::size_t i = 0;
    while (i < list.size()) {
        Component* c = list[i];
        const std::uint64_t order = c->order_;
        if (order >= orderLimit) break;
        const std::uint64_t edits = listEdits_;
        if (c->started_ && c->isActiveAndEnabled()) (c->*call)();
        if (listEdits_ == edits) {
            ++i;
        } else {
            i = static_cast<std::size_t>(std::upper_bound(list.begin(), list.end(), order,
                                                          [](std::uint64_t o, const Component* x) { return o < x->order_; }) -
                                         list.begin());
        }
    }
}

// ---------------------------------------------------------------- scheduled calls

namespace {
// std's heaps put the greatest first: the latest call is the greatest.
template <class Invocation>
bool laterCall(const Invocation& a, const Invocation& b) { return a.due > b.due || (a.due == b.due && a.seq > b.seq); }
}  // namespace

bool Engine::Cancelled(const Invocation& i) const {
    const Component* c = i.key;
    return i.seq < c->cancelledBelow_ || i.seq < c->exposed_[static_cast<size_t>(i.slot)]->cancelledBelow;
}

void Engine::PushInvocation(const Invocation& inv) {
    auto later = [](const Invocation& a, const Invocation& b) { return laterCall(a, b); };
    if (invocations_.size() >= compactAt_) {
        // Cancelled calls wait for their time in the heap; drop them once they are many.
        invocations_.erase(std::remove_if(invocations_.begin(), invocations_.end(), [this](const Invocation& i) { return Cancelled(i); }),
                           invocations_.end());
        std::make_heap(invocations_.begin(), invocations_.end(), later);
        compactAt_ = std::max<std::size_t>(64, 2 * invocations_.size());
    }
    invocations_.push_back(inv);
    std::push_heap(invocations_.begin(), invocations_.end(), later);
}

void Engine::Schedule(Component* c, int slot, float delay, float repeat) {
    PushInvocation({c->weak_from_this(), c, slot, clock_ + std::max(0.0f, delay), std::max(0.0f, repeat), nextSeq_++});
}

void Engine::Cancel(const Component* c, const int* slot) {
    // Every call of c (of that operation) made so far, pending or due this frame but not yet run.
    if (!slot) c->cancelledBelow_ = nextSeq_;
    else if (*slot >= 0 && static_cast<size_t>(*slot) < c->exposed_.size()) c->exposed_[static_cast<size_t>(*slot)]->cancelledBelow = nextSeq_;
}

bool Engine::IsScheduled(const Component* c, const int* slot) const {
    for (auto& i : invocations_)
        if (i.key == c && (!slot || i.slot == *slot) && !Cancelled(i)) return true;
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

    // Every call due now, earliest first (by seq among equal times); those
    // scheduled while they run (repeats too) get seqs past these and wait for the next frame.
    auto later = [](const Invocation& a, const Invocation& b) { return laterCall(a, b); };
    dueNow_.clear();
    while (!invocations_.empty() && invocations_.front().due <= clock_) {
        std::pop_heap(invocations_.begin(), invocations_.end(), later);
        if (!Cancelled(invocations_.back())) dueNow_.push_back(std::move(invocations_.back()));
        invocations_.pop_back();
    }
    if (dueNow_.empty()) return;

    for (size_t k = 0; k < dueNow_.size(); ++k) {
        if (Cancelled(dueNow_[k])) continue;  // by an earlier call of this pass
        Invocation inv = dueNow_[k];
        auto target = inv.target.lock();
        if (!target || target->destroyed_ || !target->owner_->activeInHierarchy()) continue;  // dropped
        if (inv.repeat > 0) {
            inv.due += inv.repeat;
            inv.seq = nextSeq_++;
            PushInvocation(inv);
        }
        target->RunExposed(static_cast<size_t>(inv.slot));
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
    RelistObject(go);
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
    Relist(c);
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
    // The kept buffers serve the outermost call; one from an OnDestroy (a scene
    // loaded at once) takes its own.
    std::vector<std::shared_ptr<GameObject>> nestedDoomed;
    std::vector<GameObject*> nestedGos, nestedThinned;
    std::vector<Component*> nestedComps, nestedGone;
    const bool outer = destroyDepth_++ == 0;
    const std::uint64_t pass = ++destroyPasses_;
    auto& doomed = outer ? doomed_ : nestedDoomed;
    auto& gos = outer ? destroyingObjects_ : nestedGos;
    auto& comps = outer ? destroyingComponents_ : nestedComps;
    auto& gone = outer ? goneComponents_ : nestedGone;
    auto& thinned = outer ? thinnedObjects_ : nestedThinned;
    // OnDestroy may destroy more: loop until quiet.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        gos.swap(pendingDestroy_);
        for (GameObject* go : gos) {
            doomed.push_back(go->SharedSelf());
            DestroyNow(go);
            for (auto& c : go->components_) gone.push_back(c.get());
        }
        gos.clear();
        comps.swap(pendingComponentDestroy_);
        for (Component* c : comps) {
            TearDown(c);
            gone.push_back(c);
            thinned.push_back(c->owner_);
        }
        comps.clear();
    }
    // Drop every reference to destroyed components before they are freed.
    // A busy frame destroys a few things among thousands: only those are
    // looked up, unless a pass nested in this one (whose frees may have taken
    // what the lists above point at) or a great many went.
    const bool few = destroyPasses_ == pass && gone.size() <= 64;
    auto dead = [](Component* c) { return c->destroyed_; };
    if (few) {
        for (Component* c : gone) {
            const auto at = std::lower_bound(components_.begin(), components_.end(), c->order_,
                                             [](const Component* x, std::uint64_t order) { return x->order_ < order; });
            if (at != components_.end() && *at == c) components_.erase(at);
        }
    } else {
        components_.erase(std::remove_if(components_.begin(), components_.end(), dead), components_.end());
    }
    pendingStarts_.erase(std::remove_if(pendingStarts_.begin(), pendingStarts_.end(), dead), pendingStarts_.end());
    // Calls of components about to be freed go too: a new component could get the same address.
    const size_t pending = invocations_.size();
    invocations_.erase(std::remove_if(invocations_.begin(), invocations_.end(), [](const Invocation& i) { return i.key->destroyed_; }),
                       invocations_.end());
    if (invocations_.size() != pending)
        std::make_heap(invocations_.begin(), invocations_.end(), [](const Invocation& a, const Invocation& b) { return laterCall(a, b); });
    for (auto& r : routines_)
        if (r.handle && r.key->destroyed_) { r.handle.destroy(); r.handle = {}; }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return !r.handle; }),
                    routines_.end());

    auto unlink = [](GameObject* o) {
        if (Transform* p = o->transform_.parent_; p && !p->owner_->destroyed_) {
            auto& sib = p->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), &o->transform_), sib.end());
        }
    };
    auto thin = [](GameObject* o) {
        auto& hs = o->contactHandlers_;
        hs.erase(std::remove_if(hs.begin(), hs.end(), [](const Component* c) { return c->destroyed_; }), hs.end());
        auto& cs = o->components_;
        cs.erase(std::remove_if(cs.begin(), cs.end(), [](const std::shared_ptr<Component>& c) { return c->destroyed_; }),
                 cs.end());
    };
    if (destroyPasses_ == pass) {
        // Every object destroyed here is doomed; every live one that lost a component is thinned.
        for (auto& d : doomed) unlink(d.get());
        for (GameObject* o : thinned)
            if (!o->destroyed_) thin(o);
    } else {
        for (auto& o : objects_) {
            if (o->destroyed_) unlink(o.get());
            else thin(o.get());
        }
    }
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const std::shared_ptr<GameObject>& o) { return o->destroyed_; }),
                   objects_.end());
    // Children go before parents so no transform points at a freed parent.
    for (auto& d : doomed) d->transform_.children_.clear();
    doomed.clear();
    gone.clear();
    thinned.clear();
    --destroyDepth_;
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
