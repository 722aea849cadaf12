// The two leaderboard scripts against a social platform that writes down
// what it is asked and answers between frames: which stored best goes to
// which board, when, and what a failed or late sign-in does.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Config.h"
#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/packages/GameServices.h"
#include "platform/packages/LocalGameServices.h"
#include "services/GPGSIds.h"
#include "services/GameCenterScript.h"
#include "services/GoogleServicesScript.h"
#include "support/SceneHarness.h"

using namespace engine;
using namespace engine::packages;
using Calls = std::vector<std::string>;

namespace {

class RecordingPlatform : public SocialPlatform {
public:
    bool signInWorks = true;
    Calls calls;

    void Authenticate(Answer done) override {
        calls.push_back("sign in");
        // The result is copied when the sign-in is asked, so changing signInWorks afterwards does
        // not alter an answer already on its way. Here done is called unchecked, so the caller has
        // to pass one.
        Engine::current()->Post([done, ok = signInWorks] { done(ok); });
    }
    void ReportScore(std::int64_t score, const std::string& board, Answer done) override {
        calls.push_back("report " + std::to_string(score) + " to " + board);
        // A report may come without a callback, hence the check. The answer is true whatever
        // signInWorks says; tests of refused reports need another platform.
        if (done) Engine::current()->Post([done] { done(true); });
    }
    void ShowLeaderboardUI(const std::string& board) override { calls.push_back("show " + board); }
    void ShowAchievementsUI() override { calls.push_back("achievements"); }
};

// A headless game with the ids configured and the recording platform both
// as the plugin and as the device's own platform.
struct Bench {
    // The members are built before this body runs, so the platform handed over here already
    // exists. Ids beginning with G- belong to the Google script and those with A- to the Game
    // Center one, so a recorded line shows which script sent it even though both share one
    // platform.
    Bench() {
        Config::Set("gpgs.leaderboard_leaderboard", "G-tap");
        Config::Set("gpgs.leaderboard_easy", "G-easy");
        Config::Set("gpgs.leaderboard_hard", "G-hard");
        Config::Set("gpgs.leaderboard_highscore", "G-level");
        Config::Set("gamecenter.lbID1", "A-tap");
        Config::Set("gamecenter.lbID2", "A-easy");
        Config::Set("gamecenter.lbID3", "A-hard");
        Config::Set("gamecenter.lbID4", "A-level");
        GameServices::UsePlugin(&platform);
        Social::UseDevicePlatform(&platform);
    }
    // Runs before the members are destroyed, so neither registration is left pointing at a
    // platform that is gone.
    ~Bench() {
        GameServices::UsePlugin(nullptr);
        Social::UseDevicePlatform(nullptr);
    }

    // The menu object with the script, started; the calls of its start are forgotten.
    template <class Script>
    Script* Started() {
        // Two frames are enough for the script to start and for a sign-in begun by that start to
        // be answered. The clearing also drops calls recorded for scripts started earlier, so
        // start all scripts before making the calls to be checked.
        auto* s = GameObject::Create("UI_Manager")->AddComponent<Script>();
        h.Frames(2);
        platform.calls.clear();
        return s;
    }
    // Four different numbers, so the score in a report shows which key it was read from.
    void StoreBests() {
        h.store().SetInt("highscore", 33);
        h.store().SetInt("easyhighscore", 21);
        h.store().SetInt("hardhighscore", 50);
        h.store().SetInt("level", 7);
    }

    SceneHarness h;
    RecordingPlatform platform;
};

// A new Bench for each test, with its members usable by name; the table test below makes its own,
// one per row.
class LeaderboardScripts : public ::testing::Test, public Bench {};

// One press: the mode number and the stored mode go in, and the report line expected from each
// script comes out. The android line has to end in the board id, since the test cuts the id out of
// it.
struct ModeCase {
    int gameNum;
    const char* mode;  // the stored "mode"; null: never chosen
    const char* android;
    const char* ios;
};

// Bests stored: tap 33, easy 21, hard 50, level 7.
const ModeCase kModeCases[] = {
    {1, nullptr, "report 33 to G-tap", "report 33 to A-tap"},
    {1, "easy", "report 33 to G-tap", "report 33 to A-tap"},
    {2, "easy", "report 21 to G-easy", "report 21 to A-easy"},
    {2, "hard", "report 50 to G-hard", "report 50 to A-hard"},
    {2, nullptr, "report 50 to G-hard", "report 21 to A-easy"},  // the two paths' own defaults
    {2, "Easy", "report 50 to G-hard", "report 50 to A-hard"},   // only the exact word is easy
    {0, "easy", "report 7 to G-level", "report 7 to A-level"},
    {5, nullptr, "report 7 to G-level", "report 7 to A-level"},
    {-1, nullptr, "report 7 to G-level", "report 7 to A-level"},
};

TEST(LeaderboardScriptsTable, EachModeNumberPostsItsStoredBestToItsBoardOnBothPaths) {
    for (const ModeCase& c : kModeCases) {
        SCOPED_TRACE("gameNum " + std::to_string(c.gameNum) + ", mode " + (c.mode ? c.mode : "(none)"));
        Bench b;  // a store of its own: "mode" cannot be taken back once written
        b.StoreBests();
        // A null mode leaves the key unwritten, which is how the scripts' own defaults are
        // reached.
        if (c.mode) b.h.store().SetString("mode", c.mode);

        auto* android = b.Started<GoogleServicesScript>();
        android->PostScore(c.gameNum);
        EXPECT_EQ(b.platform.calls, Calls{"sign in"}) << "nothing is reported before the sign-in answers";
        b.h.Frames(1);
        // The board id is what follows the last space: in "report 33 to G-tap" that space is at
        // index 12, so the cut starts at 13 and gives "G-tap".
        const std::string board = std::string(c.android).substr(std::string(c.android).rfind(' ') + 1);
        EXPECT_EQ(b.platform.calls, (Calls{"sign in", c.android, "show " + board}));

        auto* ios = b.Started<GameCenterScript>();
        ios->ReportScoreToLeaderboard(c.gameNum);
        // No sign-in in the list, because the script's start already did it, and no frame is
        // needed, because the report goes out inside the call.
        EXPECT_EQ(b.platform.calls, Calls{c.ios});
    }
}

// With no mode stored, number 2 means hard to one script and easy to the other, and a best that
// was never stored is reported as 0.
TEST_F(LeaderboardScripts, AFreshStorePostsZeroToTheHardBoardOnAndroidAndTheEasyBoardOnIos) {
    auto* android = Started<GoogleServicesScript>();
    auto* ios = Started<GameCenterScript>();
    android->PostScore(2);
    h.Frames(1);
    ios->ReportScoreToLeaderboard(2);
    EXPECT_EQ(platform.calls, (Calls{"sign in", "report 0 to G-hard", "show G-hard", "report 0 to A-easy"}));
    // And the level board of a fresh store gets 0, not the level a game would start at.
    platform.calls.clear();
    ios->ReportScoreToLeaderboard(0);
    EXPECT_EQ(platform.calls, Calls{"report 0 to A-level"});
}

TEST_F(LeaderboardScripts, AndroidReadsTheModeOnceAtStartAndIosAtEachReport) {
    StoreBests();
    h.store().SetString("mode", "easy");
    auto* android = Started<GoogleServicesScript>();
    auto* ios = Started<GameCenterScript>();
    // Written after both scripts started and before either is pressed. The first still posts the
    // easy best, 21, while the second follows the change and posts the hard one, 50.
    h.store().SetString("mode", "hard");
    android->PostScore(2);
    h.Frames(1);
    ios->ReportScoreToLeaderboard(2);
    EXPECT_EQ(platform.calls, (Calls{"sign in", "report 21 to G-easy", "show G-easy", "report 50 to A-hard"}));
}

TEST_F(LeaderboardScripts, AFailedAndroidSignInShowsAndPostsNothingAndPressingAgainRetries) {
    StoreBests();
    auto* android = Started<GoogleServicesScript>();
    platform.signInWorks = false;
    android->PostScore(1);
    // More frames than an answer needs, so a report or board sent late would show up in the list
    // as well.
    h.Frames(3);
    EXPECT_EQ(platform.calls, Calls{"sign in"});

    platform.signInWorks = true;
    android->PostScore(1);
    h.Frames(1);
    EXPECT_EQ(platform.calls, (Calls{"sign in", "sign in", "report 33 to G-tap", "show G-tap"}));
}

TEST_F(LeaderboardScripts, ShowLeaderboardAndShowAchievementsSignInFirst) {
    auto* android = Started<GoogleServicesScript>();
    platform.signInWorks = false;
    android->ShowLeaderboard();
    android->ShowAchievements();
    h.Frames(1);
    EXPECT_EQ(platform.calls, (Calls{"sign in", "sign in"}));

    platform.signInWorks = true;
    platform.calls.clear();
    // This press leaves the level board as the script's current one, which is why ShowLeaderboard
    // below opens G-level without being given a board.
    android->PostScore(0);
    h.Frames(1);
    platform.calls.clear();
    android->ShowLeaderboard();
    android->ShowAchievements();
    // Both sign in again although the last sign-in worked, and nothing is shown until those
    // answers arrive.
    EXPECT_EQ(platform.calls, (Calls{"sign in", "sign in"}));
    h.Frames(1);
    EXPECT_EQ(platform.calls, (Calls{"sign in", "sign in", "show G-level", "achievements"}));
}

TEST_F(LeaderboardScripts, TwoPressesBeforeTheSignInAnswersEachPostTheirOwnBest) {
    StoreBests();
    auto* android = Started<GoogleServicesScript>();
    android->PostScore(1);
    // Pressed before the first answer, so it overwrites the script's fields. Each answer has to
    // carry its own score and board: read from the fields, both would report 7 to G-level and the
    // 33 would be lost.
    android->PostScore(0);
    h.Frames(1);
    EXPECT_EQ(platform.calls,
              (Calls{"sign in", "sign in", "report 33 to G-tap", "show G-tap", "report 7 to G-level", "show G-level"}));
    // The fields tell the last press.
    EXPECT_EQ(android->highscore, 7);
    EXPECT_EQ(android->leaderboardID, "G-level");
}

TEST_F(LeaderboardScripts, TheFirstIosReportBeforeTheSignInAnswersIsDroppedAndLaterOnesGoThrough) {
    StoreBests();
    // Made and asked to report in the same frame, before its own start.
    auto* ios = GameObject::Create("UI_Manager")->AddComponent<GameCenterScript>();
    // Not signed in yet, so this call only starts a sign-in; its 33 is not held back for later.
    // The final list has one report per later call and still a single sign-in.
    ios->ReportScoreToLeaderboard(1);
    EXPECT_EQ(platform.calls, Calls{"sign in"});
    EXPECT_FALSE(ios->loggedIn);
    h.Frames(1);
    EXPECT_TRUE(ios->loggedIn);
    ios->ReportScoreToLeaderboard(1);
    ios->ReportScoreToLeaderboard(0);
    EXPECT_EQ(platform.calls, (Calls{"sign in", "report 33 to A-tap", "report 7 to A-level"}));
}

// Here loggedIn means that the sign-in was answered, not that it succeeded, so a failure also ends
// the attempts. No mode is stored, hence the easy board with 21.
TEST_F(LeaderboardScripts, AFailedIosSignInStillCountsAsDoneAndIsNotTriedAgain) {
    StoreBests();
    platform.signInWorks = false;
    auto* ios = Started<GameCenterScript>();  // its start signed in, and failed
    EXPECT_TRUE(ios->loggedIn);
    ios->ReportScoreToLeaderboard(2);
    // The platform hears the report (and refuses it, being signed out); no second sign-in.
    EXPECT_EQ(platform.calls, Calls{"report 21 to A-easy"});
}

TEST_F(LeaderboardScripts, AStartedAndroidScriptMakesThePluginTheActivePlatform) {
    // A second recorder, so that calls to the device's platform and to the plugin can be told
    // apart.
    RecordingPlatform device;
    Social::UseDevicePlatform(&device);
    auto* ios = Started<GameCenterScript>();
    // Started clears only the Bench's platform, and this start signed in on the device.
    device.calls.clear();
    ios->ReportScoreToLeaderboard(1);
    EXPECT_EQ(device.calls, Calls{"report 0 to A-tap"});
    EXPECT_TRUE(platform.calls.empty());

    auto* android = Started<GoogleServicesScript>();
    android->PostScore(1);
    ios->ReportScoreToLeaderboard(1);
    h.Frames(1);
    // The same ios object now reaches the plugin. Its report comes before the Android one because
    // it goes out at once, while PostScore waits for the sign-in answer.
    EXPECT_EQ(platform.calls, (Calls{"sign in", "report 0 to A-tap", "report 0 to G-tap", "show G-tap"}));
    // The local recorder dies at the end of this test, before Bench's destructor runs, so it is
    // taken out here.
    Social::UseDevicePlatform(nullptr);
}

TEST_F(LeaderboardScripts, ABoardWithoutAnIdLogsWhichLineIsMissingAndPostsNothing) {
    Config::Set("gpgs.leaderboard_easy", "");
    Config::Set("gamecenter.lbID4", "");
    h.store().SetString("mode", "easy");
    auto* android = Started<GoogleServicesScript>();
    auto* ios = Started<GameCenterScript>();
    android->PostScore(2);
    ios->ReportScoreToLeaderboard(0);
    h.Frames(2);
    // Not even a sign-in: the missing id is noticed before the platform is asked for anything.
    EXPECT_TRUE(platform.calls.empty());
    EXPECT_TRUE(h.Logged("GoogleServicesScript: the easy difficulty board has no id (gpgs.leaderboard_easy"));
    EXPECT_TRUE(h.Logged("GameCenterScript: the level mode board has no id (gamecenter.lbID4"));
    // The other boards still work.
    android->PostScore(1);
    h.Frames(1);
    EXPECT_EQ(platform.calls, (Calls{"sign in", "report 0 to G-tap", "show G-tap"}));
}

TEST_F(LeaderboardScripts, AnAnswerArrivingAfterTheMenuIsGoneDoesNothing) {
    auto* android = Started<GoogleServicesScript>();
    auto* ios = GameObject::Create("UI_Manager")->AddComponent<GameCenterScript>();
    android->PostScore(1);
    // Called directly, since this script has had no frame to start in. Both sign-ins are now
    // waiting for their answers.
    ios->Authenticate();
    Destroy(android->gameObject());
    Destroy(ios->gameObject());
    // The platform still delivers both answers. Each callback has to cope with its script being
    // gone, and no report or board may follow the two sign-ins.
    h.Frames(3);
    EXPECT_EQ(platform.calls, (Calls{"sign in", "sign in"}));
}

TEST(ShippedConfiguration, NamesEveryIdTheScriptsReadAndGivesEachLocalBoardItsRivals) {
    SceneHarness h;
    // Reads the real settings file in place of Bench's made-up ids. Everything below depends on
    // it, so a failed load ends the test.
    ASSERT_TRUE(Config::Load(Config::DefaultFile()));
    const ConfigId consoleIds[] = {GPGSIds::leaderboard_leaderboard,  GPGSIds::leaderboard_easy,
                                   GPGSIds::leaderboard_hard,         GPGSIds::leaderboard_highscore,
                                   GPGSIds::leaderboard_highscore_2,  GPGSIds::achievement_newbie,
                                   GPGSIds::achievement_advanced,     GPGSIds::achievement_incredible,
                                   GPGSIds::achievement_encyclopedia, GPGSIds::achievement_master_of_memory};
    for (const ConfigId& id : consoleIds) EXPECT_EQ(id.value().size(), 18u) << id.key;
    EXPECT_EQ(std::string(mindsmash::GPGSIDs::leaderboard_hard), std::string(GPGSIds::leaderboard_hard));

    // Made without a game object and never started; only their board id fields are read.
    GoogleServicesScript android;
    GameCenterScript ios;
    for (const std::string* board : {&android.leaderBoardOne, &android.easyLeaderboardID, &android.hardLeaderboardID,
                                     &android.levelLB, &ios.lbID1, &ios.lbID2, &ios.lbID3, &ios.lbID4}) {
        ASSERT_FALSE(board->empty());
        EXPECT_EQ(HouseRivals(*board).size(), 10u) << *board;
    }
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // log.
    EXPECT_TRUE(h.log().empty()) << h.log().front();
}

}  // namespace
