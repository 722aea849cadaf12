/*
 * Sells the removal of adverts for coins and removes its own button once "ads" is 0, whether that
 * was stored earlier or just now.
 */
#include "shop/RemoveAds.h"

#include "platform/Settings.h"
#include "services/AdsScript.h"
#include "shell/staticSoundScript.h"
#include "shell/staticTapjoyAdsHelper.h"

using namespace engine;

void RemoveAds::Start() {
    if (revertPurchase) PlayerPrefs::SetInt("ads", 1);
    SetUpButton();
}

void RemoveAds::SetUpButton() {
    // A missing setting counts as 1, so the button stays until a purchase is stored.
    if (PlayerPrefs::GetInt("ads", 1) == 0) Destroy(gameObject());
}

void RemoveAds::RemoveAllAds(int price) {
    if (PlayerPrefs::GetInt("coins", 0) < price) {
        staticTapjoyAdsHelper::ShowNEGS();
        return;
    }
    PlayerPrefs::Batch batch;  // paid and had in one write: a crash never keeps one without the other
    staticSoundScript::PlayBuySound();
    staticTapjoyAdsHelper::OnCoinsChanged(-price);
    PlayerPrefs::SetInt("ads", 0);
    AdsScript::RemoveAds();
    if (GameObject* shown = rs.get()) shown->SetActive(true);
    // Must follow the write of "ads", which it reads to decide on the removal.
    SetUpButton();
}
