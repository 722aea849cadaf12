// The level parameters worked out when a game scene loads, and the level label.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/UI.h"
#include "shooter/LevelNameScript.h"
#include "shooter/LevelScript.h"
#include "support/SceneHarness.h"

using namespace engine;

namespace {

// Wakes a LevelScript with chosen settings so a test can read back the parameters it works out.
// They are static fields: a value stays until the next Wake overwrites it. The level is read from
// the store while the script wakes, so a test stores it before calling Wake.
class LevelParameters : public ::testing::Test {
protected:
    // A LevelScript as a scene builder makes it: settings first, then it wakes.
    void Wake(bool levelMode, int gameNum) {
        // The scope has to cover both assignments below, because the script wakes when it closes
        // and takes gameThree and gN from them.
        BuildScope scope(h.engine());
        auto* ls = GameObject::Create("Level")->AddComponent<LevelScript>();
        ls->pGameThree = levelMode;
        ls->gameNum = gameNum;
    }
    SceneHarness h;
};

// The expected floats are the single-precision results of "level x constant,
// rounded, plus constant, rounded"; a fused multiply-add misses several of them
// (levels 50, 100 and -50 among them).
struct LevelRow {
    int level;
    // brainsNeeded is 30 + 2 x level with no cap, so level 101 gives 232. brainForce is 75 +
    // level, held at 175 from level 100 on.
    int brainsNeeded, brainForce;
    // The shortest wait is 0.5 - 0.004 x level, with a floor reached at level 100. The longest is
    // twice the shortest: level 50 gives 0.3 and 0.6.
    float minSpawn, maxSpawn;
    int shootForce;
    // 1 + 0.02 x level, at most 3; level -50 brings it to 0.
    float turnSpeed;
    // 8 + 2 x level, uncapped like brainsNeeded: level 150 gives 308.
    int levelBonus;
};

TEST_F(LevelParameters, LevelModeFollowsTheStoredLevelUpToTheCaps) {
    const LevelRow rows[] = {
        {1, 32, 76, 0x1.fbe76cp-2f, 0x1.fbe76cp-1f, 402, 0x1.051eb8p+0f, 10},
        {10, 50, 85, 0x1.d70a3ep-2f, 0x1.d70a3ep-1f, 420, 0x1.333334p+0f, 28},
        {50, 130, 125, 0x1.333334p-2f, 0x1.333334p-1f, 500, 2.0f, 108},
        {100, 230, 175, 0.099999994f, 0.19999999f, 600, 3.0f, 208},
        {101, 232, 175, 0.099999994f, 0.19999999f, 600, 3.0f, 210},
        {150, 330, 175, 0.099999994f, 0.19999999f, 600, 3.0f, 308},
        {0, 30, 75, 0.5f, 1.0f, 400, 1.0f, 8},
        {-1, 28, 74, 0x1.020c4ap-1f, 0x1.020c4ap+0f, 398, 0x1.f5c29p-1f, 6},
        {-50, -70, 25, 0x1.666666p-1f, 0x1.666666p+0f, 300, 0.0f, -92},
    };
    for (const LevelRow& r : rows) {
        SCOPED_TRACE("level " + std::to_string(r.level));
        h.store().SetInt("level", r.level);
        Wake(true, 0);
        EXPECT_TRUE(LevelScript::gameThree);
        EXPECT_EQ(LevelScript::gN, 0);
        EXPECT_EQ(LevelScript::level, r.level);
        EXPECT_EQ(LevelScript::brainsNeeded, r.brainsNeeded);
        EXPECT_EQ(LevelScript::brainForce, r.brainForce);
        EXPECT_EQ(LevelScript::brainMinSpawnTime, r.minSpawn);
        EXPECT_EQ(LevelScript::brainMaxSpawnTime, r.maxSpawn);
        EXPECT_EQ(LevelScript::shootForce, r.shootForce);
        EXPECT_EQ(LevelScript::cannonTurnSpeed, r.turnSpeed);
        EXPECT_EQ(LevelScript::levelBonus, r.levelBonus);
    }
}

TEST_F(LevelParameters, CapsAreExactAndLevelHundredMeetsThemWithoutClamping) {
    h.store().SetInt("level", 100);
    Wake(true, 0);
    EXPECT_EQ(LevelScript::maxLevel, 100);
    EXPECT_EQ(LevelScript::minSpawnTime, 0.099999994f);
    EXPECT_EQ(LevelScript::maxCannonTurnSpeed, 3.0f);
    EXPECT_EQ(LevelScript::maxBrainForce, 175);
    EXPECT_EQ(LevelScript::maxShootForce, 600);
    // The caps are the level-100 values themselves, bit for bit.
    EXPECT_EQ(LevelScript::brainMinSpawnTime, LevelScript::minSpawnTime);
    EXPECT_EQ(LevelScript::cannonTurnSpeed, LevelScript::maxCannonTurnSpeed);
    EXPECT_EQ(LevelScript::brainForce, LevelScript::maxBrainForce);
    EXPECT_EQ(LevelScript::shootForce, LevelScript::maxShootForce);
}

// With pGameThree off, the stored level is ignored and 10 takes its place: 30 + 20 = 50 brains and
// a force of 75 + 10 = 85.
TEST_F(LevelParameters, DifficultyModeAlwaysPlaysAtLevelTen) {
    for (int stored : {1, 77, 1000, -5}) {
        SCOPED_TRACE("stored level " + std::to_string(stored));
        h.store().SetInt("level", stored);
        Wake(false, 2);
        EXPECT_FALSE(LevelScript::gameThree);
        EXPECT_EQ(LevelScript::gN, 2);
        EXPECT_EQ(LevelScript::level, 10);
        EXPECT_EQ(LevelScript::brainsNeeded, 50);
        EXPECT_EQ(LevelScript::brainForce, 85);
        EXPECT_EQ(LevelScript::shootForce, 420);
        EXPECT_EQ(LevelScript::cannonTurnSpeed, 0x1.333334p+0f);
    }
}

TEST_F(LevelParameters, MissingStoredLevelPlaysLevelOne) {
    Wake(true, 0);
    EXPECT_EQ(LevelScript::level, 1);
    EXPECT_EQ(LevelScript::brainsNeeded, 32);
}

// The developer settings can store any integer; nothing may wrap around.
TEST_F(LevelParameters, ExtremeStoredLevelsSaturateInsteadOfOverflowing) {
    // 2 x INT_MAX + 30 does not fit an int, so the uncapped values stop at INT_MAX. The capped
    // sums must not wrap before the cap is applied, or 75 + INT_MAX would turn negative and slip
    // under 175.
    h.store().SetInt("level", INT_MAX);
    Wake(true, 0);
    EXPECT_EQ(LevelScript::brainsNeeded, INT_MAX);
    EXPECT_EQ(LevelScript::levelBonus, INT_MAX);
    EXPECT_EQ(LevelScript::brainForce, 175);
    EXPECT_EQ(LevelScript::shootForce, 600);
    EXPECT_EQ(LevelScript::brainMinSpawnTime, LevelScript::minSpawnTime);
    EXPECT_EQ(LevelScript::brainMaxSpawnTime, 2 * LevelScript::minSpawnTime);
    EXPECT_EQ(LevelScript::cannonTurnSpeed, 3.0f);

    // There is no lower cap. 400 + 2 x INT_MIN is out of range and stops at INT_MIN, while INT_MIN
    // + 75 fits and comes out exact.
    h.store().SetInt("level", INT_MIN);
    Wake(true, 0);
    EXPECT_EQ(LevelScript::level, INT_MIN);
    EXPECT_EQ(LevelScript::brainsNeeded, INT_MIN);
    EXPECT_EQ(LevelScript::levelBonus, INT_MIN);
    EXPECT_EQ(LevelScript::shootForce, INT_MIN);
    EXPECT_EQ(LevelScript::brainForce, INT_MIN + 75);
    // The straight lines go on: very long, but finite, waits and a backward sweep.
    EXPECT_TRUE(std::isfinite(LevelScript::brainMinSpawnTime));
    EXPECT_GT(LevelScript::brainMinSpawnTime, 0.5f);
    EXPECT_EQ(LevelScript::brainMaxSpawnTime, 2 * LevelScript::brainMinSpawnTime);
    EXPECT_TRUE(std::isfinite(LevelScript::cannonTurnSpeed));
    EXPECT_LT(LevelScript::cannonTurnSpeed, 0.0f);
}

TEST_F(LevelParameters, ResetGameValuesWritesTheStoreButKeepsTheOpenGame) {
    h.store().SetInt("level", 42);
    h.store().SetInt("bombs", 3);
    h.store().SetInt("slowtimes", 2);
    Wake(true, 0);
    LevelScript::ResetGameValues();
    // The default of -1 tells a key written as 0 from one that is absent.
    EXPECT_EQ(h.store().GetInt("level", -1), 1);
    EXPECT_EQ(h.store().GetInt("bombs", -1), 0);
    EXPECT_EQ(h.store().GetInt("slowtimes", -1), 0);
    EXPECT_EQ(LevelScript::level, 42);
    EXPECT_EQ(LevelScript::brainsNeeded, 114);
    EXPECT_EQ(LevelScript::brainForce, 117);
    Wake(true, 0);  // the next scene load
    EXPECT_EQ(LevelScript::level, 1);
}

TEST_F(LevelParameters, ReloadWaitComesFromTheStoredUpgrade) {
    struct Row {
        bool store;  // false: leave the key absent
        float value;
        float expected;
        bool logged;
    };
    // The rows share one store, so the absent case must come first: no later row removes the key.
    // Zero is a valid wait; a negative one falls back to 0.5 and is logged.
    const Row rows[] = {
        {false, 0, 0.5f, false}, {true, 0.3f, 0.3f, false}, {true, 0.0f, 0.0f, false},
        {true, -1.0f, 0.5f, true}, {true, -0.0001f, 0.5f, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("stored " + (r.store ? std::to_string(r.value) : std::string("nothing")));
        if (r.store) h.store().SetFloat("shootWaitTime", r.value);
        const size_t linesBefore = h.log().size();
        // A value that no row expects, so a Wake that leaves the field alone fails.
        LevelScript::shootWaitTime = 123;
        Wake(true, 0);
        EXPECT_EQ(LevelScript::shootWaitTime, r.expected);
        bool logged = false;
        for (size_t i = linesBefore; i < h.log().size(); ++i) logged |= h.log()[i].find("shootWaitTime") != std::string::npos;
        EXPECT_EQ(logged, r.logged);
    }
}

class LevelLabel : public ::testing::Test {
protected:
    Text* Label(bool levelMode) {
        GameObject* go = GameObject::Create("Level Label");
        auto* t = go->AddComponent<Text>();
        // Text that no row expects, which shows that the empty mode name really is written over
        // it.
        t->text = "placeholder";
        // levelMode is set after the component is added, which is early enough because the label
        // is filled in during the first frame.
        go->AddComponent<LevelNameScript>()->levelMode = levelMode;
        return t;
    }
    SceneHarness h;
};

TEST_F(LevelLabel, ShowsTheStoredLevelOrTheModeName) {
    struct Row {
        bool levelMode;
        int level;             // stored before the label starts; 0: leave as it is
        const char* modeName;  // the same; null: leave as it is
        const char* shown;
    };
    // Stored values carry over from row to row. The last row stores nothing and shows the HARD
    // left by the third.
    const Row rows[] = {
        {true, 0, nullptr, "level1"},  // nothing stored yet
        {false, 7, nullptr, ""},       // no mode name stored: empty, never the level
        {true, 12, "HARD", "level12"},
        {true, -3, nullptr, "level-3"},
        {false, 0, nullptr, "HARD"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.shown));
        if (r.level) h.store().SetInt("level", r.level);
        if (r.modeName) h.store().SetString("modeName", r.modeName);
        Text* t = Label(r.levelMode);
        h.Frames(1);
        EXPECT_EQ(t->text, r.shown);
    }
}

TEST_F(LevelLabel, IsNotRefreshedAfterItStarts) {
    h.store().SetInt("level", 4);
    Text* t = Label(true);
    h.Frames(1);
    h.store().SetInt("level", 5);  // a won level
    h.Frames(3);
    EXPECT_EQ(t->text, "level4");
}

}  // namespace
