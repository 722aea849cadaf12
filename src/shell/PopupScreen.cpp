#include "shell/PopupScreen.h"

#include <algorithm>

using namespace engine;

namespace {
bool Related(const GameObject* a, const GameObject* b) {
    return a->transform()->IsChildOf(b->transform()) || b->transform()->IsChildOf(a->transform());
}
}  // namespace

void PopupScreen::Awake() {
    all_.erase(std::remove_if(all_.begin(), all_.end(), [](const Ref<PopupScreen>& p) { return !p; }), all_.end());
    all_.push_back(this);
}

void PopupScreen::OnEnable() {
    if (beingRestored_) {
        beingRestored_ = false;
        return;
    }
    // A copy: hiding another popup runs its own callbacks.
    const std::vector<Ref<PopupScreen>> others = all_;
    for (const Ref<PopupScreen>& ref : others) {
        PopupScreen* p = ref.get();
        if (!p || p == this || p->destroyed() || !p->gameObject()->activeInHierarchy()) continue;
        if (Related(p->gameObject(), gameObject())) continue;
        p->beingCovered_ = true;
        p->gameObject()->SetActive(false);
        p->beingCovered_ = false;
        covered_.push_back(ref);
    }
}

void PopupScreen::OnDisable() {
    if (beingCovered_) return;
    std::vector<Ref<PopupScreen>> back;
    back.swap(covered_);
    for (const Ref<PopupScreen>& ref : back) {
        PopupScreen* p = ref.get();
        // A scene being unloaded takes every screen with it: nothing to show again.
        if (!p || p->destroyed() || p->gameObject()->destroyed()) continue;
        p->beingRestored_ = true;
        p->gameObject()->SetActive(true);
        p->beingRestored_ = false;  // in case it could not come back (a hidden parent)
    }
}

bool PopupScreen::CloseOpen() {
    // Newest first: a popup inside an open one is the one in front.
    for (auto it = all_.rbegin(); it != all_.rend(); ++it) {
        PopupScreen* p = it->get();
        if (!p || p->destroyed() || !p->gameObject()->activeInHierarchy()) continue;
        p->gameObject()->SetActive(false);
        return true;
    }
    return false;
}
