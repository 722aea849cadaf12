/*
 * Applies the hard look once at scene start. An unset mode counts as "easy", and a background
 * without a hard picture stays unchanged.
 */
#include "tapmode/EnvironmentMode.h"

#include "platform/Settings.h"

using namespace engine;

void EnvironmentMode::Start() {
    if (PlayerPrefs::GetString("mode", "easy") != "hard") return;
    auto* sr = GetComponent<SpriteRenderer>();
    if (!sr) return;
    if (background) {
        if (hardBackground) sr->sprite = hardBackground;
    } else {
        sr->color = hardColor;
    }
}
