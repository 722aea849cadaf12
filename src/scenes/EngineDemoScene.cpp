// A small scene that shows the engine at work until the game's own scenes
// exist: balls fall from the top at scheduled times, bounce off a bar and the
// walls, and a trigger at the bottom collects them.
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Render.h"
#include "platform/RunReport.h"
#include "layout/Extensions.h"

using namespace engine;

namespace {

long long gSpawned = 0, gCollected = 0, gBounces = 0;

void report() {
    RunReport::Set("spawned", gSpawned);
    RunReport::Set("collected", gCollected);
    RunReport::Set("bounces", gBounces);
}

class DemoBall : public Component {
public:
    void OnCollisionEnter2D(const Collision2D& c) override {
        if (c.tag() == "wall") {
            ++gBounces;
            report();
        }
    }
};

class DemoCollector : public Component {
public:
    void OnTriggerEnter2D(Collider2D* other) override {
        if (!other->CompareTag("ball")) return;
        ++gCollected;
        report();
        Destroy(other->gameObject());
    }
};

class DemoSpawner : public Component {
public:
    Prefab ball;
    float every = 0.25f;

    DemoSpawner() { Expose("Spawn", &DemoSpawner::Spawn); }
    void Start() override { InvokeRepeating("Spawn", 0.2f, every); }

    void Spawn() {
        const float x = Extensions::ToScreenSizeX(Random::Range(0.15f, 0.85f), nullptr, 0);
        const float y = Extensions::ToScreenSizeY(1, nullptr, 0) + 0.5f;
        GameObject* b = Instantiate(ball, {x, y, 0});
        b->GetComponent<Rigidbody2D>()->AddForce({Random::Range(-60.0f, 60.0f), -50}, ForceMode2D::Force);
        ++gSpawned;
        report();
    }
};

Sprite square(const char* name) {
    Sprite s;
    s.name = name;  // 100 px at 100 px per unit: one unit
    return s;
}

GameObject* wall(const char* name, Vector3 pos, Vector2 size, float angle) {
    GameObject* w = GameObject::Create(name);
    w->SetTag("wall");
    w->transform()->SetPosition(pos);
    w->transform()->SetEulerAngles({0, 0, angle});
    w->transform()->SetLocalScale({size.x, size.y, 1});
    auto* sr = w->AddComponent<SpriteRenderer>();
    sr->sprite = SpriteLibrary::Get("panel");
    sr->color = {0.35f, 0.4f, 0.6f, 1};
    auto* col = w->AddComponent<BoxCollider2D>();
    col->SetBounciness(0.6f);
    col->SetFriction(0.1f);
    return w;
}

}  // namespace

void BuildEngineDemo() {
    gSpawned = gCollected = gBounces = 0;
    report();
    if (!SpriteLibrary::Has("ball")) SpriteLibrary::Add(square("ball"));
    if (!SpriteLibrary::Has("panel")) SpriteLibrary::Add(square("panel"));

    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->backgroundColor = {0.08f, 0.09f, 0.16f, 1};

    wall("Left Wall", {-3.1f, 0, 0}, {0.4f, 12}, 0);
    wall("Right Wall", {3.1f, 0, 0}, {0.4f, 12}, 0);
    wall("Bar", {0.6f, 0.5f, 0}, {3.2f, 0.25f}, 12);

    GameObject* bottom = GameObject::Create("Collector");
    bottom->SetTag("collector");
    bottom->transform()->SetPosition({0, -5.6f, 0});
    bottom->transform()->SetLocalScale({7, 0.6f, 1});
    bottom->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
    bottom->AddComponent<DemoCollector>();

    GameObject* spawner = GameObject::Create("Spawner");
    auto* s = spawner->AddComponent<DemoSpawner>();
    s->ball = Prefab("Ball", [](GameObject& go) {
        go.SetTag("ball");
        go.transform()->SetLocalScale({0.4f, 0.4f, 1});
        auto* sr = go.AddComponent<SpriteRenderer>();
        sr->sprite = SpriteLibrary::Get("ball");
        sr->color = {1, 0.55f, 0.7f, 1};
        sr->sortingOrder = 2;
        auto* rb = go.AddComponent<Rigidbody2D>();
        rb->SetGravityScale(0.5f);
        go.AddComponent<CircleCollider2D>()->SetBounciness(0.5f);
        go.AddComponent<DemoBall>();
    });
}
