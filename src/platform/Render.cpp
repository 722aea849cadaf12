/*
 * Holds and advances the visible state of a scene, while the drawing is left to whoever reads it.
 * Sprites and textures sit in libraries by name, and cameras list themselves while enabled so that
 * main() can pick one. Particles, trails and animations step forward once per update by the
 * frame's time. Screen effects instead store only their start times in static fields, and their
 * values are worked out from the `now` the drawer passes in.
 */
#include "platform/Render.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/UI.h"

namespace engine {

// ---------------------------------------------------------------- sprites

namespace {
NamedLibrary<Sprite>& sprites() {
    static NamedLibrary<Sprite> l;
    return l;
}
NamedLibrary<Texture>& textures() {
    static NamedLibrary<Texture> t;
    return t;
}
}  // namespace

TextureRef TextureLibrary::Add(Texture t) { return textures().Add(std::move(t)); }
TextureRef TextureLibrary::Get(const std::string& name) { return textures().Find(name); }
void TextureLibrary::Clear() { textures().Clear(); }

SpriteRef SpriteLibrary::Add(Sprite s) { return sprites().Add(std::move(s)); }

SpriteRef SpriteLibrary::Get(const std::string& name) {
    if (SpriteRef s = sprites().Find(name)) return s;
    Debug::LogWarning("no picture named \"" + name + "\"; using a placeholder");
    Sprite s;
    s.name = name;
    // Storing the placeholder lets the next Get of this name find it, so the warning is not
    // repeated until the library is cleared.
    return Add(s);
}

bool SpriteLibrary::Has(const std::string& name) { return sprites().Find(name) != nullptr; }
void SpriteLibrary::Clear() { sprites().Clear(); }

Bounds SpriteRenderer::bounds() const {
    const Transform* t = transform();
    if (!sprite) return {t->position(), {}};
    const float w = sprite->width(), h = sprite->height();
    // The corners are laid out relative to the pivot: a 2 x 1 unit sprite with its pivot at 0.5,
    // 0.5 runs from -1, -0.5 to 1, 0.5.
    const float left = -sprite->pivot.x * w, bottom = -sprite->pivot.y * h;
    Vector3 lo{1e30f, 1e30f, 0}, hi{-1e30f, -1e30f, 0};
    for (Vector3 corner : {Vector3{left, bottom, 0}, Vector3{left + w, bottom, 0}, Vector3{left, bottom + h, 0},
                           Vector3{left + w, bottom + h, 0}}) {
        // All four corners are transformed because rotation changes which of them lies furthest
        // out; a 2 x 1 sprite turned by 90 degrees gets a 1 x 2 box.
        const Vector3 p = t->TransformPoint(corner);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), 0};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), 0};
    }
    const float z = t->position().z;
    return {{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, z}, {hi.x - lo.x, hi.y - lo.y, 0}};
}

// ---------------------------------------------------------------- camera

namespace {
// main() is asked often (every placement by screen fraction): no scene search.
EnabledList<Camera>& liveCameras() {
    static EnabledList<Camera> c;
    return c;
}
}  // namespace

void Camera::OnEnable() { liveCameras().Add(this); }
void Camera::OnDisable() { liveCameras().Remove(this); }

// A tagged camera wins wherever it stands in the list; without one, the camera enabled earliest is
// taken. The result is null when no camera qualifies, so callers must check it.
Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : liveCameras().items()) {
        // Only the running engine's: one waiting under it keeps its cameras.
        if (!c->isActiveAndEnabled() || c->gameObject()->engine() != Engine::current()) continue;
        if (c->gameObject()->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

float Camera::aspect() const { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }

// Maps pixels to -1..1 around the camera's position, then scales by half the visible size. On an
// 800 x 600 screen with orthographicSize 5 and the camera at the origin, pixel 800, 300 becomes
// about 6.67, 0. The camera's rotation plays no part.
Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
    const Vector3 c = transform()->position();
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    return {c.x + (2 * s.x / w - 1) * orthographicSize * aspect(), c.y + (2 * s.y / h - 1) * orthographicSize, 0};
}

// The inverse of ScreenToWorldPoint, so a change to one formula has to be made in the other as
// well.
Vector3 Camera::WorldToScreenPoint(Vector3 p) const {
    const Vector3 c = transform()->position();
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    return {((p.x - c.x) / (orthographicSize * aspect()) + 1) * w / 2, ((p.y - c.y) / orthographicSize + 1) * h / 2, 0};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    return ScreenToWorldPoint({v.x * static_cast<float>(Screen::width()), v.y * static_cast<float>(Screen::height()), 0});
}

// ---------------------------------------------------------------- particles

float ParticleSystem::Rand01() {
    // The multiplication wraps at 32 bits by design. The upper 24 bits are used because a float
    // holds them exactly, which keeps the result below 1.
    seed_ = seed_ * 1664525u + 1013904223u;
    return static_cast<float>(seed_ >> 8) / 16777216.0f;
}

namespace {
// The particle buffers of systems that are gone, for new ones: a bullet is a
// new object each shot, and its first burst should not cost a heap request.
// Never destroyed, so a system outliving the others at exit still finds it.
constexpr std::size_t kSpareParticleBuffers = 16;
std::vector<std::vector<ParticleSystem::Particle>>& SpareParticleBuffers() {
    static auto* spares = [] {
        auto* v = new std::vector<std::vector<ParticleSystem::Particle>>;
        v->reserve(kSpareParticleBuffers);
        return v;
    }();
    return *spares;
}
}  // namespace

ParticleSystem::~ParticleSystem() {
    auto& spares = SpareParticleBuffers();
    if (particles_.capacity() == 0 || spares.size() >= kSpareParticleBuffers) return;
    // Clearing drops the particles but keeps the capacity, which is what the next system gains.
    // The pool was reserved for its full count, so this push_back does not allocate inside a
    // destructor.
    particles_.clear();
    spares.push_back(std::move(particles_));
}

void ParticleSystem::Start() {
    // Mixing in the object's id gives systems on different objects different sequences from the
    // same initial seed. It has to come before Play, whose burst already draws numbers.
    seed_ ^= static_cast<std::uint32_t>(gameObject()->id() * 2654435761u);
    if (playOnAwake) Play();
}

// Restarts the clock and the steady rate, but particles still alive from an earlier Play stay and
// age on.
void ParticleSystem::Play() {
    playing_ = true;
    playTime_ = 0;
    emitDebt_ = 0;
    Emit(burstCount);
}

void ParticleSystem::Stop() { playing_ = false; }
void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    const Vector3 origin = transform()->position();
    // Angles are measured from the x axis, so 90 is added to make an unrotated object emit
    // upwards.
    const float baseAngle = transform()->eulerAngles().z + 90;
    // Room for the whole burst at once, not a doubling per few particles.
    const std::size_t need = particles_.size() + static_cast<std::size_t>(std::max(0, count));
    // A spare buffer is swapped in only while there are no live particles, since the swap would
    // otherwise throw them away with the old buffer.
    if (need > particles_.capacity() && particles_.empty()) {
        auto& spares = SpareParticleBuffers();
        if (!spares.empty()) {
            particles_.swap(spares.back());
            spares.pop_back();
        }
    }
    // Growing to at least double keeps small repeated emissions from reallocating each time: with
    // 20 particles in a capacity of 20, emitting 5 reserves 40, not 25.
    if (need > particles_.capacity()) particles_.reserve(std::max(need, 2 * particles_.capacity()));
    for (int i = 0; i < count; ++i) {
        // The spread is centred on the base angle, so 360 degrees means up to 180 either way.
        // Speed, lifetime and size then vary downwards from their start values; a startSpeed of 3
        // gives 1.5 to 3.
        const float a = (baseAngle + (Rand01() - 0.5f) * spreadDegrees) * Mathf::Deg2Rad;
        const float speed = startSpeed * (0.5f + Rand01() * 0.5f);
        particles_.push_back({{origin.x, origin.y},
                              {std::cos(a) * speed, std::sin(a) * speed},
                              0,
                              startLifetime * (0.7f + Rand01() * 0.3f),
                              startSize * (0.6f + Rand01() * 0.4f)});
    }
}

Color ParticleSystem::ColorAt(const Particle& p) const {
    // A particle with no lifetime takes the end colour, which also avoids dividing by zero.
    return Color::Lerp(startColor, endColor, p.lifetime > 0 ? p.age / p.lifetime : 1);
}

void ParticleSystem::Update() {
    const float dt = useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
    if (playing_) {
        playTime_ += dt;
        if (emissionRate > 0) {
            emitDebt_ += emissionRate * dt;
            // Only whole particles are emitted and the fraction is carried over. At 30 a second
            // and 0.05 s frames the debt is 1.5, so one comes out and 0.5 stays; the next frame
            // reaches 2 and emits two.
            const int n = static_cast<int>(emitDebt_);
            emitDebt_ -= static_cast<float>(n);
            Emit(n);
        }
        if (!looping && playTime_ >= duration) playing_ = false;
    }
    const Vector2 g{0, -9.81f * gravityModifier};
    // Runs even when emission has stopped, so live particles finish their course. Those emitted
    // just above are moved and aged in this same frame.
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
}

// ---------------------------------------------------------------- trails

void TrailRenderer::OnEnable() {
    // Old points are dropped so that no line is drawn from where the object was last enabled to
    // where it is now.
    points_.clear();
    points_.reserve(32);  // a trail of 0.3 s at 60 frames a second, made with its object
}

void TrailRenderer::LateUpdate() {
    clock_ += Time::deltaTime;
    // Points are in order of birth, so the expired ones form a run at the front and the search can
    // stop at the first live one.
    std::size_t old = 0;
    while (old < points_.size() && clock_ - points_[old].birth > time) ++old;
    points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(old));
    if (!emitting) return;
    const Vector2 p = transform()->position();
    // Spacing the points keeps a slow object from piling them up in one spot.
    if (points_.empty() || Vector2::Distance(points_.back().position, p) >= minVertexDistance) points_.push_back({p, clock_});
}

// ---------------------------------------------------------------- animator

void Animator::Play(const std::string& name) {
    auto it = states_.find(name);
    if (it == states_.end()) {
        Debug::LogWarning("Animator on " + gameObject()->name() + " has no state \"" + name + "\"");
        return;
    }
    current_ = name;
    elapsed_ = 0;
    // Applied at once with t = 0, so the state shows before the next Update. Blink also relies on
    // this call to note the colour it must come back to.
    if (it->second.apply) it->second.apply(*gameObject(), 0);
}

float Animator::normalizedTime() const {
    auto it = states_.find(current_);
    // With no current state, or one without a duration, the animation counts as finished.
    if (it == states_.end() || it->second.duration <= 0) return 1;
    return elapsed_ / it->second.duration;
}

Animator::State Animator::Blink(Color flash, float seconds, int times) {
    State s;
    s.duration = seconds;
    struct Memory {
        Color base;     // the colour to come back to
        Color written;  // what the blink last set
        bool midway = false;
    };
    // Copies of a std::function copy its captures, so the memory is held by a shared pointer to
    // keep all copies of this state on the same colours.
    auto m = std::make_shared<Memory>();
    s.apply = [flash, times, m](GameObject& go, float t) {
        auto* sr = go.GetComponent<SpriteRenderer>();
        auto* img = sr ? nullptr : go.GetComponent<Image>();
        Color* target = sr ? &sr->color : img ? &img->color : nullptr;
        if (!target) return;
        // Restarted mid-flash, the colour now is our own tint, not the one to come back to.
        if (t <= 0 && !(m->midway && *target == m->written)) m->base = *target;
        // A triangle wave: out to the flash colour and back, `times` times.
        const float phase = t * static_cast<float>(std::max(times, 1));
        // With `times` = 2, t = 0.25 gives phase 0.5 and k = 1, the full flash; t = 0.5 gives
        // phase 1 and k = 0, the base colour again.
        const float k = 1 - std::fabs(2 * (phase - std::floor(phase)) - 1);
        *target = t >= 1 ? m->base : Color::Lerp(m->base, flash, k);
        m->written = *target;
        m->midway = t < 1;
    };
    return s;
}

void Animator::Update() {
    auto it = states_.find(current_);
    if (it == states_.end()) return;
    State& s = it->second;
    elapsed_ += useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
    float t = s.duration > 0 ? elapsed_ / s.duration : 1;
    if (t >= 1) {
        if (s.loop) {
            // The overshoot is kept so the loop holds its rhythm: with a duration of 1, an elapsed
            // 1.25 goes on from 0.25. The small minimum avoids a division by zero.
            elapsed_ = std::fmod(elapsed_, std::max(s.duration, 1e-4f));
            t = elapsed_ / std::max(s.duration, 1e-4f);
        } else {
            // A frame seldom lands exactly on the end, so the final pose is applied explicitly
            // before moving on.
            if (s.apply) s.apply(*gameObject(), 1);
            const std::string next = s.next;
            // Play resets the elapsed time, so overshoot is not passed on to the next state.
            // Without a next state the name is emptied, and later updates return early.
            if (!next.empty()) Play(next);
            else current_.clear();
            return;
        }
    }
    if (s.apply) s.apply(*gameObject(), t);
}


// ---------------------------------------------------------------- screen effects

ScreenEffects::Rising ScreenEffects::rising_[ScreenEffects::kRising];
ScreenEffects::Burst ScreenEffects::bursts_[ScreenEffects::kBursts];

void ScreenEffects::SetEnabled(bool on) {
    enabled_ = on;
    if (!on) Clear();
}

void ScreenEffects::Clear() {
    for (auto& r : rising_) r = Rising{};
    for (auto& b : bursts_) b = Burst{};
    // A start this far in the past makes each effect's age exceed its length, which is how they
    // read as inactive. The rising ceiling is left alone here.
    shakeStart_ = confettiStart_ = fadeStart_ = pulseStart_ = -1e9;
    shakeSeconds_ = shakeStrength_ = 0;
    pulsed_ = nullptr;
}

void ScreenEffects::Shake(float seconds, float strength) {
    if (!enabled_) return;
    const double now = Time::realtimeSinceStartup();
    // A shake during a stronger one does not weaken it.
    const float left = static_cast<float>(shakeStart_ + shakeSeconds_ - now);
    // Compares with what is left of the running shake, which fades linearly. Half-way through a
    // shake of 0.4 that is 0.2, so a new one of 0.1 is ignored and one of 0.3 takes over.
    if (left > 0 && shakeStrength_ * left / shakeSeconds_ > strength) return;
    shakeStart_ = now;
    // The minimum keeps the divisions by shakeSeconds_ away from zero.
    shakeSeconds_ = std::max(seconds, 0.01f);
    shakeStrength_ = strength;
}

void ScreenEffects::RisingNumber(Vector2 world, int number) {
    if (!enabled_) return;
    // The slots are used in a ring, so when all are taken the next number overwrites the oldest.
    rising_[nextRising_] = {world, number, Time::realtimeSinceStartup()};
    nextRising_ = (nextRising_ + 1) % kRising;
}

void ScreenEffects::SetRisingCeiling(float worldY) { risingCeiling_ = worldY; }

Vector2 ScreenEffects::RisingAt(const Rising& r, double now) {
    constexpr float kAbove = 0.3f, kRise = 1.0f;
    const float t = std::clamp(static_cast<float>(now - r.start) / kRiseSeconds, 0.0f, 1.0f);
    // The top of the line at the end of the rise stays a little under the ceiling.
    const float highest = risingCeiling_ - kRisingSize * 0.75f;
    // With a ceiling at 5 the line may end no higher than 4.685. A brain at height 4 would start
    // its number at 4.3, so it starts at 3.685 instead and still rises the full unit.
    const float base = std::min(r.at.y + kAbove, highest - kRise);
    // The rise is quick at first and slows down: three quarters of the way is done at half time.
    return {r.at.x, base + (1 - (1 - t) * (1 - t)) * kRise};
}

void ScreenEffects::CrushBurst(Vector2 world, Color colour) {
    if (!enabled_) return;
    bursts_[nextBurst_] = {world, colour, Time::realtimeSinceStartup()};
    nextBurst_ = (nextBurst_ + 1) % kBursts;
}

void ScreenEffects::Pulse(const GameObject* label) {
    if (!enabled_) return;
    pulsed_ = label;
    pulseStart_ = Time::realtimeSinceStartup();
}

void ScreenEffects::Confetti() {
    if (enabled_) confettiStart_ = Time::realtimeSinceStartup();
}

void ScreenEffects::SceneLoaded(bool fade) {
    // Reset before the enabled check, so a ceiling from the last scene goes even while effects are
    // off.
    risingCeiling_ = 1e9f;
    if (!enabled_) return;
    // Must come before FadeIn, because Clear also wipes the start of the fade.
    Clear();
    if (fade) FadeIn();
}

void ScreenEffects::FadeIn() {
    if (enabled_) fadeStart_ = Time::realtimeSinceStartup();
}

Vector2 ScreenEffects::ShakeOffset(double now) {
    // Subtracted as doubles and only then narrowed, so precision holds up in a long run.
    const float age = static_cast<float>(now - shakeStart_);
    // After Clear the length is 0, and this return comes before the division by it.
    if (age < 0 || age >= shakeSeconds_) return {};
    // A quick wobble that dies away: two unrelated frequencies, so it is no circle.
    const float k = shakeStrength_ * (1 - age / shakeSeconds_);
    return {k * std::sin(age * 71.0f), k * std::cos(age * 53.0f)};
}

float ScreenEffects::PulseScale(const GameObject* label, double now) {
    if (label != pulsed_) return 1;
    const float t = static_cast<float>(now - pulseStart_) / kPulseSeconds;
    if (t < 0 || t >= 1) return 1;
    // Half a sine wave: the scale goes from 1 to 1.3 at the middle of the pulse and back to 1,
    // without a jump at either end.
    return 1 + 0.3f * std::sin(t * Mathf::PI);
}

float ScreenEffects::FadeAlpha(double now) {
    const float t = static_cast<float>(now - fadeStart_) / kFadeSeconds;
    // Falls linearly from 1 at the start of the fade; 0.1 s into the 0.3 s it is about 0.67.
    return t < 0 || t >= 1 ? 0 : 1 - t;
}

float ScreenEffects::ConfettiAge(double now) {
    const float age = static_cast<float>(now - confettiStart_);
    return age < 0 || age >= kConfettiSeconds ? -1 : age;
}

}  // namespace engine
