#pragma once
// A player for soak runs, balance and benchmarks. It plays a cannon mode the
// way a decent player would, through the same pointer input a person uses:
// it aims at the brain that will reach the bottom first (leading its fall),
// fires when the last bullet has done its work, uses the bomb and slow time
// when brains are about to get through or the field fills, and in the difficulty mode holds the screen while
// its bullet is about to meet a brain. At a save-me offer it pays when it can.
#include <cstdint>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Random.h"

class ActivateScript;
class ShootButtonScript;
class ShootScript;

class AutoplayBot : public engine::Component {
public:
    // Adds a bot to the current scene when it is a cannon mode or the
    // difficulty mode's tutorial; returns its object, or null for any other scene.
    static engine::GameObject* AttachIfShooter();

    void Start() override;
    void Update() override;

private:
    struct Brain {
        engine::Vector2 pos, vel;
        float secondsLeft;  // before it reaches the bottom
    };
    struct Target {
        engine::Vector3 aim;  // where to point the cannon
        float secondsLeft;    // before the brain reaches the bottom
        float flight;         // bullet time to the aim point
        engine::Vector2 vel;  // the brain's velocity when the bullet gets there
    };
    // The uncrushed brains in the field, the most urgent first; once a frame.
    void SeeBrains();
    bool PlanShot(Target& out) const;
    bool BulletAboutToMeetBrain() const;
    void UseItems();
    // Where to hold the field: away from decoy bombs.
    engine::Vector2 HoldPoint() const;
    void Press(engine::Vector2 screen);
    void Release();
    // Taps the centre of the active UI element of that name; false when there is none.
    bool TapElement(const char* name);
    void Tap(engine::Vector2 screen);

    // What it plays with, found once: the scene keeps them until it ends.
    engine::Ref<ShootScript> shoot_;
    engine::Ref<ShootButtonScript> button_;
    engine::Ref<ActivateScript> items_;
    std::vector<Brain> brains_;
    // Each brain as it comes into the field, and whether this player misses
    // it among the others; a pooled brain back above the field is a new one.
    struct Sighting {
        engine::GameObject* brain;
        bool overlooked;
    };
    std::vector<Sighting> sightings_;
    bool Overlooked(engine::GameObject* brain, bool inField, int inSight);
    float brainFall_ = 0;  // a brain's downward acceleration

    // The bot's own dice, so its aim errors leave the game's random sequence alone.
    float Uniform() { return dice_.Uniform(); }  // in [0, 1)
    float Noise() { return dice_.Noise(); }      // roughly normal, mean 0, deviation 1
    engine::Dice dice_{0x2545F491u};
    float nextLookAt_ = 0;  // a person needs a moment between decisions
    static constexpr int kReadFrames = 30;  // a frozen game's clock stands still, so frames count
    int framesFrozen_ = 0;

    bool holding_ = false;  // the pointer is down on the field
    engine::Vector2 heldAt_;
    float heldSince_ = 0;
    int releaseIn_ = 0;     // frames until a tap lets go
    engine::Vector2 tapAt_;
    int fireIn_ = 0;        // frames until FIRE is pressed after aiming (difficulty mode)
    float lastShotAt_ = -100;
    float lastShotFlight_ = 0;
    float nextItemAt_ = 0;
    float nextScreenTapAt_ = 0;
};
