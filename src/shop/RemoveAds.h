#pragma once
// The remove-adverts purchase: paid once with coins, it stores "ads" = 0 and
// takes the banner and the interstitials away at once; every later start
// finds "ads" = 0 and makes none. Its button goes with the purchase.
#include "platform/Object.h"

class RemoveAds : public engine::Component {
public:
    // Set in the scene.
    bool revertPurchase = false;         // opening the screen turns adverts on again (a test build's)
    engine::Ref<engine::GameObject> rs;  // shown after the purchase

    void Start() override;
    // The buy control; it passes the price.
    void RemoveAllAds(int price);
    // Removes this button's object once adverts are removed.
    void SetUpButton();
};
