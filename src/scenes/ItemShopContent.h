#pragma once
// What the item shop sells, shared by the shop and the scenes that show the
// player's choice: the bullet looks the cannon modes fire and the named
// items the menu's brain wears.
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Render.h"

namespace item_shop {

struct BulletLook {
    int number;         // its stored key and its value in "used"
    int price;          // 0: free
    const char* sprite;       // the normal bullet's picture
    const char* comboSprite;  // the combo bullet's
    engine::Color shown;      // the colour the bullet is drawn in (the game tints looks 0 to 2)
};
inline const BulletLook kBulletLooks[] = {
    {0, 0, "bullet", "bulletCombo", {1, 0.9215686f, 0.0156863f, 1}},
    {1, 100, "bullet1", "bulletCombo1", engine::Color::green()},
    {2, 200, "bullet2", "bulletCombo2", engine::Color::magenta()},
    {3, 300, "bullet3", "bulletCombo3", engine::Color::white()},
};

// The pictures of every look by number, for BulletChosement.
inline std::vector<engine::SpriteRef> BulletPictures(bool combo) {
    std::vector<engine::SpriteRef> out;
    for (const BulletLook& b : kBulletLooks) out.push_back(engine::SpriteLibrary::Get(combo ? b.comboSprite : b.sprite));
    return out;
}

// A named item's name is its stored key and its value in "selected", so it
// reads the same in every language.
struct NamedItem {
    const char* name;
    int price;
    const char* sprite;  // drawn over brain1's frame (see Assets.h)
};
inline constexpr NamedItem kNamedItems[] = {
    {"FEZ", 150, "wornFez"},
    {"BANDANA", 200, "wornBandana"},
    {"SOMBRERO", 300, "wornSombrero"},
    {"TIARA", 400, "wornTiara"},
};

// Where a worn picture goes over a brain picture `brainSize` canvas units
// across: its frame reaches a quarter of the brain past each side and half
// of it above (anchor and size, as RectTransform::Place takes them).
inline constexpr engine::Vector2 kWornAnchor{0.5f, 0.875f};
inline constexpr engine::Vector2 WornSize(float brainSize) { return {brainSize * 1.5f, brainSize * 1.25f}; }

}  // namespace item_shop
