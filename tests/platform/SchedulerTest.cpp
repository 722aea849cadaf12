// Scheduled calls by name, routines, time and the random source.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "support/SceneHarness.h"

using namespace engine;

namespace {

// A component whose operations and routines only record that they ran, so a test reads order and
// count from a list of strings. The names given to Expose are what Invoke, CancelInvoke and
// SendMessage look up. The routines keep a bare pointer to the test's vector, so that vector must
// outlive any routine that can still resume.
class Timed : public Component {
public:
    std::vector<std::string> calls;
    Timed() {
        Expose("Collect", [this] { calls.push_back("Collect@" + std::to_string(Time::time)); });
        Expose("Tick", [this] { calls.push_back("Tick"); });
        Expose("CancelTick", [this] { CancelInvoke("Tick"); });
        // Grows the table of operations while one of them runs.
        Expose("ExposeMore", [this] {
            // The loop and the line after it read the captured this again, so a table that moved
            // its entries while growing would pull the running function out from under itself.
            for (int i = 0; i < 64; ++i) Expose("Extra" + std::to_string(i), [this] { calls.push_back("Extra"); });
            calls.push_back("exposed");
        });
        // Replaces itself while it runs, then still reads what it holds.
        Expose("Swap", [this, held = std::string(64, 'x')] {
            // The entry is replaced first and held is read afterwards. The call in progress must
            // still own its 64 characters and log "first 64"; only later calls reach the new
            // function.
            Expose("Swap", [this] { calls.push_back("second"); });
            calls.push_back("first " + std::to_string(held.size()));
        });
    }
    Routine Wait(float s, std::vector<std::string>* out) {
        out->push_back("begin");
        co_await WaitForSeconds(s);
        out->push_back("after game seconds");
    }
    Routine WaitReal(float s, std::vector<std::string>* out) {
        co_await WaitForSecondsRealtime(s);
        out->push_back("after real seconds");
    }
    // Writes the frame number at the start, after a frame wait and after an end-of-frame wait, to
    // show which waits move on to another frame.
    Routine Frames(std::vector<std::string>* out) {
        out->push_back("f" + std::to_string(Time::frameCount));
        co_await NextFrame();
        out->push_back("f" + std::to_string(Time::frameCount));
        co_await WaitForEndOfFrame();
        out->push_back("end of f" + std::to_string(Time::frameCount));
    }
    // StopAllCoroutines does not leave the function: the body runs on to its next co_await and is
    // not resumed from there.
    Routine StopsItself(std::vector<std::string>* out) {
        co_await NextFrame();
        out->push_back("stopping");
        StopAllCoroutines();
        co_await NextFrame();
        out->push_back("never");
    }
};

class Scheduler : public ::testing::Test {
protected:
    // Members are built in the order declared, so the harness has to stand before t, whose
    // initialiser already creates an object in the scene.
    SceneHarness h;
    Timed* t = GameObject::Create("Timer")->AddComponent<Timed>();
};

TEST_F(Scheduler, InvokeRunsAfterItsDelayOfGameClock) {
    t->Invoke("Collect", 1.0f);
    EXPECT_TRUE(t->IsInvoking("Collect"));
    // A frame is 1/60 s, so stopping 0.05 s short of the delay and then going 0.05 s past it
    // leaves about three frames of slack on each side for rounding.
    h.Seconds(0.95f);
    EXPECT_TRUE(t->calls.empty());
    h.Seconds(0.1f);
    ASSERT_EQ(t->calls.size(), 1u);
    EXPECT_FALSE(t->IsInvoking());
}

TEST_F(Scheduler, TimeScaleZeroFreezesScheduledCalls) {
    t->Invoke("Collect", 0.5f);
    h.Frames(1);
    Time::timeScale = 0;
    // Ten seconds of frames pass, but each adds 0 to the game clock. The call keeps the rest of
    // its 0.5 s and comes due within the 0.6 s after the scale is restored.
    h.Seconds(10);
    EXPECT_TRUE(t->calls.empty());
    EXPECT_FLOAT_EQ(Time::deltaTime, 0);
    Time::timeScale = 1;
    h.Seconds(0.6f);
    EXPECT_EQ(t->calls.size(), 1u);
}

TEST_F(Scheduler, CancelOneOrAll) {
    t->Invoke("Collect", 0.1f);
    t->Invoke("Tick", 0.1f);
    t->CancelInvoke("Tick");
    EXPECT_TRUE(t->IsInvoking("Collect"));
    EXPECT_FALSE(t->IsInvoking("Tick"));
    h.Seconds(0.2f);
    EXPECT_EQ(t->calls.size(), 1u);
    t->Invoke("Collect", 0.1f);
    t->Invoke("Tick", 0.1f);
    t->CancelInvoke();
    // The count stays at the 1 from the first round: a cancel without a name has dropped both
    // calls.
    h.Seconds(0.2f);
    EXPECT_EQ(t->calls.size(), 1u);
}

// Both calls are due in one frame and run in the order they were scheduled. The list stays empty
// because CancelTick records nothing and Tick must be looked at again just before it would run.
TEST_F(Scheduler, ACallDueInTheSameFrameCanBeCancelledByAnEarlierOne) {
    t->Invoke("CancelTick", 0.1f);
    t->Invoke("Tick", 0.1f);
    h.Seconds(0.2f);
    EXPECT_TRUE(t->calls.empty());
}

TEST_F(Scheduler, CallsOfDestroyedOrInactiveComponentsAreDropped) {
    Timed* other = GameObject::Create("Other")->AddComponent<Timed>();
    t->Invoke("Collect", 0.1f);
    other->Invoke("Collect", 0.1f);
    t->gameObject()->SetActive(false);
    // The raw pointer other must not be used after Destroy takes effect; the Ref turns false
    // instead and can be tested.
    Ref<Timed> ref = other;
    Destroy(other->gameObject());
    h.Seconds(0.3f);
    EXPECT_FALSE(ref);
    t->gameObject()->SetActive(true);
    h.Seconds(0.3f);
    EXPECT_TRUE(t->calls.empty()) << "a dropped call does not come back on reactivation";
}

TEST_F(Scheduler, RepeatingCallKeepsItsRate) {
    t->InvokeRepeating("Tick", 0.5f, 0.25f);
    // The next call would be due at 1.25, so 1.02 s holds exactly three. The second after the
    // cancel would otherwise hold four more, at 1.25, 1.5, 1.75 and 2.0.
    h.Seconds(1.02f);  // 0.5, 0.75, 1.0
    EXPECT_EQ(t->calls.size(), 3u);
    t->CancelInvoke("Tick");
    h.Seconds(1);
    EXPECT_EQ(t->calls.size(), 3u);
}

TEST_F(Scheduler, AnOperationMayExposeMoreWhileItRuns) {
    t->Invoke("ExposeMore", 0.1f);
    // Scheduled before the table grows and run after it, so a pending call must still find its
    // operation once 64 entries have been added.
    t->Invoke("Tick", 0.1f);
    h.Seconds(0.2f);
    t->Invoke("Extra63", 0.1f);
    t->CancelInvoke("Extra0");  // not scheduled: leaves Extra63 alone
    h.Seconds(0.2f);
    EXPECT_THAT(t->calls, ::testing::ElementsAre("exposed", "Tick", "Extra"));
}

TEST_F(Scheduler, AnOperationThatExposesItselfAnewFinishesAndTheNextCallRunsTheNewOne) {
    t->Invoke("Swap", 0.1f);
    h.Seconds(0.2f);
    // SendMessage runs the operation at once and gives "second"; the first one already ran from
    // the schedule. The two calls scheduled next are both cancelled, so the list ends with two
    // entries.
    EXPECT_TRUE(t->SendMessage("Swap"));
    t->Invoke("Swap", 0.1f);
    t->Invoke("Swap", 0.2f);
    t->CancelInvoke("Swap");  // cancels by name, whichever entry holds it now
    h.Seconds(0.4f);
    EXPECT_THAT(t->calls, ::testing::ElementsAre("first 64", "second"));
}

TEST_F(Scheduler, UnknownOperationLogsAndSchedulesNothing) {
    t->Invoke("Nope", 0.1f);
    EXPECT_FALSE(t->IsInvoking());
    EXPECT_FALSE(t->IsInvoking("Nope"));
    t->CancelInvoke("Nope");
    EXPECT_TRUE(h.Logged("no operation named \"Nope\""));
}

TEST_F(Scheduler, RoutinesWaitOnGameOrRealTime) {
    std::vector<std::string> out;
    t->StartCoroutine(t->Wait(1, &out));
    t->StartCoroutine(t->WaitReal(1, &out));
    EXPECT_THAT(out, ::testing::ElementsAre("begin")) << "a routine runs at once up to its first wait";
    Time::timeScale = 0;
    // With the scale at 0 only the real-time wait can end. The other routine still needs its full
    // second of game time, which the 1.1 s further down supply.
    h.Seconds(1.2f);
    EXPECT_THAT(out, ::testing::ElementsAre("begin", "after real seconds"));
    Time::timeScale = 1;
    h.Seconds(1.1f);
    EXPECT_THAT(out, ::testing::ElementsAre("begin", "after real seconds", "after game seconds"));
}

TEST_F(Scheduler, RoutineFrameWaits) {
    std::vector<std::string> out;
    h.Frames(1);  // frame 1
    t->StartCoroutine(t->Frames(&out));
    // f1 is written inside StartCoroutine, f2 when the next frame resumes the routine, and the
    // end-of-frame wait ends within that same frame 2.
    h.Frames(2);
    EXPECT_THAT(out, ::testing::ElementsAre("f1", "f2", "end of f2"));
}

TEST_F(Scheduler, StoppedRoutinesAndRoutinesOfDeactivatedObjectsNeverResume) {
    std::vector<std::string> out;
    RoutineId id = t->StartCoroutine(t->Wait(0.1f, &out));
    t->StopCoroutine(id);
    t->StartCoroutine(t->StopsItself(&out));
    std::vector<std::string> out2;
    t->StartCoroutine(t->Wait(0.1f, &out2));
    // One frame resumes StopsItself, which writes "stopping". The "begin" before it comes from the
    // first Wait, which ran up to its wait before StopCoroutine dropped it.
    h.Frames(1);
    t->gameObject()->SetActive(false);
    t->gameObject()->SetActive(true);
    h.Seconds(1);
    EXPECT_THAT(out, ::testing::ElementsAre("begin", "stopping"));
    EXPECT_THAT(out2, ::testing::ElementsAre("begin"));
}

TEST(Time, StopwatchFollowsTheInjectedRealClock) {
    double now = 100;
    // The clock reads the local now by reference, so it has to be taken out again before this
    // function returns. It counts seconds, while the watch reports milliseconds.
    Time::SetRealClock([&] { return now; });
    Stopwatch w;
    w.Start();
    now += 0.25;
    EXPECT_DOUBLE_EQ(w.ElapsedMilliseconds(), 250);
    w.Stop();
    now += 5;
    EXPECT_DOUBLE_EQ(w.ElapsedMilliseconds(), 250) << "a stopped watch keeps its time";
    // Start after Stop goes on from the time kept: 250 + 500 = 750, without the 5 seconds that
    // passed while the watch stood still.
    w.Start();
    now += 0.5;
    EXPECT_DOUBLE_EQ(w.ElapsedMilliseconds(), 750);
    w.Restart();
    EXPECT_DOUBLE_EQ(w.ElapsedMilliseconds(), 0);
    Time::SetRealClock(nullptr);
}

TEST(Time, FrameTimeIsScaledAndTheClockAccumulates) {
    SceneHarness h;
    Time::timeScale = 0.5f;
    // Sixty frames of 1/60 s are one real second, which the scale of 0.5 turns into half a second
    // of game time.
    h.Frames(60);
    EXPECT_NEAR(Time::time, 0.5, 1e-4);
    EXPECT_NEAR(Time::deltaTime, 1.0 / 120, 1e-6);
    EXPECT_NEAR(Time::unscaledDeltaTime, 1.0 / 60, 1e-6);
}

TEST(RandomSource, RangesAndSeeding) {
    Random::InitState(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(0, 4);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 4) << "the integer range excludes its end";
        seen.insert(v);
        const float f = Random::Range(0.5f, 1.5f);
        ASSERT_GE(f, 0.5f);
        ASSERT_LE(f, 1.5f);
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(Random::Range(5, 5), 5) << "an empty range gives its start";
    // A range whose end lies below its start is treated like an empty one and gives its start.
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_FLOAT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
    // The full int range must not overflow.
    const int big = Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_LT(big, std::numeric_limits<int>::max());

    // Seeding again with the same number restarts the sequence, so the first draw after it
    // repeats.
    Random::InitState(7);
    const int a = Random::Range(0, 1000000);
    Random::InitState(7);
    EXPECT_EQ(Random::Range(0, 1000000), a);
}

}  // namespace
