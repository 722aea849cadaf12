#include "shooter/AutoplayBot.h"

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
#include "scenes/ShooterLayout.h"
#include "shooter/ActivateScript.h"
#include "shooter/BrainScript.h"
#include "shooter/CollectorScript.h"
#include "shooter/LevelScript.h"
#include "shooter/ProjectileScript.h"
#include "shooter/ScoreScript.h"
#include "shooter/ShootButtonScript.h"
#include "shooter/ShootScript.h"
#include "tutorial/TutorialScript.h"

using namespace engine;
using namespace shooter_layout;

namespace {

// How a person falls short of perfect: aim off by this much (world units,
// one standard deviation), and lead a moving brain by a reaction time off
// by this much (seconds, so the faster the brain the further the miss),
// this long between two decisions, and now and then a brain among the
// others not noticed at all (about one in eight once two or more are in
// sight; in a near-empty field a person sees nearly every one). The
// overlooked brains make the longer and busier levels harder (a level needs
// more brains, and more fall at once), the lead and the reload make the
// faster ones harder.
constexpr float kAimError = 0.22f;
constexpr float kLeadError = 0.065f;
constexpr float kReactionSeconds = 0.4f;
constexpr float kOverlook = 0.13f;
constexpr int kCrowd = 2;
constexpr float kOverlookAlone = 0.02f;
// A finger on the field stays below the top bar and its pause button.
constexpr float kHighestTap = 0.9f;
// Holding the screen: from about this long before the bullet meets a brain
// until a little after, as a person's timing goes.
constexpr float kHoldLead = 1.2f;
constexpr float kHoldTail = 0.45f;
// People hold rather than tap: a hold lasts at least this long.
constexpr float kMinHold = 1.0f;
// Items: a brain this close to the bottom is about to get through; the
// bomb goes when two are, or one in a busy field; slow time when the field
// fills (or one is about to get through among a few).
constexpr float kItemDangerSeconds = 0.8f;
constexpr int kBombFieldCount = 5;
constexpr int kSlowFieldCount = 6;

// Seconds until a brain at height y falling at vy (negative down) with
// acceleration `fall` reaches the bottom.
float SecondsToBottom(float y, float vy, float fall) {
    const float h = y - kCollectorTop;
    if (h <= 0) return 0;
    const float down = std::max(-vy, 0.0f);
    if (fall <= 0) return h / std::max(down, 0.01f);
    // h = down * t + fall t^2 / 2
    return (-down + std::sqrt(down * down + 2 * fall * h)) / fall;
}

}  // namespace

void AutoplayBot::Start() {
    shoot_ = FindObjectOfType<ShootScript>();
    button_ = FindObjectOfType<ShootButtonScript>();
    items_ = FindObjectOfType<ActivateScript>();
    brainFall_ = -Physics2D::gravity().y * kBrainGravityScale;
    // Where the game's dice stand makes each seed (and each game of a run) a
    // different player's day. Looked at, never drawn from: a replay of the
    // game plays without the bot, and the game's sequence must not miss a draw.
    dice_.Mix(Random::Fingerprint());
}

void AutoplayBot::SeeBrains() {
    brains_.clear();
    const auto found = GameObject::FindGameObjectsWithTag("brain");
    int inSight = 0;  // uncrushed brains in the field
    for (GameObject* go : found) {
        auto* b = go->GetComponent<BrainScript>();
        if (b && !b->crushed() && go->transform()->position().y <= kCeilingY + 1) ++inSight;
    }
    for (GameObject* go : found) {
        auto* b = go->GetComponent<BrainScript>();
        if (!b || b->crushed()) continue;
        const Vector3 p = go->transform()->position();
        const bool inField = p.y <= kCeilingY + 1;
        auto* rb = go->GetComponent<Rigidbody2D>();
        const Vector2 v = rb ? rb->velocity() : Vector2{};
        if (Overlooked(go, inField, inSight) || !inField) continue;
        brains_.push_back({p, v, SecondsToBottom(p.y, v.y, brainFall_)});
    }
    std::sort(brains_.begin(), brains_.end(), [](const Brain& a, const Brain& b) { return a.secondsLeft < b.secondsLeft; });
}

namespace {

// The difficulty mode's tutorial, played as a person does: read each text a
// moment and press on; in the brain stage hold the screen until the six
// brains are crushed.
class TutorialBot : public Component {
public:
    void Start() override { tutorial_ = FindObjectOfType<TutorialScript>(); }
    void Update() override {
        TutorialScript* t = tutorial_.get();
        if (!t) return;
        auto& input = Engine::current()->input();
        // The middle of the field, clear of the cross that leads back to the menu.
        const Vector2 at{0.5f * static_cast<float>(Screen::width()), 0.45f * static_cast<float>(Screen::height())};
        if (releaseIn_ > 0 && --releaseIn_ == 0) {
            input.QueuePointer(InputSystem::Phase::Up, at);
            return;
        }
        if (releaseIn_ > 0) return;
        if (t->count == kBrainStage) {
            if (!holding_) input.QueuePointer(InputSystem::Phase::Down, at);
            holding_ = true;
            return;
        }
        if (holding_) {
            input.QueuePointer(InputSystem::Phase::Up, at);
            holding_ = false;
            nextTapAt_ = Time::time + kReadSeconds;
            return;
        }
        if (Time::time < nextTapAt_) return;
        input.QueuePointer(InputSystem::Phase::Down, at);
        releaseIn_ = 1;
        nextTapAt_ = Time::time + kReadSeconds;
    }

private:
    static constexpr int kBrainStage = 3;  // the step at which presses attack and the brains come
    static constexpr float kReadSeconds = 1.5f;
    Ref<TutorialScript> tutorial_;
    bool holding_ = false;
    int releaseIn_ = 0;
    float nextTapAt_ = kReadSeconds;
};

}  // namespace

GameObject* AutoplayBot::AttachIfShooter() {
    const bool tutorial = FindObjectOfType<TutorialScript>() != nullptr;
    if (!tutorial && !FindObjectOfType<ShootScript>()) return nullptr;
    GameObject* go = GameObject::Create("Autoplay");
    if (tutorial) go->AddComponent<TutorialBot>();
    else go->AddComponent<AutoplayBot>();
    return go;
}

bool AutoplayBot::Overlooked(GameObject* brain, bool inField, int inSight) {
    auto it = std::find_if(sightings_.begin(), sightings_.end(), [brain](const Sighting& s) { return s.brain == brain; });
    if (!inField) {
        if (it != sightings_.end()) sightings_.erase(it);
        return false;
    }
    if (it == sightings_.end()) {
        sightings_.push_back({brain, Uniform() < (inSight >= kCrowd ? kOverlook : kOverlookAlone)});
        return sightings_.back().overlooked;
    }
    return it->overlooked;
}

Vector2 AutoplayBot::HoldPoint() const {
    // Clear of any decoy bomb: a press on one loses the game.
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    Camera* cam = Camera::main();
    const std::vector<GameObject*> decoys = GameObject::FindGameObjectsWithTag("decoy");
    for (float fx : {0.5f, 0.25f, 0.75f, 0.12f, 0.88f}) {
        const Vector2 at{fx * w, 0.6f * h};
        if (!cam) return at;
        const Vector3 world = cam->ScreenToWorldPoint({at.x, at.y, 0});
        bool clear = true;
        for (GameObject* d : decoys) clear = clear && Vector2::Distance(d->transform()->position(), {world.x, world.y}) > 1.2f;
        if (clear) return at;
    }
    return {0.5f * w, 0.6f * h};
}

void AutoplayBot::Press(Vector2 screen) {
    Engine::current()->input().QueuePointer(InputSystem::Phase::Down, screen);
    holding_ = true;
    heldAt_ = screen;
    heldSince_ = Time::time;
}

void AutoplayBot::Release() {
    Engine::current()->input().QueuePointer(InputSystem::Phase::Up, heldAt_);
    holding_ = false;
}

void AutoplayBot::Tap(Vector2 screen) {
    if (holding_) Release();
    Engine::current()->input().QueuePointer(InputSystem::Phase::Down, screen);
    tapAt_ = screen;
    releaseIn_ = 1;
}

bool AutoplayBot::TapElement(const char* name) {
    GameObject* go = GameObject::Find(name);
    if (!go) return false;
    auto* rt = go->GetComponent<RectTransform>();
    if (!rt) return false;
    Tap(rt->screenRect().center());
    return true;
}

bool AutoplayBot::PlanShot(Target& out) const {
    ShootScript* shoot = shoot_.get();
    Camera* cam = Camera::main();
    if (!shoot || !cam) return false;
    const Vector2 pivot = shoot->transform()->position();
    const float speed = std::max(shoot->LaunchSpeed(shoot->ComboArmed()), 0.1f);
    for (const Brain& b : brains_) {
        // Lead the brain: where will it be when a bullet fired now gets there?
        Vector2 at = b.pos;
        float t = 0;
        for (int i = 0; i < 6; ++i) {
            t = std::max(0.0f, (Vector2::Distance(at, pivot) - kMuzzleDistance) / speed);
            at = b.pos + b.vel * t + Vector2{0, -0.5f * brainFall_ * t * t};
        }
        if (at.y < pivot.y + 0.9f || at.y > kCeilingY - 0.3f) continue;
        if (std::fabs(at.x) > kHalfWidth - 0.3f) continue;
        const Vector3 s = cam->WorldToScreenPoint({at.x, at.y, 0});
        if (s.y > 0.9f * static_cast<float>(Screen::height())) continue;  // under the top bar
        out = {{at.x, at.y, 0}, b.secondsLeft, t, b.vel + Vector2{0, -brainFall_ * t}};
        return true;
    }
    return false;
}

bool AutoplayBot::BulletAboutToMeetBrain() const {
    ProjectileScript* ps = shoot_ ? shoot_->ps.get() : nullptr;
    if (!ps || !ps->rb) return false;
    if (ps->currentBrain) return true;
    const Vector2 p = ps->transform()->position();
    Vector2 u = ps->rb->velocity();
    if (!ps->attacking) u = u * 2;  // holding doubles its speed
    const float reach = kBulletRadius * ps->transform()->localScale().x + kBrainRadius + 0.05f;
    const float lookAhead = ps->attacking ? kHoldTail : kHoldLead;
    for (const Brain& b : brains_) {
        const Vector2 d = b.pos - p, w = b.vel - u;
        // Closest approach within the look-ahead.
        float t = w.sqrMagnitude() > 1e-6f ? -Vector2::Dot(d, w) / w.sqrMagnitude() : 0;
        t = std::clamp(t, 0.0f, lookAhead);
        if ((d + w * t).magnitude() < reach) return true;
    }
    return false;
}

void AutoplayBot::UseItems() {
    ActivateScript* items = items_.get();
    if (!items || items->ActiveEffect || Time::time < nextItemAt_) return;
    // What a player at the later levels watches for: a brain about to get
    // through (the last moment a shot could still take it), and a field
    // filling faster than one bullet at a time clears it.
    int danger = 0;
    for (const Brain& b : brains_) danger += b.secondsLeft < kItemDangerSeconds;
    const int inField = static_cast<int>(brains_.size());
    if (PlayerPrefs::GetInt("bombs", 0) > 0 && (danger >= 2 || (danger >= 1 && inField >= kBombFieldCount))) {
        if (TapElement("Bomb Button")) nextItemAt_ = Time::time + 1.5f;
        return;
    }
    if (PlayerPrefs::GetInt("slowtimes", 0) > 0 && (inField >= kSlowFieldCount || (danger >= 1 && inField >= 3))) {
        if (TapElement("Slow Time Button")) nextItemAt_ = Time::time + 5.5f;
    }
}

void AutoplayBot::Update() {
    if (releaseIn_ > 0 && --releaseIn_ == 0) {
        Engine::current()->input().QueuePointer(InputSystem::Phase::Up, tapAt_);
        return;
    }
    if (releaseIn_ > 0) return;
    if (ScoreScript::won || CollectorScript::finalGameOver || Time::timeScale == 0) {
        if (holding_) Release();
        // A first start's tutorial freezes the game: read each step a moment,
        // then go on; a game paused by a stray touch is resumed.
        if (Time::timeScale == 0 && ++framesFrozen_ >= kReadFrames) {
            framesFrozen_ = 0;
            if (!TapElement("Tutorial Next")) TapElement("Resume");
        }
        return;
    }
    if (CollectorScript::gameOver) {
        if (holding_) Release();
        if (Time::time >= nextScreenTapAt_) {
            // A decent player pays to go on when the coins are there, and gives up otherwise.
            TapElement(PlayerPrefs::GetInt("coins", 0) >= 100 ? "Save Me" : "Give Up");
            nextScreenTapAt_ = Time::time + 0.5f;
        }
        return;
    }
    const bool levelMode = LevelScript::gameThree;
    if (fireIn_ > 0) {
        if (--fireIn_ == 0) TapElement("Fire Button");
        return;
    }
    SeeBrains();
    UseItems();
    if (releaseIn_ > 0) return;

    if (!levelMode) {
        const bool meet = BulletAboutToMeetBrain();
        if (meet && !holding_) {
            Press(HoldPoint());
            return;
        }
        if (!meet && holding_ && Time::time >= heldSince_ + kMinHold) Release();
        if (holding_) return;
    }

    ShootButtonScript* button = button_.get();
    ShootScript* shoot = shoot_.get();
    if (!button || !shoot || !button->shootTime) return;
    Target t{};
    if (!PlanShot(t)) return;
    ProjectileScript* last = shoot->ps.get();
    const bool busy = last && !last->isComboProjectile;
    const float now = Time::time;
    const bool done = now > lastShotAt_ + lastShotFlight_ + 0.2f;
    const bool urgent = t.secondsLeft < 1.2f && now > lastShotAt_ + 0.3f;
    if (busy && !done && !urgent && !shoot->ComboArmed()) return;
    if (now < nextLookAt_) return;
    nextLookAt_ = now + kReactionSeconds;
    if (Camera* cam = Camera::main()) {
        const float late = Noise() * kLeadError;  // seconds: led too little (> 0) or too much
        const Vector3 off{Noise() * kAimError - t.vel.x * late, Noise() * kAimError - t.vel.y * late, 0};
        const Vector3 s = cam->WorldToScreenPoint(t.aim + off);
        Tap({s.x, std::min(s.y, kHighestTap * static_cast<float>(Screen::height()))});
        if (!levelMode) fireIn_ = 2;
        lastShotAt_ = now;
        lastShotFlight_ = t.flight;
    }
}
