/*
 * Implements the transform tree, the named operations and routines of components, and the making,
 * finding and destroying of objects. Transforms store values relative to their parent, and world
 * values are worked out by walking the parent links on each call, so the tree must stay free of
 * cycles. What needs time or a lifecycle call is handed to the engine: components and objects
 * change their own flags first and then tell it. Instantiate ties these together, running a
 * template's builder on a new object, then parenting and placing it.
 */
#include "platform/DetMath.h"
#include "platform/Object.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace engine {

// ---------------------------------------------------------------- Transform

namespace {
// Positive angles turn anticlockwise with y up: (1, 0) by 90 degrees becomes (0, 1). z passes
// through unchanged.
Vector3 rotateZ(Vector3 v, float degrees) {
    const float r = degrees * Mathf::Deg2Rad;
    float s, c;
    dmath::SinCos(r, &s, &c);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

// Each level scales, then turns, then moves, from this transform up to the root. With scale 2, a
// turn of 90 and position (5, 0, 0), the point (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0), then
// (5, 2, 0).
Vector3 Transform::TransformPoint(Vector3 p) const {
    const Transform* t = this;
    while (t) {
        p = {p.x * t->localScale_.x, p.y * t->localScale_.y, p.z * t->localScale_.z};
        p = rotateZ(p, t->localEuler_.z) + t->localPosition_;
        t = t->parent_;
    }
    return p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    // The outermost parent has to be undone first, hence the recursion before this level's own
    // steps, which run in the reverse order of TransformPoint: (5, 2, 0) in the example there goes
    // back through (0, 2, 0) and (2, 0, 0) to (1, 0, 0).
    Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = rotateZ(p - localPosition_, -localEuler_.z);
    // An axis scaled to 0 has lost its coordinate; 0 stands in for it and keeps infinities out of
    // the positions.
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(p.x, localScale_.x), div(p.y, localScale_.y), div(p.z, localScale_.z)};
}

// The local position is a point in the parent's space, so the transform's own scale and turn do
// not enter.
Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(Vector3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    ++changes_;
}

// Angles are added up along the parents and not wrapped: 200 under a parent at 200 reads 400.
// Compare angles with that in mind.
Vector3 Transform::eulerAngles() const {
    Vector3 e = localEuler_;
    for (const Transform* t = parent_; t; t = t->parent_) e += t->localEuler_;
    return e;
}

void Transform::SetEulerAngles(Vector3 world) {
    Vector3 parentE = parent_ ? parent_->eulerAngles() : Vector3{};
    localEuler_ = world - parentE;
    ++changes_;
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_)
        s = {s.x * t->localScale_.x, s.y * t->localScale_.y, s.z * t->localScale_.z};
    return s;
}

Vector3 Transform::up() const { return rotateZ({0, 1, 0}, eulerAngles().z); }
Vector3 Transform::right() const { return rotateZ({1, 0, 0}, eulerAngles().z); }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    // A loop in the parent links would keep every walk up the tree from ending.
    if (parent && parent->IsChildOf(this)) {
        Debug::LogWarning("SetParent: " + owner_->name() + " cannot become a child of its own child");
        return;
    }
    // Read before the links change; afterwards these would be worked out through the new parent.
    const Vector3 pos = position(), euler = eulerAngles(), scale = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    ++changes_;
    if (parent_) parent_->children_.push_back(this);
    // When this is false the local values stay as they are and now count from the new parent. When
    // true they are recomputed: a world scale of 2 under a parent scaled by 4 becomes a local 0.5.
    // The scale is written directly, since the change has already been counted.
    if (worldPositionStays) {
        SetPosition(pos);
        SetEulerAngles(euler);
        const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
        localScale_ = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
    }
    // A child of an object that is going this frame goes with it.
    if (parent_ && parent_->owner_->destroyed_ && owner_->engine_) owner_->engine_->MarkDestroyed(owner_);
    // Moving under an inactive (or active) parent changes the active state in the hierarchy.
    if (owner_->engine_) owner_->engine_->OnActiveChanged(owner_);
}

// When the first child called "a" has no "b" below it, the search for "a/b" goes on to the next
// child called "a". Destroyed children are passed over, though they may still be in the list.
Transform* Transform::Find(std::string_view name) const {
    const auto slash = name.find('/');
    const std::string_view head = name.substr(0, slash);
    for (Transform* c : children_) {
        if (c->owner_->name() == head && !c->owner_->destroyed()) {
            if (slash == std::string_view::npos) return c;
            if (Transform* deeper = c->Find(name.substr(slash + 1))) return deeper;
        }
    }
    return nullptr;
}

// A root has no sibling list here and answers 0, the same as a first child.
int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetAsLastSibling() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    sib.push_back(this);
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

// ---------------------------------------------------------------- Component

Transform* Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }
bool Component::CompareTag(std::string_view tag) const { return owner_->CompareTag(tag); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // A component that has no owner yet just keeps the flag; there is no engine to tell.
    if (owner_ && owner_->engine_) owner_->engine_->OnComponentEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

void Component::Expose(std::string method, std::function<void()> op) { Keep(std::move(method), std::move(op), nullptr); }

void Component::ExposeMember(std::string method, void (Component::*op)()) { Keep(std::move(method), nullptr, op); }

// One of `op` and `member` is set by the two callers above; RunExposed prefers the member.
void Component::Keep(std::string method, std::function<void()> op, void (Component::*member)()) {
    // A name exposed again gets a new entry in the same place: a running one
    // (exposing itself anew) keeps its own until it returns.
    for (auto& e : exposed_)
        if (e->name == method) {
            // The cancel mark is carried over, so calls cancelled before the name was exposed
            // again stay cancelled. The slot number does not change either.
            e = recycle::MakeShared<Exposed>(Exposed{std::move(method), std::move(op), member, e->cancelledBelow});
            return;
        }
    exposed_.push_back(recycle::MakeShared<Exposed>(Exposed{std::move(method), std::move(op), member, 0}));
}

void Component::RunExposed(size_t slot) {
    // This copy holds the entry while it runs: the operation may expose its own name again, which
    // drops the list's share.
    const std::shared_ptr<Exposed> e = exposed_[slot];
    if (e->member) (this->*e->member)();
    else if (e->op) e->op();
}

int Component::FindExposed(std::string_view method) const {
    for (size_t i = 0; i < exposed_.size(); ++i)
        if (exposed_[i]->name == method) return static_cast<int>(i);
    return -1;
}

bool Component::SendMessage(std::string_view method) {
    const int found = FindExposed(method);
    if (found < 0) return false;
    RunExposed(static_cast<size_t>(found));
    return true;
}

// A single call is a repeating one with a rate of 0.
void Component::Invoke(std::string_view method, float delay) { InvokeRepeating(method, delay, 0); }

void Component::InvokeRepeating(std::string_view method, float delay, float repeatRate) {
    const int found = FindExposed(method);
    // The name must have been exposed before this call; an unknown one is logged and nothing is
    // scheduled.
    if (found < 0) {
        Debug::LogWarning("Invoke: " + owner_->name() + " has no operation named \"" + std::string(method) + "\"");
        return;
    }
    owner_->engine_->Schedule(this, found, delay, repeatRate);
}

// An unknown name matches nothing: no slot is -1.
void Component::CancelInvoke() { owner_->engine_->Cancel(this, nullptr); }
void Component::CancelInvoke(std::string_view method) {
    const int found = FindExposed(method);
    if (found >= 0) owner_->engine_->Cancel(this, &found);
}
// A null slot asks about all of the component's operations, a pointer to a slot about that one;
// Cancel takes the same argument.
bool Component::IsInvoking() const { return owner_->engine_->IsScheduled(this, nullptr); }
bool Component::IsInvoking(std::string_view method) const {
    const int found = FindExposed(method);
    return found >= 0 && owner_->engine_->IsScheduled(this, &found);
}

RoutineId Component::StartCoroutine(Routine routine) {
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("StartCoroutine: " + owner_->name() + " is inactive; the routine does not run");
        // 0 is the id for a routine that was not started.
        return 0;
    }
    return owner_->engine_->StartRoutine(this, std::move(routine));
}
// StopRoutine takes 0 to mean all routines, as the next method uses it, so the 0 from a failed
// StartCoroutine must not get through.
void Component::StopCoroutine(RoutineId id) { if (id) owner_->engine_->StopRoutine(this, id); }
void Component::StopAllCoroutines() { owner_->engine_->StopRoutine(this, 0); }

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(Key, Engine* engine, std::string name, std::uint64_t id)
    : engine_(engine), name_(std::move(name)), id_(id) {}

GameObject::~GameObject() = default;

// Needs a current engine, as do the finders below.
GameObject* GameObject::Create(std::string name, Transform* parent) {
    return Engine::current()->CreateObject(std::move(name), parent);
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    engine_->OnActiveChanged(this);
}

void GameObject::Attach(std::shared_ptr<Component> c) {
    c->owner_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    // phases_ must be set by now, as AddComponent does. The owner and both lists are filled in
    // before the engine hears of the component, so code it runs from there finds them complete.
    if (raw->phases_ & Component::kContacts) contactHandlers_.push_back(raw);
    engine_->OnComponentAdded(raw);
}

// Returns the first match in the engine's list order; inactive and destroyed objects are not
// found. The list is walked on each call, so keep the result instead of asking every frame.
GameObject* GameObject::Find(std::string_view name) {
    for (auto& o : Engine::current()->objects())
        if (o->activeInHierarchy() && o->name() == name) return o.get();
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (auto& o : Engine::current()->objects())
        if (o->activeInHierarchy() && o->tag() == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (auto& o : Engine::current()->objects())
        if (o->activeInHierarchy() && o->tag() == tag) out.push_back(o.get());
    return out;
}

// ---------------------------------------------------------------- Prefab and object operations

namespace {
std::map<std::string, Prefab>& prefabRegistry() {
    static std::map<std::string, Prefab> r;
    return r;
}
}  // namespace

// A name registered again replaces the earlier template; copies of the old one keep their builder,
// which is shared.
void Prefab::Register(const Prefab& p) { prefabRegistry()[p.name()] = p; }

Prefab Prefab::Get(const std::string& name) {
    auto it = prefabRegistry().find(name);
    if (it == prefabRegistry().end()) {
        Debug::LogWarning("no template named \"" + name + "\"");
        // An empty Prefab, which Instantiate answers with a warning and null, so callers should
        // check for it.
        return {};
    }
    return it->second;
}

namespace {
// `place` runs inside the build, so Awake sees the copy where it will stand.
template <class Place>
GameObject* build(const Prefab& prefab, Transform* parent, Place place) {
    Engine& e = *Engine::current();
    if (!prefab) {
        Debug::LogWarning("Instantiate: empty template");
        return nullptr;
    }
    // Stays open until the return, over building, parenting and placing. The object starts as a
    // root and is parented without keeping its world position, so the placement the builder gave
    // it becomes local to the parent.
    BuildScope scope(e);
    GameObject* go = e.CreateObject(prefab.name(), nullptr);
    prefab.Build(*go);
    if (parent) go->transform()->SetParent(parent, false);
    place(*go->transform());
    return go;
}
}  // namespace

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    return build(prefab, parent, [](Transform&) {});
}

GameObject* Instantiate(const Prefab& prefab, Vector3 position, Vector3 eulerAngles, Transform* parent) {
    // Runs after the parenting, so the world position is converted into the parent's space: (12,
    // 0, 0) under an unturned, unscaled parent at (10, 0, 0) is stored as (2, 0, 0).
    return build(prefab, parent, [&](Transform& t) {
        t.SetPosition(position);
        t.SetEulerAngles(eulerAngles);
    });
}

void Destroy(GameObject* go, float delay) {
    if (!go) return;
    // A delay of 0 or less marks the object at once.
    if (delay > 0) Engine::current()->ScheduleDestroy(go, delay);
    else Engine::current()->MarkDestroyed(go);
}

void Destroy(Component* c) {
    if (c) Engine::current()->MarkDestroyed(c);
}

void DontDestroyOnLoad(GameObject* go) {
    if (go) Engine::current()->SetSurviveLoads(go);
}

}  // namespace engine
