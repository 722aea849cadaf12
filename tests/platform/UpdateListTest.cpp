// The per-frame calls go to the components that are on now, in creation
// order, with each one's state read when its turn comes; and scheduled
// calls keep their (time, order of scheduling) order through cancels.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/Time.h"
#include "support/SceneHarness.h"

using namespace engine;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

std::vector<std::string> gLog;

class Ticker : public Component {
public:
    std::string id;
    std::function<void()> onUpdate;
    explicit Ticker(std::string name) : id(std::move(name)) {}
    void Update() override {
        gLog.push_back(id);
        if (onUpdate) std::exchange(onUpdate, nullptr)();
    }
    void LateUpdate() override { gLog.push_back("late " + id); }
};

// Declares Update where the engine cannot see it (private, in a base class
// between it and Component): it must still be called.
class HiddenUpdate : public Component {
private:
    void Update() override { gLog.push_back("hidden"); }
};
class BelowHidden : public HiddenUpdate {};
// Declares neither: nothing to call, and it costs the frame nothing.
class Quiet : public Component {};

class UpdateList : public ::testing::Test {
protected:
    void SetUp() override {
        gLog.clear();
        for (const char* id : {"a", "b", "c", "d", "e"}) t.emplace_back(GameObject::Create(id)->AddComponent<Ticker>(id));
        h.Frames(1);  // their Starts
        gLog.clear();
    }
    // One frame's calls, with a's Update first doing `during`.
    std::vector<std::string> FrameWith(std::function<void()> during) {
        t[0]->onUpdate = std::move(during);
        gLog.clear();
        h.Frames(1);
        return gLog;
    }
    SceneHarness h;
    std::vector<Ref<Ticker>> t;
};

TEST_F(UpdateList, ChangesDuringAnUpdateTakeEffectWhereTheLoopHasNotYetBeen) {
    struct Case {
        const char* what;
        std::function<void(std::vector<Ref<Ticker>>&)> during;
        std::vector<std::string> frame;
    };
    const std::vector<Case> cases = {
        {"a later one disabled", [](auto& ts) { ts[2]->SetEnabled(false); },
         {"a", "b", "d", "e", "late a", "late b", "late d", "late e"}},
        {"a later one's object parked and taken out again", [](auto& ts) {
             ts[3]->gameObject()->SetActive(false);
             ts[3]->gameObject()->SetActive(true);
         },
         {"a", "b", "c", "d", "e", "late a", "late b", "late c", "late d", "late e"}},
        {"the running one parks itself", [](auto& ts) { ts[0]->gameObject()->SetActive(false); },
         {"a", "b", "c", "d", "e", "late b", "late c", "late d", "late e"}},
        {"the running one and a later one disabled", [](auto& ts) {
             ts[4]->SetEnabled(false);
             ts[0]->SetEnabled(false);
         },
         {"a", "b", "c", "d", "late b", "late c", "late d"}},
        {"a later one destroyed", [](auto& ts) { Destroy(ts[1]->gameObject()); },
         {"a", "c", "d", "e", "late a", "late c", "late d", "late e"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THAT(FrameWith([&] { c.during(t); }), ElementsAreArray(c.frame));
        // Everything back on for the next case.
        for (auto it = t.begin(); it != t.end();) {
            if (!*it) {
                it = t.erase(it);
                continue;
            }
            (*it)->gameObject()->SetActive(true);
            (*it)->SetEnabled(true);
            ++it;
        }
        h.Frames(1);
    }
}

TEST_F(UpdateList, OneSwitchedOnAheadRunsNowOneBehindWaitsForTheLateCalls) {
    t[1]->SetEnabled(false);
    t[3]->SetEnabled(false);
    h.Frames(1);
    // a turns d (ahead) back on, c turns b (behind it): b's turn has passed, its late call has not.
    t[2]->onUpdate = [this] { t[1]->SetEnabled(true); };
    EXPECT_THAT(FrameWith([this] { t[3]->SetEnabled(true); }),
                ElementsAre("a", "c", "d", "e", "late a", "late b", "late c", "late d", "late e"));
    EXPECT_THAT(FrameWith([] {}), ElementsAre("a", "b", "c", "d", "e", "late a", "late b", "late c", "late d", "late e"));
}

TEST_F(UpdateList, OneAddedDuringAnUpdateRunsFromTheNextFrameInCreationOrder) {
    EXPECT_THAT(FrameWith([this] { t[4]->gameObject()->AddComponent<Ticker>("e2"); }),
                ElementsAre("a", "b", "c", "d", "e", "late a", "late b", "late c", "late d", "late e"));
    EXPECT_THAT(FrameWith([] {}),
                ElementsAre("a", "b", "c", "d", "e", "e2", "late a", "late b", "late c", "late d", "late e", "late e2"));
}

TEST_F(UpdateList, UpdatesDeclaredOutOfSightAreStillCalled) {
    GameObject::Create("q")->AddComponent<Quiet>();
    GameObject::Create("h")->AddComponent<BelowHidden>();
    h.Frames(1);
    gLog.clear();
    h.Frames(1);
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "hidden"), 1);
}

// ---------------------------------------------------------------- scheduled calls

std::vector<int> gFired;

class Numbered : public Component {
public:
    int n = 0;
    Numbered() {
        Expose("Fire", [this] { gFired.push_back(n); });
        Expose("Other", [] {});
    }
};

TEST(ScheduledOrder, CancelsAmongManyKeepTheOrderOfTheRest) {
    SceneHarness h;
    gFired.clear();
    // 120 calls over three due times, scheduled out of time order; many share a time.
    std::vector<Numbered*> c;
    for (int i = 0; i < 120; ++i) {
        c.push_back(GameObject::Create("n")->AddComponent<Numbered>());
        c.back()->n = i;
    }
    const float delays[] = {0.5f, 0.2f, 0.35f};
    for (int i = 0; i < 120; ++i) c[static_cast<size_t>(i)]->Invoke("Fire", delays[i % 3]);
    std::vector<int> expected;
    for (int d : {1, 2, 0})
        for (int i = d; i < 120; i += 3)
            if (i % 4 != 0 && i % 7 != 0) expected.push_back(i);
    for (int i = 0; i < 120; i += 4) c[static_cast<size_t>(i)]->CancelInvoke();
    for (int i = 0; i < 120; i += 7) c[static_cast<size_t>(i)]->CancelInvoke("Fire");
    for (int i = 0; i < 120; ++i) c[static_cast<size_t>(i)]->CancelInvoke("Other");  // cancels none of the Fires
    // Cancelled, then scheduled again: the new call stands, behind those scheduled before it.
    c[8]->Invoke("Fire", 0.2f);
    expected.insert(std::find(expected.begin(), expected.end(), 2), 8);  // after the 0.2 s calls (those with i % 3 == 1)
    EXPECT_TRUE(c[8]->IsInvoking("Fire"));
    EXPECT_FALSE(c[4]->IsInvoking());
    EXPECT_FALSE(c[7]->IsInvoking("Fire"));
    h.Seconds(1);
    EXPECT_EQ(gFired, expected);
}

TEST(ScheduledOrder, ManyCancelledCallsLeaveNoTraceInLaterOnes) {
    SceneHarness h;
    gFired.clear();
    Numbered* a = GameObject::Create("a")->AddComponent<Numbered>();
    Numbered* b = GameObject::Create("b")->AddComponent<Numbered>();
    a->n = 1;
    b->n = 2;
    // A far call cancelled and made again every frame, as a spawner resets its timer.
    for (int frame = 0; frame < 300; ++frame) {
        a->CancelInvoke("Fire");
        a->Invoke("Fire", 100);
        if (frame == 150) b->Invoke("Fire", 0.1f);
        h.Frames(1);
    }
    EXPECT_THAT(gFired, ElementsAre(2));
    EXPECT_TRUE(a->IsInvoking("Fire"));
    h.Seconds(101);
    EXPECT_THAT(gFired, ElementsAre(2, 1)) << "only the last of a's calls is left";
}

}  // namespace
