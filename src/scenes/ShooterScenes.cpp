// The two cannon modes: "GameThree" (levels) and "GameTwo" (difficulty).
// Both are the same play field: walls, a ceiling and the bottom boundary,
// the brain spawner, the cannon on its rail, and the display around them.
// They differ in the controls: in the level mode a press on the field aims
// and fires; in the difficulty mode the FIRE button fires where the cannon
// points, and holding the field aims the cannon and puts the bullet in attack.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Render.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "layout/Effects.h"
#include "scenes/SceneParts.h"
#include "scenes/ShellParts.h"
#include "scenes/ShooterLayout.h"
#include "scenes/ItemShopContent.h"
#include "scenes/ShooterParts.h"
#include "shell/CommonButtonScript.h"
#include "shell/UI_Manager.h"
#include "shell/PauseButtonScript.h"
#include "shell/staticSoundScript.h"
#include "shell/staticTapjoyAdsHelper.h"
#include "shop/CannonLooks.h"
#include "shooter/ActivateScript.h"
#include "shooter/BrainScript.h"
#include "shooter/CannonMoveScript.h"
#include "shooter/CannonTurn.h"
#include "shooter/CollectorScript.h"
#include "shooter/ComboBar.h"
#include "shooter/ComboScript.h"
#include "shooter/CreatePrefabsByTime.h"
#include "shooter/FocusPauseScript.h"
#include "shooter/LevelNameScript.h"
#include "shooter/LevelScript.h"
#include "shooter/LifeScript.h"
#include "shooter/ProjectileScript.h"
#include "shooter/ScoreScript.h"
#include "shooter/ShootButtonScript.h"
#include "shooter/ShootScript.h"
#include "shooter/TurnScript.h"
#include "shop/BulletShop.h"
#include "tapmode/EnvironmentMode.h"
#include "tapmode/OnClickScript.h"
#include "tutorial/OldTutorialScript.h"

using namespace engine;
using namespace shooter_layout;
using namespace shooter_parts;
using scene::Call;
using scene::OnPointer;
using scene::kCream;
using scene::kGold;
using scene::kInk;
using scene::ScreenButton;
using W = scene::Words;

namespace shooter_parts {

GameObject* Wall(const std::string& name, Vector3 at, Vector2 size, bool visible) {
    GameObject* w = GameObject::Create(name);
    w->SetTag("wall");
    w->transform()->SetPosition(at);
    // The box takes the picture's size (an invisible wall: one unit) and the
    // scale stretches both over the wall.
    Vector2 unit{1, 1};
    if (visible) {
        auto* sr = w->AddComponent<SpriteRenderer>();
        sr->sprite = SpriteLibrary::Get("wall");
        sr->sortingOrder = 1;
        unit = {sr->sprite->width(), sr->sprite->height()};
    }
    w->transform()->SetLocalScale({size.x / unit.x, size.y / unit.y, 1});
    auto* box = w->AddComponent<BoxCollider2D>();
    box->SetSize(unit);
    box->SetBounciness(1);
    box->SetFriction(0);
    return w;
}

Prefab BrainTemplate(int n) {
    return Prefab("Brain" + std::to_string(n), [n](GameObject& go) {
        go.SetTag("brain");
        go.SetLayer(kBrainLayer);
        go.transform()->SetPosition({0, kParkedY, 0});  // off screen until it is placed
        auto* sr = go.AddComponent<SpriteRenderer>();
        sr->sprite = SpriteLibrary::Get("brain" + std::to_string(n));
        sr->sortingOrder = 3;
        auto* rb = go.AddComponent<Rigidbody2D>();
        rb->SetMass(kBrainMass);
        rb->SetGravityScale(kBrainGravityScale);
        rb->SetDrag(kBrainDrag);
        rb->SetFreezeRotation(true);
        auto* col = go.AddComponent<CircleCollider2D>();
        col->SetRadius(kBrainRadius);
        col->SetIsTrigger(true);
        auto* brain = go.AddComponent<BrainScript>();
        brain->image = SpriteLibrary::Get("brainCrushed");
        brain->allColors = {Color::white(), {1, 0.85f, 0.9f, 1}, {0.85f, 1, 0.85f, 1}, {0.85f, 0.9f, 1, 1}, {1, 1, 0.8f, 1}};
    });
}

Prefab BulletTemplate(bool combo) {
    return Prefab(combo ? "Combo Bullet" : "Bullet", [combo](GameObject& go) {
        go.SetTag("projectile");
        go.SetLayer(kBulletLayer);
        auto* sr = go.AddComponent<SpriteRenderer>();
        sr->sprite = SpriteLibrary::Get(combo ? "bulletCombo" : "bullet");
        sr->sortingOrder = 5;
        // White, so a look that keeps its own colours shows them; the chosen look tints the others.
        sr->color = Color::white();
        go.AddComponent<BulletChosement>()->allImages = item_shop::BulletPictures(combo);
        auto* rb = go.AddComponent<Rigidbody2D>();
        rb->SetMass(1);
        rb->SetGravityScale(0);
        rb->SetFreezeRotation(true);
        rb->SetCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
        auto* col = go.AddComponent<CircleCollider2D>();
        col->SetRadius(combo ? kComboBulletRadius : kBulletRadius);
        col->SetIsTrigger(true);  // solid once it has left the cannon's housing
        col->SetBounciness(1);
        col->SetFriction(0);
        auto* trail = go.AddComponent<TrailRenderer>();
        trail->startWidth = combo ? 0.3f : 0.18f;
        trail->startColor = combo ? Color{1, 0.4f, 1, 0.8f} : Color{1, 1, 1, 0.6f};
        trail->endColor = {1, 1, 1, 0};
        trail->time = 0.25f;
        trail->sortingOrder = 4;
        if (combo) go.AddComponent<scene::ShakeOnEnable>();  // it leaves the cannon with a kick
        auto* p = go.AddComponent<ProjectileScript>();
        p->bounceTimes = 3;
        p->changeColor = !combo;
        p->changeSize = combo;
        p->wallEffect = true;
        p->LoseEnergySpeedEasy = 15;
        p->LoseEnergySpeedHard = 45;
        GameObject* sparks = GameObject::Create("Sparks", go.transform());
        auto* ps = sparks->AddComponent<ParticleSystem>();
        ps->burstCount = 10;
        ps->startSpeed = 2.5f;
        ps->startLifetime = 0.3f;
        ps->startSize = 0.12f;
        ps->startColor = kGold;
    });
}

void Arena() {
    scene::MainCamera({0.10f, 0.08f, 0.20f, 1});
    scene::PlayFieldBackground();
    Physics2D::SetGravity({0, -9.81f});
    Physics2D::IgnoreLayerCollision(kBrainLayer, kBrainLayer);
    Physics2D::IgnoreLayerCollision(kBulletLayer, kBulletLayer);
    Wall("Left Wall", {-kHalfWidth - kWallThickness / 2 + kWallInset, 0, 0}, {kWallThickness, 12}, true);
    Wall("Right Wall", {kHalfWidth + kWallThickness / 2 - kWallInset, 0, 0}, {kWallThickness, 12}, true);
    Wall("Ceiling", {0, kCeilingY + kWallThickness / 2, 0}, {2 * kHalfWidth + 1, kWallThickness}, false);
}

void HardLook() {
    const struct {
        const char* name;
        Color tint;
    } parts[] = {{"Background", {1, 0.42f, 0.36f, 1}}, {"Left Wall", {1, 0.5f, 0.45f, 1}}, {"Right Wall", {1, 0.5f, 0.45f, 1}}};
    for (const auto& p : parts)
        if (GameObject* go = GameObject::Find(p.name)) go->AddComponent<EnvironmentMode>()->hardColor = p.tint;
}

ComboScript* ComboLabel(GameObject* canvas) {
    GameObject* combo = GameObject::Create("Combo", canvas->transform());
    combo->AddComponent<RectTransform>()->Place({0.5f, 0.74f}, {300, 150});
    auto* back = combo->AddComponent<Image>();
    back->sprite = SpriteLibrary::Get("panel");
    back->type = Image::Type::Sliced;
    back->raycastTarget = false;
    back->color = {1, 1, 1, 0};
    scene::Label(combo, "Combo Text", "", {0.5f, 0.5f}, {280, 130}, 96)->color = {0.9f, 0.1f, 0.5f, 0};
    return combo->AddComponent<ComboScript>();
}

// Light letters over a dark shadow read on the bar's dark track and on its fill alike.
void BarCaption(Slider* bar, const scene::Words& words) {
    scene::Label(bar->gameObject(), "Bar Caption Shadow", words, {0.502f, 0.46f}, {400, 44}, 30)->color = {0.1f, 0.05f, 0.18f, 0.9f};
    scene::Label(bar->gameObject(), "Bar Caption", words, {0.5f, 0.5f}, {400, 44}, 30)->color = Color::white();
}

}  // namespace shooter_parts

namespace {
// A full combo bar glows while the combo bullet is armed: the glow runs only
// then, and the bar gets back its colour when the bullet is shot.
class FullBarGlow : public Component {
public:
    Ref<ComboBar> bar;
    Ref<Image> fill;
    Ref<ColorAnimScript> glow;
    void LateUpdate() override {
        const ComboBar* b = bar.get();
        Image* i = fill.get();
        ColorAnimScript* g = glow.get();
        if (!b || !i || !g) return;
        if (b->comboactive == g->enabled()) return;
        g->value = 0;
        // The glow may have run after the shot this frame: the bar's own colour wins.
        if (!b->comboactive) i->color = b->lastColor;
        g->SetEnabled(b->comboactive);
    }
};
}  // namespace

namespace {

// The orange sparks of an explosion: the bomb item's blast and the decoy's.
GameObject* FireBurst(Transform* parent, const std::string& name, int count, float speed, float lifetime) {
    GameObject* bang = GameObject::Create(name, parent);
    auto* ps = bang->AddComponent<ParticleSystem>();
    ps->burstCount = count;
    ps->startSpeed = speed;
    ps->startLifetime = lifetime;
    ps->startSize = 0.35f;
    ps->startColor = {1, 0.7f, 0.2f, 1};
    ps->endColor = {1, 0.2f, 0.1f, 0};
    return bang;
}

// Plays its particle burst and fades its flash each time the effect object comes on.
class EffectFlash : public Component {
public:
    Ref<SpriteRenderer> flash;
    Color colour;
    float fadeSeconds = 1;
    void OnEnable() override {
        age_ = 0;
        if (auto* p = GetComponentInChildren<ParticleSystem>()) p->Play();
        Apply();
    }
    void Update() override {
        age_ += Time::deltaTime;
        Apply();
    }

private:
    void Apply() {
        if (SpriteRenderer* f = flash.get()) {
            f->color = colour;
            f->color.a = colour.a * std::max(0.0f, 1 - age_ / fadeSeconds);
        }
    }
    float age_ = 0;
};

// The win screen's celebration: confetti, and the level bonus the score
// script paid counts up from nothing (at once where nobody watches).
class Celebration : public Component {
public:
    Ref<Text> bonus;
    float seconds = 1.2f;
    void OnEnable() override {
        ScreenEffects::Confetti();
        target_ = 0;
        age_ = 0;
        if (!bonus.get() || !ScreenEffects::enabled()) return;
        target_ = std::max(0, LevelScript::levelBonus);
        Show(0);
    }
    void Update() override {
        if (target_ <= 0 || age_ >= seconds) return;
        age_ += Time::unscaledDeltaTime;
        Show(age_ >= seconds ? target_ : static_cast<long long>(static_cast<double>(target_) * age_ / seconds));
    }

private:
    void Show(long long n) {
        if (Text* t = bonus.get()) t->text = "+" + std::to_string(n);
    }
    long long target_ = 0;
    float age_ = 0;
};

// The level mode's game over: how far the score got against the level's goal.
class GoalResult : public Component {
public:
    Ref<Text> reached, goal;
    void OnEnable() override {
        if (Text* t = reached.get()) t->text = std::to_string(ScoreScript::score);
        if (Text* t = goal.get()) t->text = std::to_string(ScoreScript::neededBrains);
    }
};

// The level mode's first moment: the spawner waits this long of play before
// its first brain, so even the fastest level's first brain cannot reach the
// bottom within the first three seconds. Counted in scaled play time, so a
// frozen tutorial or a paused game does not use it up.
class SpawnerWarmUp : public Component {
public:
    float seconds = 2.5f;
    void Awake() override {
        if (auto* spawn = GetComponent<CreatePrefabsByTime>()) spawn->SetEnabled(false);
    }
    void Update() override {
        waited_ += Time::deltaTime;
        if (waited_ < seconds) return;
        if (auto* spawn = GetComponent<CreatePrefabsByTime>()) spawn->SetEnabled(true);
        SetEnabled(false);
    }

private:
    float waited_ = 0;
};

// The difficulty mode's decoy: now and then a bomb falls among the brains.
// A press on it (holding the field to attack, say) blows it up and loses
// the game a second later, with the save-me offer; it falls out of sight
// otherwise. Its own dice, so the brains fall as they would without it.
class DecoySpawner : public Component {
public:
    Prefab decoy;
    float firstAfter = 20;             // seconds of play before the first
    float minGap = 18, maxGap = 32;    // between two

    void Start() override { next_ = Time::time + firstAfter; }
    void Update() override {
        for (auto it = live_.begin(); it != live_.end();) {
            GameObject* go = it->get();
            if (go && go->transform()->position().y < kCollectorTop - 1) Destroy(go);
            it = (!go || go->destroyed() || go->transform()->position().y < kCollectorTop - 1) ? live_.erase(it) : it + 1;
        }
        if (CollectorScript::gameOver || Time::time < next_) return;
        next_ = Time::time + minGap + (maxGap - minGap) * Dice();
        const float x = (kHalfWidth - 0.6f) * (2 * Dice() - 1);
        GameObject* go = Instantiate(decoy, {x, kCeilingY + 0.4f, 0}, {0, 0, 0});
        if (auto* rb = go->GetComponent<Rigidbody2D>()) rb->SetVelocity({0, -kDecoySpeed});
        live_.push_back(go);
    }
    static constexpr float kDecoySpeed = 1.1f;  // a slow brain's pace

private:
    float Dice() { return dice_.Uniform(); }
    engine::Dice dice_{0x6B43A9B5u};
    float next_ = 0;
    std::vector<Ref<GameObject>> live_;
};

Prefab DecoyBomb() {
    return Prefab("Decoy Bomb", [](GameObject& go) {
        go.SetTag("decoy");
        go.SetLayer(kBrainLayer);  // brains pass it by
        auto* sr = go.AddComponent<SpriteRenderer>();
        sr->sprite = SpriteLibrary::Get("bomb");
        sr->sortingOrder = 3;
        const float scale = 0.8f / sr->sprite->width();
        go.transform()->SetLocalScale({scale, scale, 1});
        auto* rb = go.AddComponent<Rigidbody2D>();
        rb->SetGravityScale(0);
        rb->SetFreezeRotation(true);
        auto* col = go.AddComponent<CircleCollider2D>();
        col->SetRadius(0.4f / scale);
        col->SetIsTrigger(true);  // bullets fly through it: only a press sets it off
        GameObject* bang = FireBurst(go.transform(), "Decoy Blast", 70, 6, 0.7f);
        bang->GetComponent<ParticleSystem>()->playOnAwake = true;
        bang->SetActive(false);
        auto* click = go.AddComponent<OnClickScript>();
        click->isBomb = true;
        click->meshR = sr;
        click->explosion = bang;
    });
}

// A title that runs longer in another language shrinks to stay on its one line.
void FitOneLine(Text* t) {
    scene::ShrinkToFit(t, t->fontSize * 2 / 3);
    t->wrap = false;
}

Text* Counter(GameObject* button, const std::string& name) {
    Text* t = scene::Label(button, name, "0", {0.78f, 0.18f}, {90, 64}, 44);
    t->color = kCream;
    return t;
}

struct Shooter {
    bool levelMode = true;
    GameObject* canvas = nullptr;
    Ref<CollectorScript> collector;
    Ref<ShootScript> shoot;
    Ref<ShootButtonScript> shootButton;
    Ref<ComboBar> comboBar;
    Ref<CannonTurn> aim;
    Ref<GameObject> cannon, cannonEffect;
    Ref<PauseButtonScript> pauser;
    Ref<ScoreScript> score;
    Ref<CommonButtonScript> buttons;
    // What the level mode's tutorial switches on step by step.
    Ref<GameObject> spawner, levelName, hearts, bomb, slowTime;
};

void BuildField(Shooter& s) {
    Arena();

    GameObject* bottom = GameObject::Create("Bottom Boundary");
    bottom->SetTag("collector");
    bottom->transform()->SetPosition({0, kCollectorTop - 0.5f, 0});
    bottom->transform()->SetLocalScale({2 * kHalfWidth + 2, 1, 1});
    bottom->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
    auto* collector = bottom->AddComponent<CollectorScript>();
    collector->gameThree = s.levelMode;
    collector->saveMeOption = true;
    s.collector = collector;

    GameObject* spawner = GameObject::Create("Brain Spawner");
    s.spawner = spawner;
    auto* spawn = spawner->AddComponent<CreatePrefabsByTime>();
    for (int n = 1; n <= 4; ++n) spawn->allPrefabs.push_back(BrainTemplate(n));
    if (s.levelMode) spawner->AddComponent<SpawnerWarmUp>();
    if (!s.levelMode) GameObject::Create("Decoy Spawner")->AddComponent<DecoySpawner>()->decoy = DecoyBomb();
}

// The cannon: a carriage on the rail carrying the housing (a wall the
// bullet starts in), and the barrel that turns, with the muzzle at its tip.
void BuildCannon(Shooter& s) {
    GameObject* carriage = GameObject::Create("Cannon");
    carriage->SetTag("wall");
    carriage->transform()->SetPosition({0, kCannonY, 0});
    auto* base = carriage->AddComponent<SpriteRenderer>();
    base->sprite = SpriteLibrary::Get("cannonBase");
    base->sortingOrder = 7;
    auto* housing = carriage->AddComponent<CircleCollider2D>();
    housing->SetRadius(kHousingRadius);
    housing->SetBounciness(1);
    housing->SetFriction(0);
    auto* rail = carriage->AddComponent<CannonMoveScript>();
    rail->speed = 0.9f;
    rail->startPos0To1 = {kRailStart, kCannonFraction};
    rail->endPos0To1 = {kRailEnd, kCannonFraction};
    rail->progress = 0.5f;

    GameObject* barrel = GameObject::Create("Barrel", carriage->transform());
    auto* sr = barrel->AddComponent<SpriteRenderer>();
    sr->sprite = SpriteLibrary::Get(cannon_looks::ChosenSprite());  // the cannon chosen in the shop, a look only
    sr->sortingOrder = 6;
    auto* turn = barrel->AddComponent<TurnScript>();
    turn->startRotation = {0, 0, 60};
    turn->endRotation = {0, 0, -60};
    turn->SetEnabled(false);
    s.aim = barrel->AddComponent<CannonTurn>();

    GameObject* muzzle = GameObject::Create("Muzzle", barrel->transform());
    muzzle->transform()->SetLocalPosition({0, kMuzzleDistance, 0});

    GameObject* helpLine = GameObject::Create("Help Line", barrel->transform());
    helpLine->transform()->SetLocalPosition({0, kMuzzleDistance + 3.5f, 0});
    helpLine->transform()->SetLocalScale({0.12f, 7, 1});  // the white picture is one unit square
    auto* line = helpLine->AddComponent<SpriteRenderer>();
    line->sprite = SpriteLibrary::Get("white");
    line->color = {1, 1, 1, 0.25f};
    line->sortingOrder = 2;
    helpLine->SetActive(false);

    GameObject* glow = GameObject::Create("Cannon Effect", carriage->transform());
    auto* ps = glow->AddComponent<ParticleSystem>();
    ps->looping = true;
    ps->playOnAwake = true;
    ps->emissionRate = 40;
    ps->burstCount = 0;
    ps->startSpeed = 1.2f;
    ps->startLifetime = 0.5f;
    ps->startSize = 0.25f;
    ps->startColor = Color::magenta();
    glow->SetActive(false);

    auto* shoot = barrel->AddComponent<ShootScript>();
    shoot->normalObject = BulletTemplate(false);
    shoot->biggerObject = BulletTemplate(true);
    shoot->bulletPos = muzzle;
    shoot->HelpLine = helpLine;
    shoot->multipleShots = true;
    s.shoot = shoot;
    s.cannon = carriage;
    s.cannonEffect = glow;
}

}  // namespace

namespace shooter_parts {

GameObject* BombBlast() {
    GameObject* blast = GameObject::Create("Bomb Blast");
    const Vector3 at{0, (kCeilingY + kCollectorTop) / 2, 0}, size{2 * kHalfWidth, kCeilingY - kCollectorTop + 0.4f, 1};
    blast->transform()->SetPosition(at);
    blast->transform()->SetLocalScale(size);
    blast->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
    blast->AddComponent<DestroyTheBrains>();
    auto* shake = blast->AddComponent<scene::ShakeOnEnable>();
    shake->seconds = scene::kBombShakeSeconds;
    shake->strength = scene::kBombShakeStrength;
    blast->AddComponent<EffectFlash>();  // its sparks (made below) fly each time
    // The flash is a warm glow in rings along the screen's edges, brightest
    // at the edge: a blend over the whole field costs a software-drawn frame
    // more than its budget allows; the rings cover a third of the pixels.
    constexpr int kRings = 3;
    constexpr float kRing = 0.2f, kTop = 5, kBottom = -5;
    constexpr Color kGlow{1, 0.72f, 0.25f, 0.8f};
    const float hw = kHalfWidth;
    for (int k = 0; k < kRings; ++k) {
        const float in = static_cast<float>(k) * kRing, side = kTop - kBottom - 2 * (in + kRing);
        struct Strip {
            float x, y, w, h;  // centre and size in world units
        };
        const Strip strips[4] = {{0, kTop - in - kRing / 2, 2 * (hw - in), kRing},
                                 {0, kBottom + in + kRing / 2, 2 * (hw - in), kRing},
                                 {-hw + in + kRing / 2, (kTop + kBottom) / 2, kRing, side},
                                 {hw - in - kRing / 2, (kTop + kBottom) / 2, kRing, side}};
        for (const Strip& b : strips) {
            GameObject* strip = GameObject::Create("Glow", blast->transform());
            // In the blast's own units: it is scaled over the field.
            strip->transform()->SetLocalPosition({(b.x - at.x) / size.x, (b.y - at.y) / size.y, 0});
            strip->transform()->SetLocalScale({b.w / size.x, b.h / size.y, 1});
            auto* sr = strip->AddComponent<SpriteRenderer>();
            sr->sprite = SpriteLibrary::Get("white");
            sr->sortingOrder = 8;
            auto* fx = strip->AddComponent<EffectFlash>();
            fx->flash = sr;
            fx->colour = kGlow;
            fx->colour.a *= 1 - static_cast<float>(k) / kRings;
            fx->fadeSeconds = 0.6f;
        }
    }
    FireBurst(blast->transform(), "Bang", 80, 7, 0.8f);
    blast->SetActive(false);
    return blast;
}

}  // namespace shooter_parts

namespace {

void BuildEffects(ActivateScript* items) {
    GameObject* blast = BombBlast();
    items->Explosion = blast;

    GameObject* slow = GameObject::Create("Slow Time Area");
    slow->SetTag("slowdown");
    // The field's lowest quarter: a brain slows there on its last stretch,
    // still above the cannon where a shot reaches it. Any higher and at the
    // fastest levels the slowed brains piled up into one bullet's combo worth
    // the whole level (over the whole field it was dozens of them).
    constexpr float kSlowTop = -2.8f;
    slow->transform()->SetPosition({0, (kSlowTop + kCollectorTop - 0.2f) / 2, 0});
    slow->transform()->SetLocalScale({2 * kHalfWidth, kSlowTop - kCollectorTop + 0.2f, 1});
    slow->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
    auto* tint = slow->AddComponent<SpriteRenderer>();
    tint->sprite = SpriteLibrary::Get("white");
    tint->sortingOrder = -5;
    auto* fx2 = slow->AddComponent<EffectFlash>();
    fx2->flash = tint;
    fx2->colour = {0.3f, 0.9f, 1, 0.22f};
    fx2->fadeSeconds = 1e9f;
    slow->SetActive(false);
    items->SlowTime = slow;
}

// Everything drawn on the canvas, from the bottom layer up.
void BuildDisplay(Shooter& s) {
    GameObject* canvas = scene::Canvas();
    scene::Translated(canvas);
    s.canvas = canvas;
    s.buttons = canvas->AddComponent<CommonButtonScript>();
    std::vector<Ref<GameObject>> hideOnGameOver{s.cannon};

    // The play field control, under everything else.
    GameObject* field = GameObject::Create("Play Field", canvas->transform());
    field->AddComponent<RectTransform>()->Fill();
    auto* fieldImage = field->AddComponent<Image>();
    fieldImage->sprite = SpriteLibrary::Get("white");
    fieldImage->color = Color::clear();
    auto* trigger = field->AddComponent<EventTrigger>();
    hideOnGameOver.push_back(field);

    // The red blink of a lost life.
    Image* blink = scene::Picture(canvas, "Lose Life Screen", "white", {0.5f, 0.5f}, {0, 0});
    blink->rectTransform()->Fill();
    blink->preserveAspect = false;
    blink->color = {1, 0, 0, 0};
    auto* blinkAnim = blink->gameObject()->AddComponent<Animator>();
    blinkAnim->AddState("BlinkRed", Animator::Blink({1, 0.05f, 0.1f, 0.45f}, 0.6f, 2));

    // Top bar: hearts, score, pause; below it the level and the coins.
    // Light enough that a brain coming in from above shows through it: it
    // enters the field in sight, not from behind a wall.
    scene::TopBar(canvas, {0.12f, 0.07f, 0.22f, 0.4f});
    auto* life = canvas->AddComponent<LifeScript>();
    GameObject* heartRow = GameObject::Create("Hearts", canvas->transform());
    heartRow->AddComponent<RectTransform>()->Fill();
    s.hearts = heartRow;
    Ref<Image>* hearts[3] = {&life->Heart1, &life->Heart2, &life->Heart3};
    for (int i = 0; i < 3; ++i) {
        const Vector2 at{0.075f + 0.085f * static_cast<float>(i), 0.962f};
        scene::Picture(heartRow, "Heart Empty " + std::to_string(i + 1), "heartEmpty", at, {84, 84});
        *hearts[i] = scene::Picture(heartRow, "Heart" + std::to_string(i + 1), "heart", at, {84, 84});
    }
    life->collectorScript = s.collector;
    life->LoseLifeScreen = blinkAnim;
    s.collector->lifeScript = life;

    Text* score = scene::Label(canvas, "Score", "0", {0.5f, 0.962f}, {420, 110}, 80);
    score->color = kGold;
    s.score = score->gameObject()->AddComponent<ScoreScript>();
    Text* levelName = scene::Label(canvas, "Level Name", "", {0.5f, 0.912f}, {420, 60}, 44, false);
    levelName->color = kCream;
    levelName->gameObject()->AddComponent<LevelNameScript>()->levelMode = s.levelMode;
    s.levelName = levelName->gameObject();

    Button* pause = scene::IconButton(canvas, "Pause Button", "pauseIcon", {0.925f, 0.958f}, 120);
    auto* pauser = pause->gameObject()->AddComponent<PauseButtonScript>();
    pause->onClick.AddListener(Call(pauser, &PauseButtonScript::Pause));
    s.pauser = pauser;
    canvas->AddComponent<FocusPauseScript>()->pauseButton = pauser;
    hideOnGameOver.push_back(pause->gameObject());

    ComboScript* meter = ComboLabel(canvas);

    // Bottom: the combo (energy) bar across, the reload bar over it.
    const float barMax = 100;
    Slider* comboSlider = scene::Bar(canvas, s.levelMode ? "Combo Bar" : "Energy Bar", {0.5f, 0.022f}, {860, 46}, barMax,
                                     s.levelMode ? 0 : barMax, s.levelMode ? Color{1, 0.82f, 0.25f, 1} : Color{0.3f, 0.95f, 0.55f, 1});
    BarCaption(comboSlider, s.levelMode ? W{"COMBO", "COMBO", "COMBO"} : W{"ENERGY", "ENERGIE", "ENERGIA"});
    auto* bar = comboSlider->gameObject()->AddComponent<ComboBar>();
    bar->image = comboSlider->fillRect->GetComponent<Image>();
    bar->CannonEffect = s.cannonEffect;
    bar->cs = s.collector;
    if (!s.levelMode) s.collector->energyBar = bar;
    meter->cb = bar;
    s.comboBar = bar;
    if (s.levelMode) {
        auto* glow = bar->image->gameObject()->AddComponent<ColorAnimScript>();
        glow->startColor = Color::magenta();
        glow->endColor = {1, 0.75f, 1, 1};
        glow->speed = 3;
        glow->SetEnabled(false);
        auto* watch = comboSlider->gameObject()->AddComponent<FullBarGlow>();
        watch->bar = bar;
        watch->fill = bar->image;
        watch->glow = glow;
    }
    s.shoot->cs = meter;
    s.shoot->cb = bar;

    Slider* reload = scene::Bar(canvas, "Reload Bar", {0.5f, 0.058f}, {300, 24}, 1, 1, {0.55f, 0.8f, 1, 1});
    hideOnGameOver.push_back(reload->gameObject());
    auto* shooter = canvas->AddComponent<ShootButtonScript>();
    shooter->shootScript = s.shoot;
    shooter->slider = reload;
    s.shootButton = shooter;

    // The rail's two buttons beside the cannon.
    Button* left = scene::IconButton(canvas, "Move Left", "playIcon", {0.08f, 0.095f}, 150);
    left->transform()->Find("Move Left Icon")->SetLocalEulerAngles({0, 0, 180});
    Button* right = scene::IconButton(canvas, "Move Right", "playIcon", {0.92f, 0.095f}, 150);
    auto* rail = s.cannon->GetComponent<CannonMoveScript>();
    auto* l = left->gameObject()->AddComponent<MoveButtonScript>();
    l->IsMoveUpButton = false;
    l->cms = rail;
    auto* r = right->gameObject()->AddComponent<MoveButtonScript>();
    r->IsMoveUpButton = true;
    r->cms = rail;
    hideOnGameOver.push_back(left->gameObject());
    hideOnGameOver.push_back(right->gameObject());

    // Items on the left edge, clear of the falling brains.
    auto* items = canvas->AddComponent<ActivateScript>();
    Button* bomb = scene::IconButton(canvas, "Bomb Button", "bomb", {0.075f, 0.30f}, 140);
    items->bombAmount = Counter(bomb->gameObject(), "Bomb Count");
    bomb->onClick.AddListener(Call(items, &ActivateScript::ActivateBombEffect));
    Button* slow = scene::IconButton(canvas, "Slow Time Button", "slowTime", {0.075f, 0.39f}, 140);
    items->slowtimeAmount = Counter(slow->gameObject(), "Slow Time Count");
    slow->onClick.AddListener(Call(items, &ActivateScript::ActivateSlowTimeEffect));
    hideOnGameOver.push_back(bomb->gameObject());
    hideOnGameOver.push_back(slow->gameObject());
    s.bomb = bomb->gameObject();
    s.slowTime = slow->gameObject();
    BuildEffects(items);

    // A press on the field turns the cannon there, and dragging keeps aiming.
    std::vector<std::function<void()>> onPress{Call(s.aim.get(), &CannonTurn::Press), Call(s.aim.get(), &CannonTurn::Drag)};
    trigger->drag.AddListener(OnPointer(s.aim.get(), &CannonTurn::Drag));
    if (s.levelMode) {
        // ... and fires at once.
        onPress.push_back(Call(s.shootButton.get(), &ShootButtonScript::ButtonPressed));
    } else {
        // ... and holding it puts the bullet in attack; FIRE fires. A decoy
        // bomb under the finger takes the press instead.
        onPress.push_back(Call(s.comboBar.get(), &ComboBar::OnPress));
        trigger->pointerDown.AddListener([onPress](const PointerEvent& e) {
            if (OnClickScript::PressAt(e.position)) return;
            for (const auto& f : onPress) f();
        });
        onPress.clear();
        trigger->pointerUp.AddListener(OnPointer(s.comboBar.get(), &ComboBar::OnRelease));
        Button* fire = scene::IconButton(canvas, "Fire Button", "bullet", {0.915f, 0.30f}, 170);  // wholly on the screen
        scene::Label(fire->gameObject(), "Fire Caption", W{"FIRE", "FEUER", "SPARA"}, {0.5f, -0.12f}, {200, 50}, 36)->color = kCream;
        fire->onClick.AddListener(Call(shooter, &ShootButtonScript::ButtonPressed));
        hideOnGameOver.push_back(fire->gameObject());
    }
    if (!onPress.empty())
        trigger->pointerDown.AddListener([onPress](const PointerEvent&) {
            for (const auto& f : onPress) f();
        });

    s.collector->DestroyOnGameOver = hideOnGameOver;
}

// The level mode's first-start tutorial: a light veil that holds the
// presses off the frozen game, and a box with the step text and its controls.
void BuildStepTutorial(Shooter& s) {
    Image* veil = scene::Screen(s.canvas, "Tutorial Panel", {0.05f, 0.03f, 0.12f, 0.35f});
    veil->gameObject()->SetActive(true);
    auto* tutorial = veil->gameObject()->AddComponent<OldTutorialScript>();
    tutorial->shootSlider = s.comboBar->gameObject();
    tutorial->levelName = s.levelName;
    tutorial->brainAmount = s.score->gameObject();
    tutorial->hearts = s.hearts;
    tutorial->bomb = s.bomb;
    tutorial->slowtime = s.slowTime;
    tutorial->objectPool = s.spawner;

    GameObject* box = scene::Panel(veil->gameObject(), "Tutorial Box", {0.5f, 0.62f}, {940, 660})->gameObject();
    Text* text = scene::Label(box, "Tutorial Text",
                              W{"WELCOME TO MINDSMASHER! THE GAME WAITS WHILE WE SHOW YOU AROUND. PRESS NEXT.",
                                "WILLKOMMEN BEI MINDSMASHER! DAS SPIEL WARTET, WÄHREND WIR DIR ALLES ZEIGEN. DRÜCKE WEITER.",
                                "BENVENUTO IN MINDSMASHER! IL GIOCO ASPETTA MENTRE TI MOSTRIAMO TUTTO. PREMI AVANTI."},
                              {0.5f, 0.63f}, {860, 420}, 50);
    text->color = kInk;
    scene::ShrinkToFit(text, 30);
    tutorial->tutText = text;
    GameObject* back = ScreenButton(box, "Tutorial Back", {"BACK", "ZURÜCK", "INDIETRO"}, {0.27f, 0.14f},
                                    Call(tutorial, &OldTutorialScript::RevertStep), {380, 130});
    tutorial->backButton = back->GetComponent<Image>();
    tutorial->backButton->color.a = 25.0f / 255.0f;  // nothing to go back to yet
    ScreenButton(box, "Tutorial Next", {"NEXT", "WEITER", "AVANTI"}, {0.73f, 0.14f}, Call(tutorial, &OldTutorialScript::NextStep), {380, 130});
}

// A way out of the win or game-over screen: whatever froze the game (a pause
// that slipped in, the step tutorial) ends here, not in the next scene.
std::function<void()> LeaveEndScreen(CommonButtonScript* nav, void (CommonButtonScript::*go)()) {
    return [leave = Call(nav, go)] {
        PauseButtonScript::ClearPause();
        leave();
    };
}

void BuildScreens(Shooter& s) {
    GameObject* canvas = s.canvas;
    CommonButtonScript* nav = s.buttons.get();
    // The manager of the end screens' share and rate, and of the questions.
    auto* ui = canvas->AddComponent<UI_Manager>();

    // Pause.
    PauseButtonScript* pauser = s.pauser.get();
    scene::PauseScreen(canvas, pauser);

    CollectorScript* collector = s.collector.get();

    // The save-me offer.
    Image* saveScreen = scene::ModalScreen(canvas, "Save Me Screen");
    collector->SaveGoScreen = saveScreen->gameObject();
    GameObject* sp = scene::Panel(saveScreen->gameObject(), "Save Me Panel", {0.5f, 0.5f}, {900, 1000})->gameObject();
    Text* saveTitle = scene::Label(sp, "Save Me Title", W{"SAVE ME?", "WEITERSPIELEN?", "CONTINUARE?"}, {0.5f, 0.88f}, {800, 140}, 100);
    saveTitle->color = kInk;
    FitOneLine(saveTitle);
    scene::Label(sp, "Save Me Message", W{"KEEP PLAYING WITH THREE NEW LIVES", "SPIEL MIT DREI NEUEN LEBEN WEITER", "CONTINUA A GIOCARE CON TRE NUOVE VITE"}, {0.5f, 0.74f}, {780, 120}, 46, false)->color = kInk;
    scene::Picture(sp, "Save Me Coin", "coin", {0.38f, 0.6f}, {100, 100});
    scene::Label(sp, "Save Me Price", std::to_string(collector->savemePrice), {0.56f, 0.6f}, {200, 100}, 72)->color = kInk;
    ScreenButton(sp, "Save Me", {"SAVE ME", "RETTE MICH", "SALVAMI"}, {0.5f, 0.44f}, Call(collector, &CollectorScript::SaveMe));
    ScreenButton(sp, "Save Me Free Coins", {"FREE COINS", "GRATIS-COINS", "MONETE GRATIS"}, {0.5f, 0.27f}, Call(collector, &CollectorScript::ShowFreeCoinsScreen));
    ScreenButton(sp, "Give Up", {"GIVE UP", "AUFGEBEN", "MI ARRENDO"}, {0.5f, 0.1f}, Call(collector, &CollectorScript::GiveUp));
    scene::SameSizeButtons(sp);

    // The win screen (level mode).
    Image* winScreen = scene::ModalScreen(canvas, "You Win Screen");
    ScoreScript* score = s.score.get();
    score->YouWinParent = winScreen;
    GameObject* wp = scene::Panel(winScreen->gameObject(), "You Win Panel", {0.5f, 0.5f}, {920, 1240})->gameObject();
    Text* winTitle = scene::Label(wp, "You Win Title", W{"LEVEL COMPLETE!", "LEVEL GESCHAFFT!", "LIVELLO COMPLETATO!"}, {0.5f, 0.9f}, {860, 130}, 76);
    winTitle->color = kInk;
    FitOneLine(winTitle);
    scene::Label(wp, "Level Bonus Caption", W{"LEVEL BONUS", "LEVEL-BONUS", "BONUS LIVELLO"}, {0.5f, 0.76f}, {700, 70}, 48, false)->color = kInk;
    scene::Picture(wp, "Level Bonus Coin", "coin", {0.36f, 0.66f}, {100, 100});
    Text* bonus = scene::Label(wp, "Level Bonus", "", {0.56f, 0.66f}, {260, 110}, 80);
    bonus->color = {0.85f, 0.5f, 0.05f, 1};
    score->levelBonus = bonus;
    winScreen->gameObject()->AddComponent<Celebration>()->bonus = bonus;
    score->earnedCoins = scene::Label(wp, "Earned Coins", "", {0.5f, 0.55f}, {780, 70}, 44, false);
    score->earnedCoins->color = kInk;
    score->yourCoins = scene::Label(wp, "Your Coins", "", {0.5f, 0.48f}, {780, 70}, 44, false);
    score->yourCoins->color = kInk;
    GameObject* next = ScreenButton(wp, "Next Level", {"NEXT LEVEL", "NÄCHSTES LEVEL", "PROSSIMO LIVELLO"}, {0.5f, 0.36f}, LeaveEndScreen(nav, &CommonButtonScript::Restart));
    auto* pulse = next->AddComponent<ScaleAnimScript>();  // the way on draws the eye
    pulse->speed = 1.6f;
    pulse->endScale = {1.08f, 1.08f, 1};
    score->FreeCoinsButton = ScreenButton(wp, "Win Free Coins", {"FREE COINS", "GRATIS-COINS", "MONETE GRATIS"}, {0.5f, 0.225f}, Call(nav, &CommonButtonScript::ShowFreeCoinsScreen));
    // The shop beside the menu: what the tutorial says items are bought at.
    ScreenButton(wp, "Win Menu", {"MENU", "MENÜ", "MENU"}, {0.27f, 0.09f}, LeaveEndScreen(nav, &CommonButtonScript::Menu), {380, 130});
    ScreenButton(wp, "Win Shop", {"SHOP", "SHOP", "NEGOZIO"}, {0.73f, 0.09f}, LeaveEndScreen(nav, &CommonButtonScript::Shop), {380, 130});
    scene::SameSizeButtons(wp);
    scene::ShareAndRateButtons(winScreen->gameObject(), ui, 0.133f);  // under the panel

    // The final game over.
    Image* goScreen = scene::ModalScreen(canvas, "Game Over Screen");
    collector->goScreen = goScreen->gameObject();
    GameObject* gp = scene::Panel(goScreen->gameObject(), "Game Over Panel", {0.5f, 0.5f}, {900, 1000})->gameObject();
    scene::Label(gp, "Game Over Title", W{"GAME OVER", "SPIEL VORBEI", "FINE PARTITA"}, {0.5f, 0.87f}, {800, 150}, 100)->color = kInk;
    if (s.levelMode) {
        scene::Label(gp, "Game Over Message", W{"THREE BRAINS GOT AWAY. TRY THIS LEVEL AGAIN!", "DREI GEHIRNE SIND ENTKOMMEN. VERSUCH DAS LEVEL NOCH EINMAL!", "TRE CERVELLI SONO SCAPPATI. RIPROVA QUESTO LIVELLO!"}, {0.5f, 0.69f}, {780, 170}, 44, false)->color = kInk;
        // The score reached against the goal: how close the level was.
        scene::Label(gp, "Score Caption", W{"SCORE", "PUNKTE", "PUNTI"}, {0.3f, 0.555f}, {360, 60}, 44, false)->color = kInk;
        scene::Label(gp, "Goal Caption", W{"GOAL", "ZIEL", "OBIETTIVO"}, {0.7f, 0.555f}, {360, 60}, 44, false)->color = kInk;
        auto* result = goScreen->gameObject()->AddComponent<GoalResult>();
        result->reached = scene::Label(gp, "End Score", "0", {0.3f, 0.465f}, {360, 100}, 80);
        result->reached->color = {0.85f, 0.5f, 0.05f, 1};
        result->goal = scene::Label(gp, "End Goal", "0", {0.7f, 0.465f}, {360, 100}, 80);
        result->goal->color = kInk;
    } else {
        scene::Label(gp, "Score Caption", W{"SCORE", "PUNKTE", "PUNTI"}, {0.3f, 0.68f}, {360, 70}, 48, false)->color = kInk;
        scene::Label(gp, "Best Caption", W{"BEST", "REKORD", "RECORD"}, {0.7f, 0.68f}, {360, 70}, 48, false)->color = kInk;
        collector->scoreText = scene::Label(gp, "End Score", "0", {0.3f, 0.57f}, {360, 120}, 90);
        collector->scoreText->color = {0.85f, 0.5f, 0.05f, 1};
        collector->highscoreText = scene::Label(gp, "End Best", "0", {0.7f, 0.57f}, {360, 120}, 90);
        collector->highscoreText->color = {0.85f, 0.5f, 0.05f, 1};
        GameObject* banner = scene::Picture(gp, "New Highscore", "white", {0.5f, 0.45f}, {700, 90})->gameObject();
        banner->GetComponent<Image>()->preserveAspect = false;
        banner->GetComponent<Image>()->color = {1, 0.3f, 0.45f, 1};
        scene::Label(banner, "New Highscore Label", W{"NEW HIGHSCORE!", "NEUER REKORD!", "NUOVO RECORD!"}, {0.5f, 0.5f}, {680, 80}, 56)->color = Color::white();
        banner->SetActive(false);
        collector->newHighscore = banner;
    }
    ScreenButton(gp, "Game Over Restart", {"RESTART", "NEUSTART", "RICOMINCIA"}, {0.27f, 0.3f}, LeaveEndScreen(nav, &CommonButtonScript::Restart), {380, 150});
    ScreenButton(gp, "Game Over Shop", {"SHOP", "SHOP", "NEGOZIO"}, {0.73f, 0.3f}, LeaveEndScreen(nav, &CommonButtonScript::Shop), {380, 150});
    ScreenButton(gp, "Game Over Menu", {"MENU", "MENÜ", "MENU"}, {0.5f, 0.12f}, LeaveEndScreen(nav, &CommonButtonScript::Menu));
    scene::SameSizeButtons(gp);
    scene::ShareAndRateButtons(goScreen->gameObject(), ui, 0.195f);  // under the panel

    if (s.levelMode) BuildStepTutorial(s);

    // The shared popups over the game's own screens, the exit question over
    // them, and the coin balance in view over every screen.
    staticTapjoyAdsHelper* wallet = scene::WalletPopups(canvas);
    scene::ExitQuestion(canvas, wallet);
    scene::CoinDisplay(canvas, {0.86f, 0.905f});
    scene::ShareAndRateScreens(canvas, ui);
    scene::SaveNotice(canvas);
}

void BuildShooter(bool levelMode) {
    Instantiate(SoundObjectPrefab());
    scene::Adverts();
    Shooter s;
    s.levelMode = levelMode;

    GameObject* level = GameObject::Create("Level");
    auto* ls = level->AddComponent<LevelScript>();
    ls->pGameThree = levelMode;
    ls->gameNum = levelMode ? 0 : 2;

    BuildField(s);
    if (!levelMode) HardLook();
    BuildCannon(s);
    BuildDisplay(s);
    BuildScreens(s);
}

}  // namespace

void BuildGameThree() { BuildShooter(true); }
void BuildGameTwo() { BuildShooter(false); }
