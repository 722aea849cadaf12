/*
 * Handles the one press a clickable object accepts. OnMouseDown and PressAt both end in Pressed,
 * which removes the collider so that later presses are ignored. An ordinary object changes its
 * picture and is destroyed after kRemoveSeconds. A bomb turns the camera background red, marks the
 * cannon game lost at once, and after the same delay GameOver restores the colour and informs the
 * collector.
 */
#include "tapmode/OnClickScript.h"

#include "platform/Input.h"
#include "platform/Physics.h"
#include "shell/staticSoundScript.h"
#include "shooter/CollectorScript.h"

using namespace engine;

OnClickScript::OnClickScript() {
    Expose("DestroyThis", &OnClickScript::DestroyThis);
    Expose("GameOver", &OnClickScript::GameOver);
}

void OnClickScript::Start() {
    if (!spriteR) spriteR = GetComponent<SpriteRenderer>();
    rb = GetComponent<Rigidbody2D>();
    myCollider = GetComponent<CircleCollider2D>();
}

void OnClickScript::OnMouseDown() { Pressed(); }

// The result tells the caller whether the press was used; an object without this component, or
// with it disabled, gives false.
bool OnClickScript::PressAt(Vector2 screen) {
    GameObject* hit = InputSystem::SceneObjectAt(screen);
    auto* clickable = hit ? hit->GetComponent<OnClickScript>() : nullptr;
    if (!clickable || !clickable->isActiveAndEnabled()) return false;
    clickable->Pressed();
    return true;
}

void OnClickScript::RemoveBodyAndCollider() {
    // A press can come before the first run (the frame it was made).
    if (Rigidbody2D* body = rb ? rb.get() : GetComponent<Rigidbody2D>()) Destroy(body);
    if (CircleCollider2D* c = myCollider ? myCollider.get() : GetComponent<CircleCollider2D>()) Destroy(c);
}

void OnClickScript::Pressed() {
    // The collider goes with the first press; a press routed here since ends here.
    CircleCollider2D* c = myCollider ? myCollider.get() : GetComponent<CircleCollider2D>();
    // A collider already marked for removal may still be found, so it is tested for that as well
    // as for null.
    if (!c || c->destroyed()) return;
    if (!isBomb) {
        staticSoundScript::PlayCrushSound();
        RemoveBodyAndCollider();
        if (SpriteRenderer* s = spriteR ? spriteR.get() : GetComponent<SpriteRenderer>()) s->sprite = image;
        Invoke("DestroyThis", kRemoveSeconds);
        return;
    }
    staticSoundScript::PlayExplosionSound();
    // Only the picture is hidden: the object has to live on until the delayed GameOver runs on it.
    if (SpriteRenderer* body = meshR.get()) body->SetEnabled(false);
    RemoveBodyAndCollider();
    if (explosion) explosion->SetActive(true);
    if (Camera* cam = Camera::main()) {
        previousColor = cam->backgroundColor;
        cam->backgroundColor = {1, 0, 0, 1};
    }
    // Set before the delay, so the game already counts as lost during the flash.
    CollectorScript::gameOver = true;
    Invoke("GameOver", kRemoveSeconds);
}

void OnClickScript::DestroyThis() { Destroy(gameObject()); }

void OnClickScript::GameOver() {
    if (Camera* cam = Camera::main()) cam->backgroundColor = previousColor;
    Destroy(gameObject());
    // Without a collector (a scene that is no cannon mode) the bomb only flashes.
    if (CollectorScript* collector = CollectorScript::collectorReference.get()) collector->GameOver();
}
