/*
 * Builds the frame that a shop scene stands in and the offers that fill it. ShopScreen runs first:
 * it lays out backdrop, content layer, info panel and wallet popups in that order and returns a
 * ShopFrame. The row, tile and heading builders then take that frame, parent their objects to its
 * content and tie an offer's picture to its one info panel. They only build and wire objects;
 * apart from a row's picture, which opens the info panel, what a press on an offer does is left to
 * the scene that receives the OfferParts.
 */
#include "scenes/ShopParts.h"

#include <algorithm>
#include <utility>

#include "platform/Input.h"
#include "platform/Render.h"
#include "platform/UI.h"
#include "scenes/ShellParts.h"
#include "shell/LoadScenes.h"
#include "shell/PopupScreen.h"
#include "shell/staticSoundScript.h"
#include "shop/InfoScript.h"

using namespace engine;

namespace scene {
namespace {

// The back key of a shop closes the popup in view, as a phone's back does;
// with none open it leads where the back button does.
class ShopBackKey : public Component {
public:
    std::string backTo;
    void Update() override {
        // CloseOpen runs only on the frame the key goes down, and the scene changes only when it
        // returns false, so one press never both closes a popup and leaves the shop.
        if (Input::GetKeyDown(KeyCode::Back) && !::PopupScreen::CloseOpen()) LoadScenes::LoadScene(backTo);
    }
};

// Prices read dark on the cream panels; gold would vanish there.
constexpr Color kPriceInk{0.72f, 0.34f, 0.02f, 1};

// Lays the coin at the left edge and gives the digits the width that remains. The label goes back
// through `label`, which is written without a test and so must point to a real variable.
GameObject* PriceTag(GameObject* parent, const std::string& name, int price, Vector2 at, Vector2 size, int fontSize,
                     Text** label) {
    GameObject* tag = GameObject::Create(name + " Price", parent->transform());
    tag->AddComponent<RectTransform>()->Place(at, size);
    // The coin is as tall as the tag less 8, at most 60. A row's 150 by 70 tag gets a coin of 60,
    // which leaves 80 for the digits, centred at (60 + 10 + 40) / 150 = 0.73 of the width.
    const float coin = std::min(size.y - 8, 60.0f);
    Picture(tag, name + " Price Coin", "coin", {coin / 2 / size.x, 0.5f}, {coin, coin});
    const float textWidth = size.x - coin - 10;
    Text* t = Label(tag, name + " Price Label", std::to_string(price), {(coin + 10 + textWidth / 2) / size.x, 0.5f},
                    {textWidth, size.y}, fontSize);
    t->alignment = TextAnchor::MiddleLeft;
    t->color = kPriceInk;
    ShrinkToFit(t, kMinCaptionSize);
    *label = t;
    return tag;
}

// Adds the info script to the picture's own object but binds no press to it. OfferRow does that
// itself, while OfferTile leaves the choice to its caller.
ShowInfoScreenScript* InfoOn(const ShopFrame& shop, Image* picture, Text* description) {
    auto* info = picture->gameObject()->AddComponent<ShowInfoScreenScript>();
    info->infoScript = shop.info;
    info->InfoText = description;
    return info;
}

}  // namespace

ShopFrame ShopScreen(const Words& title, const std::string& backTo) {
    Instantiate(SoundObjectPrefab());
    scene::Adverts();
    MainCamera({0.10f, 0.08f, 0.20f, 1});
    PlayFieldBackground();

    ShopFrame shop;
    shop.canvas = Canvas();
    Translated(shop.canvas);
    shop.canvas->AddComponent<JustAtTheShop>();
    shop.canvas->AddComponent<ShopBackKey>()->backTo = backTo;

    // A shade so the panels stand off the field.
    Image* shade = Picture(shop.canvas, "Shade", "white", {0.5f, 0.5f}, {0, 0});
    // Fill replaces the zero size given above with the whole canvas, and dropping the aspect lets
    // the shade stretch to any screen shape.
    shade->rectTransform()->Fill();
    shade->preserveAspect = false;
    shade->color = {0.08f, 0.04f, 0.16f, 0.45f};

    Button* back = TextButton(shop.canvas, "Back", Words{"BACK", "ZURÜCK", "INDIETRO"}, {0.15f, 0.958f}, {270, 100}, 44);
    // The listener outlives this call, so it holds its own copy of the scene name and not the
    // reference parameter.
    back->onClick.AddListener([backTo] { LoadScenes::LoadScene(backTo); });
    Text* heading = Label(shop.canvas, "Title", title, {0.5f, 0.9f}, {960, 110}, 84);
    heading->color = kGold;
    ShrinkToFit(heading, 40);

    // Created after the shade and before every popup: later siblings draw on top, so moving this
    // below the info panel would put the offers over it.
    shop.content = GameObject::Create("Offers", shop.canvas->transform());
    shop.content->AddComponent<RectTransform>()->Fill();

    // The info panel, one popup among the others.
    Image* screen = ModalScreen(shop.canvas, "Info Screen");
    GameObject* panel = Panel(screen->gameObject(), "Info Panel", {0.5f, 0.52f}, {900, 1000})->gameObject();
    Image* picture = Picture(panel, "Info Picture", "white", {0.5f, 0.76f}, {280, 280});
    Text* text = Label(panel, "Info Text", "", {0.5f, 0.42f}, {800, 360}, 50);
    text->color = kInk;
    ShrinkToFit(text, 30);
    // The script lives on the canvas and only points at the screen, picture and text, so it does
    // not depend on the panel itself being active.
    shop.info = shop.canvas->AddComponent<InfoScript>();
    shop.info->InfoTextParent = screen->gameObject();
    shop.info->selectedCannon = picture;
    shop.info->selectedInfoText = text;
    ScreenButton(panel, "Info Close", {"OK", "OK", "OK"}, {0.5f, 0.1f}, Call(shop.info, &InfoScript::HideInfoScreen),
                 {400, 110});

    shop.wallet = WalletPopups(shop.canvas);
    CoinDisplay(shop.canvas, {0.84f, 0.958f});
    SaveNotice(shop.canvas);
    return shop;
}

// Used as a store for a translated text, not as something to look at: the object is inactive, so
// its position and tiny size do not matter.
Text* HiddenText(GameObject* parent, const std::string& name, const Words& words) {
    Text* t = Label(parent, name, words, {0.5f, 0.5f}, {10, 10}, 10);
    t->gameObject()->SetActive(false);
    return t;
}

Text* ShopHeading(const ShopFrame& shop, const std::string& name, const Words& words, float y) {
    Text* t = Label(shop.content, name, words, {0.5f, y}, {960, 64}, 46);
    t->color = kGold;
    ShrinkToFit(t, kMinCaptionSize);
    return t;
}

OfferParts OfferRow(const ShopFrame& shop, const std::string& name, const std::string& sprite, const Words& title,
                    const Words& description, int price, const Words& action, float y, float height) {
    // Raises a height that is too small before anything is derived from it. A height of 100
    // becomes 140, which gives a picture of 100 and a button of 90; the standard 180 gives 140 and
    // 120.
    height = std::max(height, kOfferRowMin);
    constexpr float kWidth = 980;
    OfferParts o;
    o.root = Panel(shop.content, name, {0.5f, y}, {kWidth, height})->gameObject();
    o.description = HiddenText(o.root, name + " Description", description);

    const float side = height - 40;
    o.picture = Picture(o.root, name + " Picture", sprite, {0.1f, 0.5f}, {side, side}, true);
    o.info = InfoOn(shop, o.picture, o.description);
    o.picture->gameObject()->AddComponent<Button>()->onClick.AddListener(Call(o.info, &ShowInfoScreenScript::ShowInfoScreen));

    o.name = Label(o.root, name + " Name", title, {0.385f, 0.66f}, {390, 64}, 44);
    o.name->color = kInk;
    o.name->alignment = TextAnchor::MiddleLeft;
    // With wrapping off, a long name stays on one line and gets smaller, so it cannot run down
    // into the detail line.
    o.name->wrap = false;
    ShrinkToFit(o.name, kMinCaptionSize);
    o.detail = Label(o.root, name + " Detail", "", {0.385f, 0.3f}, {390, 56}, 36, false);
    o.detail->color = kInk;
    o.detail->alignment = TextAnchor::MiddleLeft;
    o.detail->wrap = false;
    ShrinkToFit(o.detail, kMinCaptionSize);

    // A price of 0 still gets a tag. Below 0 both priceTag and price stay null, so code that
    // handles free offers must not use them.
    if (price >= 0) o.priceTag = PriceTag(o.root, name, price, {0.665f, 0.5f}, {150, 70}, 44, &o.price);
    o.button = TextButton(o.root, name + " Button", action, {0.87f, 0.5f}, {230, std::min(120.0f, height - 50)}, 44);
    return o;
}

OfferParts OfferTile(const ShopFrame& shop, const std::string& name, const std::string& sprite, const Words& title,
                     const Words& description, int price, Vector2 at, Vector2 size) {
    OfferParts o;
    o.root = Panel(shop.content, name, at, size)->gameObject();
    o.description = HiddenText(o.root, name + " Description", description);
    // The picture takes half the height unless the width is tighter. A 200 by 320 tile gives
    // min(150, 160) = 150, so the picture's centre is 100 below the top, at 1 - 100 / 320 = 0.69,
    // and the name's is 205 below, at 0.36.
    const float side = std::min(size.x - 50, size.y * 0.5f);
    o.picture = Picture(o.root, name + " Button", sprite, {0.5f, 1 - (25 + side / 2) / size.y}, {side, side}, true);
    o.button = o.picture->gameObject()->AddComponent<Button>();
    o.info = InfoOn(shop, o.picture, o.description);
    o.name = Label(o.root, name + " Name", title, {0.5f, 1 - (55 + side) / size.y}, {size.x - 36, 56}, 36);
    o.name->color = kInk;
    o.name->wrap = false;
    ShrinkToFit(o.name, kMinCaptionSize);
    // The bottom line: the price tag, or for a free offer a line for code to fill.
    if (price >= 0) {
        // Exactly one of priceTag and detail exists on a tile, so the caller has to know which
        // kind of price it passed before using either.
        o.priceTag = PriceTag(o.root, name, price, {0.5f, 46 / size.y}, {size.x - 60, 56}, 38, &o.price);
    } else {
        // Two lines, so a long word pair wraps before it shrinks.
        o.detail = Label(o.root, name + " Detail", "", {0.5f, 54 / size.y}, {size.x - 24, 72}, 28);
        o.detail->color = kInk;
        o.detail->lineSpacing = 0.85f;
        ShrinkToFit(o.detail, kMinCaptionSize);
    }
    return o;
}

}  // namespace scene
