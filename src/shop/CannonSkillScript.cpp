#include "shop/CannonSkillScript.h"

#include "platform/Math.h"
#include "platform/Settings.h"
#include "shell/staticSoundScript.h"
#include "shell/staticTapjoyAdsHelper.h"
#include "shop/InfoScript.h"
#include "services/ChallengeFeed.h"

using namespace engine;

namespace {
void ShowCount(const Ref<Text>& label, const std::string& key) {
    if (Text* t = label.get()) t->text = std::to_string(PlayerPrefs::GetInt(key, 0));
}
void Hide(const Ref<GameObject>& go) {
    if (GameObject* g = go.get()) g->SetActive(false);
}
}  // namespace

void CannonSkillScript::Awake() {
    // The first visit here (or to a cannon game) starts both item counts at 2.
    for (const char* key : {"bombs", "slowtimes"})
        if (PlayerPrefs::GetInt(key, -1) == -1) PlayerPrefs::SetInt(key, 2);
}

void CannonSkillScript::Start() {
    coins = PlayerPrefs::GetInt("coins", 0);
    myImage = GetComponent<Image>();
    if (itemAmountText) ShowCount(itemAmountText, itemname);
    if (PlayerPrefs::GetString(skillName, "notBuyed") == "buyed") {
        cannonBuyed = true;
        Hide(priceBox);
    }
}

void CannonSkillScript::BuyMe() {
    coins = PlayerPrefs::GetInt("coins", 0);
    if (cannonBuyed) {
        staticSoundScript::PlayButtonSound();
        return;
    }
    if (coins < price) {
        staticTapjoyAdsHelper::ShowNEGS();
        return;
    }
    PlayerPrefs::Batch batch;  // paid and had in one write: a crash never keeps one without the other
    staticSoundScript::PlayBuySound();
    staticTapjoyAdsHelper::OnCoinsChanged(-price);
    PlayerPrefs::SetString(skillName, "buyed");
    Hide(priceBox);
    cannonBuyed = true;
    challenge_feed::SkillBought();
}

void CannonSkillScript::BuyItem() {
    coins = PlayerPrefs::GetInt("coins", 0);
    if (coins < price) {
        staticTapjoyAdsHelper::ShowNEGS();
        return;
    }
    PlayerPrefs::Batch batch;  // paid and had in one write: a crash never keeps one without the other
    staticSoundScript::PlayBuySound();
    staticTapjoyAdsHelper::OnCoinsChanged(-price);
    // A count written from outside may sit at the top of the range already.
    PlayerPrefs::SetInt(itemname, Mathf::ClampToInt(static_cast<long long>(PlayerPrefs::GetInt(itemname, 0)) + 1));
    ShowCount(itemAmountText, itemname);
}

void CannonSkillScript::ShowInfoScreen() {
    if (InfoScript* info = infoScript.get()) info->ShowInfoScreen(myImage.get(), InfoText ? InfoText->text : std::string());
}

void CannonSkillScript::PayThePrice(int p) {
    staticSoundScript::PlayBuySound();
    staticTapjoyAdsHelper::OnCoinsChanged(-p);
}
