/*
 * Runs a shop button whose own labels supply its price and its storage key. Start reads the
 * labels, Buy pays if needed and stores the selection, and Update colours the button by comparing
 * the stored selection with its name. Buttons never call each other: the "selected" setting is all
 * they share.
 */
#include "shop/BuyMeScript.h"

#include "platform/DataFiles.h"
#include "platform/Settings.h"
#include "shell/staticSoundScript.h"
#include "shell/staticTapjoyAdsHelper.h"

using namespace engine;

namespace {
Text* ChildLabel(Transform* t, const char* name) {
    Transform* child = t->Find(name);
    return child ? child->gameObject()->GetComponent<Text>() : nullptr;
}
}  // namespace

void BuyMeScript::Start() {
    myImage = GetComponent<Image>();
    // Taken before Update can put the highlight on, as this is the colour it goes back to.
    if (Image* i = myImage.get()) normalColor = i->color;
    priceText = ChildLabel(transform(), "Price");
    nameText = ChildLabel(transform(), "Name");
    priced_ = priceText && files::ParseInteger(priceText->text, myPrice);
    if (Text* n = nameText.get()) myName = n->text;
    SetUpButton();
}

void BuyMeScript::SetUpButton() {
    bought = PlayerPrefs::GetInt(myName, 0);
    if (Text* p = priceText.get()) p->gameObject()->SetActive(bought == 0);
}

void BuyMeScript::Update() {
    Image* i = myImage.get();
    if (!i) return;
    // Checked each frame, so a button loses its highlight once another item is selected.
    const Color wanted = PlayerPrefs::GetString("selected", "") == myName ? selectedColor : normalColor;
    if (i->color != wanted) i->color = wanted;
}

void BuyMeScript::Buy() {
    staticSoundScript::PlayButtonSound();
    if (bought == 0) {
        if (!priced_) return;
        gems = PlayerPrefs::GetInt("coins", 0);
        // "Below" the price: an exact balance buys.
        if (gems < myPrice) {
            staticTapjoyAdsHelper::ShowNEGS();
            return;
        }
        PlayerPrefs::Batch batch;  // paid and had in one write: a crash never keeps one without the other
        // Takes the change in the balance, not the new balance, hence the minus sign.
        staticTapjoyAdsHelper::OnCoinsChanged(-myPrice);
        PlayerPrefs::SetInt(myName, 1);
    }
    PlayerPrefs::SetString("selected", myName);
    // Reads bought back from the store, so the next press skips the payment and only selects.
    SetUpButton();
}
