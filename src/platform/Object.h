#pragma once
// Scene objects and their components.
//
// A GameObject has a name, a tag, an active flag, a Transform and owned
// components. Components get the lifecycle calls in this order:
//   Awake (when made; for an object made inactive, at its first activation)
//   OnEnable (each activation)  Start (once, before the first Update)
//   Update / LateUpdate (each frame while active and enabled)
//   OnDisable (each deactivation)  OnDestroy (at destruction)
// Destruction is deferred to the end of the frame; a destroyed object stops
// getting updates and events at once. Ref<T> is a handle that turns empty
// once its target has been destroyed.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Math.h"
#include "platform/Recycle.h"
#include "platform/Routine.h"

namespace engine {

class GameObject;
class Component;
class Collider2D;
class Engine;
struct Collision2D;
struct PointerEvent;

// A handle to a GameObject or a Component that knows when its target is gone.
// It reads the target's count without taking a share of it, so following a
// handle costs a load, not two atomic updates.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT
    Ref(T* target) {        // NOLINT: taking a handle from a pointer is the common case
        if (!target) return;
        alive_ = target->weak_from_this();
        if (!alive_.expired()) raw_ = target;  // not owned yet (still being made): an empty handle
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : raw_(other.raw_), alive_(other.alive_) {}  // NOLINT

    T* get() const { return alive_.expired() ? nullptr : raw_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return !alive_.expired(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }

private:
    template <class>
    friend class Ref;
    T* raw_ = nullptr;
    std::weak_ptr<const void> alive_;
};

// Position, rotation (Euler angles in degrees; only z turns a 2D object) and
// scale, relative to the parent.
class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return owner_; }

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) { localPosition_ = p; ++changes_; }
    Vector3 localEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vector3 e) { localEuler_ = e; ++changes_; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { localScale_ = s; ++changes_; }

    Vector3 position() const;
    void SetPosition(Vector3 world);
    Vector3 eulerAngles() const;  // world rotation
    void SetEulerAngles(Vector3 world);
    float rotationZ() const { return eulerAngles().z; }
    Vector3 lossyScale() const;

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 up() const;     // the object's local +y in world space
    Vector3 right() const;  // the object's local +x in world space

    void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(Vector3 euler) { localEuler_ += euler; ++changes_; }

    Transform* parent() const { return parent_; }
    // worldPositionStays keeps the world position, rotation and scale.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
    const recycle::Vector<Transform*>& children() const { return children_; }
    // Direct child with this name (also inactive ones), or a path "a/b".
    Transform* Find(std::string_view name) const;
    int GetSiblingIndex() const;
    void SetAsLastSibling();
    bool IsChildOf(const Transform* other) const;

    // Goes up with every change of this transform's own place, turn, scale or
    // parent (not its parent's): the physics skips a resting body whose
    // transform has not changed since it last looked.
    std::uint32_t changes() const { return changes_; }

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::uint32_t changes_ = 0;  // wraps: only compared for equality
    recycle::Vector<Transform*> children_;
    Vector3 localPosition_{};
    Vector3 localEuler_{};
    Vector3 localScale_{1, 1, 1};
};

class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject* gameObject() const { return owner_; }
    Transform* transform() const;
    const std::string& name() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool destroyed() const { return destroyed_; }

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;

    // Runs the exposed operation `method` after `delay` seconds of game clock.
    // Names are looked up, never copied, so scheduling takes no heap memory.
    void Invoke(std::string_view method, float delay);
    void InvokeRepeating(std::string_view method, float delay, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view method) const;
    // Runs the exposed operation `method` now, whatever the time scale;
    // false (and nothing run) when there is no operation of that name.
    bool SendMessage(std::string_view method);

    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    // Lifecycle. The engine calls Update and LateUpdate only on types that
    // declare their own (see AddComponent), so overrides need not call these.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics events, delivered after the physics step that caused them.
    virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}

    // The application lost or regained focus (another window, a call on a
    // phone), or went to the background and came back.
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    // Presses on a scene object's collider. Up and drag go to the object that got the down.
    virtual void OnMouseDown() {}
    virtual void OnMouseDrag() {}
    virtual void OnMouseUp() {}
    virtual void OnMouseUpAsButton() {}  // released over the same object

    // Pointer events on user-interface elements.
    virtual void OnPointerDown(const PointerEvent& /*e*/) {}
    virtual void OnPointerUp(const PointerEvent& /*e*/) {}
    virtual void OnDrag(const PointerEvent& /*e*/) {}
    virtual void OnPointerClick(const PointerEvent& /*e*/) {}
    // True for components that take pointer events on a UI element (buttons,
    // sliders, event triggers). Events go to the nearest such element.
    virtual bool ReceivesPointer() const { return false; }

    std::shared_ptr<Component> SharedSelf() { return weak_from_this().lock(); }

protected:
    // Names an operation that Invoke can run.
    void Expose(std::string method, std::function<void()> op);
    // An operation of the component's own class, kept as it is (no closure on the heap).
    template <class T>
    void Expose(std::string method, void (T::*op)()) {
        static_assert(std::is_base_of_v<Component, T>, "an operation of a component");
        ExposeMember(std::move(method), static_cast<void (Component::*)()>(op));
    }

private:
    friend class GameObject;
    friend class Engine;
    // The operation's place in exposed_, or -1.
    int FindExposed(std::string_view method) const;
    void ExposeMember(std::string method, void (Component::*op)());
    void Keep(std::string method, std::function<void()> op, void (Component::*member)());
    // Runs the operation in exposed_ at `slot`.
    void RunExposed(size_t slot);

    // The per-frame calls a type declares, for the engine's update lists.
    enum Phases : unsigned char { kUpdate = 1, kLateUpdate = 2, kContacts = 4 };

    GameObject* owner_ = nullptr;
    std::uint64_t order_ = 0;  // creation order, the order of the per-frame calls
    unsigned char phases_ = kUpdate | kLateUpdate;
    unsigned char listed_ = 0;  // the update lists it is on now
    // Scheduled calls with a lower sequence number are cancelled (all of them;
    // per operation, in exposed_).
    mutable std::uint64_t cancelledBelow_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enableInEffect_ = false;  // OnEnable ran and OnDisable has not
    bool destroyed_ = false;
    struct Exposed {
        std::string name;
        std::function<void()> op;
        void (Component::*member)() = nullptr;  // in place of op, when set
        mutable std::uint64_t cancelledBelow = 0;
    };
    // Each operation in a block of its own, so one stays in place while it
    // runs and exposes more; none at all costs nothing.
    recycle::Vector<std::shared_ptr<Exposed>> exposed_;
};

namespace detail {
// Whether T (or a class between it and Component) declares the call `Fn`:
// &T::Fn names the class that declares it. One it cannot see (not public,
// overloaded) counts as declared, which only costs a call.
#define MM_DECLARES(Trait, Fn, Signature)                                                             \
    template <class T, class = void>                                                                  \
    struct Trait : std::true_type {};                                                                 \
    template <class T>                                                                                \
    struct Trait<T, std::void_t<decltype(&T::Fn)>>                                                    \
        : std::bool_constant<!std::is_same_v<decltype(&T::Fn), Signature>> {};
MM_DECLARES(DeclaresUpdate, Update, void (Component::*)())
MM_DECLARES(DeclaresLateUpdate, LateUpdate, void (Component::*)())
MM_DECLARES(DeclaresTriggerEnter, OnTriggerEnter2D, void (Component::*)(Collider2D*))
MM_DECLARES(DeclaresTriggerExit, OnTriggerExit2D, void (Component::*)(Collider2D*))
MM_DECLARES(DeclaresCollisionEnter, OnCollisionEnter2D, void (Component::*)(const Collision2D&))
MM_DECLARES(DeclaresCollisionExit, OnCollisionExit2D, void (Component::*)(const Collision2D&))
#undef MM_DECLARES
// The contact handlers: a component with any of them is told of contacts.
template <class T>
inline constexpr bool kHearsContacts = DeclaresTriggerEnter<T>::value || DeclaresTriggerExit<T>::value ||
                                       DeclaresCollisionEnter<T>::value || DeclaresCollisionExit<T>::value;
}  // namespace detail

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    // Makes an object in the current scene (active, at the origin).
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    // Physics layer 0..15; Physics2D::IgnoreLayerCollision decides which layers meet.
    // Set it before the colliders are switched on (builders do).
    int layer() const { return layer_; }
    void SetLayer(int l) { layer_ = l < 0 ? 0 : l > 15 ? 15 : l; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_ && !destroyed_; }
    void SetActive(bool on);
    bool destroyed() const { return destroyed_; }  // marked for destruction this frame
    std::uint64_t id() const { return id_; }
    // The engine the object lives in (one may wait under another: a watched replay's).
    Engine* engine() const { return engine_; }

    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = recycle::MakeShared<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        static_cast<Component*>(raw)->phases_ = static_cast<unsigned char>((detail::DeclaresUpdate<T>::value ? Component::kUpdate : 0) |
                                                  (detail::DeclaresLateUpdate<T>::value ? Component::kLateUpdate : 0) |
                                                  (detail::kHearsContacts<T> ? Component::kContacts : 0));
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* ch : transform_.children())
            if (auto* t = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->transform_.parent() ? g->transform_.parent()->gameObject() : nullptr)
            if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    const recycle::Vector<std::shared_ptr<Component>>& components() const { return components_; }
    // Those of its components whose types handle contacts, in the same order
    // (destroyed ones until the end of the frame): what a contact is told to.
    const recycle::Vector<Component*>& contactHandlers() const { return contactHandlers_; }

    // Active objects of the current scene, by name or tag.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    std::shared_ptr<GameObject> SharedSelf() { return weak_from_this().lock(); }

    // Objects are made by the engine only (Create, Instantiate): the key is its to give.
    class Key {
        friend class Engine;
        Key() = default;
    };
    GameObject(Key, Engine* engine, std::string name, std::uint64_t id);

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    void Attach(std::shared_ptr<Component> c);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* ch : transform_.children())
            ch->gameObject()->CollectInChildren<T>(out, includeInactive);
    }

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    std::uint64_t id_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool live_ = false;  // false while its builder runs: lifecycle calls wait
    bool destroyed_ = false;
    bool surviveLoads_ = false;
    Transform transform_{this};
    recycle::Vector<std::shared_ptr<Component>> components_;
    recycle::Vector<Component*> contactHandlers_;
};

template <class T>
T* Component::GetComponent() const { return owner_->GetComponent<T>(); }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const { return owner_->GetComponentInChildren<T>(includeInactive); }

// A named template: a builder that fills a fresh object with components,
// settings and children. Copies share the builder.
class Prefab {
public:
    using Builder = std::function<void(GameObject&)>;
    Prefab() = default;
    Prefab(std::string name, Builder build)
        : name_(std::move(name)), build_(std::make_shared<const Builder>(std::move(build))) {}
    const std::string& name() const { return name_; }
    explicit operator bool() const { return static_cast<bool>(build_); }
    void Build(GameObject& go) const { if (build_) (*build_)(go); }

    // A registry of templates by name, for scenes that share them.
    static void Register(const Prefab& p);
    static Prefab Get(const std::string& name);

private:
    std::string name_;
    std::shared_ptr<const Builder> build_;
};

// The first active, enabled component of a type in the scene (with
// includeInactive, also on inactive objects), or null.
template <class T>
T* FindObjectOfType(bool includeInactive = false);

// Makes a copy of the template, placed where the template's builder puts it
// (under `parent`, if given, at that local placement); Awake and OnEnable run
// once the whole copy is built.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
// The same, then moved to a world position and rotation.
GameObject* Instantiate(const Prefab& prefab, Vector3 position, Vector3 eulerAngles = {}, Transform* parent = nullptr);
// Destroys the object (and its children) at the end of this frame, or after `delay` seconds of game clock.
void Destroy(GameObject* go, float delay = 0);
void Destroy(Component* c);
// Keeps a root object alive across scene loads.
void DontDestroyOnLoad(GameObject* go);

}  // namespace engine
