// Lifecycle order, deferred destruction, handles, prefabs and scene loads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Time.h"
#include "support/SceneHarness.h"

using namespace engine;
using ::testing::ElementsAre;

namespace {

// Records lifecycle callbacks in one shared log and compares their exact order with what each
// scenario should give. Recorder components append their id and the callback's name, and a hook in
// their Update lets a test create, destroy or load in the middle of a frame. Tests usually set up
// objects, run a frame, clear the log and then check just the step they are about. Handles,
// prefabs, scene changes, parenting and application focus are checked on the same engine harness.
std::vector<std::string> gLog;

class Recorder : public Component {
public:
    std::string id;
    // Runs after the Update entry is logged, so whatever the hook causes shows up behind that
    // entry.
    std::function<void(Recorder&)> onUpdate;
    explicit Recorder(std::string name = "") : id(std::move(name)) {}
    void Awake() override { gLog.push_back(id + ".Awake"); }
    void OnEnable() override { gLog.push_back(id + ".OnEnable"); }
    void Start() override { gLog.push_back(id + ".Start"); }
    void Update() override {
        gLog.push_back(id + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void OnDisable() override { gLog.push_back(id + ".OnDisable"); }
    void OnDestroy() override { gLog.push_back(id + ".OnDestroy"); }
};

// The object's name and the recorder's id are the same word, so log entries and lookups by name
// match. The id goes in through the constructor because Awake already needs it.
GameObject* make(const std::string& id) {
    GameObject* go = GameObject::Create(id);
    go->AddComponent<Recorder>(id);
    return go;
}

class Lifecycle : public ::testing::Test {
protected:
    // The log is a global and outlives each test, so entries of the test before have to be
    // cleared.
    void SetUp() override { gLog.clear(); }
    SceneHarness h;
};

TEST_F(Lifecycle, SceneRunsEveryCreationStepBeforeAnyStart) {
    {
        // Awake and OnEnable are held back until the scope closes, then run object by object: A
        // gets both before B gets its first.
        BuildScope scope(h.engine());
        make("A");
        make("B");
        EXPECT_TRUE(gLog.empty()) << "nothing runs while the builder fills the objects";
    }
    EXPECT_THAT(gLog, ElementsAre("A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"));
    gLog.clear();
    h.Frames(1);
    // Both Start calls come before the first Update, so an Update may rely on objects of the same
    // scene having started.
    EXPECT_THAT(gLog, ElementsAre("A.Start", "B.Start", "A.Update", "B.Update"));
}

TEST_F(Lifecycle, ObjectMadeDuringAFrameStartsOnTheNextFrame) {
    GameObject* a = make("A");
    a->GetComponent<Recorder>()->onUpdate = [](Recorder& r) {
        // The hook is called every frame; the count limits it to the second one, so exactly one C
        // is made.
        if (Time::frameCount == 2) make("C");
        (void)r;
    };
    h.Frames(1);
    gLog.clear();
    h.Frames(1);
    // C wakes in the frame that made it but gets neither Start nor Update there. Both wait for the
    // next frame, where its Start runs before A's Update.
    EXPECT_THAT(gLog, ElementsAre("A.Update", "C.Awake", "C.OnEnable"));
    gLog.clear();
    h.Frames(1);
    EXPECT_THAT(gLog, ElementsAre("C.Start", "A.Update", "C.Update"));
}

TEST_F(Lifecycle, InactiveObjectWakesAtFirstActivationAndStartsOnce) {
    GameObject* go;
    {
        // The scope leaves room to switch the object off before it would wake. Without that, Awake
        // would already be in the log.
        BuildScope scope(h.engine());
        go = make("A");
        go->SetActive(false);
    }
    h.Frames(2);
    EXPECT_TRUE(gLog.empty());
    go->SetActive(true);
    EXPECT_THAT(gLog, ElementsAre("A.Awake", "A.OnEnable"));
    h.Frames(1);
    // Off and on again between two frames: OnDisable and OnEnable run once more, Awake and Start
    // do not.
    go->SetActive(false);
    go->SetActive(true);
    h.Frames(1);
    EXPECT_THAT(gLog, ElementsAre("A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.OnDisable", "A.OnEnable", "A.Update"));
}

TEST_F(Lifecycle, DeactivatingAParentDisablesChildrenAndDisabledComponentsSkipUpdate) {
    GameObject* parent = make("P");
    GameObject* child = make("C");
    child->transform()->SetParent(parent->transform());
    h.Frames(1);
    gLog.clear();
    parent->SetActive(false);
    EXPECT_THAT(gLog, ElementsAre("P.OnDisable", "C.OnDisable"));
    // The child keeps its own flag while the parent is off, so it is active again as soon as the
    // parent is.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    // The object stays active and just this component is off, which is enough to take its Update
    // out of the frame.
    child->GetComponent<Recorder>()->SetEnabled(false);
    gLog.clear();
    h.Frames(1);
    EXPECT_THAT(gLog, ElementsAre("P.Update"));
}

TEST_F(Lifecycle, DestructionIsDeferredButStopsUpdatesAtOnce) {
    GameObject* a = make("A");
    GameObject* b = make("B");
    GameObject* child = make("Bchild");
    child->transform()->SetParent(b->transform());
    // A Ref turns null when its object is destroyed, while the raw pointers b and child must not
    // be used after the frame below.
    Ref<GameObject> refB = b;
    Ref<Recorder> refChild = child->GetComponent<Recorder>();
    h.Frames(1);
    gLog.clear();
    a->GetComponent<Recorder>()->onUpdate = [&](Recorder&) {
        Destroy(b);
        EXPECT_TRUE(refB) << "the object lives until the end of the frame";
    };
    h.Frames(1);
    // B and its child would normally update after A, yet neither does once B is marked. At the end
    // of the frame the child is taken down before its parent, each with OnDisable before
    // OnDestroy.
    EXPECT_THAT(gLog, ElementsAre("A.Update", "Bchild.OnDisable", "Bchild.OnDestroy", "B.OnDisable", "B.OnDestroy"));
    EXPECT_FALSE(refB);
    EXPECT_FALSE(refChild);
    EXPECT_EQ(refB.get(), nullptr);
    EXPECT_EQ(GameObject::Find("B"), nullptr);
}

TEST_F(Lifecycle, DelayedDestroyRunsOnTheGameClock) {
    GameObject* a = make("A");
    Ref<GameObject> ref = a;
    // The delay counts scaled time: three seconds at scale 0 add nothing, then 0.9 s is still
    // short of the one second and 0.2 s more passes it.
    Destroy(a, 1.0f);
    Time::timeScale = 0;
    h.Seconds(3);
    EXPECT_TRUE(ref) << "a frozen clock never reaches the delay";
    Time::timeScale = 1;
    h.Seconds(0.9f);
    EXPECT_TRUE(ref);
    h.Seconds(0.2f);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, PrefabSettingsAreInPlaceBeforeAwake) {
    struct Seen : Component {
        int speed = 0;
        int seenInAwake = -1;
        void Awake() override { seenInAwake = speed; }
    };
    Prefab p("Thing", [](GameObject& go) {
        go.SetTag("brain");
        // The speed is set after AddComponent has returned, so it can be seen in Awake only if
        // Instantiate holds the wake-up back until the builder is done. The -1 in the other field
        // would show that Awake did not run at all.
        go.AddComponent<Seen>()->speed = 7;
        GameObject* eye = GameObject::Create("Eye", go.transform());
        eye->AddComponent<Recorder>("Eye");
    });
    GameObject* copy = Instantiate(p, {1, 2, 0}, {0, 0, 90});
    EXPECT_EQ(copy->GetComponent<Seen>()->seenInAwake, 7);
    EXPECT_EQ(copy->tag(), "brain");
    EXPECT_EQ(copy->transform()->position(), (Vector3{1, 2, 0}));
    EXPECT_FLOAT_EQ(copy->transform()->eulerAngles().z, 90);
    EXPECT_THAT(gLog, ElementsAre("Eye.Awake", "Eye.OnEnable"));
    EXPECT_NE(copy->transform()->Find("Eye"), nullptr);
    GameObject* second = Instantiate(p);
    EXPECT_NE(second, copy) << "each copy is a fresh object";
}

TEST_F(Lifecycle, CopyWithoutAPositionKeepsTheTemplatesPlacement) {
    struct Seen : Component {
        Vector3 atAwake;
        void Awake() override { atAwake = transform()->position(); }
    };
    Prefab p("Parked", [](GameObject& go) {
        go.transform()->SetPosition({0, 20, 0});
        go.transform()->SetEulerAngles({0, 0, 30});
        go.AddComponent<Seen>();
    });
    GameObject* holder = GameObject::Create("Holder");
    holder->transform()->SetPosition({5, 0, 0});
    struct Case {
        Transform* parent;
        Vector3 world;
    };
    // The template's placement counts as local to the parent. Without one the copy stands at 0,
    // 20; under the holder at 5, 0 it stands at 5, 20.
    for (const Case& c : {Case{nullptr, {0, 20, 0}}, Case{holder->transform(), {5, 20, 0}}}) {
        GameObject* copy = Instantiate(p, c.parent);
        EXPECT_EQ(copy->transform()->parent(), c.parent);
        EXPECT_EQ(copy->transform()->position(), c.world);
        EXPECT_EQ(copy->GetComponent<Seen>()->atAwake, c.world) << "placed before Awake";
        EXPECT_FLOAT_EQ(copy->transform()->eulerAngles().z, 30);
    }
    EXPECT_EQ(Instantiate(p, {1, 2, 0})->transform()->position(), (Vector3{1, 2, 0})) << "a position given still wins";
}

TEST_F(Lifecycle, SceneLoadHappensAtTheEndOfTheFrameAndKeepsSurvivors) {
    SceneManager::Register("One", [] { make("InOne"); });
    SceneManager::Register("Two", [] { make("InTwo"); });
    ASSERT_TRUE(h.Load("One"));
    GameObject* keeper = make("Keeper");
    // Has to be set before the load below, which destroys the other objects of the old scene.
    DontDestroyOnLoad(keeper);
    h.Frames(1);
    gLog.clear();
    Time::timeScale = 0.5f;
    // LoadScene only files the request here: Keeper still gets its Update in this frame, then the
    // old scene is taken down, and only then is the new one built. Keeper logs no OnDisable
    // because the change does not touch it.
    h.Find("InOne")->GetComponent<Recorder>()->onUpdate = [](Recorder&) { SceneManager::LoadScene("Two"); };
    h.Frames(1);
    EXPECT_EQ(h.engine().activeScene(), "Two");
    EXPECT_THAT(gLog, ElementsAre("InOne.Update", "Keeper.Update", "InOne.OnDisable", "InOne.OnDestroy", "InTwo.Awake",
                                  "InTwo.OnEnable"));
    EXPECT_NE(h.Find("Keeper"), nullptr);
    EXPECT_EQ(h.Find("InOne"), nullptr);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.5f) << "the time scale survives a load";
}

TEST_F(Lifecycle, UnknownSceneLogsAndStays) {
    SceneManager::Register("One", [] { make("InOne"); });
    ASSERT_TRUE(h.Load("One"));
    // The refusal is known at once from the return value; the frame after it shows that nothing
    // was queued either.
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    h.Frames(1);
    EXPECT_EQ(h.engine().activeScene(), "One");
    EXPECT_NE(h.Find("InOne"), nullptr);
    EXPECT_TRUE(h.Logged("\"Nowhere\" is not in this build; staying in \"One\""));
}

struct Single : Component {
    // Shared by all engines in the process. Being a Ref, it reads as null once its object is
    // destroyed, so a dead first copy does not block a new one.
    static inline Ref<Single> instance;
    void Awake() override {
        if (instance) {
            Destroy(gameObject());
            // Destroy is deferred, so the code after it would still run. Without the return the
            // copy would replace the first instance and be kept across loads.
            return;
        }
        instance = this;
        DontDestroyOnLoad(gameObject());
    }
};

TEST_F(Lifecycle, KeepFirstSingletonDestroysLaterCopies) {
    SceneManager::Register("S", [] { GameObject::Create("Sound")->AddComponent<Single>(); });
    h.Load("S");
    Single* first = Single::instance.get();
    h.Load("S");
    // The second copy marks itself for destruction in its Awake and may still be listed until a
    // frame has ended.
    h.Frames(1);
    int count = 0;
    for (auto& o : h.engine().objects()) count += o->name() == "Sound";
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Single::instance.get(), first);
    Single::instance = nullptr;
}

TEST_F(Lifecycle, TransformHierarchyKeepsWorldPlacement) {
    GameObject* parent = GameObject::Create("P");
    parent->transform()->SetPosition({2, 0, 0});
    parent->transform()->SetEulerAngles({0, 0, 90});
    parent->transform()->SetLocalScale({2, 2, 1});
    GameObject* child = GameObject::Create("C");
    child->transform()->SetPosition({2, 2, 0});
    // Reparenting keeps the world placement and works out a new local one. The child is 0, 2 away
    // from the parent; turned back by 90 degrees that is 2, 0, and halved for the scale of 2 it is
    // 1, 0.
    child->transform()->SetParent(parent->transform());
    EXPECT_NEAR(child->transform()->position().x, 2, 1e-5);
    EXPECT_NEAR(child->transform()->position().y, 2, 1e-5);
    EXPECT_NEAR(child->transform()->localPosition().x, 1, 1e-5);  // rotated 90 and halved
    EXPECT_NEAR(child->transform()->localPosition().y, 0, 1e-5);
    EXPECT_NEAR(child->transform()->eulerAngles().z, 0, 1e-5) << "the child keeps its world rotation";
    // Up is 0, 1 before the turn; 90 degrees counterclockwise makes it -1, 0.
    EXPECT_NEAR(parent->transform()->up().x, -1, 1e-5);
    parent->transform()->SetPosition({0, 0, 0});
    // The parent moved by -2 along x and takes the child along, from 2, 2 to 0, 2.
    EXPECT_NEAR(child->transform()->position().x, 0, 1e-5);
    child->transform()->SetParent(nullptr);
    EXPECT_NEAR(child->transform()->position().y, 2, 1e-5);
}

}  // namespace

namespace {
struct Focus : Component {
    std::vector<std::string> heard;
    void OnApplicationFocus(bool f) override { heard.push_back(f ? "focus" : "blur"); }
    void OnApplicationPause(bool p) override { heard.push_back(p ? "pause" : "resume"); }
};

TEST_F(Lifecycle, FocusAndPauseReachActiveComponentsOnly) {
    auto* on = GameObject::Create("On")->AddComponent<Focus>();
    GameObject* offObject = GameObject::Create("Off");
    auto* off = offObject->AddComponent<Focus>();
    // The component itself stays enabled; switching off its object is enough to keep the
    // broadcasts away.
    offObject->SetActive(false);
    h.engine().BroadcastFocus(false);
    h.engine().BroadcastPause(true);
    EXPECT_THAT(on->heard, ElementsAre("blur", "pause"));
    EXPECT_TRUE(off->heard.empty());
}

// A frame that destroys one component of a live object and one child of a
// live parent leaves every other object, component and child as it was.
TEST_F(Lifecycle, DestroyingPartsLeavesTheRestListed) {
    // Writes to the shared log instead of its own list, so one broadcast shows the order across
    // several objects.
    struct Named : Focus {
        std::string id;
        explicit Named(std::string n) : id(std::move(n)) {}
        void OnApplicationFocus(bool) override { gLog.push_back(id); }
    };
    auto named = [](GameObject* go, const char* id) { return go->AddComponent<Named>(id); };
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    GameObject* c1 = GameObject::Create("C1");
    GameObject* c2 = GameObject::Create("C2");
    GameObject* c3 = GameObject::Create("C3");
    for (GameObject* c : {c1, c2, c3}) c->transform()->SetParent(b->transform());
    named(a, "a1");
    Named* b1 = named(b, "b1");
    Named* b2 = named(b, "b2");
    named(b, "b3");
    named(c1, "c1");
    named(c2, "c2");
    named(c3, "c3");
    h.Frames(1);
    // Both victims sit in the middle of their lists, a component of B here and a child of B next,
    // so the entries behind them have to close the gap without being lost or swapped.
    Destroy(b2);
    Destroy(c2);
    h.Frames(1);
    ASSERT_EQ(b->components().size(), 2u);
    EXPECT_EQ(b->components()[0].get(), b1);
    EXPECT_EQ(b->GetComponents<Named>().size(), 2u);
    EXPECT_EQ(b->transform()->childCount(), 2);
    EXPECT_EQ(b->transform()->GetChild(0), c1->transform());
    // C3 moves from index 2 to index 1, so a child index is not stable across a destruction.
    EXPECT_EQ(b->transform()->GetChild(1), c3->transform());
    gLog.clear();
    h.engine().BroadcastFocus(true);
    // Objects hear the broadcast in the order they were made, and the components of one object in
    // the order they were added.
    EXPECT_THAT(gLog, ElementsAre("a1", "b1", "b3", "c1", "c3"));
}

TEST_F(Lifecycle, FindObjectOfTypeSkipsInactiveUnlessAsked) {
    GameObject* hidden = make("Hidden");
    hidden->SetActive(false);
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Recorder>(true), hidden->GetComponent<Recorder>());
    GameObject* shown = make("Shown");
    // The hidden recorder was made first, so finding this one shows that the search goes on past
    // inactive objects.
    EXPECT_EQ(FindObjectOfType<Recorder>(), shown->GetComponent<Recorder>());
}
}  // namespace
