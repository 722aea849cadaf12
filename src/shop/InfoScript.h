#pragma once
// The shops' shared info panel: a picture, a text and a close button. Any
// picture of a shop opens it with its own description (ShowInfoScreenScript),
// as a plain note or as a warning (not enough coins, a limit reached).
#include <string>

#include "platform/Object.h"
#include "platform/UI.h"

class InfoScript : public engine::Component {
public:
    // Set in the scene.
    engine::Ref<engine::GameObject> InfoTextParent;  // the panel; hidden while closed
    engine::Ref<engine::Image> selectedCannon;       // the panel's picture
    engine::Ref<engine::Text> selectedInfoText;      // the panel's text

    // The panel shows `Cannon`'s picture and colour with `InfoText`, with the button cue.
    void ShowInfoScreen(engine::Image* Cannon, const std::string& InfoText);
    // The same as a warning, with the lose-life cue.
    void ShowWrongInfoScreen(engine::Image* Cannon, const std::string& InfoText);
    void HideInfoScreen();
    // Only the text changes; the picture stays what it was.
    void ShowUpgradeInfoScreen(engine::Text* InfoText);

private:
    void Show(engine::Image* picture, const std::string& text);
};

// On a shop picture: opens the panel with this picture and its description.
class ShowInfoScreenScript : public engine::Component {
public:
    engine::Ref<InfoScript> infoScript;
    engine::Ref<engine::Text> InfoText;  // this item's description
    engine::Ref<engine::Image> myImage;  // found at first run

    void Start() override;
    void ShowInfoScreen();
    void NotEnoughCoins(engine::Text* text);
    void BorderReached(engine::Text* text);
};

// Marks a shop scene: when it starts, the wallet's shop-advert hook runs.
class JustAtTheShop : public engine::Component {
public:
    void Start() override;
};
