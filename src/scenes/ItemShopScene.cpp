// "ItemShop": bullet looks and named items. Four bullets in a row, each
// showing its look, its price (or FREE) until it is bought and a badge while
// it is the one in use; under them the hats for the menu's brain, each shown
// on the brain, with its name and its price until it is bought, highlighted
// while selected. The bottom band is kept for the remove-adverts offer.
#include <string>

#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/UI.h"
#include "scenes/ItemShopContent.h"
#include "scenes/SceneParts.h"
#include "scenes/ShellParts.h"
#include "scenes/ShopParts.h"
#include "shop/BulletShop.h"
#include "shop/BuyMeScript.h"
#include "shop/RemoveAds.h"
#include "scenes/ShopPrices.h"
#include "shell/staticTapjoyAdsHelper.h"

using namespace engine;
using scene::kInk;
using W = scene::Words;

namespace {

constexpr Color kChosenGreen{0.25f, 0.72f, 0.3f, 1};
constexpr Color kPriceInk{0.72f, 0.34f, 0.02f, 1};  // the shop frame's price colour

struct LookWords {
    W name, description;
};
const LookWords kLookWords[] = {
    {{"CLASSIC", "KLASSISCH", "CLASSICO"}, {"THE BULLET YOU START WITH.", "DIE KUGEL, MIT DER DU ANFÄNGST.", "IL PROIETTILE CON CUI INIZI."}},
    {{"STAR", "STERN", "STELLA"}, {"A GREEN STAR.", "EIN GRÜNER STERN.", "UNA STELLA VERDE."}},
    {{"RING", "RING", "ANELLO"}, {"A PINK RING.", "EIN PINKER RING.", "UN ANELLO ROSA."}},
    {{"FIREBALL", "FEUERBALL", "FIAMMA"}, {"A BLAZING FIREBALL.", "EIN LODERNDER FEUERBALL.", "UNA PALLA DI FUOCO ARDENTE."}},
};

// The four bullet looks in a row of tiles: a press buys the look, or chooses it once bought.
void BulletOffers(const scene::ShopFrame& shop, BuyBulletScript* bullets, float y) {
    constexpr Vector2 kSize{240, 340};
    const float xs[] = {0.135f, 0.378f, 0.622f, 0.865f};
    for (std::size_t i = 0; i < std::size(item_shop::kBulletLooks); ++i) {
        const item_shop::BulletLook& look = item_shop::kBulletLooks[i];
        const std::string name = "Bullet " + std::to_string(look.number);
        const bool free = look.price == 0;
        scene::OfferParts o =
            scene::OfferTile(shop, name, look.sprite, kLookWords[i].name, kLookWords[i].description, free ? -1 : look.price, {xs[i], y}, kSize);
        o.picture->color = look.shown;
        auto* offer = o.root->AddComponent<ShopItemScript>();
        offer->itemNumber = look.number;
        offer->free = free;
        offer->bbs = bullets;
        if (free) {
            // The free bullet's price box says so.
            scene::Translate(o.detail, W{"FREE", "GRATIS", "GRATIS"});
            o.detail->gameObject()->SetName(name + " Price");
            offer->priceBox = o.detail->gameObject();
        } else {
            offer->priceBox = o.priceTag;
        }
        // The badge of the bullet in use, across the tile's top edge.
        Image* badge = scene::Picture(o.root, name + " Chosen", "buttonLight", {0.5f, 1}, {200, 56});
        badge->preserveAspect = false;
        badge->type = Image::Type::Sliced;
        badge->color = kChosenGreen;
        Text* inUse = scene::Label(badge->gameObject(), name + " Chosen Label", W{"IN USE", "AKTIV", "IN USO"}, {0.5f, 0.5f}, {170, 50}, 34);
        inUse->color = Color::white();
        scene::ShrinkToFit(inUse, scene::kMinCaptionSize);
        offer->selectImage = badge->gameObject();
        // The whole tile takes the press, its picture too.
        auto buy = [bullets = Ref<BuyBulletScript>(bullets), offer = Ref<ShopItemScript>(offer)] {
            if (bullets && offer) bullets->Buy(offer.get());
        };
        o.button->onClick.AddListener(buy);
        o.root->AddComponent<Button>()->onClick.AddListener(buy);
    }
}

// A named item: the menu's brain wearing it, its "Name" and its "Price"
// (the labels the item reads its key and price from).
void NamedItemOffer(const scene::ShopFrame& shop, const item_shop::NamedItem& item, Vector2 at) {
    constexpr Vector2 kSize{480, 320};
    const std::string name = std::string("Item ") + item.name;
    GameObject* go = scene::Panel(shop.content, name, at, kSize)->gameObject();
    auto* card = go->AddComponent<Button>();
    constexpr float kBrain = 160;
    Image* brain = scene::Picture(go, name + " Brain", "brain1", {0.5f, 0.52f}, {kBrain, kBrain});
    scene::Picture(brain->gameObject(), name + " Worn", item.sprite, item_shop::kWornAnchor, item_shop::WornSize(kBrain));
    Text* title = scene::Label(go, "Name", W{item.name, item.name, item.name}, {0.31f, 0.15f}, {240, 60}, 38);
    title->color = kInk;
    title->wrap = false;
    scene::ShrinkToFit(title, scene::kMinCaptionSize);
    // The price label is the number alone; its coin hangs on it, so both go once the item is bought.
    Text* price = scene::Label(go, "Price", std::to_string(item.price), {0.82f, 0.15f}, {100, 60}, 42);
    price->color = kPriceInk;
    price->alignment = TextAnchor::MiddleLeft;
    scene::Picture(price->gameObject(), "Price Coin", "coin", {-0.3f, 0.5f}, {52, 52});
    auto* buy = go->AddComponent<BuyMeScript>();
    buy->selectedColor = {0.6f, 1, 0.6f, 1};
    card->onClick.AddListener(scene::Call(buy, &BuyMeScript::Buy));
}

// The remove-adverts offer along the bottom, and the note that thanks for it.
void RemoveAdsOffer(const scene::ShopFrame& shop) {
    scene::OfferParts row = scene::OfferRow(shop, "Remove Ads", "cross", {"NO MORE ADS", "KEINE WERBUNG MEHR", "NIENTE PIÙ PUBBLICITÀ"},
                                            {"NO BANNER AND NO FULL-SCREEN ADS, FOR GOOD.",
                                             "KEIN BANNER UND KEINE VOLLBILD-WERBUNG, FÜR IMMER.",
                                             "NESSUN BANNER E NESSUNA PUBBLICITÀ A SCHERMO INTERO, PER SEMPRE."},
                                            shop_prices::kRemoveAds, {"BUY", "KAUFEN", "COMPRA"}, 0.1f);
    // The thanks, as the wallet's popups look.
    Ref<Image> done;
    scene::Popup(shop.canvas, shop.wallet, done, "Ads Removed", {"ADS REMOVED", "WERBUNG ENTFERNT", "PUBBLICITÀ RIMOSSA"},
                 {"THANK YOU! ENJOY THE GAME.", "DANKE! VIEL SPASS BEIM SPIELEN.", "GRAZIE! BUON DIVERTIMENTO."}, {"OK", "OK", "OK"},
                 {900, 600});
    auto* remove = row.root->AddComponent<RemoveAds>();
    remove->rs = done->gameObject();
    row.button->onClick.AddListener([remove = Ref<RemoveAds>(remove)] {
        if (remove) remove->RemoveAllAds(shop_prices::kRemoveAds);
    });
}

}  // namespace

void BuildItemShop() {
    scene::ShopFrame shop = scene::ShopScreen({"ITEM SHOP", "ITEM-SHOP", "NEGOZIO OGGETTI"}, "Shop");

    auto* bullets = shop.content->AddComponent<BuyBulletScript>();
    bullets->coinsText = shop.canvas->transform()->Find("Coins/Coin Label")->gameObject()->GetComponent<Text>();
    scene::ShopHeading(shop, "Bullets Heading", {"BULLETS", "KUGELN", "PROIETTILI"}, 0.83f);
    BulletOffers(shop, bullets, 0.68f);

    scene::ShopHeading(shop, "Hats Heading", {"HATS FOR YOUR BRAIN", "HÜTE FÜR DEIN GEHIRN", "CAPPELLI PER IL TUO CERVELLO"}, 0.55f);
    const Vector2 places[] = {{0.27f, 0.445f}, {0.73f, 0.445f}, {0.27f, 0.272f}, {0.73f, 0.272f}};
    for (std::size_t i = 0; i < std::size(item_shop::kNamedItems); ++i) NamedItemOffer(shop, item_shop::kNamedItems[i], places[i]);

    RemoveAdsOffer(shop);
}
