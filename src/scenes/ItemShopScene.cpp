// "ItemShop": bullet looks and named items. Four bullets in a row, each
// showing its look, its price (or FREE) until it is bought and a badge while
// it is the one in use; under them the hats for the menu's brain, each shown
// on the brain, with its name and its price until it is bought, highlighted
// while selected. The bottom band is kept for the remove-adverts offer.
#include <string>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Render.h"
#include "platform/UI.h"
#include "scenes/ItemShopContent.h"
#include "scenes/SceneParts.h"
#include "scenes/ShellParts.h"
#include "shell/LoadScenes.h"
#include "shell/staticSoundScript.h"
#include "shell/staticTapjoyAdsHelper.h"
#include "shop/BulletShop.h"
#include "shop/BuyMeScript.h"

using namespace engine;
using scene::kCream;
using scene::kGold;
using scene::kInk;
using W = scene::Words;

namespace {

constexpr Color kCard{1, 0.96f, 0.88f, 1};
constexpr Color kChosenGreen{0.25f, 0.72f, 0.3f, 1};

// The coin and the price, as a tag centred at `at` in `parent`; the label is "<name> Label".
GameObject* PriceTag(GameObject* parent, const std::string& name, const std::string& price, Vector2 at, Vector2 size) {
    GameObject* tag = GameObject::Create(name, parent->transform());
    tag->AddComponent<RectTransform>()->Place(at, size);
    scene::Picture(tag, name + " Coin", "coin", {0.18f, 0.5f}, {size.y * 0.88f, size.y * 0.88f});
    Text* t = scene::Label(tag, name + " Label", price, {0.67f, 0.5f}, {size.x * 0.6f, size.y}, 48);
    t->color = kInk;
    t->alignment = TextAnchor::MiddleLeft;
    scene::ShrinkToFit(t, scene::kMinCaptionSize);
    return tag;
}

// A card: a pale button that catches presses.
Button* Card(GameObject* parent, const std::string& name, Vector2 at, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent->transform());
    go->AddComponent<RectTransform>()->Place(at, size);
    auto* img = go->AddComponent<Image>();
    img->sprite = SpriteLibrary::Get("buttonLight");
    img->type = Image::Type::Sliced;
    img->color = kCard;
    return go->AddComponent<Button>();
}

void BulletOffers(GameObject* content, BuyBulletScript* shop, float y) {
    constexpr Vector2 kSize{235, 300};
    const float xs[] = {0.135f, 0.378f, 0.622f, 0.865f};
    for (std::size_t i = 0; i < std::size(item_shop::kBulletLooks); ++i) {
        const item_shop::BulletLook& look = item_shop::kBulletLooks[i];
        const std::string name = "Bullet " + std::to_string(look.number);
        Button* card = Card(content, name, {xs[i], y}, kSize);
        GameObject* go = card->gameObject();
        Image* picture = scene::Picture(go, name + " Picture", look.sprite, {0.5f, 0.56f}, {120, 120});
        picture->color = look.shown;
        auto* offer = go->AddComponent<ShopItemScript>();
        offer->itemNumber = look.number;
        offer->free = look.price == 0;
        offer->bbs = shop;
        if (offer->free) {
            GameObject* tag = GameObject::Create(name + " Price", go->transform());
            tag->AddComponent<RectTransform>()->Place({0.5f, 0.16f}, {200, 64});
            scene::Label(tag, name + " Price Label", W{"FREE", "GRATIS", "GRATIS"}, {0.5f, 0.5f}, {200, 64}, 46)->color = kInk;
            offer->priceBox = tag;
        } else {
            offer->priceBox = PriceTag(go, name + " Price", std::to_string(look.price), {0.5f, 0.16f}, {200, 64});
        }
        // The badge of the bullet in use, across the card's top.
        Image* badge = scene::Picture(go, name + " Chosen", "buttonLight", {0.5f, 0.9f}, {205, 58});
        badge->preserveAspect = false;
        badge->type = Image::Type::Sliced;
        badge->color = kChosenGreen;
        Text* inUse = scene::Label(badge->gameObject(), name + " Chosen Label", W{"IN USE", "AKTIV", "IN USO"}, {0.5f, 0.5f}, {170, 50}, 34);
        inUse->color = Color::white();
        scene::ShrinkToFit(inUse, scene::kMinCaptionSize);
        offer->selectImage = badge->gameObject();
        card->onClick.AddListener([shop = Ref<BuyBulletScript>(shop), offer = Ref<ShopItemScript>(offer)] {
            if (shop && offer) shop->Buy(offer.get());
        });
    }
}

// A named item: the menu's brain wearing it, its "Name" and its "Price".
void NamedItemOffer(GameObject* content, const item_shop::NamedItem& item, Vector2 at) {
    constexpr Vector2 kSize{480, 330};
    const std::string name = std::string("Item ") + item.name;
    Button* card = Card(content, name, at, kSize);
    GameObject* go = card->gameObject();
    constexpr float kBrain = 180;
    Image* brain = scene::Picture(go, name + " Brain", "brain1", {0.5f, 0.56f}, {kBrain, kBrain});
    scene::Picture(brain->gameObject(), name + " Worn", item.sprite, item_shop::kWornAnchor, item_shop::WornSize(kBrain));
    Text* title = scene::Label(go, "Name", W{item.name, item.name, item.name}, {0.3f, 0.14f}, {230, 64}, 44);
    title->color = kInk;
    scene::ShrinkToFit(title, scene::kMinCaptionSize);
    // The price label is the number alone; its coin hangs on it, so both go once the item is bought.
    Text* price = scene::Label(go, "Price", std::to_string(item.price), {0.8f, 0.14f}, {110, 64}, 44);
    price->color = kInk;
    price->alignment = TextAnchor::MiddleLeft;
    scene::Picture(price->gameObject(), "Price Coin", "coin", {-0.32f, 0.5f}, {54, 54});
    auto* buy = go->AddComponent<BuyMeScript>();
    buy->selectedColor = {0.55f, 0.95f, 0.5f, 1};
    card->onClick.AddListener(scene::Call(buy, &BuyMeScript::Buy));
}

// Back to the shops, by button and by the back key.
class BackToShops : public Component {
public:
    void Update() override {
        if (Input::GetKeyDown(KeyCode::Back)) Back();
    }
    void Back() {
        staticSoundScript::PlayButtonSound();
        LoadScenes::LoadScene("Shop");
    }
};

}  // namespace

void BuildItemShop() {
    Instantiate(SoundObjectPrefab());
    scene::MainCamera({0.10f, 0.08f, 0.20f, 1});
    scene::PlayFieldBackground();
    GameObject* canvas = scene::Canvas();
    scene::Translated(canvas);
    Image* shade = scene::Picture(canvas, "Shade", "white", {0.5f, 0.5f}, {0, 0});
    shade->rectTransform()->Fill();
    shade->preserveAspect = false;
    shade->color = {0.08f, 0.04f, 0.16f, 0.45f};

    auto* back = canvas->AddComponent<BackToShops>();
    scene::TextButton(canvas, "Back", W{"BACK", "ZURÜCK", "INDIETRO"}, {0.15f, 0.958f}, {260, 100}, 44)
        ->onClick.AddListener(scene::Call(back, &BackToShops::Back));
    Text* title = scene::Label(canvas, "Title", W{"ITEM SHOP", "ITEM-SHOP", "NEGOZIO OGGETTI"}, {0.5f, 0.895f}, {900, 110}, 84);
    title->color = kGold;
    scene::ShrinkToFit(title, 40);

    GameObject* content = GameObject::Create("Content", canvas->transform());
    content->AddComponent<RectTransform>()->Fill();

    auto* bullets = content->AddComponent<BuyBulletScript>();
    scene::Label(content, "Bullets Heading", W{"BULLETS", "KUGELN", "PROIETTILI"}, {0.5f, 0.83f}, {900, 64}, 48)->color = kCream;
    BulletOffers(content, bullets, 0.73f);

    scene::Label(content, "Hats Heading", W{"HATS FOR YOUR BRAIN", "HÜTE FÜR DEIN GEHIRN", "CAPPELLI PER IL TUO CERVELLO"}, {0.5f, 0.61f},
                 {900, 64}, 48)
        ->color = kCream;
    const Vector2 places[] = {{0.27f, 0.49f}, {0.73f, 0.49f}, {0.27f, 0.3f}, {0.73f, 0.3f}};
    for (std::size_t i = 0; i < std::size(item_shop::kNamedItems); ++i) NamedItemOffer(content, item_shop::kNamedItems[i], places[i]);

    // Kept for the remove-adverts offer.
    GameObject* adsPlace = GameObject::Create("Remove Ads Place", content->transform());
    adsPlace->AddComponent<RectTransform>()->Place({0.5f, 0.12f}, {980, 200});

    scene::WalletPopups(canvas);
    GameObject* coins = scene::CoinDisplay(canvas, {0.84f, 0.958f});
    bullets->coinsText = coins->transform()->Find("Coin Label")->gameObject()->GetComponent<Text>();
    scene::SaveNotice(canvas);
}
