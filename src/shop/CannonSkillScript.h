#pragma once
// One offer of the cannon-skills shop: a skill, bought once and kept
// ("buyed" under its key; the shooter switches it on when a game starts),
// or an item, whose stored count each purchase raises by one.
#include <string>

#include "platform/Object.h"
#include "platform/UI.h"

class InfoScript;

class CannonSkillScript : public engine::Component {
public:
    // Set in the scene.
    int price = 0;
    std::string skillName;  // "turnCannon", "biggerProjectile", "bouncyProjectile" or "helpLine"
    std::string itemname;   // "bombs" or "slowtimes"
    engine::Ref<engine::Text> InfoText;
    engine::Ref<engine::Text> itemAmountText;  // item offers only
    engine::Ref<engine::GameObject> priceBox;  // hidden once the skill is bought
    engine::Ref<InfoScript> infoScript;
    engine::Ref<engine::Image> myImage;        // found at first run
    int coins = 0;
    bool cannonBuyed = false;

    void Awake() override;
    void Start() override;
    void BuyMe();
    void BuyItem();
    void ShowInfoScreen();
    void PayThePrice(int price);
};
