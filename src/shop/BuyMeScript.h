#pragma once
// A named item (a hat for the menu's brain): a button whose child labels
// "Name" and "Price" give its stored key and its price. Buying stores the name
// as bought; a press on a bought item makes it the selected one ("selected"),
// and the selected button wears its highlight colour.
#include <string>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/UI.h"

class BuyMeScript : public engine::Component {
public:
    int myPrice = 0;
    int gems = 0;  // the coin balance as last read
    int bought = 0;
    std::string myName;
    engine::Ref<engine::Text> priceText, nameText;
    engine::Ref<engine::Image> myImage;
    engine::Color normalColor;
    engine::Color selectedColor{0.55f, 1, 0.55f, 1};

    void Start() override;
    void Update() override;
    // The press on the item.
    void Buy();
    // False when the price label held no plain integer: such an item cannot be bought.
    bool priced() const { return priced_; }

private:
    void SetUpButton();
    bool priced_ = false;
};
