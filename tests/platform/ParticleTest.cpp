// Particle systems hand their buffers on when they go; a new system starts empty.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Render.h"
#include "support/SceneHarness.h"

using namespace engine;

namespace {

ParticleSystem* MakeSystem(int burst) {
    auto* ps = GameObject::Create("Sparks")->AddComponent<ParticleSystem>();
    ps->burstCount = burst;
    return ps;
}

// A bullet's spark system is made and destroyed with every shot: the next
// one's first burst is its own particles only, whatever the last one left.
TEST(Particles, ANewSystemAfterADestroyedOneHoldsOnlyItsOwnBurst) {
    SceneHarness h;
    struct Case {
        int before, after;
    } cases[] = {{20, 20}, {50, 5}, {5, 50}, {0, 12}};
    for (const Case& c : cases) {
        ParticleSystem* old = MakeSystem(c.before);
        old->Play();
        old->Emit(7);
        Destroy(old->gameObject());
        h.Frames(1);
        ParticleSystem* next = MakeSystem(c.after);
        next->Play();
        EXPECT_EQ(next->particleCount(), c.after) << c.before << " before, " << c.after << " after";
        Destroy(next->gameObject());
        h.Frames(1);
    }
}

}  // namespace
