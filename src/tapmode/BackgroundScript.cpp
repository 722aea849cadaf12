/*
 * Turns a press on the background into a delayed hit test. PressAt moves the marker to the pressed
 * point and switches its collider on; Check waits, then reads the marker's hitBrain, which either
 * ends the press or leads to Miss. Miss marks the creator lost at once, but the manager's GameOver
 * follows only after kGameOverDelay. Continue undoes the colours and the marker state when a lost
 * game goes on.
 */
#include "tapmode/BackgroundScript.h"

#include "platform/Input.h"
#include "platform/Physics.h"
#include "shell/staticSoundScript.h"
#include "tapmode/BrainCreatorScript.h"
#include "tapmode/GameManager.h"
#include "tapmode/xScript.h"

using namespace engine;

BackgroundScript::BackgroundScript() { Expose("GameOver", &BackgroundScript::GameOver); }

void BackgroundScript::Start() {
    if (x) xS = x->GetComponent<xScript>();
    background = GetComponent<SpriteRenderer>();
}

void BackgroundScript::OnMouseDown() { PressAt(Input::mousePosition()); }

void BackgroundScript::PressAt(Vector2 screen) {
    GameManager* manager = gm.get();
    BrainCreatorScript* creator = manager ? manager->bcs.get() : nullptr;
    if (!creator || creator->gameOver) return;  // presses are ignored once the game is lost
    Camera* cam = Camera::main();
    xScript* marker = xS.get();
    if (!cam || !marker) return;
    const Vector3 world = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    // The converted point supplies only x and y; the depth is the background's own.
    marker->transform()->SetPosition({world.x, world.y, transform()->position().z});
    if (CircleCollider2D* area = marker->cc2d.get()) area->SetEnabled(true);
    StartCoroutine(Check());
}

Routine BackgroundScript::Check() {
    co_await WaitForSeconds{kCheckSeconds};
    xScript* marker = xS.get();
    if (!marker) co_return;
    if (marker->hitBrain) {
        if (CircleCollider2D* area = marker->cc2d.get()) area->SetEnabled(false);
        // Cleared so that the next press does not count this hit again.
        marker->hitBrain = false;
        co_return;
    }
    Miss();
}

void BackgroundScript::Miss() {
    GameManager* manager = gm.get();
    BrainCreatorScript* creator = manager ? manager->bcs.get() : nullptr;
    // A second press within the window finds the game already lost by the first.
    if (creator && creator->gameOver) return;
    staticSoundScript::PlayGameOverSound();
    if (stopScreen) stopScreen->SetActive(true);
    // Set before the delay, so that further presses and new brains stop while the red background
    // shows.
    if (creator) creator->gameOver = true;
    if (manager) manager->StopBrains();
    if (SpriteRenderer* cross = x.get()) cross->color = {0, 0, 0, 1};
    if (SpriteRenderer* bg = background.get()) {
        // Saved before the red goes on. The gameOver check above keeps a second miss from saving
        // the red as the colour to restore.
        cc = bg->color;
        ccSaved = true;
        bg->color = {1, 0, 0, 1};
    }
    Invoke("GameOver", kGameOverDelay);
}

void BackgroundScript::GameOver() {
    if (GameManager* manager = gm.get()) manager->GameOver();
}

void BackgroundScript::Continue() {
    if (SpriteRenderer* cross = x.get()) cross->color.a = 0;
    if (SpriteRenderer* bg = background.get(); bg && ccSaved) bg->color = cc;
    if (xScript* marker = xS.get()) {
        // Check switches the collider off only after a hit, so after a miss it is still on here.
        if (CircleCollider2D* area = marker->cc2d.get()) area->SetEnabled(false);
        marker->hitBrain = false;
    }
}
