#pragma once
// What a backend draws: sprites, the orthographic camera, particle bursts,
// trails and named animation states. Headless runs keep the same model and
// draw nothing.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"

namespace engine {

// Pixels made by the game's own code: RGBA bytes (R, G, B, A per pixel,
// rows from the top). The backend uploads them when first drawn.
struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4
    bool repeat = false;             // drawn tiled when its window moves (scrolling backgrounds)
};
using TextureRef = std::shared_ptr<const Texture>;

struct TextureLibrary {
    static TextureRef Add(Texture t);
    static TextureRef Get(const std::string& name);  // null when absent
    static void Clear();
};

// A picture: a texture (by default the one of the same name) and its size in
// world units at scale 1 (pixels / pixelsPerUnit).
struct Sprite {
    std::string name;
    int pixelWidth = 100;
    int pixelHeight = 100;
    float pixelsPerUnit = 100;
    Vector2 pivot{0.5f, 0.5f};
    std::string texture;        // empty: the texture named like the sprite
    float border[4] = {0, 0, 0, 0};  // left, bottom, right, top in pixels, for sliced drawing
    float width() const { return pixelWidth / pixelsPerUnit; }
    float height() const { return pixelHeight / pixelsPerUnit; }
    const std::string& textureName() const { return texture.empty() ? name : texture; }
};
using SpriteRef = std::shared_ptr<const Sprite>;

// Pictures by name; the asset code fills it at start-up.
struct SpriteLibrary {
    static SpriteRef Add(Sprite s);
    // A missing name logs once and yields a 1 x 1 unit placeholder of that name.
    static SpriteRef Get(const std::string& name);
    static bool Has(const std::string& name);
    static void Clear();
};

class SpriteRenderer : public Component {
public:
    SpriteRef sprite;
    Color color = Color::white();
    int sortingOrder = 0;
    bool flipX = false;
    bool flipY = false;
    Vector2 textureOffset;  // scrolling of the picture, in fractions of its size

    // The world-space axis-aligned box around the drawn sprite (scale and rotation included).
    Bounds bounds() const;
};

class Camera : public Component {
public:
    float orthographicSize = 5;  // half the visible height in world units
    Color backgroundColor{0.1f, 0.1f, 0.15f, 1};

    // The enabled camera on an object tagged "MainCamera", else the first enabled camera.
    static Camera* main();

    float aspect() const;
    void OnEnable() override;
    void OnDisable() override;
    // Pixels (x from the left, y from the bottom) to world; z of the result is 0.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
};

// A simple emitter: bursts and a steady rate, particles with speed, size,
// colour over life and gravity. Its own random source keeps visuals out of
// the game's random sequence.
class ParticleSystem : public Component {
public:
    struct Particle {
        Vector2 position, velocity;
        float age, lifetime, size;
    };
    float duration = 1;
    bool looping = false;
    bool playOnAwake = false;
    float startLifetime = 0.6f;
    float startSpeed = 3;
    float startSize = 0.2f;
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};
    float emissionRate = 0;  // per second while playing
    int burstCount = 20;     // emitted when Play starts
    float gravityModifier = 0;
    float spreadDegrees = 360;  // around the object's up direction
    bool useUnscaledTime = false;
    std::string texture;  // empty: a soft dot
    int sortingOrder = 10;

    void Play();
    void Stop();  // no new particles; live ones fade out
    void Clear();
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    Color ColorAt(const Particle& p) const;

    ~ParticleSystem() override;
    void Start() override;
    void Update() override;

private:
    float Rand01();
    std::vector<Particle> particles_;
    bool playing_ = false;
    float playTime_ = 0;
    float emitDebt_ = 0;
    std::uint32_t seed_ = 0x9e3779b9u;
};

// A fading line behind a moving object.
class TrailRenderer : public Component {
public:
    struct Point {
        Vector2 position;
        float birth;
    };
    float time = 0.3f;  // seconds a point lives
    float startWidth = 0.2f;
    float endWidth = 0;
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};
    float minVertexDistance = 0.05f;
    bool emitting = true;
    int sortingOrder = 0;

    void Clear() { points_.clear(); }
    const std::vector<Point>& points() const { return points_; }  // oldest first
    float age() const { return clock_; }

    void OnEnable() override;
    void LateUpdate() override;

private:
    // A short list (time / frame time points at most): dropping the oldest
    // moves a few, where a deque took and gave back heap blocks as it went.
    std::vector<Point> points_;
    float clock_ = 0;
};

// Named states that animate their object over time (tweens), e.g. the red
// blink of a lost life. Play restarts a state from its beginning.
class Animator : public Component {
public:
    struct State {
        float duration = 1;
        bool loop = false;
        std::string next;  // state to go to when a non-looping state ends; empty: stay at the end
        std::function<void(GameObject&, float t)> apply;  // t runs 0..1
    };
    bool useUnscaledTime = false;

    void AddState(const std::string& name, State s) { states_[name] = std::move(s); }
    void Play(const std::string& name);
    const std::string& currentState() const { return current_; }
    bool IsPlaying(const std::string& name) const { return current_ == name; }
    float normalizedTime() const;

    void Update() override;

    // A state that flashes the object's sprite (or UI image) to `flash` and
    // back `times` times over `seconds`, ending on the colour it started with;
    // the red blink of a lost life is one.
    static State Blink(Color flash, float seconds, int times);

private:
    std::map<std::string, State> states_;
    std::string current_;
    float elapsed_ = 0;
};

// Touches only the eye sees: a shake of the view, short numbers that rise
// and fade, bursts, confetti, a pulse of a label and a fade after a scene
// change. Nothing here feeds back into play, and until a drawer switches it
// on (a window, a run that takes screenshots) every call returns at once, so
// headless frames pay nothing. A fixed store: no allocation per effect.
class ScreenEffects {
public:
    static constexpr int kRising = 32;  // oldest goes first when all are in use
    static constexpr int kBursts = 24;
    struct Rising {
        Vector2 at;
        int number = 0;
        double start = -1e9;
    };
    struct Burst {
        Vector2 at;
        Color colour;
        double start = -1e9;
    };
    static constexpr float kRiseSeconds = 0.8f, kBurstSeconds = 0.45f, kFadeSeconds = 0.3f, kPulseSeconds = 0.25f,
                           kConfettiSeconds = 3.0f;

    static void SetEnabled(bool on);
    static bool enabled() { return enabled_; }
    static void Clear();

    static void Shake(float seconds, float strength);       // strength in world units
    static void RisingNumber(Vector2 world, int number);     // "+N" over a crushed brain
    // The world height of the lower edge of what the scene draws over the top
    // of the field (its top bar): a "+N" rises under it, never behind it.
    // Until a scene sets one there is none; every scene load takes it away.
    static void SetRisingCeiling(float worldY);
    static void CrushBurst(Vector2 world, Color colour);
    static void Pulse(const GameObject* label);              // the label swells briefly
    static void Confetti();
    static void FadeIn();
    // A new scene: what the last one left in flight goes, and it fades in when `fade`.
    static void SceneLoaded(bool fade);

    // For the drawer; `now` is real seconds.
    static Vector2 ShakeOffset(double now);
    static float PulseScale(const GameObject* label, double now);  // 1 when it is not pulsing
    static float FadeAlpha(double now);
    static float ConfettiAge(double now);  // < 0: none
    static const Rising* risings() { return rising_; }
    // Where a "+N" stands at `now`: the middle of its line, which is
    // kRisingSize world units high. It rises a unit above its brain, the
    // whole way lowered as far as it takes to stay under the ceiling.
    static constexpr float kRisingSize = 0.42f;
    static Vector2 RisingAt(const Rising& r, double now);
    static const Burst* bursts() { return bursts_; }

private:
    inline static bool enabled_ = false;
    static Rising rising_[kRising];
    inline static int nextRising_ = 0;
    static Burst bursts_[kBursts];
    inline static int nextBurst_ = 0;
    inline static double shakeStart_ = -1e9, confettiStart_ = -1e9, fadeStart_ = -1e9, pulseStart_ = -1e9;
    inline static float shakeSeconds_ = 0, shakeStrength_ = 0;
    inline static float risingCeiling_ = 1e9f;
    inline static const GameObject* pulsed_ = nullptr;  // compared, never read through
};

}  // namespace engine
