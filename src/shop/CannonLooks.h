#pragma once
// The five cannons of the shop: the name stored in "usedcannon", the level
// that unlocks it and its picture. The choice is a look only: the cannon
// modes draw the chosen one and no rule reads it.
#include <array>
#include <string>

namespace cannon_looks {

struct Look {
    const char* name;
    int neededLevel;
    const char* sprite;
};

inline constexpr std::array<Look, 5> kLooks{{
    {"Cannon1", 1, "cannon"},
    {"Cannon2", 5, "cannon2"},
    {"Cannon3", 10, "cannon3"},
    {"Cannon4", 20, "cannon4"},
    {"Cannon5", 35, "cannon5"},
}};

inline const std::array<Look, 5>& All() { return kLooks; }
// The picture of the cannon named `name`; the first cannon's for a name of none.
std::string SpriteFor(const std::string& name);
// The picture of the stored choice.
std::string ChosenSprite();

}  // namespace cannon_looks
