#include "shop/UpgradeScripts.h"

#include <cmath>
#include <string>

#include "platform/Compat.h"
#include "platform/Math.h"
#include "platform/Settings.h"
#include "shell/staticSoundScript.h"
#include "shell/staticTapjoyAdsHelper.h"
#include "shop/InfoScript.h"

using namespace engine;

namespace {
void Show(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.get()) t->text = text;
}
void Pay(int price) {
    staticSoundScript::PlayBuySound();
    staticTapjoyAdsHelper::OnCoinsChanged(-price);
}
}  // namespace

// ---------------------------------------------------------------- cannon upgrades

void BuyUpgradeScript::Start() {
    coins = PlayerPrefs::GetInt("coins", 0);
    speed = PlayerPrefs::GetInt("shootForce", 500);
    loadtime = PlayerPrefs::GetFloat("shootWaitTime", 0.5f);
    SetUpLoadTime();
    SetUpShootSpeed();
}

void BuyUpgradeScript::SetUpShootSpeed() {
    if (speed < shootspeedMaxBorder) {
        PlayerPrefs::SetInt("shootForce", speed);
        Show(shootspeedText, "SHOOT SPEED: " + std::to_string(speed));
        return;
    }
    shootspeedMax = true;
    Show(shootspeedText, "SHOOT SPEED: MAX");
    speed = shootspeedMaxBorder;
    PlayerPrefs::SetInt("shootForce", speed);
}

float BuyUpgradeScript::RoundLoadTime(float seconds) {
    // Two decimals the way the number is shown: scaled in double precision
    // and rounded half to even.
    return static_cast<float>(std::nearbyint(static_cast<double>(seconds) * 100.0) / 100.0);
}

void BuyUpgradeScript::SetUpLoadTime() {
    if (loadtime <= loadtimeMinBorder) {
        loadtime = loadtimeMinBorder;
        loadtimeMin = true;
        PlayerPrefs::SetFloat("shootWaitTime", loadtime);
        Show(loadtimeText, "LOAD TIME: MIN");
        return;
    }
    loadtime = RoundLoadTime(loadtime);
    Show(loadtimeText, "LOAD TIME: " + compat::FloatText(loadtime) + "s");
}

void BuyUpgradeScript::BuyShootSpeed() {
    coins = PlayerPrefs::GetInt("coins", 0);
    if (shootspeedMax) {
        if (ShowInfoScreenScript* s = shootSpeed.get()) s->BorderReached(shootSpeedBorderText.get());
        return;
    }
    if (coins < shootspeedPrice) {
        staticTapjoyAdsHelper::ShowNEGS();
        return;
    }
    PlayerPrefs::Batch batch;  // paid and had in one write: a crash never keeps one without the other
    Pay(shootspeedPrice);
    speed += buySpeedAmount;
    SetUpShootSpeed();
}

void BuyUpgradeScript::BuyLoadTimeDecrease() {
    coins = PlayerPrefs::GetInt("coins", 0);
    if (loadtimeMin) {
        if (ShowInfoScreenScript* s = loadTime.get()) s->BorderReached(loadTimeBorderText.get());
        return;
    }
    if (coins < loadtimePrice) {
        staticTapjoyAdsHelper::ShowNEGS();
        return;
    }
    PlayerPrefs::Batch batch;  // paid and had in one write: a crash never keeps one without the other
    Pay(loadtimePrice);
    loadtime -= buyLoadTimeDecreaseAmount;
    SetUpLoadTime();
    PlayerPrefs::SetFloat("shootWaitTime", loadtime);
}

void BuyUpgradeScript::PayThePrice(int price) { Pay(price); }

// ---------------------------------------------------------------- game upgrades
// Stored numbers can be anything, so the sums are taken wide and held at the
// ends of the int range.

void GameUpgradeScript::Start() {
    level = PlayerPrefs::GetInt("level", 0);
    coins = PlayerPrefs::GetInt("coins", 0);
    brainspeed = PlayerPrefs::GetInt("brainForce", 0);
    brainForce = Mathf::ClampToInt(static_cast<long long>(level) + 30);
    ShowBrainSpeed();
    Show(levelText, "YOUR LEVEL: " + std::to_string(level));
}

void GameUpgradeScript::ShowBrainSpeed() {
    const long long shown = static_cast<long long>(brainForce) + brainspeed;
    if (shown > brainspeedMinBorder)
        Show(brainspeedText, "BRAIN SPEED: " + std::to_string(shown));
    else
        SetBrainSpeedMin();
}

void GameUpgradeScript::SetBrainSpeedMin() {
    brainspeedMin = true;
    brainspeed = Mathf::ClampToInt(static_cast<long long>(brainspeedMinBorder) - brainForce);
    PlayerPrefs::SetInt("brainForce", brainspeed);
    Show(brainspeedText, "BRAIN SPEED: MIN");
}

void GameUpgradeScript::BuyBrainSpeed() {
    coins = PlayerPrefs::GetInt("coins", 0);
    if (brainspeedMin) {
        if (ShowInfoScreenScript* s = infoScript.get()) s->BorderReached(brainSpeedBorderReached.get());
        return;
    }
    if (coins < brainspeedPrice) {
        staticTapjoyAdsHelper::ShowNEGS();
        return;
    }
    PlayerPrefs::Batch batch;  // paid and had in one write: a crash never keeps one without the other
    Pay(brainspeedPrice);
    brainspeed = Mathf::ClampToInt(static_cast<long long>(brainspeed) - buyBrainForceDecreaseAmount);
    ShowBrainSpeed();
    PlayerPrefs::SetInt("brainForce", brainspeed);
}

void GameUpgradeScript::BuyLevel() {
    coins = PlayerPrefs::GetInt("coins", 0);
    if (coins < levelPrice) {
        staticTapjoyAdsHelper::ShowNEGS();
        return;
    }
    PlayerPrefs::Batch batch;  // paid and had in one write: a crash never keeps one without the other
    Pay(levelPrice);
    AddLevel();
}

void GameUpgradeScript::AddLevel() {
    level = Mathf::ClampToInt(static_cast<long long>(level) + 1);
    Show(levelText, "YOUR LEVEL: " + std::to_string(level));
    PlayerPrefs::SetInt("level", level);
    brainForce = Mathf::ClampToInt(static_cast<long long>(level) + 30);
    ShowBrainSpeed();
}

void GameUpgradeScript::PayThePrice(int price) { Pay(price); }
