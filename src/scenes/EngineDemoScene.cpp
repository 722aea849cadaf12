// A small scene that shows the engine at work until the game's own scenes
// exist: balls fall from the top at scheduled times, bounce off a bar and the
// walls, and a trigger at the bottom collects them.
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Render.h"
#include "platform/RunReport.h"
#include "platform/UI.h"
#include "layout/Extensions.h"
#include "scenes/SceneParts.h"
#include "shell/staticSoundScript.h"

using namespace engine;

namespace {

// Shared by the ball, collector and spawner components below; whoever changes a count calls
// report() straight after, so the run report stays in step.
long long gSpawned = 0, gCollected = 0, gBounces = 0;

void report() {
    RunReport::Set("spawned", gSpawned);
    RunReport::Set("collected", gCollected);
    RunReport::Set("bounces", gBounces);
}

class DemoBall : public Component {
public:
    // The tilted bar is built by wall() too and carries the same tag, so hits on it count as
    // bounces; balls knocking into each other do not.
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
        // Anything without the ball tag passes through uncounted and is not destroyed.
        if (!other->CompareTag("ball")) return;
        ++gCollected;
        report();
        staticSoundScript::PlayCrushSound();
        Destroy(other->gameObject());
    }
};

class DemoSpawner : public Component {
public:
    Prefab ball;
    float every = 0.25f;
    Ref<Text> counter;

    // The name given here has to match the string Start passes to InvokeRepeating.
    DemoSpawner() { Expose("Spawn", &DemoSpawner::Spawn); }
    // With the default interval, balls come at about 0.2 s, 0.45 s, 0.7 s and so on.
    void Start() override { InvokeRepeating("Spawn", 0.2f, every); }

    void Spawn() {
        const float x = Extensions::ToScreenSizeX(Random::Range(0.15f, 0.85f), nullptr, 0);
        // Half a unit above the height for fraction 1, so a ball falls into view instead of
        // popping up.
        const float y = Extensions::ToScreenSizeY(1, nullptr, 0) + 0.5f;
        GameObject* b = Instantiate(ball, {x, y, 0});
        // The body is used unchecked, so the ball prefab has to carry a Rigidbody2D. The sideways
        // push is random, the downward one fixed.
        b->GetComponent<Rigidbody2D>()->AddForce({Random::Range(-60.0f, 60.0f), -50}, ForceMode2D::Force);
        ++gSpawned;
        report();
    }

    // The button's handler: a handful of balls at once.
    void Burst() {
        staticSoundScript::PlayButtonSound();
        for (int i = 0; i < 5; ++i) Spawn();
        // Counts presses, not balls: two presses add ten balls and show "DROPPED: 2". Scheduled
        // balls leave this number alone.
        ++bursts_;
        if (Text* t = counter.get()) t->text = "DROPPED: " + std::to_string(bursts_);
    }

private:
    int bursts_ = 0;
};

// Builds a static-looking bar from a scaled white sprite and a box collider. The angle turns it
// about z, and the tag is what makes DemoBall count hits on it.
GameObject* wall(const char* name, Vector3 pos, Vector2 size, float angle) {
    GameObject* w = GameObject::Create(name);
    w->SetTag("wall");
    w->transform()->SetPosition(pos);
    w->transform()->SetEulerAngles({0, 0, angle});
    w->transform()->SetLocalScale({size.x, size.y, 1});
    auto* sr = w->AddComponent<SpriteRenderer>();
    sr->sprite = SpriteLibrary::Get("white");
    sr->color = {1.0f, 0.72f, 0.2f, 1};
    sr->sortingOrder = 1;
    auto* col = w->AddComponent<BoxCollider2D>();
    col->SetBounciness(0.6f);
    col->SetFriction(0.1f);
    return w;
}

}  // namespace

void BuildEngineDemo() {
    // The counts are globals and outlive a scene, so each build zeroes them and publishes the
    // zeros before any ball exists.
    gSpawned = gCollected = gBounces = 0;
    report();

    Instantiate(SoundObjectPrefab());

    scene::MainCamera({0.08f, 0.09f, 0.16f, 1});
    scene::PlayFieldBackground();

    wall("Left Wall", {-3.0f, 0, 0}, {0.4f, 12}, 0);
    wall("Right Wall", {3.0f, 0, 0}, {0.4f, 12}, 0);
    wall("Bar", {0.2f, 0.5f, 0}, {2.2f, 0.25f}, 14);  // wide gaps on both sides, so nothing jams

    GameObject* bottom = GameObject::Create("Collector");
    bottom->SetTag("collector");
    bottom->transform()->SetPosition({0, -5.6f, 0});
    bottom->transform()->SetLocalScale({7, 0.6f, 1});
    // A trigger reports the overlap without bouncing the ball, which is what DemoCollector's
    // handler relies on.
    bottom->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
    bottom->AddComponent<DemoCollector>();

    GameObject* canvas = scene::Canvas();
    scene::Label(canvas, "Title", "MINDSMASHER", {0.5f, 0.93f}, {1000, 140}, 96)->color = {1, 0.85f, 0.3f, 1};
    Text* counterText = scene::Label(canvas, "Dropped", "DROPPED: 0", {0.5f, 0.85f}, {800, 80}, 56, false);
    Button* dropButton = scene::TextButton(canvas, "Drop", "DROP!", {0.5f, 0.12f}, {520, 170}, 72);

    GameObject* spawner = GameObject::Create("Spawner");
    auto* s = spawner->AddComponent<DemoSpawner>();
    s->counter = counterText;
    // The handler holds a Ref and tests it, so a press after the spawner is gone does nothing.
    dropButton->onClick.AddListener([spawner = Ref<DemoSpawner>(s)] {
        if (spawner) spawner->Burst();
    });
    s->ball = Prefab("Ball", [](GameObject& go) {
        // DemoCollector takes only objects with this tag; without it balls would never be
        // collected.
        go.SetTag("ball");
        auto* sr = go.AddComponent<SpriteRenderer>();
        sr->sprite = SpriteLibrary::Get("brain" + std::to_string(Random::Range(1, 5)));
        sr->sortingOrder = 2;
        auto* rb = go.AddComponent<Rigidbody2D>();
        rb->SetGravityScale(0.5f);
        auto* col = go.AddComponent<CircleCollider2D>();
        col->SetRadius(0.33f);
        col->SetBounciness(0.5f);
        go.AddComponent<DemoBall>();
    });
}
