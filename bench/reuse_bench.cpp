// Heap allocations when a parked body is taken back into play (the way the
// brain pools reuse brains), and per frame of a busy scene once warm. Counted
// with replacement allocation functions; the figures are counters, the time is a bonus.
#include <benchmark/benchmark.h>

#include <vector>

#include "CountingAllocator.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Render.h"

using namespace engine;

namespace {

class Brainish : public Component {
public:
    int hits = 0;
    Brainish() { Expose("Collect", &Brainish::Collect); }
    void OnTriggerEnter2D(Collider2D* other) override { hits += other->CompareTag("projectile"); }
    void Collect() { gameObject()->SetActive(false); }
};

std::vector<GameObject*> buildScene(Engine& e) {
    BuildScope scope(e);
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    std::vector<GameObject*> brains;
    for (int i = 0; i < 200; ++i) {
        GameObject* b = GameObject::Create("Brain");
        b->SetTag("brain");
        b->transform()->SetPosition({Random::Range(-2.5f, 2.5f), Random::Range(-4.0f, 6.0f), 0});
        b->transform()->SetLocalScale({0.35f, 0.35f, 1});
        b->AddComponent<SpriteRenderer>();
        b->AddComponent<Rigidbody2D>()->SetGravityScale(0.1f);
        b->AddComponent<CircleCollider2D>()->SetIsTrigger(true);
        b->AddComponent<Brainish>();
        brains.push_back(b);
    }
    return brains;
}

void BM_ReuseParkedBody(benchmark::State& state) {
    Engine engine;
    auto brains = buildScene(engine);
    size_t next = 0;
    auto reuse = [&] {
        GameObject* b = brains[next++ % brains.size()];
        b->SetActive(false);  // parked
        b->SetActive(true);   // taken back
        b->transform()->SetPosition({Random::Range(-2.5f, 2.5f), 6, 0});
        b->GetComponent<Rigidbody2D>()->SetVelocity({0, 0});
        b->GetComponent<Rigidbody2D>()->AddForce({0, -80});
        b->GetComponent<Brainish>()->Invoke("Collect", 30);
        engine.Frame(1 / 60.0f);
    };
    for (int i = 0; i < 2000; ++i) reuse();  // warm: buffers at their working size
    const AllocCount before = AllocCount::Now();
    long long frames = 0;
    for (auto _ : state) {
        reuse();
        ++frames;
    }
    state.counters["allocsPerReuse"] = static_cast<double>((AllocCount::Now() - before).news) / static_cast<double>(frames);
}
BENCHMARK(BM_ReuseParkedBody);

}  // namespace

BENCHMARK_MAIN();
