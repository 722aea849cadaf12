#pragma once
// One button of the cannon list. A cannon stays locked until the stored
// level reaches its required level; a press on an unlocked one makes it the
// chosen cannon ("usedcannon"), which costs nothing.
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/Render.h"
#include "platform/UI.h"

class InfoScript;

class CannonButtonScript : public engine::Component {
public:
    // Set in the scene.
    int neededLevel = 1;
    std::string cannonName;                // as stored in "usedcannon"
    engine::Ref<engine::Text> text;        // "Reach Level N", "USED" or "SELECT"
    engine::Ref<engine::Text> InfoText;    // the cannon's description for the panel
    engine::SpriteRef cannonImage;         // shown once the cannon is unlocked
    engine::Ref<InfoScript> infoScript;
    engine::Ref<engine::Image> myImage;    // found at first run
    bool cannonUnlocked = false;
    std::vector<engine::Ref<CannonButtonScript>> allCannons;  // this one included

    void Start() override;
    // The button's press.
    void ShowInfoScreen();
    // Relabels `cannon` from the stored level and choice.
    void ResetCannonName(CannonButtonScript* cannon);

    inline static const char* const kDefaultCannon = "Cannon1";
};
