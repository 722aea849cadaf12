#pragma once
// The difficulty of the coming game, worked out from the level when a game
// scene loads and published as shared state that the shooter's components
// copy when they start.
#include "platform/Object.h"

class LevelScript : public engine::Component {
public:
    // Set per scene.
    bool pGameThree = false;  // true in the level-mode scene only
    int gameNum = 0;          // 0 level mode, 1 tap mode, 2 difficulty mode

    // Shared state, overwritten whenever a LevelScript wakes.
    inline static bool gameThree = false;
    inline static int gN = 0;
    inline static int level = 0;
    inline static int brainsNeeded = 0;
    inline static int brainForce = 0;
    inline static float brainMinSpawnTime = 0;
    inline static float brainMaxSpawnTime = 0;
    inline static int shootForce = 0;
    inline static float cannonTurnSpeed = 0;
    inline static float shootWaitTime = 0;
    inline static int levelBonus = 0;
    inline static float startTime = 0;
    inline static float nextLevelTime = 2;
    inline static int maxLevel = 100;
    inline static float minSpawnTime = 0;
    inline static float maxCannonTurnSpeed = 0;
    inline static int maxBrainForce = 0;
    inline static int maxShootForce = 0;

    // The difficulty mode always plays at this level.
    static constexpr int kDifficultyModeLevel = 10;
    // The reload wait when the stored one is absent or unusable.
    static constexpr float kDefaultShootWaitTime = 0.5f;

    void Awake() override;

    // The four caps from maxLevel.
    static void SetUp();
    // Every per-level value; levelMode takes the level from the stored "level".
    static void Refresh(bool levelMode);
    // Stored "level" = 1, "bombs" = 0, "slowtimes" = 0; the open scene keeps its values.
    static void ResetGameValues();

    // a * b + c, rounded after the multiply and again after the add (never fused).
    static float MulAdd(float a, float b, float c);
};
