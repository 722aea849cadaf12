#pragma once
// Small movers and pulses the scenes attach to sprites, labels and images.
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Time.h"

namespace engine {
class SpriteRenderer;
class Image;
class Text;
}  // namespace engine

// Sweeps a sprite back and forth between two screen-relative points at the
// cannon's sweep speed (legs per second), on real time; with `pauseable` it
// stands still while the game is paused.
class VibrateScript : public engine::Component {
public:
    bool pauseable = false;
    float speed = 1;
    engine::Vector2 startPos0To1, endPos0To1;
    float startAddMyWidthAmount = 0, startAddMyHeightAmount = 0;
    float endAddMyWidthAmount = 0, endAddMyHeightAmount = 0;
    engine::Vector3 startPos, endPos;
    float progress = 0;
    bool add = true;
    bool pause = false;

    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::SpriteRenderer> spriteR;
    engine::Stopwatch timer;
};

// Moves an object back and forth horizontally around where it started, on frame time.
class OldVibrateScript : public engine::Component {
public:
    float divideBy = 20;
    float speed = 0.5f;
    bool add = true;
    float value = 0;
    float progress = 0;
    engine::Vector3 startPos, endPos;

    void Start() override;
    void Update() override;
};

// Sizes a background sprite to the screen and, when moving, slides it (two
// screens high) from the top edge to the bottom edge over and over, on real
// time. The picture repeats after half its height, so the jump back is not seen.
class EndlessBackground : public engine::Component {
public:
    float speed = 1;  // passes per second
    bool MovingBackground = true;
    engine::Vector3 startPos, endPos;
    float progress = 0;

    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::SpriteRenderer> spriteR;
    engine::Stopwatch timer;
};

// Scrolls its sprite's picture with the game clock.
class Scroll : public engine::Component {
public:
    float Xspeed = 0.5f;
    float Yspeed = 0;
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::SpriteRenderer> r;
};

// Fades an image (or, without one, a label) back and forth between two colours.
class ColorAnimScript : public engine::Component {
public:
    engine::Color startColor = engine::Color::white();
    engine::Color endColor = engine::Color::white();
    float speed = 1;
    float value = 0;
    bool isText = false;

    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::Image> i;
    engine::Ref<engine::Text> t;
};

// Grows and shrinks an object between two local scales.
class ScaleAnimScript : public engine::Component {
public:
    float speed = 1;
    engine::Vector3 startScale{1, 1, 1};
    engine::Vector3 endScale{1, 1, 1};
    float value = 0;
    void Update() override;
};

// Puts its object at a random height once.
class RandomValues : public engine::Component {
public:
    float minY = 0, maxY = 0;
    void Start() override;
};

// Attaches its object to a parent once, keeping its world position.
class ParentScript : public engine::Component {
public:
    engine::Ref<engine::GameObject> parentObject;
    void Start() override;
};
