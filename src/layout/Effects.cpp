/*
 * Places, moves, scales and tints scene objects in small components that work independently of one
 * another. Start looks up the sprite, image or label and fixes the end points from the screen as
 * it is then; Update turns a progress value between 0 and 1 into a position, colour or scale with
 * Lerp. VibrateScript and EndlessBackground recompute progress from a stopwatch that is restarted
 * for each leg, while the other animations add deltaTime times speed per frame. RandomValues and
 * ParentScript act once, in Start.
 */
#include "layout/Effects.h"

#include <utility>

#include "layout/Extensions.h"
#include "layout/LayoutComponents.h"
#include "platform/Random.h"
#include "platform/Render.h"
#include "platform/Screen.h"
#include "platform/UI.h"
#include "shell/PauseButtonScript.h"
#include "shooter/LevelScript.h"

using namespace engine;

namespace {
float Seconds(const Stopwatch& w) { return static_cast<float>(w.ElapsedSeconds()); }
}  // namespace

void VibrateScript::Start() {
    spriteR = GetComponent<SpriteRenderer>();
    startPos = Extensions::GetPosition(spriteR.get(), startPos0To1.x, startPos0To1.y, startAddMyWidthAmount, startAddMyHeightAmount);
    endPos = Extensions::GetPosition(spriteR.get(), endPos0To1.x, endPos0To1.y, endAddMyWidthAmount, endAddMyHeightAmount);
    // Overwrites whatever speed was set on the component, so the sweep keeps the cannon's pace as
    // it was when this started.
    speed = LevelScript::cannonTurnSpeed;
    timer.Start();
}

void VibrateScript::Update() {
    // The watch has to stop along with the movement: progress is computed from elapsed time, so a
    // running watch would make the sprite jump ahead after the pause.
    if (PauseButtonScript::pause && pauseable) {
        timer.Stop();
        pause = true;
        return;
    }
    if (pause) {
        timer.Start();
        pause = false;
    }
    if (progress < 1 && add) {
        // At speed 2 a leg lasts half a second: 0.25 s on the watch gives progress 0.5.
        progress = speed * Seconds(timer);
    } else {
        // The far end is reached: the watch restarts so the way back counts from 1 downwards, and
        // the next test already does that in this same frame.
        if (progress >= 1 && add) {
            add = false;
            timer.Restart();
        }
        if (progress > 0) {
            progress = 1 - speed * Seconds(timer);
        } else {
            add = true;
            timer.Restart();
        }
    }
    transform()->SetPosition(Vector3::Lerp(startPos, endPos, progress));
}

void OldVibrateScript::Start() {
    // A width of 1000 pixels over 20 gives 50, so the object swings from x - 50 to x + 50; a
    // divideBy of 0 gives no swing.
    value = divideBy != 0 ? static_cast<float>(Screen::width()) / divideBy : 0;
    const Vector3 p = transform()->position();
    startPos = {p.x - value, p.y, p.z};
    endPos = {p.x + value, p.y, p.z};
}

void OldVibrateScript::Update() {
    if (add) {
        if (progress < 1)
            progress += Time::deltaTime * speed;
        else
            add = false;
    } else {
        if (progress > 0)
            progress -= Time::deltaTime * speed;
        else
            add = true;
    }
    transform()->SetPosition(Vector3::Lerp(startPos, endPos, progress));
}

void EndlessBackground::Start() {
    spriteR = GetComponent<SpriteRenderer>();
    if (SpriteRenderer* sr = spriteR.get()) {
        const Vector2 c = layout::TopRightCorner();
        const Vector3 size = sr->bounds().size;
        const Vector3 s = transform()->localScale();
        // A moving background is made twice as high: centred on the top edge or on the bottom
        // edge, it still covers the screen at both ends of its slide.
        const float y = layout::FitScale(c.y, s.y, size.y, 1) * (MovingBackground ? 2.0f : 1.0f);
        transform()->SetLocalScale({layout::FitScale(c.x, s.x, size.x, 1), y, 1});
    }
    const int w = Screen::width(), h = Screen::height();
    const float midX = static_cast<float>(w / 2);
    if (Camera* cam = Camera::main()) {
        if (MovingBackground) {
            const Vector3 top = cam->ScreenToWorldPoint({midX, static_cast<float>(h), 0});
            const Vector3 bottom = cam->ScreenToWorldPoint({midX, 0, 0});
            startPos = {top.x, top.y, 0};
            endPos = {bottom.x, bottom.y, 0};
        } else {
            const Vector3 mid = cam->ScreenToWorldPoint({midX, static_cast<float>(h / 2), 0});
            transform()->SetPosition({mid.x, mid.y, 0});
        }
    }
    timer.Start();
}

void EndlessBackground::Update() {
    if (!MovingBackground) {
        // A still background was already sized and placed in Start, so the component has no
        // further work and removes itself.
        Destroy(this);
        return;
    }
    // The wrap takes a frame of its own: the sprite stays where it is and jumps to startPos on the
    // next update.
    if (progress >= 1) {
        progress = 0;
        timer.Restart();
        return;
    }
    transform()->SetPosition(Vector3::Lerp(startPos, endPos, progress));
    progress = speed * Seconds(timer);
}

void Scroll::Start() { r = GetComponent<SpriteRenderer>(); }

void Scroll::Update() {
    // The offset is computed from the clock, not accumulated, so sprites with equal speeds stay in
    // step: at 0.5 it is 1.5 after 3 seconds.
    if (SpriteRenderer* sr = r.get()) sr->textureOffset = {Time::time * Xspeed, Time::time * Yspeed};
}

void ColorAnimScript::Start() {
    i = GetComponent<Image>();
    t = GetComponent<Text>();
    // An image wins when the object has both an image and a label.
    isText = !i;
}

void ColorAnimScript::Update() {
    if (value < 1) {
        const Color c = Color::Lerp(startColor, endColor, value);
        if (isText) {
            if (Text* label = t.get()) label->color = c;
        } else if (Image* image = i.get()) {
            image->color = c;
        }
        value += Time::deltaTime * speed;
    } else {
        // Swapping the ends turns the fade around without a jump, since the new start is the
        // colour just reached.
        std::swap(startColor, endColor);
        value = 0;
    }
}

void ScaleAnimScript::Update() {
    // Turns around like the colour fade; this frame leaves the scale untouched.
    if (value >= 1) {
        std::swap(startScale, endScale);
        value = 0;
        return;
    }
    transform()->SetLocalScale(Vector3::Lerp(startScale, endScale, value));
    value += Time::deltaTime * speed;
}

void RandomValues::Start() {
    const Vector3 p = transform()->position();
    transform()->SetPosition({p.x, Random::Range(minY, maxY), p.z});
}

void ParentScript::Start() {
    if (GameObject* p = parentObject.get()) transform()->SetParent(p->transform(), true);
}
