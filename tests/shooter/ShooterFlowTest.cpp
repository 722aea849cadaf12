// Whole games of the two cannon modes, played through the scenes as a player
// (or the autoplay bot) would: winning a level, losing the lives and the
// save-me offer, the difficulty mode's best, the energy running out, items.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "assets/Assets.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Render.h"
#include "platform/RunReport.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "scenes/ShooterParts.h"
#include "shell/PauseButtonScript.h"
#include "shooter/AutoplayBot.h"
#include "shooter/BrainScript.h"
#include "shooter/CollectorScript.h"
#include "shooter/ComboBar.h"
#include "shooter/LevelScript.h"
#include "shooter/LifeScript.h"
#include "shooter/ProjectileScript.h"
#include "shooter/ScoreScript.h"
#include "shooter/ShootScript.h"
#include "support/FakeAudio.h"
#include "support/SceneHarness.h"

using namespace engine;

namespace {

class ShooterFlow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GenerateAssets(); }
    void SetUp() override {
        Audio::SetOutput(nullptr);
        h.store().SetString("tutorialThree", "completed");  // the level mode's tutorial has its own tests
    }

    // Lets brains fall untouched until the game ends (or the time is up).
    void LoseAllLives(float maxSeconds = 40) {
        for (int i = 0; i < maxSeconds * 60 && !CollectorScript::gameOver; ++i) h.Frames(1);
    }
    int Lives() const { return FindObjectOfType<LifeScript>()->lives(); }
    int LoseLifeCues() const { return test_audio::Cues("loselifeS"); }

    SceneHarness h{7};
};

// The first seconds are the player's: even at the fastest levels, with no
// shot fired, no brain reaches the bottom within three seconds; but the
// game has started by then and the untouched brains do arrive soon after.
TEST_F(ShooterFlow, NoLifeGoesInTheFirstThreeSecondsOfALevel) {
    for (int level : {1, 100, 150}) {
        SCOPED_TRACE(level);
        SceneHarness run{static_cast<std::uint64_t>(level)};
        run.store().SetString("tutorialThree", "completed");
        run.store().SetInt("level", level);
        ASSERT_TRUE(run.Load("GameThree"));
        run.Frames(1);
        const float start = Time::time;
        while (Time::time - start < 3.0f) run.Frames(1);
        EXPECT_EQ(FindObjectOfType<LifeScript>()->lives(), 3);
        bool falling = false;
        for (GameObject* b : GameObject::FindGameObjectsWithTag("brain")) falling = falling || b->transform()->position().y < 4;
        EXPECT_TRUE(falling) << "brains are in the field by then";
        for (int i = 0; i < 10 * 60 && FindObjectOfType<LifeScript>()->lives() == 3; ++i) run.Frames(1);
        EXPECT_LT(FindObjectOfType<LifeScript>()->lives(), 3) << "an untouched brain still costs a life";
    }
}

// The bot stands for many players, not one: its first shot's sideways
// error from the brain it aims at differs from seed to seed (a brain falls
// straight down, so the sideways error is the bot's scatter alone).
TEST_F(ShooterFlow, EachSeedIsADifferentPlayer) {
    std::vector<float> errors;
    for (std::uint64_t seed : {1, 2, 3, 4}) {
        SceneHarness run{seed};
        run.store().SetString("tutorialThree", "completed");
        ASSERT_TRUE(run.Load("GameThree"));
        run.Frames(1);
        AutoplayBot::AttachIfShooter();
        InputSystem& input = run.engine().input();
        const Vector2 rest = input.position;
        float lowestX = 0;
        for (int i = 0; i < 10 * 60 && input.position == rest; ++i) {
            float lowest = 1e9f;
            for (GameObject* b : GameObject::FindGameObjectsWithTag("brain"))
                if (b->transform()->position().y < lowest) {
                    lowest = b->transform()->position().y;
                    lowestX = b->transform()->position().x;
                }
            run.Frames(1);
        }
        ASSERT_NE(input.position, rest) << "seed " << seed << ": the bot shoots";
        const Vector3 at = Camera::main()->ScreenToWorldPoint({input.position.x, input.position.y, 0});
        errors.push_back(at.x - lowestX);
    }
    const auto [lo, hi] = std::minmax_element(errors.begin(), errors.end());
    EXPECT_GT(*hi - *lo, 0.1f) << "the same scatter for every seed";
}

// A stray touch on the pause button does not end a bot's game: like a
// player, it resumes.
TEST_F(ShooterFlow, TheBotResumesAGamePausedByAStrayTouch) {
    ASSERT_TRUE(h.Load("GameThree"));
    h.Frames(2);
    AutoplayBot::AttachIfShooter();
    h.Seconds(3);
    ASSERT_TRUE(h.Click("Pause Button"));
    h.Frames(1);
    ASSERT_TRUE(PauseButtonScript::pause);
    for (int i = 0; i < 120 && PauseButtonScript::pause; ++i) h.Frames(1);
    EXPECT_FALSE(PauseButtonScript::pause);
    EXPECT_EQ(Time::timeScale, 1);
}

TEST_F(ShooterFlow, TheBotWinsLevelOneAndTheWinIsFinal) {
    // The bot stands for a typical player, who loses about one level-one
    // game in twenty; this is a day it wins (the fixture's seed is not).
    Random::InitState(1);
    ASSERT_TRUE(h.Load("GameThree"));
    h.Frames(2);
    EXPECT_EQ(h.LabelText("Score"), "0/32");
    EXPECT_EQ(h.LabelText("Level Name"), "level1");
    AutoplayBot::AttachIfShooter();
    for (int i = 0; i < 180 * 60 && !ScoreScript::won; ++i) h.Frames(1);
    ASSERT_TRUE(ScoreScript::won) << "score " << ScoreScript::score;
    EXPECT_GE(ScoreScript::score, 32);
    EXPECT_EQ(h.store().GetInt("level", 1), 2);
    EXPECT_EQ(h.store().GetInt("coins", 0), 10) << "level 1 pays its bonus of 2 x 1 + 8";
    EXPECT_TRUE(h.Showing("You Win Screen"));
    EXPECT_EQ(h.LabelText("Level Bonus"), "+10");
    EXPECT_EQ(h.LabelText("Your Coins"), "YOUR COINS: 10");
    EXPECT_EQ(h.LabelText("Coin Label"), "10");
    EXPECT_EQ(RunReport::Get("result"), "\"won\"");

    // Behind the win screen nothing counts any more: no point, no life.
    const int score = ScoreScript::score, lives = Lives();
    ScoreScript::AddPoint(5);
    h.Seconds(15);
    EXPECT_EQ(ScoreScript::score, score);
    EXPECT_EQ(Lives(), lives);
    EXPECT_EQ(h.store().GetInt("level", 1), 2) << "one win raises the level once";

    // The next level button plays the raised level.
    ASSERT_TRUE(h.Click("Next Level"));
    h.Frames(3);
    EXPECT_EQ(LevelScript::level, 2);
    EXPECT_EQ(h.LabelText("Score"), "0/34");
    EXPECT_FALSE(ScoreScript::won);
}

// Scores the winning point from its per-frame step, after the frame's input:
// where a bullet's hit lands in the frame of a click.
struct WinThisFrame : Component {
    bool armed = false;
    void Update() override {
        if (armed) ScoreScript::AddPoint(ScoreScript::neededBrains - ScoreScript::score);
        armed = false;
    }
};

TEST_F(ShooterFlow, APauseInTheWinningFrameFreezesNeitherTheWinNorTheNextLevel) {
    ASSERT_TRUE(h.Load("GameThree"));
    h.Frames(2);
    auto* win = GameObject::Create("Winner")->AddComponent<WinThisFrame>();
    const Vector2 pauseButton{0.925f, 0.958f};
    h.Press(pauseButton.x, pauseButton.y);
    h.Frames(1);
    h.Release(pauseButton.x, pauseButton.y);
    win->armed = true;
    h.Frames(1);
    ASSERT_TRUE(ScoreScript::won);
    EXPECT_TRUE(h.Showing("You Win Screen"));
    EXPECT_FALSE(h.Showing("Pause Screen")) << "one screen at a time: the win covers the pause";

    ASSERT_TRUE(h.Click("Next Level"));
    h.Frames(3);
    EXPECT_EQ(LevelScript::level, 2);
    EXPECT_FALSE(PauseButtonScript::pause);
    const float clock = Time::time;
    h.Seconds(1);
    EXPECT_NEAR(Time::time - clock, 1.0f, 0.05f) << "level 2 runs";
}

TEST_F(ShooterFlow, NoPauseOnceTheGameIsWonOrLost) {
    for (bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        SceneHarness run{3};
        run.store().SetString("tutorialThree", "completed");
        ASSERT_TRUE(run.Load("GameThree"));
        run.Frames(2);
        if (won) ScoreScript::AddPoint(ScoreScript::neededBrains);
        else FindObjectOfType<CollectorScript>()->GameOver();
        run.Frames(1);
        FindObjectOfType<PauseButtonScript>(true)->Pause();
        EXPECT_FALSE(PauseButtonScript::pause);
        EXPECT_EQ(Time::timeScale, 1);
        EXPECT_FALSE(run.Showing("Pause Screen"));
    }
}

TEST_F(ShooterFlow, TheRunReportSpeaksOnlyOfTheSceneTheRunIsIn) {
    ASSERT_TRUE(h.Load("GameThree"));
    h.Frames(2);
    ScoreScript::AddPoint(3);
    EXPECT_EQ(RunReport::Get("score"), "3");
    ASSERT_TRUE(h.Click("Pause Button"));
    ASSERT_TRUE(h.Click("Pause Menu"));
    h.Frames(2);
    ASSERT_EQ(h.engine().activeScene(), "Menu");
    EXPECT_EQ(RunReport::Json(), "{}") << "back in the menu, no cannon game is reported";
}

TEST_F(ShooterFlow, EveryWayOutOfAnEndScreenLeavesTimeRunning) {
    struct Case {
        const char* scene;
        bool win;
        const char* button;
    } cases[] = {
        {"GameThree", true, "Next Level"},
        {"GameThree", true, "Win Menu"},
        {"GameThree", false, "Game Over Restart"},
        {"GameTwo", false, "Game Over Menu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        SceneHarness run{3};
        run.store().SetString("tutorialThree", "completed");
        run.store().SetInt("tutorialTwo", 1);
        ASSERT_TRUE(run.Load(c.scene));
        run.Frames(2);
        if (c.win) {
            ScoreScript::AddPoint(ScoreScript::neededBrains);
        } else {
            FindObjectOfType<CollectorScript>()->saveMeOption = false;
            FindObjectOfType<CollectorScript>()->GameOver();
        }
        run.Frames(1);
        // Whatever froze the game on the way (a pause, the step tutorial) must not outlive it.
        Time::timeScale = 0;
        PauseButtonScript::pause = true;
        ASSERT_TRUE(run.Click(c.button));
        run.Frames(2);
        EXPECT_EQ(Time::timeScale, 1);
        EXPECT_FALSE(PauseButtonScript::pause);
    }
}

TEST_F(ShooterFlow, ThreeMissesOfferSaveMeForExactlyAHundredCoins) {
    ASSERT_TRUE(h.Load("GameThree"));
    h.Frames(2);
    LoseAllLives();
    ASSERT_TRUE(CollectorScript::gameOver);
    EXPECT_EQ(Lives(), 0);
    EXPECT_EQ(LoseLifeCues(), 2) << "the last heart goes with the game-over cue instead";
    EXPECT_TRUE(h.Showing("Save Me Screen"));
    EXPECT_FALSE(h.Showing("Play Field")) << "the game's controls are hidden during the offer";
    EXPECT_FALSE(h.Showing("Cannon"));

    // 99 coins: not enough; the offer stays and nothing is charged.
    h.store().SetInt("coins", 99);
    ASSERT_TRUE(h.Click("Save Me"));
    EXPECT_TRUE(h.Showing("Not Enough Coins"));
    EXPECT_EQ(h.store().GetInt("coins", 0), 99);
    EXPECT_FALSE(h.Showing("Save Me Screen")) << "one popup at a time: the offer waits under the panel";
    EXPECT_FALSE(h.Click("Give Up"));
    // Popups stack: each one closed brings back the one it covered.
    ASSERT_TRUE(h.Click("Not Enough Coins Free"));
    EXPECT_TRUE(h.Showing("Free Coins Panel"));
    EXPECT_FALSE(h.Showing("Not Enough Coins"));
    ASSERT_TRUE(h.Click("Free Coins OK"));
    EXPECT_TRUE(h.Showing("Not Enough Coins"));
    EXPECT_FALSE(h.Showing("Save Me Screen"));
    ASSERT_TRUE(h.Click("Not Enough Coins OK"));
    EXPECT_FALSE(h.Showing("Not Enough Coins"));
    EXPECT_TRUE(h.Showing("Save Me Screen")) << "closing the panel brings the offer back";

    // Exactly 100: the game goes on with three hearts and nothing left.
    h.store().SetInt("coins", 100);
    ASSERT_TRUE(h.Click("Save Me"));
    EXPECT_EQ(h.store().GetInt("coins", -1), 0);
    EXPECT_EQ(h.LabelText("Coin Label"), "0");
    EXPECT_FALSE(CollectorScript::gameOver);
    EXPECT_FALSE(h.Showing("Save Me Screen"));
    EXPECT_TRUE(h.Showing("Play Field"));
    EXPECT_EQ(Lives(), 3);
    EXPECT_EQ(RunReport::Get("result"), "\"running\"");

    // The next miss takes the third heart again, and spawning has resumed.
    const int cues = LoseLifeCues();
    for (int i = 0; i < 20 * 60 && Lives() == 3; ++i) h.Frames(1);
    EXPECT_EQ(Lives(), 2);
    EXPECT_FALSE(FindObjectOfType<LifeScript>()->Heart3->enabled());
    EXPECT_EQ(LoseLifeCues(), cues + 1);
}

TEST_F(ShooterFlow, GivingUpEndsTheGameForGood) {
    ASSERT_TRUE(h.Load("GameThree"));
    h.Frames(2);
    LoseAllLives();
    ASSERT_TRUE(h.Click("Give Up"));
    EXPECT_TRUE(h.Showing("Game Over Screen"));
    EXPECT_FALSE(h.Showing("Save Me Screen"));
    EXPECT_EQ(h.Find("Play Field"), nullptr) << "the running game's objects are gone";
    EXPECT_EQ(RunReport::Get("result"), "\"lost\"");
    EXPECT_EQ(h.store().GetInt("easyhighscore", -1), -1) << "the level mode keeps no best";
    // No brain comes any more, and no point counts.
    h.Seconds(5);
    ScoreScript::AddPoint(3);
    EXPECT_EQ(ScoreScript::score, 0);
    ASSERT_TRUE(h.Click("Game Over Restart"));
    h.Frames(2);
    EXPECT_FALSE(CollectorScript::gameOver);
    EXPECT_EQ(Lives(), 3);
    // Lost again, the other way out leads to the menu.
    LoseAllLives();
    ASSERT_TRUE(h.Click("Give Up"));
    ASSERT_TRUE(h.Click("Game Over Menu"));
    h.Frames(2);
    EXPECT_EQ(h.engine().activeScene(), "Menu");
}

// The difficulty mode keeps the best per setting: the key is the stored
// "mode" (read as "easy" when absent) followed by "highscore".
TEST_F(ShooterFlow, DifficultyModeBestPerSetting) {
    struct Case {
        const char* mode;  // nullptr: none stored
        int best, score;
        const char* key;
        int stored;
        bool banner;
    };
    const Case cases[] = {
        {nullptr, 0, 7, "easyhighscore", 7, true},
        {"easy", 40, 40, "easyhighscore", 40, false},
        {"easy", 40, 41, "easyhighscore", 41, true},
        {"hard", 40, 41, "hardhighscore", 41, true},
        {"hard", 50, 12, "hardhighscore", 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode ? c.mode : "(none)") + " " + std::to_string(c.score));
        SceneHarness run(3);
        if (c.mode) run.store().SetString("mode", c.mode);
        run.store().SetInt(c.key, c.best);
        ASSERT_TRUE(run.Load("GameTwo"));
        run.Frames(2);
        EXPECT_EQ(LevelScript::level, 10);
        ScoreScript::AddPoint(c.score);
        EXPECT_EQ(run.LabelText("Score"), std::to_string(c.score)) << "no goal in the difficulty mode";
        FindObjectOfType<CollectorScript>()->RealGameOver();
        run.Frames(1);
        EXPECT_EQ(run.store().GetInt(c.key, -1), c.stored);
        EXPECT_EQ(run.LabelText("End Score"), std::to_string(c.score));
        EXPECT_EQ(run.LabelText("End Best"), std::to_string(c.stored));
        GameObject* banner = run.Find("New Highscore");
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(banner->activeInHierarchy(), c.banner);
        const char* other = std::string(c.key) == "easyhighscore" ? "hardhighscore" : "easyhighscore";
        EXPECT_EQ(run.store().GetInt(other, -1), -1);
    }
}

TEST_F(ShooterFlow, HoldingUntilTheEnergyRunsOutEndsTheGame) {
    h.store().SetString("mode", "easy");
    ASSERT_TRUE(h.Load("GameTwo"));
    h.Frames(2);
    auto* bar = FindObjectOfType<ComboBar>();
    EXPECT_FLOAT_EQ(bar->value(), 100) << "the energy starts full";
    h.Find("Brain Spawner")->SetActive(false);  // no brain to refill the bar or to cost a life
    for (GameObject* b : GameObject::FindGameObjectsWithTag("brain")) b->SetActive(false);
    // Fire straight up from the rail's middle, then hold the field.
    ASSERT_TRUE(h.Click("Fire Button"));
    h.Frames(2);
    ASSERT_TRUE(FindObjectOfType<ShootScript>()->ps);
    FindObjectOfType<ShootScript>()->ps->endlessBounce = true;  // so one bullet lasts the whole hold
    h.Press(0.5f, 0.5f);
    int framesToEmpty = 0;
    while (!CollectorScript::gameOver && framesToEmpty < 30 * 60) {
        h.Frames(1);
        ++framesToEmpty;
    }
    ASSERT_TRUE(CollectorScript::gameOver);
    EXPECT_LE(bar->value(), 0);
    EXPECT_TRUE(h.Showing("Save Me Screen"));
    EXPECT_FALSE(FindObjectOfType<ShootScript>(true)->ps->attacking) << "the bullet left attack with the last energy";
    // The easy drain of 15 a second empties a full bar in 6.7 s.
    EXPECT_NEAR(framesToEmpty, 400, 3);
    h.Release(0.5f, 0.5f);
    h.Frames(1);

    // A continue brings back the hearts and the energy, so a hold attacks and scores again.
    h.store().SetInt("coins", 100);
    ASSERT_TRUE(h.Click("Save Me"));
    EXPECT_EQ(Lives(), 3);
    EXPECT_EQ(bar->value(), bar->maxValue());
    h.Press(0.5f, 0.5f);
    h.Frames(2);
    EXPECT_TRUE(FindObjectOfType<ShootScript>()->ps->attacking);
    EXPECT_FALSE(CollectorScript::gameOver);
}

TEST_F(ShooterFlow, ItemsFromAFreshStoreAndOneEffectAtATime) {
    ASSERT_TRUE(h.Load("GameThree"));
    h.Frames(2);
    EXPECT_EQ(h.LabelText("Bomb Count"), "2");
    EXPECT_EQ(h.LabelText("Slow Time Count"), "2");
    auto inField = [] {
        int n = 0;
        for (GameObject* b : GameObject::FindGameObjectsWithTag("brain")) n += b->transform()->position().y < 4;
        return n;
    };
    for (int i = 0; i < 20 * 60 && inField() < 2; ++i) h.Frames(1);  // some brains in the field

    ASSERT_TRUE(h.Click("Bomb Button"));
    EXPECT_EQ(h.store().GetInt("bombs", -1), 1);
    EXPECT_TRUE(h.Showing("Bomb Blast"));
    h.Frames(2);
    EXPECT_GT(ScoreScript::score, 0) << "the blast crushed what was on screen, a point each";
    for (GameObject* b : GameObject::FindGameObjectsWithTag("brain"))
        if (b->transform()->position().y < 4) {
            EXPECT_TRUE(b->GetComponent<BrainScript>()->crushed());
        }

    // While the blast lasts, slow time does nothing and costs nothing.
    ASSERT_TRUE(h.Click("Slow Time Button"));
    EXPECT_EQ(h.store().GetInt("slowtimes", -1), 2);
    EXPECT_FALSE(h.Showing("Slow Time Area"));
    h.Seconds(1.1f);
    EXPECT_FALSE(h.Showing("Bomb Blast"));

    const Color normal = Camera::main()->backgroundColor;
    ASSERT_TRUE(h.Click("Slow Time Button"));
    EXPECT_EQ(h.store().GetInt("slowtimes", -1), 1);
    EXPECT_EQ(h.LabelText("Slow Time Count"), "1");
    EXPECT_TRUE(h.Showing("Slow Time Area"));
    EXPECT_NE(Camera::main()->backgroundColor, normal);
    ASSERT_TRUE(h.Click("Bomb Button"));
    EXPECT_EQ(h.store().GetInt("bombs", -1), 1) << "no bomb while slow time runs";
    h.Seconds(5.1f);
    EXPECT_FALSE(h.Showing("Slow Time Area"));
    EXPECT_EQ(Camera::main()->backgroundColor, normal);
}

// The bot uses its items as a player at the later levels does: the bomb
// when brains are about to get through (one shot cannot take them all),
// slow time when one is about to among others; never for a lone brain high
// up, which a shot takes in good time. Brains placed by hand, the spawner off.
TEST_F(ShooterFlow, TheBotUsesItsItemsWhenBrainsAreAboutToGetThrough) {
    struct Placed {
        float x, y, vy;
    };
    struct Case {
        const char* what;
        std::vector<Placed> brains;
        int bombsLeft, slowtimesLeft;
    };
    const Case cases[] = {
        {"three about to get through", {{-1.5f, -3.8f, -3}, {0, -3.8f, -3}, {1.5f, -3.8f, -3}}, 1, 2},
        {"one about to, two more coming", {{0.5f, -3.8f, -3}, {-1.0f, 2, -1}, {1.5f, 1, -1}}, 2, 1},
        {"one high up", {{0, 2, -1}}, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneHarness run{3};
        run.store().SetString("tutorialThree", "completed");
        ASSERT_TRUE(run.Load("GameThree"));
        run.Frames(1);
        GameObject::Find("Brain Spawner")->SetActive(false);
        for (const Placed& p : c.brains) {
            GameObject* b = Instantiate(shooter_parts::BrainTemplate(1), {p.x, p.y, 0});
            b->GetComponent<Rigidbody2D>()->SetVelocity({0, p.vy});
        }
        AutoplayBot::AttachIfShooter();
        // Until the first brain is gone either way: crushed or at the bottom.
        for (int i = 0; i < 60 && Lives() == 3 && ScoreScript::score == 0; ++i) run.Frames(1);
        EXPECT_EQ(run.store().GetInt("bombs", -1), c.bombsLeft);
        EXPECT_EQ(run.store().GetInt("slowtimes", -1), c.slowtimesLeft);
    }
}

// Slow time slows the brains on their last stretch, round the cannon, not
// every brain of its five seconds: one higher in the field keeps its speed
// (slowed up there, even in the field's lower third, a fast level's brains
// piled up and one combo won it).
TEST_F(ShooterFlow, SlowTimeSlowsTheBrainsNearTheBottomOnly) {
    ASSERT_TRUE(h.Load("GameThree"));
    h.Frames(1);
    GameObject::Find("Brain Spawner")->SetActive(false);
    GameObject* high = Instantiate(shooter_parts::BrainTemplate(1), {-1, 2, 0});
    GameObject* third = Instantiate(shooter_parts::BrainTemplate(1), {-2, -2.2f, 0});
    GameObject* low = Instantiate(shooter_parts::BrainTemplate(1), {1, -4, 0});
    for (GameObject* b : {high, third, low}) b->GetComponent<Rigidbody2D>()->SetVelocity({0, -2});
    h.Frames(1);
    ASSERT_TRUE(h.Click("Slow Time Button"));
    h.Frames(2);
    EXPECT_LT(-low->GetComponent<Rigidbody2D>()->velocity().y, 1.0f) << "the low brain slowed";
    EXPECT_GT(-high->GetComponent<Rigidbody2D>()->velocity().y, 1.0f) << "the high brain keeps its speed";
    EXPECT_GT(-third->GetComponent<Rigidbody2D>()->velocity().y, 1.0f) << "above the lowest quarter, it keeps its speed";
}

TEST_F(ShooterFlow, PausingFreezesTheGameAndRestartComesBackRunning) {
    ASSERT_TRUE(h.Load("GameThree"));
    h.Seconds(2);
    ASSERT_TRUE(h.Click("Pause Button"));
    EXPECT_TRUE(PauseButtonScript::pause);
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_TRUE(h.Showing("Pause Screen"));
    const float clock = Time::time;
    h.Seconds(3);
    EXPECT_EQ(Time::time, clock);
    ASSERT_TRUE(h.Click("Resume"));
    EXPECT_FALSE(h.Showing("Pause Screen"));
    EXPECT_EQ(Time::timeScale, 1);
    ASSERT_TRUE(h.Click("Pause Button"));
    ASSERT_TRUE(h.Click("Restart"));
    h.Frames(2);
    EXPECT_EQ(h.engine().activeScene(), "GameThree");
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(PauseButtonScript::pause);
    EXPECT_FALSE(h.Showing("Pause Screen"));
    // The pause screen's way to the menu leaves the game running too.
    ASSERT_TRUE(h.Click("Pause Button"));
    ASSERT_TRUE(h.Click("Pause Menu"));
    h.Frames(2);
    EXPECT_EQ(h.engine().activeScene(), "Menu");
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(PauseButtonScript::pause);
}

// A stored level at the very end of the int range still plays: the level's
// numbers are held at their ends instead of wrapping, and a win keeps it there.
TEST_F(ShooterFlow, TheLargestStoredLevelPlaysAndWins) {
    h.store().SetInt("level", INT_MAX);
    h.store().SetInt("coins", INT_MAX - 5);
    ASSERT_TRUE(h.Load("GameThree"));
    h.Frames(2);
    EXPECT_EQ(LevelScript::brainsNeeded, INT_MAX);
    EXPECT_EQ(LevelScript::brainForce, 175);
    EXPECT_EQ(h.LabelText("Level Name"), "level2147483647");
    AutoplayBot::AttachIfShooter();
    h.Seconds(20);
    ScoreScript::AddPoint(INT_MAX);  // the goal is only reachable by a score held at the top
    EXPECT_TRUE(ScoreScript::won);
    EXPECT_EQ(h.store().GetInt("level", 0), INT_MAX);
    EXPECT_EQ(h.store().GetInt("coins", 0), INT_MAX);
}

}  // namespace
