#pragma once
// A player for the tap mode, through the same pointer input a person uses:
// it picks the brain nearest the bottom line, and a moment later taps where
// it expects the brain to be by then, with a person's scatter, a late tap
// now and then, and a rare slip beside everything. It uses the items when
// the field gets crowded, pays for save-me when the gems are there and
// declines otherwise, so its games end.
#include <cstdint>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Random.h"

class GameManager;

class TapAutoplayBot : public engine::Component {
public:
    // Adds a bot to the current scene when it is the tap mode; returns its
    // object, or null for any other scene.
    static engine::GameObject* AttachIfTapMode();

    void Start() override;
    void Update() override;

private:
    void Play();
    void AtOffer();
    void UseItems(int low, int inView);
    bool TapElement(const char* name);
    void Tap(engine::Vector2 screen);
    float Noise() { return dice_.Noise(); }      // roughly normal, mean 0, deviation 1
    float Uniform() { return dice_.Uniform(); }  // 0..1

    engine::Ref<GameManager> gm_;
    engine::Dice dice_{0x9E3779B9u};  // its own dice: the game's random sequence stays the game's
    int releaseIn_ = 0;
    engine::Vector2 tapAt_;
    float nextLookAt_ = 0;   // a person needs a moment between two taps
    float nextItemAt_ = 0;
    float nextScreenTapAt_ = -1;
    // A tap decided on and on its way: where and when it lands.
    bool aiming_ = false;
    float landsAt_ = 0;
    engine::Vector2 aimAt_;
};
