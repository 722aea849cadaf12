// Whole tap-mode games in the harness, through real presses.
#include <cmath>

#include "platform/Audio.h"
#include "platform/RunReport.h"
#include "platform/Time.h"
#include "shooter/LevelScript.h"
#include "support/FakeAudio.h"
#include "tapmode/TapFixture.h"

namespace tap_test {

TEST_F(TapGame, PressOnABrainReachesOnlyThatBrain) {
    Open();
    BrainScriptOne* b = BrainInView();
    ASSERT_NE(b, nullptr);
    const int others = static_cast<int>(Falling().size()) - 1;
    PressOn(b);
    EXPECT_FALSE(b->crushable());
    EXPECT_EQ(gm()->score, 1);
    EXPECT_EQ(h.LabelText("Game Score"), "SCORE: 1");
    // The background never saw it: no check runs, nothing is lost.
    h.Seconds(0.6f);
    EXPECT_FALSE(bcs()->gameOver);
    EXPECT_FALSE(h.Showing("Stop Screen"));
    EXPECT_GE(static_cast<int>(Falling().size()), others);
    // The crushed picture stays half a second, then the brain is parked.
    EXPECT_FALSE(b->gameObject()->activeSelf());
}

TEST_F(TapGame, PressJustBesideABrainCrushesItThroughTheMarker) {
    Open();
    BrainScriptOne* b = BrainInView();
    ASSERT_NE(b, nullptr);
    // Beside the box (0.45 from its centre) but within the marker's reach.
    PressOn(b, {0.45f + 0.25f, 0});
    h.Frames(3);
    EXPECT_FALSE(b->crushable());
    EXPECT_EQ(gm()->score, 1);
    EXPECT_TRUE(h.Logged("hitBrain"));
    h.Seconds(1);
    EXPECT_FALSE(bcs()->gameOver);
    EXPECT_FALSE(background()->xS->cc2d->enabled());
}

TEST_F(TapGame, AMissFreezesTheBrainsMarksThePressAndLosesHalfASecondLater) {
    Open();
    ASSERT_NE(BrainInView(), nullptr);
    PressBesideEverything();
    h.Frames(2);  // the marker's look (0.025 s) has passed
    EXPECT_TRUE(bcs()->gameOver);
    EXPECT_TRUE(h.Showing("Stop Screen"));
    const Color cross = background()->x->color;
    EXPECT_EQ(cross.r + cross.g + cross.b, 0);
    EXPECT_EQ(cross.a, 1);
    EXPECT_EQ(background()->background->color.r, 1);
    EXPECT_EQ(background()->background->color.g, 0);
    for (BrainScriptOne* b : Falling()) EXPECT_EQ(b->rb->velocity().y, 0);
    EXPECT_NEAR(background()->xS->transform()->position().y, 0.5f, 0.02f);
    EXPECT_FALSE(h.Showing("Save Me Screen"));
    h.Seconds(0.5f);
    EXPECT_TRUE(h.Showing("Save Me Screen"));
    EXPECT_EQ(h.LabelText("Save Me Price"), "1");
    // Presses are ignored while the game is lost.
    PressBesideEverything();
    h.Frames(3);
    EXPECT_EQ(gm()->score, 0);
}

TEST_F(TapGame, ABottomLineLossDeclinedEndsOnTheFinalScreen) {
    h.store().SetInt("highscore", 5);
    Open();
    ASSERT_TRUE(WaitFor("Save Me Screen"));
    EXPECT_FALSE(h.Showing("Stop Screen"));  // only a miss shows it
    ASSERT_TRUE(h.Click("No Thanks"));
    EXPECT_TRUE(h.Showing("Game Over Screen"));
    EXPECT_FALSE(h.Showing("Save Me Screen"));
    EXPECT_EQ(h.LabelText("End Score"), "SCORE: 0");
    EXPECT_EQ(h.LabelText("End Highscore"), "HIGHSCORE: 5");
    EXPECT_FALSE(h.Showing("New Highscore"));
    EXPECT_FALSE(h.Showing("Bomb Button"));
    EXPECT_FALSE(h.Showing("Pause Button"));
    EXPECT_EQ(RunReport::Get("result"), "\"lost\"");
    EXPECT_EQ(LevelScript::gN, 1);  // the end step ran for the tap mode's board and advert
    // Brains arriving at the line after the loss do not lose again.
    h.Seconds(3);
    EXPECT_TRUE(h.Showing("Game Over Screen"));
    EXPECT_FALSE(h.Showing("Save Me Screen"));
}

TEST_F(TapGame, AMissDeclinedEndsOnTheFinalScreen) {
    Open();
    ASSERT_NE(BrainInView(), nullptr);
    PressOn(BrainInView());
    PressBesideEverything();
    ASSERT_TRUE(WaitFor("Save Me Screen"));
    ASSERT_TRUE(h.Click("No Thanks"));
    EXPECT_TRUE(h.Showing("Game Over Screen"));
    EXPECT_EQ(h.LabelText("End Score"), "SCORE: 1");
    EXPECT_EQ(h.store().GetInt("highscore", -1), 1);
    EXPECT_TRUE(h.Showing("New Highscore"));
}

// The score labels are built in code and stay English whatever the language;
// the screens' own texts follow it.
TEST_F(TapGame, ScoreLabelsAreEnglishInEveryLanguage) {
    for (const char* language : {"deutsch", "italiano"}) {
        h.store().SetString("language", language);
        Open();
        ASSERT_NE(BrainInView(), nullptr);
        PressOn(BrainInView());
        EXPECT_EQ(h.LabelText("Game Score"), "SCORE: 1") << language;
        PressBesideEverything();
        ASSERT_TRUE(WaitFor("Save Me Screen"));
        ASSERT_TRUE(h.Click("No Thanks"));
        EXPECT_EQ(h.LabelText("End Score"), "SCORE: 1") << language;
        EXPECT_EQ(h.LabelText("End Highscore").rfind("HIGHSCORE: ", 0), 0u) << language;
    }
}

// The final screen's best: strictly more is a new highscore, an equal score is not.
TEST_F(TapGame, HighscoreIsBeatenOnlyByMore) {
    const struct {
        int stored, scored;
        bool badge;
        int after;
    } cases[] = {{0, 2, true, 2}, {2, 2, false, 2}, {3, 2, false, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        h.store().SetInt("highscore", c.stored);
        Open();
        for (int i = 0; i < c.scored; ++i) PressOn(BrainInView());
        gm()->GameOver();
        h.Frames(1);
        ASSERT_TRUE(h.Click("No Thanks"));
        EXPECT_EQ(h.Showing("New Highscore"), c.badge);
        EXPECT_EQ(h.store().GetInt("highscore", -1), c.after);
        EXPECT_EQ(h.LabelText("End Highscore"), "HIGHSCORE: " + std::to_string(c.after));
    }
}

TEST_F(TapGame, SaveMeWithExactlyEnoughGemsGoesOnAndKeepsTheScore) {
    h.store().SetInt("gems", 1);
    Open();
    PressOn(BrainInView());
    const Color before = background()->background->color;
    PressBesideEverything();
    ASSERT_TRUE(WaitFor("Save Me Screen"));
    ASSERT_TRUE(h.Click("Save Me"));
    EXPECT_FALSE(h.Showing("Save Me Screen"));
    EXPECT_FALSE(h.Showing("Not Enough Gems Screen"));
    EXPECT_EQ(h.store().GetInt("gems", -1), 0);
    EXPECT_EQ(h.LabelText("My Gems"), "0");
    EXPECT_EQ(gm()->savemePrice, 2);
    // The cross is gone, the background has its colour again, and no brain is left over.
    EXPECT_EQ(background()->x->color.a, 0);
    EXPECT_EQ(background()->background->color.a, before.a);
    EXPECT_EQ(background()->background->color.r, before.r);
    EXPECT_TRUE(Falling().empty());
    // Half a second later the creator starts again, at its starting pace.
    h.Seconds(0.45f);
    EXPECT_TRUE(bcs()->gameOver);
    h.Seconds(0.1f);
    EXPECT_FALSE(bcs()->gameOver);
    EXPECT_NEAR(bcs()->speed, BrainCreatorScript::kStartSpeed, 0.05f);
    EXPECT_FALSE(h.Showing("Stop Screen"));
    PressOn(BrainInView());
    EXPECT_EQ(h.LabelText("Game Score"), "SCORE: 2");
}

TEST_F(TapGame, SaveMeWithOneGemTooFewShowsNotEnoughGemsAndChangesNothing) {
    h.store().SetInt("gems", 2);
    Open();
    gm()->savemePrice = 3;
    gm()->GameOver();
    h.Frames(1);
    ASSERT_TRUE(h.Click("Save Me"));
    EXPECT_TRUE(h.Showing("Not Enough Gems Screen"));
    EXPECT_EQ(h.store().GetInt("gems", -1), 2);
    EXPECT_EQ(gm()->savemePrice, 3);
    EXPECT_TRUE(bcs()->gameOver);
    ASSERT_TRUE(h.Click("Not Enough Gems OK"));
    EXPECT_TRUE(h.Showing("Save Me Screen"));  // the offer is still open
}

TEST_F(TapGame, WithNoGemsStoredEverySaveMeIsRefused) {
    Open();
    ASSERT_TRUE(WaitFor("Save Me Screen"));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(h.Click("Save Me"));
        EXPECT_TRUE(h.Showing("Not Enough Gems Screen"));
        ASSERT_TRUE(h.Click("Not Enough Gems OK"));
    }
    EXPECT_EQ(h.store().GetInt("gems", -1), -1);
}

// 1, 2, 4, 8 gems for the saves of one scene; a reload starts at 1 again.
TEST_F(TapGame, TheSaveMePriceDoublesWithEachSave) {
    h.store().SetInt("gems", 20);
    Open();
    int paid = 0;
    for (int price : {1, 2, 4, 8}) {
        SCOPED_TRACE(price);
        gm()->GameOver();
        h.Frames(1);
        EXPECT_EQ(h.LabelText("Save Me Price"), std::to_string(price));
        ASSERT_TRUE(h.Click("Save Me"));
        paid += price;
        EXPECT_EQ(h.store().GetInt("gems", -1), 20 - paid);
        h.Seconds(0.6f);
    }
    EXPECT_EQ(gm()->savemePrice, 16);
    ASSERT_TRUE(h.Click("Pause Button"));
    ASSERT_TRUE(h.Click("Restart"));
    h.Frames(2);
    EXPECT_EQ(gm()->savemePrice, 1);
    EXPECT_EQ(gm()->score, 0);
}

TEST_F(TapGame, PlayAgainAndMenuLeaveTheFinalScreen) {
    Open();
    gm()->GameOver();
    h.Frames(1);
    ASSERT_TRUE(h.Click("No Thanks"));
    ASSERT_TRUE(h.Click("Play Again"));
    h.Frames(1);
    EXPECT_EQ(h.engine().activeScene(), "Game");
    EXPECT_FALSE(h.Showing("Game Over Screen"));
    EXPECT_FALSE(GameManager::finalGameOver);
    gm()->GameOver();
    h.Frames(1);
    ASSERT_TRUE(h.Click("No Thanks"));
    ASSERT_TRUE(h.Click("Game Over Menu"));
    h.Frames(3);
    EXPECT_EQ(h.engine().activeScene(), "Menu");
}

TEST_F(TapGame, PauseFreezesTheGameAndResumes) {
    Open();
    ASSERT_TRUE(h.Click("Pause Button"));
    EXPECT_TRUE(h.Showing("Pause Screen"));
    EXPECT_EQ(Time::timeScale, 0);
    const int made = static_cast<int>(GameObject::FindGameObjectsWithTag("brain").size());
    h.Seconds(3);
    EXPECT_EQ(static_cast<int>(GameObject::FindGameObjectsWithTag("brain").size()), made);
    ASSERT_TRUE(h.Click("Resume"));
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(h.Showing("Pause Screen"));
}

}  // namespace tap_test

namespace tap_test {

// The items' areas cover the whole field but take no presses: with all three
// running a press on a brain still crushes it and one beside everything still misses.
TEST_F(TapGame, PressesGoThroughTheItemAreas) {
    Open();
    gm()->UseSlowMotion();
    gm()->UseBigBrains();
    BrainScriptOne* b = BrainInView();
    ASSERT_NE(b, nullptr);
    PressOn(b);
    EXPECT_EQ(gm()->score, 1);  // the brain under the press (big brains may overlap)
    EXPECT_FALSE(bcs()->gameOver);
    PressBesideEverything();
    h.Frames(2);
    EXPECT_TRUE(bcs()->gameOver);
    EXPECT_TRUE(h.Showing("Stop Screen"));
}

}  // namespace tap_test

namespace tap_test {

// Losing focus pauses a game in play, but not one waiting on its save-me offer.
TEST_F(TapGame, LosingFocusPausesOnlyAGameInPlay) {
    Open();
    h.engine().BroadcastFocus(false);
    h.Frames(1);
    EXPECT_TRUE(h.Showing("Pause Screen"));
    ASSERT_TRUE(h.Click("Resume"));
    gm()->GameOver();
    h.Frames(1);
    h.engine().BroadcastFocus(false);
    h.Frames(1);
    EXPECT_FALSE(h.Showing("Pause Screen"));
    EXPECT_TRUE(h.Showing("Save Me Screen"));
    EXPECT_EQ(Time::timeScale, 1);
}

}  // namespace tap_test

namespace tap_test {

// A cannon game lost before leaves its end flags behind; the tap mode's pause still works.
TEST_F(TapGame, ACannonGameLostBeforeDoesNotStopThePause) {
    ASSERT_TRUE(h.Load("GameThree"));
    h.Frames(1);
    CollectorScript::collectorReference->GameOver();
    ASSERT_TRUE(CollectorScript::gameOver);
    Open();
    ASSERT_TRUE(h.Click("Pause Button"));
    EXPECT_TRUE(h.Showing("Pause Screen"));
}

}  // namespace tap_test
