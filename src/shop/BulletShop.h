#pragma once
// The bullet shop: each offer is a bullet look with a number. Buying stores
// the number as bought (its decimal text is the key), choosing stores it in
// "used"; the cannon modes' bullets take the look of "used" as they appear.
#include <vector>

#include "platform/Object.h"
#include "platform/Render.h"
#include "platform/UI.h"

class BuyBulletScript;

// One bullet offer.
class ShopItemScript : public engine::Component {
public:
    int itemNumber = 0;
    engine::Ref<engine::GameObject> priceBox;     // holds a label with the price; hidden once bought
    engine::Ref<engine::GameObject> selectImage;  // the "chosen" mark
    engine::Ref<BuyBulletScript> bbs;
    int ip = 0;         // the price, read from the price tag
    bool free = false;  // needs no purchase

    void Awake() override;
    void Start() override;
    // Shows the price tag while the bullet is not bought and the mark while it is the chosen one.
    void SetUp();
    int itemPrice() const { return ip; }
    // False when the price tag held no plain integer: such an offer cannot be bought.
    bool priced() const { return priced_; }

private:
    bool priced_ = false;
};

// The bullet shop's controller.
class BuyBulletScript : public engine::Component {
public:
    engine::Ref<ShopItemScript> usedBullet;
    engine::Ref<engine::Text> coinsText;
    int coins = 0;
    bool ResetPurchases = false;  // every offer forgets its purchase and the choice when the shop opens

    // The press on an offer.
    void Buy(ShopItemScript* sis);
    void Select(ShopItemScript* sis);
    void SetUpCoins();
};

// On an object that shows the chosen bullet (the cannon modes' bullet): takes
// the picture and colour of bullet "used" when it comes into existence, then
// removes itself, so the look is applied once per object.
class BulletChosement : public engine::Component {
public:
    std::vector<engine::SpriteRef> allImages;  // one per bullet number
    engine::Ref<engine::SpriteRenderer> sr;

    void Awake() override;
    void ChooseBullet();
};
