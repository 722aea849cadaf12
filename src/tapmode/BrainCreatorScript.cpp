#include "tapmode/BrainCreatorScript.h"

#include "layout/Extensions.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Render.h"
#include "platform/Time.h"
#include "shooter/SimpleObjectPool.h"
#include "tapmode/BrainScriptOne.h"

using namespace engine;

BrainCreatorScript::BrainCreatorScript() { Expose("CreateBrain", &BrainCreatorScript::CreateBrain); }

void BrainCreatorScript::Start() {
    sr = GetComponent<SpriteRenderer>();
    SetUpStartValues();
    CreateBrain();
}

void BrainCreatorScript::SetUpStartValues() {
    x1 = Extensions::ToScreenSizeX(0.1f, sr.get(), 0.5f);
    x2 = Extensions::ToScreenSizeX(0.9f, sr.get(), -0.5f);
    speed = kStartSpeed;
    invokeTime = kStartInterval;
    gameOver = false;
    maxSpeed = maxAddSpeed + kStartSpeed;
    // The interval ends where two brains in a row are 2.5 units apart at top speed.
    maxTakeTime = kStartInterval - 1 / (0.4f * maxSpeed);
}

void BrainCreatorScript::Update() {
    // Also while the game is lost and while slow motion has stretched the interval.
    if (speed >= maxSpeed || maxSeconds <= 0) return;
    speed += maxAddSpeed * Time::deltaTime / maxSeconds;
    invokeTime -= maxTakeTime * Time::deltaTime / maxSeconds;
}

void BrainCreatorScript::CreateBrain() {
    if (gameOver) return;  // a call that arrives after a loss ends the chain
    SimpleObjectPool* pool = sop.get();
    if (GameObject* go = pool ? pool->GetObject() : nullptr) {
        auto* brain = go->GetComponent<BrainScriptOne>();
        if (brain) {
            brain->bcs = this;
            brain->SetUp();
        }
        if (auto* rb = go->GetComponent<Rigidbody2D>()) rb->SetVelocity({0, -speed});
        // A new brain's physics contacts come before its first frame: its
        // first-run effects go first, so a new brain under the bomb scores once.
        if (brain) brain->FirstRun();
    }
    Invoke("CreateBrain", invokeTime);
}

void BrainCreatorScript::Restart() {
    SetUpStartValues();
    CreateBrain();
}

Vector3 BrainCreatorScript::randomXPos() const {
    const Vector3 at = transform()->position();
    return {Random::Range(x1, x2), at.y, at.z};
}
