/*
 * Sells bullet looks and applies the chosen one, with the stored settings as the link between shop
 * and game. A press goes through Buy, which charges if it must, then Select, which stores the
 * number in "used" and has the old and new offers redraw themselves from the store. A bullet
 * object later reads the same "used" number and dresses itself.
 */
#include "shop/BulletShop.h"

#include <string>

#include "platform/DataFiles.h"
#include "platform/Settings.h"
#include "shell/staticSoundScript.h"
#include "shell/staticTapjoyAdsHelper.h"

using namespace engine;

namespace {
std::string KeyOf(const ShopItemScript& sis) { return std::to_string(sis.itemNumber); }
bool Bought(const ShopItemScript& sis) { return PlayerPrefs::GetInt(KeyOf(sis), 0) != 0; }
}  // namespace

void ShopItemScript::Awake() {
    const Text* label = priceBox ? priceBox->GetComponentInChildren<Text>(true) : nullptr;
    priced_ = label && files::ParseInteger(label->text, ip);
}

void ShopItemScript::Start() {
    // Each offer clears only its own purchase, and it does so before SetUp, which draws from the
    // stored values.
    if (bbs && bbs->ResetPurchases) {
        PlayerPrefs::SetInt(KeyOf(*this), 0);
        PlayerPrefs::SetInt("used", 0);
    }
    SetUp();
}

void ShopItemScript::SetUp() {
    if (GameObject* box = priceBox.get()) {
        if (PlayerPrefs::GetInt(KeyOf(*this), 0) == 1) box->SetActive(false);
    }
    if (PlayerPrefs::GetInt("used", 0) != itemNumber) {
        if (GameObject* mark = selectImage.get()) mark->SetActive(false);
    } else {
        if (GameObject* mark = selectImage.get()) mark->SetActive(true);
        // The chosen offer registers itself with the shop, so that Select knows whose mark to take
        // away next time.
        if (BuyBulletScript* shop = bbs.get()) shop->usedBullet = this;
    }
}

void BuyBulletScript::Buy(ShopItemScript* sis) {
    if (!sis) return;
    if (sis->free || Bought(*sis)) {
        staticSoundScript::PlayButtonSound();
    } else {
        if (!sis->priced()) return;
        // Read afresh at each press, since the balance is also changed outside this class.
        coins = PlayerPrefs::GetInt("coins", 0);
        // "Below" the price: an exact balance buys.
        if (coins < sis->ip) {
            staticSoundScript::PlayLoseLifeSound();
            staticTapjoyAdsHelper::ShowNEGS();
            return;
        }
        staticSoundScript::PlayBuySound();
        coins -= sis->ip;
        {
            // Written straight into the store, not through the wallet; paid and
            // had in one write: a crash never keeps one without the other.
            PlayerPrefs::Batch batch;
            // The inner block ends the batch before the label and the choice are dealt with. With
            // 50 coins and a price of 50, the balance stored is 0.
            PlayerPrefs::SetInt("coins", coins);
            PlayerPrefs::SetInt(KeyOf(*sis), 1);
        }
        SetUpCoins();
    }
    Select(sis);
}

void BuyBulletScript::Select(ShopItemScript* sis) {
    if (!sis) return;
    // Must come before both SetUp calls, which compare their number with "used". Going from 2 to
    // 5, offer 2 finds 5 and hides its mark, then offer 5 shows its own and becomes usedBullet.
    PlayerPrefs::SetInt("used", sis->itemNumber);
    if (ShopItemScript* last = usedBullet.get()) last->SetUp();
    sis->SetUp();
}

void BuyBulletScript::SetUpCoins() {
    if (Text* t = coinsText.get()) t->text = std::to_string(coins);
}

void BulletChosement::Awake() { ChooseBullet(); }

void BulletChosement::ChooseBullet() {
    sr = GetComponent<SpriteRenderer>();
    if (SpriteRenderer* s = sr.get()) {
        const int i = PlayerPrefs::GetInt("used", 0);
        // A number the store holds but no picture exists for keeps the object's own picture.
        if (i >= 0 && static_cast<std::size_t>(i) < allImages.size() && allImages[static_cast<std::size_t>(i)])
            s->sprite = allImages[static_cast<std::size_t>(i)];
        // Only numbers 0 to 2 are tinted; any other keeps the renderer's colour.
        if (i == 0) s->color = {1, 0.9215686f, 0.0156863f, 1};
        else if (i == 1) s->color = Color::green();
        else if (i == 2) s->color = Color::magenta();
    }
    Destroy(this);
}
