// The shops: "Shop", the hub with one button per shop (and the developer
// settings when the configuration switches them on), and the three shops
// where coins buy cannons, skills and items, cannon upgrades and game
// upgrades. Each is a ShopScreen with its offers; the prices are the
// constants below, kept together for tuning.
#include <string>

#include "platform/Config.h"
#include "platform/UI.h"
#include "scenes/SceneParts.h"
#include "scenes/ShopParts.h"
#include "shell/LoadScenes.h"
#include "shop/InfoScript.h"

using namespace engine;
using scene::Call;
using scene::kCream;
using scene::kGold;
using scene::kInk;
using W = scene::Words;

void BuildShop() {
    scene::ShopFrame shop = scene::ShopScreen({"SHOP", "SHOP", "NEGOZIO"}, "Menu");
    const struct {
        const char* name;
        const char* scene;
        const char* icon;
        W words;
        float y;
    } shops[] = {
        {"Cannon Skills Shop", "CannonSkillsShop", "cannon", {"CANNONS & SKILLS", "KANONEN & SKILLS", "CANNONI E ABILITÀ"}, 0.74f},
        {"Cannon Upgrade Shop", "CannonUpgradeShop", "bullet", {"CANNON UPGRADES", "KANONEN-UPGRADES", "POTENZIAMENTI CANNONE"}, 0.6f},
        {"Game Upgrade Shop", "GameUpgradeShop", "brain1", {"GAME UPGRADES", "SPIEL-UPGRADES", "POTENZIAMENTI GIOCO"}, 0.46f},
        {"Item Shop", "ItemShop", "coin", {"BULLETS & ITEMS", "KUGELN & ITEMS", "PROIETTILI E OGGETTI"}, 0.32f},
    };
    for (const auto& s : shops) {
        Button* b = scene::TextButton(shop.content, s.name, s.words, {0.5f, s.y}, {860, 190}, 60);
        b->onClick.AddListener([to = std::string(s.scene)] { LoadScenes::LoadScene(to); });
        scene::Picture(b->gameObject(), std::string(s.name) + " Icon", s.icon, {0.1f, 0.5f}, {120, 120});
        // The caption keeps clear of the icon.
        auto* rt = scene::CaptionOf(b)->rectTransform();
        rt->sizeDelta = {-64 - 170, -8};
        rt->anchoredPosition = {85, 0};
    }
}
