#pragma once
// Pointer and keys. Backends queue events; at the start of each frame the
// input system routes them: a press goes to the top-most raycast-target UI
// element under the pointer, else to the top-most scene collider under it,
// else nowhere. Drags and the release go to whatever took the press.
// The back key is a flag readable during the frame it went down.
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"

namespace engine {

class InputField;
class Collider2D;

enum class KeyCode { Back, Return, Backspace };

struct Input {
    static Vector2 mousePosition();  // pixels, y from the bottom
    static bool GetMouseButton(int button = 0);
    static bool GetMouseButtonDown(int button = 0);
    static bool GetMouseButtonUp(int button = 0);
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static int touchCount();
};

class InputSystem {
public:
    enum class Phase { Down, Move, Up };

    void QueuePointer(Phase phase, Vector2 screenPixels);
    void QueueKey(KeyCode key, bool down);
    void QueueText(const std::string& utf8);

    // Routes queued events; run by the engine at the start of a frame.
    void Dispatch();
    void EndFrame();
    void OnSceneLoad();

    // Areas on this layer (a trigger over the whole field, say) never take a
    // press: it goes on to what lies under them.
    static constexpr int kIgnoreRaycastLayer = 2;
    // The scene object a press at this screen point would reach (top-most collider), or null.
    static GameObject* SceneObjectAt(Vector2 screen);

    void Focus(InputField* field);
    void Unfocus(InputField* field);

    // An event waiting for the next frame (a recording reads them).
    struct Queued {
        enum class Kind { Pointer, Key, Text } kind;
        Phase phase;
        Vector2 pos;
        KeyCode key;
        bool down;
        std::string text;
    };
    const std::vector<Queued>& pending() const { return queue_; }
    // Puts the pointer where a recording found it (between frames).
    void RestorePointer(Vector2 p, bool isHeld) {
        position = lastPos_ = pressPos_ = p;
        held = isHeld;
    }

    // State read by Input.
    Vector2 position;
    bool held = false, downThisFrame = false, upThisFrame = false;
    bool keyHeld[3] = {false, false, false};
    bool keyDown[3] = {false, false, false};

private:
    void Press(Vector2 p);
    void Move(Vector2 p);
    void Release(Vector2 p);

    std::vector<Queued> queue_;
    std::vector<Queued> dispatching_;  // kept: a frame with events takes no heap memory
    Ref<GameObject> uiTarget_;     // UI element that took the press
    Ref<GameObject> sceneTarget_;  // scene object that took the press
    Ref<InputField> focused_;
    Vector2 pressPos_, lastPos_;
};

}  // namespace engine
