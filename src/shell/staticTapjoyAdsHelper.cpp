/*
 * Keeps the stored coin balance and opens popup screens through static functions that other
 * scripts can call. Start publishes the scene's popup roots, earned label and translated texts
 * into shared statics, and the coin label registers itself in its own Awake. The popup and coin
 * text functions go through those handles and skip one that is empty.
 */
#include "shell/staticTapjoyAdsHelper.h"

#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/packages/Offerwall.h"
#include "services/TapjoyAdsScript.h"
#include "shell/Translator.h"
#include "shell/staticSoundScript.h"

using namespace engine;

namespace {
GameObject* RootOf(const Ref<Image>& i) { return i ? i->gameObject() : nullptr; }
void Show(const Ref<GameObject>& screen) {
    if (GameObject* s = screen.get()) s->SetActive(true);
}
}  // namespace

void staticTapjoyAdsHelper::Start() {
    errorS = RootOf(errorScreen);
    earnedS = RootOf(earnedScreen);
    notEnoughGemsS = negs = RootOf(notEnoughGemsScreen);
    outOfAdsS = RootOf(outOfAdsScreen);
    freeGemsS = RootOf(freeGemsScreen);
    earnedT = earnedText;
    coins = PlayerPrefs::GetInt("coins", 0);
    // Collected before SetLanguage, which works through this list.
    allTs = Translator::AllUnder(gameObject());
    SetLanguage();
}

void staticTapjoyAdsHelper::OnCoinsChanged(int value) {
    // The argument is a change, not a new balance. The sum is made in 64 bits because int would
    // overflow first: 2147483600 + 100 gives 2147483700, which reaches ClampToInt intact.
    coins = Mathf::ClampToInt(static_cast<long long>(PlayerPrefs::GetInt("coins", 0)) + value);
    PlayerPrefs::SetInt("coins", coins);
    if (Text* t = gemT.get()) t->text = std::to_string(coins);
}

void staticTapjoyAdsHelper::UpdateCoinText() {
    if (Text* t = gemT.get()) t->text = std::to_string(PlayerPrefs::GetInt("coins", 0));
}

void staticTapjoyAdsHelper::ShowNEGS() {
    staticSoundScript::PlayLoseLifeSound();
    Show(negs);
}

void staticTapjoyAdsHelper::ShowFreeGemsScreen() { Show(freeGemsS); }

void staticTapjoyAdsHelper::ShowEarnedScreen(const std::string& text) {
    if (Text* t = earnedT.get()) t->text = text;
    Show(earnedS);
}

void staticTapjoyAdsHelper::ShowOutOfAdsScreen() { Show(outOfAdsS); }
void staticTapjoyAdsHelper::ShowErrorScreen() { Show(errorS); }

void staticTapjoyAdsHelper::ShowOffers() {
    TapjoyAdsScript::SetUpTapjoyConnection(true);
    Debug::Log("TryConnect1");
}

void staticTapjoyAdsHelper::ShowVideo() { engine::packages::Offers::Active().ShowRewardedVideo(); }

void staticTapjoyAdsHelper::SetLanguage() { Translator::ApplyStoredLanguage(allTs); }

void staticTapjoyAdsHelper::ButtonVideo() { staticSoundScript::PlayButtonSound(); }
void staticTapjoyAdsHelper::ButtonOffers() {
    staticSoundScript::PlayButtonSound();
    ShowOffers();
}
void staticTapjoyAdsHelper::ButtonFreeGems() {
    staticSoundScript::PlayButtonSound();
    ShowFreeGemsScreen();
}
void staticTapjoyAdsHelper::HideScreen(Image* i) {
    staticSoundScript::PlayButtonSound();
    if (i) i->gameObject()->SetActive(false);
}

void gemTextScript::Awake() {
    // The handle is set first because UpdateCoinText writes through it. That call reads the stored
    // balance, not coins, so it does not depend on the helper's Start having run.
    staticTapjoyAdsHelper::gemT = GetComponent<Text>();
    staticTapjoyAdsHelper::UpdateCoinText();
}
