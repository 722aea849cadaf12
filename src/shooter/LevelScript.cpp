/*
 * Works out the difficulty once, when a scene's LevelScript wakes, and leaves it in static fields.
 * Awake publishes the scene's mode, SetUp derives four caps from maxLevel, and Refresh computes
 * the values for the level and holds four of them to those caps, so SetUp has to run first.
 */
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

namespace {
// The four capped lines, each written once: a cap is its line at maxLevel.
float SpawnTimeAt(int level) { return LevelScript::MulAdd(static_cast<float>(level), -0.004f, 0.5f); }
float TurnSpeedAt(int level) { return LevelScript::MulAdd(static_cast<float>(level), 0.02f, 1.0f); }
// The sum is made in long long, so a huge stored level cannot overflow before it is clamped to
// int.
int BrainForceAt(int level) { return Mathf::ClampToInt(static_cast<long long>(level) + 75); }
int ShootForceAt(int level) { return Mathf::ClampToInt(2LL * level + 400); }
}  // namespace

void LevelScript::SetUp() {
    // With maxLevel at 100 the caps come to about 0.1 s between spawns, turn speed 3, brain force
    // 175 and shoot force 600.
    minSpawnTime = SpawnTimeAt(maxLevel);
    maxCannonTurnSpeed = TurnSpeedAt(maxLevel);
    maxBrainForce = BrainForceAt(maxLevel);
    maxShootForce = ShootForceAt(maxLevel);
}

void LevelScript::Refresh(bool levelMode) {
    level = levelMode ? PlayerPrefs::GetInt("level", 1) : kDifficultyModeLevel;
    const long long l = level;
    brainsNeeded = Mathf::ClampToInt(2 * l + 30);
    brainForce = BrainForceAt(level);
    if (brainForce > maxBrainForce) brainForce = maxBrainForce;
    brainMinSpawnTime = SpawnTimeAt(level);
    // Spawn time shrinks as the level grows, so this cap is a floor: level 150 would give 0.5 -
    // 0.6 = -0.1 s and is raised to about 0.1 s.
    if (brainMinSpawnTime < minSpawnTime) brainMinSpawnTime = minSpawnTime;
    brainMaxSpawnTime = brainMinSpawnTime + brainMinSpawnTime;
    shootForce = ShootForceAt(level);
    if (shootForce > maxShootForce) shootForce = maxShootForce;
    cannonTurnSpeed = TurnSpeedAt(level);
    if (cannonTurnSpeed > maxCannonTurnSpeed) cannonTurnSpeed = maxCannonTurnSpeed;
    levelBonus = Mathf::ClampToInt(2 * l + 8);

    // The reload wait is the one the upgrade shop sells (stored "shootWaitTime").
    float wait = PlayerPrefs::GetFloat("shootWaitTime", kDefaultShootWaitTime);
    // NaN needs the isfinite test, as it is not less than zero either. A stored wait of 0 is
    // accepted.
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
