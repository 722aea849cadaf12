#pragma once
// One popup in view at a time. A screen with this component hides every
// other open popup screen when it opens (the save-me offer under the
// not-enough-coins panel, a board under the exit question) and shows them
// again, as they were, when it closes or goes away. Screens opened over one
// another stack: closing each brings back the one it covered.
#include <vector>

#include "platform/Object.h"

class PopupScreen : public engine::Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Hides the popup in view (the newest one when popups sit inside one
    // another), as its close control would; false when none is open.
    static bool CloseOpen();

    // The screens this one hides while it is open.
    const std::vector<engine::Ref<PopupScreen>>& covered() const { return covered_; }

private:
    std::vector<engine::Ref<PopupScreen>> covered_;
    bool beingCovered_ = false;   // hidden by a newer popup: keeps what it covers
    bool beingRestored_ = false;  // shown again by the popup that covered it
    inline static std::vector<engine::Ref<PopupScreen>> all_;
};
