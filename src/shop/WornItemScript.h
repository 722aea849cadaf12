#pragma once
// The menu's brain wears the named item the player selected in the item
// shop: of its item pictures, the one under the stored "selected" name shows.
#include <string>
#include <vector>

#include "platform/Object.h"

class WornItemScript : public engine::Component {
public:
    struct Item {
        std::string name;  // the item's name label in the shop
        engine::Ref<engine::GameObject> picture;
    };
    std::vector<Item> items;

    void Start() override;
};
