#include "shooter/LevelScript.h"

#include <cmath>

#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/Time.h"

using namespace engine;

float LevelScript::MulAdd(float a, float b, float c) {
    // volatile keeps the product a rounded float even where the compiler could fuse.
    volatile float product = a * b;
    return product + c;
}

void LevelScript::Awake() {
    gameThree = pGameThree;
    gN = gameNum;
    SetUp();
    Refresh(gameThree);
    startTime = Time::time;
}

void LevelScript::SetUp() {
    minSpawnTime = MulAdd(static_cast<float>(maxLevel), -0.004f, 0.5f);
    maxCannonTurnSpeed = MulAdd(static_cast<float>(maxLevel), 0.02f, 1.0f);
    maxBrainForce = Mathf::ClampToInt(static_cast<long long>(maxLevel) + 75);
    maxShootForce = Mathf::ClampToInt(400 + 2LL * maxLevel);
}

void LevelScript::Refresh(bool levelMode) {
    level = levelMode ? PlayerPrefs::GetInt("level", 1) : kDifficultyModeLevel;
    const long long l = level;
    brainsNeeded = Mathf::ClampToInt(2 * l + 30);
    brainForce = Mathf::ClampToInt(l + 75);
    if (brainForce > maxBrainForce) brainForce = maxBrainForce;
    brainMinSpawnTime = MulAdd(static_cast<float>(level), -0.004f, 0.5f);
    if (brainMinSpawnTime < minSpawnTime) brainMinSpawnTime = minSpawnTime;
    brainMaxSpawnTime = brainMinSpawnTime + brainMinSpawnTime;
    shootForce = Mathf::ClampToInt(2 * l + 400);
    if (shootForce > maxShootForce) shootForce = maxShootForce;
    cannonTurnSpeed = MulAdd(static_cast<float>(level), 0.02f, 1.0f);
    if (cannonTurnSpeed > maxCannonTurnSpeed) cannonTurnSpeed = maxCannonTurnSpeed;
    levelBonus = Mathf::ClampToInt(2 * l + 8);

    // The reload wait is the one the upgrade shop sells (stored "shootWaitTime").
    float wait = PlayerPrefs::GetFloat("shootWaitTime", kDefaultShootWaitTime);
    if (!std::isfinite(wait) || wait < 0) {
        Debug::Log("stored shootWaitTime is unusable; the reload takes " + std::to_string(kDefaultShootWaitTime) + " s");
        wait = kDefaultShootWaitTime;
    }
    shootWaitTime = wait;
}

void LevelScript::ResetGameValues() {
    PlayerPrefs::SetInt("level", 1);
    PlayerPrefs::SetInt("bombs", 0);
    PlayerPrefs::SetInt("slowtimes", 0);
}
