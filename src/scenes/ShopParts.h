#pragma once
// The frame every shop scene is built in: the sound object, camera and
// field, a translated canvas with the title, the coin label, the back button
// and the back key, the shared info panel (InfoScript), the wallet's popups
// (the not-enough-coins screen among them), the save notice and the shop
// marker (JustAtTheShop). A builder calls ShopScreen, then puts its offers
// into `content`, which lies under every popup.
#include <string>

#include "platform/Math.h"
#include "platform/Object.h"
#include "scenes/SceneParts.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

class staticTapjoyAdsHelper;
class InfoScript;
class ShowInfoScreenScript;

namespace scene {

struct ShopFrame {
    engine::GameObject* canvas = nullptr;   // the translated canvas
    engine::GameObject* content = nullptr;  // fills the canvas; the offers go here, under the popups
    staticTapjoyAdsHelper* wallet = nullptr;
    InfoScript* info = nullptr;             // the info panel; its objects are "Info Screen", "Info Picture", "Info Text", "Info Close"
};

// The band of the screen the offers may use, as screen fractions from the bottom:
// under the title, above the bottom edge.
constexpr float kShopContentTop = 0.855f;
constexpr float kShopContentBottom = 0.03f;

// A whole shop screen titled `title`. The back button ("Back") and the back key load
// `backTo` ("Shop" from a shop, "Menu" from the hub).
ShopFrame ShopScreen(const Words& title, const std::string& backTo);

// One offer: its object, its picture (a press opens the info panel with
// `description`), its name, a line under the name for code to fill (a count,
// a value; empty at first), the price tag with the coin and the price, the
// buy button and the hidden label that holds the description.
struct OfferParts {
    engine::GameObject* root = nullptr;
    engine::Image* picture = nullptr;
    ShowInfoScreenScript* info = nullptr;
    engine::Text* name = nullptr;
    engine::Text* detail = nullptr;          // "<name> Detail"; a priced tile has none
    engine::GameObject* priceTag = nullptr;  // "<name> Price"; absent when the price is below 0
    engine::Text* price = nullptr;           // "<name> Price Label": the price in digits
    engine::Button* button = nullptr;        // "<name> Button"
    engine::Text* description = nullptr;     // "<name> Description", hidden
};

// Row heights in canvas units: a standard row and the tightest that still reads.
constexpr float kOfferRowHeight = 180;
constexpr float kOfferRowMin = 140;

// An offer as a row across the screen at height `y` (screen fraction of its
// centre): picture left, name and detail, price tag, button right. A price
// below 0 makes no price tag (a free offer). The button says `action`.
OfferParts OfferRow(const ShopFrame& shop, const std::string& name, const std::string& sprite, const Words& title,
                    const Words& description, int price, const Words& action, float y, float height = kOfferRowHeight);

// An offer as a tile (for a grid): the picture on top is also the button
// ("<name> Button" is the picture's object; nothing is bound to it), the name
// under it and at the bottom the price tag, or for a price below 0 the
// detail line ("<name> Detail"). `at` is the tile's centre as a screen fraction, `size` in canvas units.
OfferParts OfferTile(const ShopFrame& shop, const std::string& name, const std::string& sprite, const Words& title,
                     const Words& description, int price, engine::Vector2 at, engine::Vector2 size = {240, 330});

// A section heading across the content at height `y`.
engine::Text* ShopHeading(const ShopFrame& shop, const std::string& name, const Words& words, float y);

// A hidden label under `parent` holding a text for the info panel (a description, a warning).
engine::Text* HiddenText(engine::GameObject* parent, const std::string& name, const Words& words);

}  // namespace scene
