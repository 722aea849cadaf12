#pragma once
// The two upgrade shops. BuyUpgradeScript sells the cannon's shoot speed (up
// by 100 to 1550) and its load time (down by 0.1 s to 0.2 s);
// GameUpgradeScript sells a lower brain speed (down by 10 to 30) and a
// level. A limit reached shows its warning on the info panel before any
// balance test; a short balance shows the not-enough-coins screen.
#include "platform/Object.h"
#include "platform/UI.h"

class ShowInfoScreenScript;

class BuyUpgradeScript : public engine::Component {
public:
    // Set in the scene.
    engine::Ref<engine::Text> shootspeedText, loadtimeText;
    engine::Ref<engine::Text> shootSpeedBorderText, loadTimeBorderText;
    int speed = 0;
    int coins = 0;
    int shootspeedMaxBorder = 1550;
    int buySpeedAmount = 100;
    float loadtime = 0;
    float loadtimeMinBorder = 0.2f;
    float buyLoadTimeDecreaseAmount = 0.1f;
    int shootspeedPrice = 0;
    int loadtimePrice = 0;
    bool loadtimeMin = false;
    bool shootspeedMax = false;
    engine::Ref<ShowInfoScreenScript> shootSpeed, loadTime;  // the pictures that show the warnings

    void Start() override;
    void BuyShootSpeed();
    void BuyLoadTimeDecrease();
    void PayThePrice(int price);

    // The load time as shown: rounded to two decimals, ties to even, kept in single precision.
    static float RoundLoadTime(float seconds);

private:
    void SetUpShootSpeed();
    void SetUpLoadTime();
};

class GameUpgradeScript : public engine::Component {
public:
    // Set in the scene.
    engine::Ref<engine::Text> brainspeedText;
    engine::Ref<engine::Text> brainSpeedBorderReached;
    engine::Ref<engine::Text> levelText;
    int brainspeed = 0;  // the bought offset, 0 or below; stored in "brainForce"
    int brainForce = 0;  // the base: level + 30
    int coins = 0;
    int level = 0;
    int brainspeedMinBorder = 30;
    int buyBrainForceDecreaseAmount = 10;
    int brainspeedPrice = 0;
    int levelPrice = 0;
    bool brainspeedMin = false;
    engine::Ref<ShowInfoScreenScript> infoScript;  // the brain-speed picture

    void Start() override;
    void BuyBrainSpeed();
    void BuyLevel();
    void PayThePrice(int price);

private:
    void ShowBrainSpeed();  // the value, or the minimum once it is reached
    void SetBrainSpeedMin();
    void AddLevel();
};
