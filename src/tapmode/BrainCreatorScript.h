#pragma once
// The tap mode's brain creator at the top of the field: a brain straight
// down every spawn interval, from a random spot across the field, and over
// the first half minute of a game ever faster brains ever more often.
#include "platform/Object.h"

namespace engine {
class SpriteRenderer;
}
class GameManager;
class SimpleObjectPool;

class BrainCreatorScript : public engine::Component {
public:
    engine::Ref<GameManager> gm;
    engine::Ref<engine::SpriteRenderer> sr;
    float x1 = 0, x2 = 0;
    float speed = kStartSpeed;
    float maxSeconds = 30;
    float maxAddSpeed = 6;
    float maxSpeed = kStartSpeed + 6;
    float maxTakeTime = 0;
    float stdMultiplier = 0.25f;  // slow motion: this share of the speed, the interval divided by it
    float invokeTime = kStartInterval;  // seconds to the next brain
    bool gameOver = false;
    engine::Ref<SimpleObjectPool> sop;

    // Where every game (and every game saved by gems) starts.
    static constexpr float kStartSpeed = 6;
    static constexpr float kStartInterval = 0.5f;

    BrainCreatorScript();
    void Start() override;
    void Update() override;

    void SetUpStartValues();
    void CreateBrain();
    void Restart();
    engine::Vector3 randomXPos() const;
    float getSpeed() const { return speed; }
};
