#include "tapmode/TapAutoplayBot.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Render.h"
#include "platform/Screen.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "tapmode/BrainCreatorScript.h"
#include "tapmode/BrainScriptOne.h"
#include "tapmode/GameManager.h"
#include "tapmode/TapLayout.h"

using namespace engine;
using namespace tap_layout;

namespace {
// A person's timing: from seeing a brain to the finger landing, and
// between two taps; the finger lands this far off (world units, one
// standard deviation), and judges the fall a little off too.
constexpr float kMotorSeconds = 0.14f;
constexpr float kGapSeconds = 0.2f;
constexpr float kScatter = 0.16f;
constexpr float kLeadError = 0.12f;
// Now and then a tap comes late, and rarely one lands beside everything.
constexpr float kLateChance = 0.05f, kLateSeconds = 0.12f;
constexpr float kSlipChance = 0.01f;
// A person reads a screen before pressing on it.
constexpr float kReadSeconds = 0.8f;
}  // namespace

GameObject* TapAutoplayBot::AttachIfTapMode() {
    if (!FindObjectOfType<GameManager>()) return nullptr;
    GameObject* go = GameObject::Create("Tap Autoplay");
    go->AddComponent<TapAutoplayBot>();
    return go;
}

void TapAutoplayBot::Start() {
    gm_ = FindObjectOfType<GameManager>();
    // Where the game's dice stand makes each seed (and each game of a run) a
    // different player's day. Looked at, never drawn from: a replay of the
    // game plays without the bot, and the game's sequence must not miss a draw.
    dice_.Mix(Random::Fingerprint());
}

void TapAutoplayBot::Tap(Vector2 screen) {
    Engine::current()->input().QueuePointer(InputSystem::Phase::Down, screen);
    tapAt_ = screen;
    releaseIn_ = 1;
}

bool TapAutoplayBot::TapElement(const char* name) {
    GameObject* go = GameObject::Find(name);
    if (!go || !go->activeInHierarchy()) return false;
    auto* rt = go->GetComponent<RectTransform>();
    if (!rt) return false;
    Tap(rt->screenRect().center());
    return true;
}

void TapAutoplayBot::Update() {
    if (releaseIn_ > 0 && --releaseIn_ == 0) {
        Engine::current()->input().QueuePointer(InputSystem::Phase::Up, tapAt_);
        return;
    }
    GameManager* gm = gm_.get();
    if (!gm || GameManager::finalGameOver || Time::timeScale == 0) return;
    if (gm->lost()) {
        AtOffer();
        return;
    }
    nextScreenTapAt_ = -1;
    Play();
}

void TapAutoplayBot::AtOffer() {
    aiming_ = false;
    GameManager* gm = gm_.get();
    // The offer comes up half a second after a miss; read it first.
    if (!gm->goScreen1 || !gm->goScreen1->activeInHierarchy()) {
        if (!gm->notEnoughGemsScreen || !gm->notEnoughGemsScreen->activeInHierarchy()) return;
    }
    if (nextScreenTapAt_ < 0) nextScreenTapAt_ = Time::time + kReadSeconds;
    if (Time::time < nextScreenTapAt_) return;
    nextScreenTapAt_ = Time::time + kReadSeconds;
    if (TapElement("Not Enough Gems OK")) return;
    TapElement(PlayerPrefs::GetInt("gems", 0) >= gm->savemePrice ? "Save Me" : "No Thanks");
}

void TapAutoplayBot::Play() {
    Camera* cam = Camera::main();
    if (!cam) return;
    const float now = Time::time;
    const float h = static_cast<float>(Screen::height());
    // Where a tap may land: under the top bar, over the item controls.
    const float topY = cam->ScreenToWorldPoint({0, 0.9f * h, 0}).y;

    if (aiming_) {
        if (now < landsAt_) return;
        aiming_ = false;
        // The finger lands where it judged the brain would be by then.
        const Vector3 s = cam->WorldToScreenPoint({aimAt_.x, aimAt_.y, 0});
        if (s.y > 0.9f * h || s.y < 0.13f * h) return;  // under a control by now: let it be
        Tap({s.x, s.y});
        return;
    }
    if (now < nextLookAt_) return;

    // The brain nearest the line that it can still reach, and how crowded the field is.
    GameObject* best = nullptr;
    float bestY = 1e9f;
    int low = 0, inView = 0;
    for (GameObject* go : GameObject::FindGameObjectsWithTag("brain")) {
        auto* b = go->GetComponent<BrainScriptOne>();
        if (!b || !b->crushable() || b->menuBrain) continue;
        const Vector3 p = go->transform()->position();
        if (p.y > topY || p.y < kBottomLineY) continue;
        ++inView;
        low += p.y < -1.5f;
        if (p.y < bestY) {
            bestY = p.y;
            best = go;
        }
    }
    UseItems(low, inView);
    if (releaseIn_ > 0 || !best) return;

    float delay = std::max(0.05f, kMotorSeconds + 0.03f * Noise());
    if (Uniform() < kLateChance) delay += kLateSeconds;
    landsAt_ = now + delay;
    aiming_ = true;
    // While the finger moves the eyes are on the next brain already.
    nextLookAt_ = now + std::max(0.1f, kGapSeconds + 0.04f * Noise());
    // It judges the fall over the wait (and the frame the press takes to land) a little off.
    const float lead = 1 + kLeadError * Noise();
    const Vector3 p = best->transform()->position();
    auto* rb = best->GetComponent<Rigidbody2D>();
    const Vector2 v = rb ? rb->velocity() : Vector2{};
    aimAt_ = Vector2{p.x, p.y} + v * ((delay + Time::deltaTime) * lead) + Vector2{kScatter * Noise(), kScatter * Noise()};
    if (Uniform() < kSlipChance) aimAt_.x += Uniform() < 0.5f ? -1.6f : 1.6f;
}

void TapAutoplayBot::UseItems(int low, int inView) {
    GameManager* gm = gm_.get();
    if (Time::time < nextItemAt_ || releaseIn_ > 0) return;
    const bool fast = gm->bcs && gm->bcs->speed > 9;  // the pace of the game, not of the slowed brains
    // Falling behind low down: the bomb clears the field for its five seconds.
    if (!gm->usingBomb && (low >= 2 || (fast && low >= 1)) && PlayerPrefs::GetInt("bombs", gm->startAmount) > 0) {
        if (TapElement("Bomb Button")) nextItemAt_ = Time::time + 3;
        return;
    }
    // A crowded, fast field: slow it down, or make the brains easier to hit.
    if (fast && !gm->usingSlowmotion && inView >= 2 && PlayerPrefs::GetInt("slowmotions", gm->startAmount) > 0) {
        if (TapElement("Slow Motion Button")) nextItemAt_ = Time::time + 3;
        return;
    }
    if (fast && !gm->usingBigBrains && (gm->usingSlowmotion || inView >= 2) && PlayerPrefs::GetInt("bigbrains", gm->startAmount) > 0) {
        if (TapElement("Big Brains Button")) nextItemAt_ = Time::time + 3;
    }
}
