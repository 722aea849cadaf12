/*
 * Finds a cannon's picture by searching the table for its name, falling back to the first entry.
 */
#include "shop/CannonLooks.h"

#include "platform/Settings.h"

namespace cannon_looks {

std::string SpriteFor(const std::string& name) {
    for (const Look& l : kLooks)
        if (name == l.name) return l.sprite;
    return kLooks[0].sprite;
}

std::string ChosenSprite() { return SpriteFor(engine::PlayerPrefs::GetString("usedcannon", kLooks[0].name)); }

}  // namespace cannon_looks
