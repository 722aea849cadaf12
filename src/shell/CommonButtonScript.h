#pragma once
// Plain scene buttons: each loads its scene and leaves the time scale alone.
#include "platform/Object.h"

class CommonButtonScript : public engine::Component {
public:
    void Restart();
    void Menu();
    void Play();
    void Shop();
    void CannonSkillsShop();
    void CannonUpgradeShop();
    void GameUpgradeShop();
    void ItemShop();
    void ShowFreeCoinsScreen();
};
