/*
 * Takes a pooled brain through one fall after another. The creator calls SetUp for each spawn,
 * which undoes what the last fall changed, and then FirstRun, which applies the running items once
 * per object. Presses and trigger areas act on it from there. CrushMe stops the brain and switches
 * its collider off, which also marks it as no longer crushable, and DestroyMe hands it back to the
 * creator's pool.
 */
#include "tapmode/BrainScriptOne.h"

#include "platform/Physics.h"
#include "platform/Render.h"
#include "shell/staticSoundScript.h"
#include "shooter/SimpleObjectPool.h"
#include "tapmode/BrainCreatorScript.h"
#include "tapmode/GameManager.h"

using namespace engine;

namespace {
// An unset item counts as not running.
bool Active(const Ref<GameObject>& go) { return go && go->activeSelf(); }
}  // namespace

BrainScriptOne::BrainScriptOne() { Expose("DestroyMe", &BrainScriptOne::DestroyMe); }

// For a brain the creator handed out this does nothing, because firstRunDone_ is already set; any
// other brain gets its first run here.
void BrainScriptOne::Start() { FirstRun(); }

void BrainScriptOne::FirstRun() {
    if (firstRunDone_) return;
    firstRunDone_ = true;
    ApplyEffects();
}

// A brain can come back from the pool crushed, tinted, enlarged and with its collider off, so each
// of these is reset here. Without the collider the brain could not be pressed again.
void BrainScriptOne::SetUp() {
    if (BrainCreatorScript* c = bcs.get()) transform()->SetPosition(c->randomXPos());
    if (!bc) bc = GetComponent<BoxCollider2D>();
    if (BoxCollider2D* b = bc.get()) b->SetEnabled(true);
    if (SpriteRenderer* s = sr.get()) {
        s->sprite = normalSprite;
        s->color = Color::white();
    }
    transform()->SetLocalScale(startScale);
    if (Rigidbody2D* body = rb.get()) body->SetVelocity({0, bcs ? -bcs->speed : 0});
}

// The flags keep OnTriggerEnter2D from repeating an effect when the item's area touches the brain
// as well. Without bigged, for example, the scale would double twice, to 4 times startScale
// instead of 2.
void BrainScriptOne::ApplyEffects() {
    BrainCreatorScript* c = bcs.get();
    GameManager* gm = c ? c->gm.get() : nullptr;
    if (!gm) return;
    if (Active(gm->bomb)) {
        CrushMe();
        bombed = true;
    }
    if (Active(gm->slowmotion)) {
        SlowDown();
        slowed = true;
    }
    if (Active(gm->bigbrains)) {
        Enlarge();
        bigged = true;
    }
}

bool BrainScriptOne::crushable() const { return bc && bc->enabled(); }

void BrainScriptOne::OnMouseDown() {
    if (!menuBrain) BrainClicked();
}

void BrainScriptOne::BrainClicked() {
    if (crushable()) CrushMe();  // a brain scores once
}

void BrainScriptOne::CrushMe() {
    BrainCreatorScript* c = bcs.get();
    if (!c || c->gameOver) return;
    staticSoundScript::PlayCrushSound();
    if (SpriteRenderer* s = sr.get()) s->sprite = crushedSprite;
    if (GameManager* gm = c->gm.get()) {
        // At INT32_MAX AddScore leaves the score as it is; the comparison then skips the effects
        // instead of showing a rising 0.
        const int before = gm->score;
        gm->AddScore();
        if (ScreenEffects::enabled() && gm->score > before) {
            const Vector2 at(transform()->position());
            ScreenEffects::RisingNumber(at, gm->score - before);
            ScreenEffects::CrushBurst(at, sr ? sr->color : Color::white());
        }
    }
    if (Rigidbody2D* body = rb.get()) body->SetVelocity({0, 0});
    // The object lives on for kCrushedSeconds, and with the collider off a press in that time does
    // not score again.
    if (BoxCollider2D* b = bc.get()) b->SetEnabled(false);
    Invoke("DestroyMe", kCrushedSeconds);
}

void BrainScriptOne::SlowDown() {
    // With the default multiplier of 0.25, a brain falling at 6 goes on at 1.5.
    if (Rigidbody2D* body = rb.get()) body->SetVelocity(body->velocity() * (bcs ? bcs->stdMultiplier : 1));
    if (SpriteRenderer* s = sr.get()) s->color = Color::cyan();
}

void BrainScriptOne::Enlarge() { transform()->SetLocalScale(transform()->localScale() * 2); }

void BrainScriptOne::OnTriggerEnter2D(Collider2D* other) {
    if (other->CompareTag("explosion")) {
        if (!bombed) CrushMe();
    } else if (other->CompareTag("slowmotion")) {
        if (!slowed) SlowDown();
    } else if (other->CompareTag("bigbrains")) {
        if (!bigged) Enlarge();
    } else if (other->CompareTag("gameover")) {
        if (menuBrain) {
            if (Rigidbody2D* body = rb.get()) body->SetVelocity({0, 0});
            if (BoxCollider2D* b = bc.get()) b->SetEnabled(false);
            DestroyMe();
        } else {
            GameOver();
        }
    }
}

void BrainScriptOne::GameOver() {
    BrainCreatorScript* c = bcs.get();
    if (!c) return;
    GameManager* gm = c->gm.get();
    if (gm && Active(gm->bomb)) {
        CrushMe();  // the bomb saves it: it scores and the game goes on
        return;
    }
    if (c->gameOver) return;  // the game is lost already: it falls on below the screen
    staticSoundScript::PlayGameOverSound();
    // This sets the creator's gameOver, so the next brain to reach the line stops at the check
    // above and the loss is handled once.
    if (gm) gm->GameOver();
    DestroyMe();
}

void BrainScriptOne::DestroyMe() {
    if (BrainCreatorScript* c = bcs.get())
        if (SimpleObjectPool* pool = c->sop.get()) {
            pool->ReturnObject(gameObject());
            return;
        }
    // Without a creator or a pool there is nowhere to return to, so the object is destroyed.
    Destroy(gameObject());
}
