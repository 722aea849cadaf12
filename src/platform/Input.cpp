/*
 * Turns the pointer, key and text events queued between frames into flags that game code polls and
 * into calls on components. Events wait in queue_ until Dispatch plays them in arrival order; a
 * press picks a target, and the moves and the release that follow are sent to it. Input reads its
 * answers straight from the running engine's InputSystem. The flags that mark a change in this
 * frame last until EndFrame, which therefore has to run after the frame's readers and before the
 * next Dispatch. Text and editing keys go to the focused field.
 */
#include "platform/Input.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/UI.h"

namespace engine {

namespace {
// Null when no engine is current; the readers below then answer with the origin, false or 0.
InputSystem* sys() {
    Engine* e = Engine::current();
    return e ? &e->input() : nullptr;
}
// The enumerator's value is the place in keyHeld and keyDown: Back 0, Return 1, Backspace 2.
// Another KeyCode needs both arrays made longer.
int keyIndex(KeyCode k) { return static_cast<int>(k); }
}  // namespace

Vector2 Input::mousePosition() { return sys() ? sys()->position : Vector2{}; }
// The button number is ignored: there is one pointer state, whichever button is asked about.
bool Input::GetMouseButton(int) { return sys() && sys()->held; }
bool Input::GetMouseButtonDown(int) { return sys() && sys()->downThisFrame; }
bool Input::GetMouseButtonUp(int) { return sys() && sys()->upThisFrame; }
bool Input::GetKeyDown(KeyCode k) { return sys() && sys()->keyDown[keyIndex(k)]; }
bool Input::GetKey(KeyCode k) { return sys() && sys()->keyHeld[keyIndex(k)]; }
int Input::touchCount() { return sys() && sys()->held ? 1 : 0; }

// The fields that a kind of event does not use hold fillers (KeyCode::Back, false, Phase::Down),
// so check `kind` before reading the others.
void InputSystem::QueuePointer(Phase phase, Vector2 p) { queue_.push_back({Queued::Kind::Pointer, phase, p, KeyCode::Back, false, {}}); }
void InputSystem::QueueKey(KeyCode key, bool down) { queue_.push_back({Queued::Kind::Key, Phase::Down, {}, key, down, {}}); }
void InputSystem::QueueText(const std::string& utf8) { queue_.push_back({Queued::Kind::Text, Phase::Down, {}, KeyCode::Back, false, utf8}); }

void InputSystem::Dispatch() {
    // Events queued by the handlers wait for the next frame.
    std::vector<Queued>& events = dispatching_;
    // After the swap queue_ has the buffer emptied last time, so a handler that queues an event
    // cannot move the elements this loop walks.
    events.swap(queue_);
    for (const Queued& q : events) {
        switch (q.kind) {
            case Queued::Kind::Pointer:
                if (q.phase == Phase::Down) Press(q.pos);
                else if (q.phase == Phase::Move) Move(q.pos);
                else Release(q.pos);
                break;
            case Queued::Kind::Key: {
                const int i = keyIndex(q.key);
                // A second down without an up between them does not set keyDown again, but it does
                // reach the focused field below, so a repeating Backspace goes on deleting. A key
                // pressed and let go within one frame leaves keyDown true and keyHeld false.
                if (q.down && !keyHeld[i]) keyDown[i] = true;
                keyHeld[i] = q.down;
                if (q.down && focused_) {
                    if (q.key == KeyCode::Backspace) focused_->Backspace();
                    if (q.key == KeyCode::Return) focused_->EndEdit();
                }
                break;
            }
            case Queued::Kind::Text:
                if (focused_) focused_->Type(q.text);
                break;
        }
    }
    events.clear();
}

// held and keyHeld stay as they are: they describe a state that lasts over frames.
void InputSystem::EndFrame() {
    downThisFrame = upThisFrame = false;
    std::fill(std::begin(keyDown), std::end(keyDown), false);
}

// held is not reset, so a pointer kept down across the load drags nothing until the next press.
void InputSystem::OnSceneLoad() {
    uiTarget_ = nullptr;
    sceneTarget_ = nullptr;
}

GameObject* InputSystem::SceneObjectAt(Vector2 screen) {
    Camera* cam = Camera::main();
    if (!cam) return nullptr;
    const Vector2 world = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    // Top-most: higher sprite order first, then nearer the camera (smaller z), then the newer object.
    GameObject* best = nullptr;
    // These two mean nothing until best is set. Order 2 at z 5 beats order 1 at z 0; with equal
    // orders z -1 beats z 0; with both equal, id 12 beats id 9.
    int bestOrder = 0;
    float bestZ = 0;
    static std::vector<Collider2D*> hits;  // kept: no heap request per press
    Physics2D::OverlapPointAll(world, hits);
    for (Collider2D* c : hits) {
        GameObject* go = c->gameObject();
        if (!go->activeInHierarchy() || go->layer() == kIgnoreRaycastLayer) continue;
        const SpriteRenderer* sr = go->GetComponent<SpriteRenderer>();
        // A collider without a sprite competes as order 0, so it loses to a sprite of order 1 and
        // wins over one of order -1.
        const int order = sr ? sr->sortingOrder : 0;
        const float z = go->transform()->position().z;
        const bool better = !best || order > bestOrder || (order == bestOrder && (z < bestZ || (z == bestZ && go->id() > best->id())));
        if (better) {
            best = go;
            bestOrder = order;
            bestZ = z;
        }
    }
    return best;
}

void InputSystem::Focus(InputField* field) {
    // The old field ends its edit while it still has the focus; the assignment comes last, so the
    // new field holds it whatever EndEdit did.
    if (InputField* old = focused_.get(); old && old != field) old->EndEdit();
    focused_ = field;
}

void InputSystem::Unfocus(InputField* field) {
    // A field that has already lost the focus to another cannot take it away from that one.
    if (focused_.get() == field) focused_ = nullptr;
}

namespace {
template <class F>
void toComponents(GameObject* go, F&& f) {
    if (!go) return;
    // A handler may add components and so move the array: size and element are read afresh each
    // turn. One that deactivates or destroys the object ends the loop.
    for (size_t i = 0; i < go->components().size() && go->activeInHierarchy(); ++i) {
        Component* c = go->components()[i].get();
        if (!c->destroyed()) f(c);
    }
}
}  // namespace

void InputSystem::Press(Vector2 p) {
    position = lastPos_ = pressPos_ = p;
    held = true;
    downThisFrame = true;
    // Cleared first, so that a press that lands on nothing does not leave the previous press's
    // target to get the drags.
    uiTarget_ = nullptr;
    sceneTarget_ = nullptr;
    const PointerEvent e{p, p, {}};
    if (Graphic* g = ui::GraphicAt(p)) {
        GameObject* target = ui::PointerTargetFor(g->gameObject());
        // A press elsewhere ends typing in a field.
        if (InputField* f = focused_.get(); f && (!target || target != f->gameObject())) f->EndEdit();
        uiTarget_ = target;
        toComponents(target, [&](Component* c) { c->OnPointerDown(e); });
        return;  // the UI took it (a graphic without a handler still blocks the scene)
    }
    if (InputField* f = focused_.get()) f->EndEdit();
    GameObject* hit = SceneObjectAt(p);
    sceneTarget_ = hit;
    toComponents(hit, [&](Component* c) {
        c->OnMouseDown();
        if (c->ReceivesPointer()) c->OnPointerDown(e);
    });
}

// Without a held press this just tracks the position. After a press at (10, 10), moves to (14, 10)
// and (15, 12) give a last delta of (1, 2), with the press point still (10, 10).
void InputSystem::Move(Vector2 p) {
    const Vector2 delta = p - lastPos_;
    position = lastPos_ = p;
    if (!held) return;
    const PointerEvent e{p, pressPos_, delta};
    if (GameObject* ui = uiTarget_.get()) toComponents(ui, [&](Component* c) { c->OnDrag(e); });
    if (GameObject* so = sceneTarget_.get()) toComponents(so, [&](Component* c) {
        c->OnMouseDrag();
        if (c->ReceivesPointer()) c->OnDrag(e);
    });
}

void InputSystem::Release(Vector2 p) {
    // A release at a new point is played as a move first, so the target gets its last drag before
    // the up.
    if (p != lastPos_) Move(p);
    position = lastPos_ = p;
    const bool wasHeld = held;
    // Cleared before the handlers run: they already see the button as up. A release with no press
    // before it does not set upThisFrame.
    held = false;
    if (wasHeld) upThisFrame = true;
    const PointerEvent e{p, pressPos_, {}};
    if (GameObject* ui = uiTarget_.get()) {
        toComponents(ui, [&](Component* c) { c->OnPointerUp(e); });
        // A click is a release over the element that took the press.
        Graphic* g = ui::GraphicAt(p);
        // Looked up after the up handlers, so an element that one of them has hidden gets no
        // click.
        if (g && ui::PointerTargetFor(g->gameObject()) == ui)
            toComponents(ui, [&](Component* c) { c->OnPointerClick(e); });
    }
    if (GameObject* so = sceneTarget_.get()) {
        // Decided once, before the handlers, so an object that moves itself in OnMouseUp still
        // gets its click. Here each component gets its up and click together, while UI components
        // all get the up first.
        const bool over = SceneObjectAt(p) == so;
        toComponents(so, [&](Component* c) {
            c->OnMouseUp();
            if (c->ReceivesPointer()) c->OnPointerUp(e);
            if (over) {
                c->OnMouseUpAsButton();
                if (c->ReceivesPointer()) c->OnPointerClick(e);
            }
        });
    }
    uiTarget_ = nullptr;
    sceneTarget_ = nullptr;
}

}  // namespace engine
