#pragma once
// The tap-mode scene in the harness, with presses on world points and the
// manager, creator and brains at hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Screen.h"
#include "support/SceneHarness.h"
#include "shooter/CollectorScript.h"
#include "shooter/SimpleObjectPool.h"
#include "tapmode/BackgroundScript.h"
#include "tapmode/BrainCreatorScript.h"
#include "tapmode/BrainScriptOne.h"
#include "tapmode/GameManager.h"
#include "tapmode/xScript.h"

namespace tap_test {

using namespace engine;

class TapGame : public ::testing::Test {
protected:
    SceneHarness h{7};

    // Loads "Game" and lets its first frame run.
    void Open() {
        ASSERT_TRUE(h.Load("Game"));
        h.Frames(1);
        ASSERT_NE(gm(), nullptr);
    }
    GameManager* gm() const { return FindObjectOfType<GameManager>(); }
    BrainCreatorScript* bcs() const { return gm()->bcs.get(); }
    BackgroundScript* background() const { return gm()->backgroundS.get(); }

    // The falling, crushable brains, the lowest first.
    std::vector<BrainScriptOne*> Falling() const {
        std::vector<BrainScriptOne*> out;
        for (GameObject* go : GameObject::FindGameObjectsWithTag("brain"))
            if (auto* b = go->GetComponent<BrainScriptOne>(); b && b->crushable()) out.push_back(b);
        std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->transform()->position().y < b->transform()->position().y; });
        return out;
    }
    // Runs frames until a crushable brain is in view under the top bar (y below `below`).
    BrainScriptOne* BrainInView(float below = 2.5f) {
        for (int i = 0; i < 600; ++i) {
            for (BrainScriptOne* b : Falling())
                if (b->transform()->position().y < below && b->transform()->position().y > -3) return b;
            h.Frames(1);
        }
        return nullptr;
    }
    // The screen fraction of a world point.
    static Vector2 Fraction(Vector3 world) {
        const Vector3 s = Camera::main()->WorldToScreenPoint(world);
        return {s.x / static_cast<float>(Screen::width()), s.y / static_cast<float>(Screen::height())};
    }
    // A press at a world point where the brain will be when the press lands (the next frame).
    void PressOn(BrainScriptOne* b, Vector2 offset = {}) {
        const Vector2 v = b->rb->velocity();
        const Vector3 at = b->transform()->position() + Vector3{v.x, v.y, 0} * SceneHarness::kFrame + Vector3{offset.x, offset.y, 0};
        const Vector2 f = Fraction(at);
        h.Tap(f.x, f.y);
    }
    // A press on the field where no brain is near (an empty column), the next frame.
    void PressBesideEverything() {
        for (float x : {-2.2f, -1.5f, -0.8f, 0.0f, 0.8f, 1.5f, 2.2f}) {
            bool clear = true;
            for (BrainScriptOne* b : Falling()) clear = clear && std::abs(b->transform()->position().x - x) > 1.2f;
            if (!clear) continue;
            const Vector2 f = Fraction({x, 0.5f, 0});
            h.Tap(f.x, f.y);
            return;
        }
        FAIL() << "no empty column";
    }
    // Runs until the save-me offer is up (a lost game), at most `seconds`.
    bool WaitFor(const std::string& name, float seconds = 5) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (h.Showing(name)) return true;
            h.Frames(1);
        }
        return h.Showing(name);
    }
};

}  // namespace tap_test
