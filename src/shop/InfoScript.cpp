/*
 * Fills and opens one info panel on behalf of many shop pictures. A ShowInfoScreenScript passes
 * its picture and a text to the InfoScript it refers to, which plays a cue, copies both into the
 * panel and makes it visible.
 */
#include "shop/InfoScript.h"

#include "shell/staticSoundScript.h"
#include "shell/staticTapjoyAdsHelper.h"

using namespace engine;

namespace {
std::string TextOf(const Ref<Text>& label) { return label ? label->text : std::string(); }
}  // namespace

void InfoScript::Show(Image* picture, const std::string& text) {
    // The picture is copied only if both images exist; without one, the text is still set and the
    // panel still opens, showing the picture it had.
    if (Image* panelPicture = selectedCannon.get(); panelPicture && picture) {
        panelPicture->sprite = picture->sprite;
        panelPicture->color = picture->color;
    }
    if (Text* t = selectedInfoText.get()) t->text = text;
    if (GameObject* panel = InfoTextParent.get()) panel->SetActive(true);
}

void InfoScript::ShowInfoScreen(Image* Cannon, const std::string& InfoText) {
    staticSoundScript::PlayButtonSound();
    Show(Cannon, InfoText);
}

void InfoScript::ShowWrongInfoScreen(Image* Cannon, const std::string& InfoText) {
    staticSoundScript::PlayLoseLifeSound();
    Show(Cannon, InfoText);
}

void InfoScript::HideInfoScreen() {
    staticSoundScript::PlayButtonSound();
    if (GameObject* panel = InfoTextParent.get()) panel->SetActive(false);
}

void InfoScript::ShowUpgradeInfoScreen(Text* InfoText) {
    staticSoundScript::PlayButtonSound();
    // With no text given, the panel opens with its previous text.
    if (Text* t = selectedInfoText.get(); t && InfoText) t->text = InfoText->text;
    if (GameObject* panel = InfoTextParent.get()) panel->SetActive(true);
}

void ShowInfoScreenScript::Start() { myImage = GetComponent<Image>(); }

void ShowInfoScreenScript::ShowInfoScreen() {
    if (InfoScript* info = infoScript.get()) info->ShowInfoScreen(myImage.get(), TextOf(InfoText));
}

// Uses the text passed in, not this item's own description, while the picture stays this item's.
void ShowInfoScreenScript::NotEnoughCoins(Text* text) {
    if (InfoScript* info = infoScript.get()) info->ShowWrongInfoScreen(myImage.get(), text ? text->text : std::string());
}

void ShowInfoScreenScript::BorderReached(Text* text) { NotEnoughCoins(text); }

void JustAtTheShop::Start() { staticTapjoyAdsHelper::ShowShopAd(); }
