// The desktop build's own social platform: the player's best kept per board
// in its own file, what a damaged or unreadable file does, and the in-game
// board and achievements screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Config.h"
#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/UI.h"
#include "platform/packages/LocalGameServices.h"
#include "services/GoogleServicesScript.h"
#include "services/LeaderboardPanel.h"
#include "support/FileBytes.h"
#include "support/SceneHarness.h"

using namespace engine;
using namespace engine::packages;
namespace fs = std::filesystem;

namespace {

using test_files::ReadAll;
using test_files::WriteAll;

// Names only, not looking into subfolders. Sorted because a directory iterator gives no fixed
// order and the tests compare whole lists.
std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<fs::path> KeptAside(const fs::path& dir) { return test_files::KeptAside(dir, "leaderboards.txt"); }

// Counts lines that contain the fragment, so a line holding it twice counts once.
int LinesLogged(const SceneHarness& h, const std::string& fragment) {
    return static_cast<int>(std::count_if(h.log().begin(), h.log().end(),
                                          [&](const std::string& l) { return l.find(fragment) != std::string::npos; }));
}

// The harness, with its data folder and log, is new for each test, while the platform is the
// shared instance. It is declared after h so that the engine exists before the instance is
// fetched.
class LocalLeaderboards : public ::testing::Test {
protected:
    void SetUp() override { local.UseScreens(LeaderboardPanel::Screens()); }

    // A failed ASSERT in here leaves only this helper, and the calling test goes on. This platform
    // accepts a null callback.
    void SignIn() {
        local.Authenticate(nullptr);
        h.Frames(1);
        ASSERT_TRUE(local.authenticated());
    }
    // Reports and waits for the answer.
    std::optional<bool> Report(std::int64_t score, const std::string& board) {
        // Empty means no answer yet, which is different from an answer of false. The callback
        // writes to this local through a reference, so the answer has to arrive within the one
        // frame below.
        std::optional<bool> answer;
        local.ReportScore(score, board, [&answer](bool ok) { answer = ok; });
        // Asks whether an answer is there at all, not whether it is false.
        EXPECT_FALSE(answer) << "answers come between frames";
        h.Frames(1);
        return answer;
    }
    // False when the row does not exist, so a missing row and a plain one look alike here. A row
    // that is found must have an Image.
    bool Highlighted(const std::string& row) const {
        GameObject* go = h.Find(row);
        return go && go->GetComponent<Image>()->color == LeaderboardPanel::kHighlight;
    }

    SceneHarness h;
    LocalGameServices& local = LocalGameServices::Instance();
};

TEST_F(LocalLeaderboards, SignInAndReportsAnswerBetweenFramesAndAReportBeforeSignInIsRefused) {
    // An empty optional is not equal to false, so this also proves that the refusal was answered.
    EXPECT_EQ(Report(10, "B"), false);
    local.SetSignInWorks(false);
    std::optional<bool> signedIn;
    local.Authenticate([&signedIn](bool ok) { signedIn = ok; });
    EXPECT_FALSE(signedIn);
    h.Frames(1);
    EXPECT_EQ(signedIn, false);
    // A failed sign-in leaves the player signed out, and reports are still refused.
    EXPECT_EQ(Report(10, "B"), false);

    local.SetSignInWorks(true);
    SignIn();
    EXPECT_EQ(Report(10, "B"), true);
    // A fresh LocalBoardFile reads the folder again, so this is what reached the disk, not what
    // the platform remembers.
    EXPECT_EQ(LocalBoardFile(h.dataDir()).Best("B"), 10);
}

TEST_F(LocalLeaderboards, ABoardKeepsThePlayersBestInItsOwnFileAcrossARestart) {
    // Puts one entry in the settings, so the checks at the end can show that the scores added
    // nothing there.
    h.store().SetInt("coins", 5);
    SignIn();
    EXPECT_EQ(Report(40, "B"), true);
    EXPECT_EQ(Report(25, "B"), true);  // taken, but the best stands
    EXPECT_EQ(local.boards().Best("B"), 40);
    EXPECT_EQ(Report(55, "B"), true);
    // A first score below zero is kept: a board without a score has no best, which is not the same
    // as a best of 0.
    EXPECT_EQ(Report(-3, "C"), true);
    EXPECT_EQ(Report(INT64_MAX, "D"), true);

    LocalBoardFile restarted(h.dataDir());
    EXPECT_EQ(restarted.Best("B"), 55);
    EXPECT_EQ(restarted.Best("C"), -3);
    EXPECT_EQ(restarted.Best("D"), INT64_MAX);
    EXPECT_EQ(restarted.Best("E"), std::nullopt);
    // Beside the settings, which hold nothing of it.
    EXPECT_EQ(FilesIn(h.dataDir()), (std::vector<std::string>{"leaderboards.txt", "settings.lock", "settings.txt"}));
    EXPECT_EQ(SettingsStore(h.dataDir()).Entries().size(), 1u);
    EXPECT_TRUE(h.log().empty());
}

TEST_F(LocalLeaderboards, BoardIdsNeverBecomePartOfAPath) {
    // Ids that would lead out of the folder if used as file names, one with the tab, newline and
    // backslash that could break a line of the file, and one that begins like the header.
    const std::vector<std::string> ids = {"../../escape", "/tmp/elsewhere", "a/b", "..", "tab\tand\nnewline\\", "# header?"};
    LocalBoardFile boards(h.dataDir());
    // Each id gets its own score, 1 to 6, so two ids mixed up on reading would be noticed.
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_TRUE(boards.Keep(ids[i], static_cast<std::int64_t>(i + 1)));
    EXPECT_EQ(FilesIn(h.dataDir()), (std::vector<std::string>{"leaderboards.txt", "settings.lock"}));  // and the folder's lock
    EXPECT_FALSE(fs::exists(h.dataDir().parent_path() / "escape"));
    LocalBoardFile restarted(h.dataDir());
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(restarted.Best(ids[i]), static_cast<std::int64_t>(i + 1)) << i;
    EXPECT_TRUE(h.log().empty()) << "read back clean";
}

// Two games on one data folder (two windows, or a second start): each keeps
// its own best and neither wipes out what the other wrote.
TEST_F(LocalLeaderboards, TwoGamesOnOneFolderKeepEachOthersBests) {
    LocalBoardFile first(h.dataDir());
    LocalBoardFile second(h.dataDir());  // read before the first one wrote anything
    EXPECT_TRUE(first.Keep("A", 10));
    // The second game has not seen A, yet its write must not drop it: it has to take in what the
    // file holds now before writing.
    EXPECT_TRUE(second.Keep("B", 5));
    // True although 3 is not the new best. The answer says the board is safely on disk, and the
    // second game now knows the 10 it did not post itself.
    EXPECT_TRUE(second.Keep("A", 3));  // lower than the other game's best
    EXPECT_EQ(second.Best("A"), 10);
    LocalBoardFile restarted(h.dataDir());
    EXPECT_EQ(restarted.Best("A"), 10);
    EXPECT_EQ(restarted.Best("B"), 5);
    EXPECT_TRUE(h.log().empty());
}

// One damaged file and what can still be read from it. An empty a or b means that board's line was
// lost, not that its score is 0.
struct DamageCase {
    const char* what;
    std::string bytes;
    std::optional<std::int64_t> a, b;  // the bests read back
};

// Ends in its newline, so the cases can add score lines directly; each is an id, a tab, the score
// and a newline.
const std::string kHeader = "# mindsmasher leaderboards 1\n";

TEST_F(LocalLeaderboards, ADamagedFileIsKeptAsideItsReadableScoresUsedAndTheSettingsKept) {
    // Readable lines survive next to bad ones. A last line without its newline still gives its 6
    // but counts as damage, and 99999999999999999999 is above the 64-bit limit of
    // 9223372036854775807, so that board is dropped. The noise is given with its length of 7
    // because it begins with a zero byte, where a plain C string would end.
    const DamageCase cases[] = {
        {"no header", "A\t5\nB\t6\n", 5, 6},
        {"a line that is not ours", kHeader + "A\t5\nthis is no score\nB\t6\n", 5, 6},
        {"the last line cut short", kHeader + "A\t5\nB\t6", 5, 6},
        {"a score too big for 64 bits", kHeader + "A\t5\nB\t99999999999999999999\n", 5, std::nullopt},
        {"a score with more after it", kHeader + "A\t5\nB\t6 points\n", 5, std::nullopt},
        {"an escape we never write", kHeader + "A\t5\nB\\q\t6\n", 5, std::nullopt},
        {"a board written twice", kHeader + "A\t5\nA\t9\nB\t6\n", 9, 6},
        {"an empty id", kHeader + "\t5\nB\t6\n", std::nullopt, 6},
        {"binary noise", std::string("\x00\xff\x01\t\x80\n\x7f", 7), std::nullopt, std::nullopt},
        {"an empty file", "", std::nullopt, std::nullopt},
    };
    int n = 0;
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder per case, so copies put aside and settings do not mix. The log is shared by all
        // cases, which is why lines are counted from before.
        const fs::path dir = h.dataDir() / ("case" + std::to_string(n++));
        SettingsStore(dir).SetInt("coins", 77);
        WriteAll(dir / "leaderboards.txt", c.bytes);
        const int before = LinesLogged(h, "leaderboards:");

        LocalBoardFile boards(dir);
        EXPECT_EQ(boards.Best("A"), c.a);
        EXPECT_EQ(boards.Best("B"), c.b);
        // One line per damaged file, however many of its lines are bad.
        EXPECT_EQ(LinesLogged(h, "leaderboards:"), before + 1);
        EXPECT_TRUE(h.log().back().find("damaged") != std::string::npos) << h.log().back();
        const auto aside = KeptAside(dir);
        ASSERT_EQ(aside.size(), 1u);
        // The copy is the damaged file byte for byte, including the lines that could not be read.
        EXPECT_EQ(ReadAll(aside[0]), c.bytes);

        // Rewritten clean: the next start finds nothing wrong, and scores are kept again.
        EXPECT_TRUE(boards.Keep("C", 3));
        LocalBoardFile restarted(dir);
        EXPECT_EQ(restarted.Best("A"), c.a);
        EXPECT_EQ(restarted.Best("C"), 3);
        EXPECT_EQ(LinesLogged(h, "leaderboards:"), before + 1);
        EXPECT_EQ(KeptAside(dir).size(), 1u);
        EXPECT_EQ(SettingsStore(dir).GetInt("coins"), 77);
    }
}

TEST_F(LocalLeaderboards, AFileThatCannotBeReadIsLeftAloneAndTheGameGoesOnWithoutIt) {
    // A folder in the file's place makes reading fail without the content being damaged, so
    // nothing may be moved aside or replaced.
    fs::create_directory(h.dataDir() / "leaderboards.txt");
    SignIn();
    // The answer is about the disk: false here, although the 12 counts for the rest of this run,
    // as the check of Best shows.
    EXPECT_EQ(Report(12, "B"), false) << "not kept on disk";
    EXPECT_EQ(LinesLogged(h, "leaderboards: cannot read"), 1);
    EXPECT_EQ(local.boards().Best("B"), 12) << "kept for this run";
    EXPECT_TRUE(fs::is_directory(h.dataDir() / "leaderboards.txt"));
    EXPECT_TRUE(fs::is_empty(h.dataDir() / "leaderboards.txt"));

    // The trouble stays with the scores; settings in the same folder are still written.
    h.store().SetInt("coins", 9);
    EXPECT_EQ(SettingsStore(h.dataDir()).GetInt("coins"), 9);
}

TEST_F(LocalLeaderboards, AFailedWriteIsTriedAgainWithEveryBestHeld) {
    const fs::path dir = h.dataDir() / "boards";
    LocalBoardFile boards(dir);
    ASSERT_TRUE(boards.Keep("A", 5));
    // A folder where the temporary file goes stops the write, for root too.
    fs::create_directories(dir / "leaderboards.txt.tmp" / "inside");
    // Refused on disk but held in memory, like the B after it. Both have to wait for the next
    // write that works.
    EXPECT_FALSE(boards.Keep("A", 8));
    EXPECT_FALSE(boards.Keep("B", 3));
    EXPECT_EQ(LinesLogged(h, "leaderboards: cannot save"), 1) << "one line, not one per score";
    // The old file is untouched by the failed writes, so a restart now would still find 5.
    EXPECT_EQ(LocalBoardFile(dir).Best("A"), 5);

    fs::remove_all(dir / "leaderboards.txt.tmp");
    // Only C is new, but this write carries everything held: A with 8 and B with 3 reach the disk
    // too.
    EXPECT_TRUE(boards.Keep("C", 1));
    LocalBoardFile restarted(dir);
    EXPECT_EQ(restarted.Best("A"), 8);
    EXPECT_EQ(restarted.Best("B"), 3);
    EXPECT_EQ(restarted.Best("C"), 1);
    EXPECT_EQ(LinesLogged(h, "works again"), 1);
}

TEST_F(LocalLeaderboards, CrlfLineEndsReadLikeLf) {
    const fs::path dir = h.dataDir() / "crlf";
    fs::create_directories(dir);
    // The header's own newline is cut off first, so that every line ends in exactly one CRLF.
    WriteAll(dir / "leaderboards.txt", kHeader.substr(0, kHeader.size() - 1) + "\r\nA\t5\r\nB\t6\r\n");
    LocalBoardFile boards(dir);
    EXPECT_EQ(boards.Best("A"), 5);
    EXPECT_EQ(boards.Best("B"), 6);
    EXPECT_TRUE(KeptAside(dir).empty()) << "not damaged";
}

// Twelve house rivals; the player's best decides where they stand.
constexpr const char* kRivals = "ANNA 90, BEA 80, CARL 70, DORA 60, EMIL 50, FIONA 40, GUS 30, HANNA 20, IDA 10, JAN 5, KAI 2, LEO 1";

// The rank is one more than the number of rivals with a strictly higher score. For 45 those are
// 90, 80, 70, 60 and 50, so rank 6; for 3 there are ten, so rank 11 and a row of its own below the
// list.
TEST_F(LocalLeaderboards, TheBoardListsTheBestTenAndHighlightsThePlayerOrShowsThemBelowWithTheirRank) {
    struct Case {
        std::int64_t best;
        int rank;
        int row;              // where the player is listed; 0: below the list
        const char* tenth;    // the name in the last row
    };
    const Case cases[] = {
        {95, 1, 1, "IDA"},
        {45, 6, 6, "IDA"},
        {10, 9, 9, "IDA"},   // tied with IDA: the same rank, the player listed first
        {5, 10, 10, "YOU"},  // tied with the tenth: in the list, never below its cut
        {3, 11, 0, "JAN"},
        {0, 13, 0, "JAN"},
    };
    SignIn();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("best " + std::to_string(c.best));
        // A new board for each case, since a board keeps only the highest score: on a shared one
        // the first 95 would hide all the others.
        const std::string board = "B" + std::to_string(n++);
        Config::Set("local.rivals." + board, kRivals);
        ASSERT_EQ(Report(c.best, board), true);
        local.ShowLeaderboardUI(board);
        h.Frames(1);

        EXPECT_EQ(h.LabelText("Leaderboard Title"), "LEADERBOARD");
        // Rows are numbered from 1, so 0 is free to mean the separate row below the list.
        const std::string own = c.row ? "Leaderboard Row " + std::to_string(c.row) : "Leaderboard Own Row";
        EXPECT_EQ(h.LabelText(own + " Rank"), std::to_string(c.rank) + ".");
        EXPECT_EQ(h.LabelText(own + " Name"), "YOU");
        EXPECT_EQ(h.LabelText(own + " Score"), std::to_string(c.best));
        EXPECT_TRUE(Highlighted(own));
        EXPECT_EQ(h.Showing("Leaderboard Own Row"), c.row == 0);
        EXPECT_EQ(h.Showing("Leaderboard Gap"), c.row == 0);
        for (int r = 1; r <= 10; ++r)
            EXPECT_EQ(Highlighted("Leaderboard Row " + std::to_string(r)), r == c.row) << r;
        EXPECT_FALSE(h.Showing("Leaderboard Row 11"));
        EXPECT_EQ(h.LabelText("Leaderboard Row 1 Name"), c.row == 1 ? "YOU" : "ANNA");
        EXPECT_EQ(h.LabelText("Leaderboard Row 10 Name"), c.tenth);
    }
    // A rival tied with the player shares the rank.
    local.ShowLeaderboardUI("B2");
    h.Frames(1);
    EXPECT_EQ(h.LabelText("Leaderboard Row 10 Name"), "IDA");
    EXPECT_EQ(h.LabelText("Leaderboard Row 10 Rank"), "9.");
}

TEST_F(LocalLeaderboards, ABoardWithNoRivalsAndNoScoreSaysSo) {
    SignIn();
    local.ShowLeaderboardUI("Empty");
    // Checked without running a frame: the panel is built inside the call.
    EXPECT_TRUE(h.Showing("Leaderboard Empty"));
    EXPECT_FALSE(h.Showing("Leaderboard Row 1"));
    EXPECT_FALSE(h.Showing("Leaderboard Own Row"));
}

TEST_F(LocalLeaderboards, BadRivalEntriesAreSkippedWithOneShortLineAndNeverShowTheirText) {
    // Only ANNA and CARL are whole entries, and a negative score is allowed. The others have no
    // number, one too big for 64 bits, nothing at all, or text after the number.
    Config::Set("local.rivals.B", "ANNA 90, NOSCORE, BEA 9999999999999999999999, , CARL -5, DORA 7x");
    SignIn();
    local.ShowLeaderboardUI("B");
    EXPECT_EQ(h.LabelText("Leaderboard Row 1 Name"), "ANNA");
    EXPECT_EQ(h.LabelText("Leaderboard Row 2 Name"), "CARL");
    EXPECT_EQ(h.LabelText("Leaderboard Row 2 Score"), "-5");
    EXPECT_FALSE(h.Showing("Leaderboard Row 3"));
    // One line for all the bad entries together, and the loop below makes sure it does not quote
    // them.
    EXPECT_EQ(LinesLogged(h, "leaderboards:"), 1);
    for (const std::string& l : h.log()) EXPECT_EQ(l.find("NOSCORE"), std::string::npos) << l;
}

TEST_F(LocalLeaderboards, ThePanelIsAboveTheSceneTakesItsPressesAndCloses) {
    int sceneTaps = 0;
    // Sits at the centre, behind the panel, and counts the presses that get through to the scene.
    h.AddButton("Scene Button", {0.5f, 0.5f}, {1080, 1920})->onClick.AddListener([&sceneTaps] { ++sceneTaps; });
    Config::Set("local.rivals.B", kRivals);
    SignIn();
    local.ShowLeaderboardUI("B");
    local.ShowLeaderboardUI("B");  // a second opening replaces the first
    h.Frames(1);
    int open = 0;
    // Objects already marked destroyed are not counted, so only panels that are really open
    // remain.
    for (auto& o : h.engine().objects()) open += !o->destroyed() && o->name() == "Leaderboard Canvas";
    EXPECT_EQ(open, 1);

    h.Tap(0.5f, 0.5f);
    h.Tap(0.05f, 0.02f);  // outside the panel, on the dimmed screen
    EXPECT_EQ(sceneTaps, 0);
    ASSERT_TRUE(h.Click("Leaderboard Close"));
    h.Frames(1);
    EXPECT_EQ(h.Find("Leaderboard Canvas"), nullptr);
    // The same tap as before now reaches the button, which shows that the earlier zero was the
    // panel's doing and not a button that never worked.
    h.Tap(0.5f, 0.5f);
    EXPECT_EQ(sceneTaps, 1);
}

TEST_F(LocalLeaderboards, TheScreensSpeakTheStoredLanguage) {
    struct Case {
        const char* language;
        const char* title, *board, *you, *close, *achievements, *locked;
    };
    // The last language has no texts of its own here and falls back to the English ones.
    const Case cases[] = {
        {"deutsch", "BESTENLISTE", "TIPP-MODUS", "DU", "SCHLIESSEN", "ERFOLGE", "GESPERRT"},
        {"italiano", "CLASSIFICA", "MODALITÀ TAP", "TU", "CHIUDI", "OBIETTIVI", "BLOCCATO"},
        {"english", "LEADERBOARD", "TAP MODE", "YOU", "CLOSE", "ACHIEVEMENTS", "LOCKED"},
        {"français", "LEADERBOARD", "TAP MODE", "YOU", "CLOSE", "ACHIEVEMENTS", "LOCKED"},
    };
    // Ties this id to the tap board, so the panel can show a translated board name for it.
    Config::Set("gpgs.leaderboard_leaderboard", "G-tap");
    SignIn();
    ASSERT_EQ(Report(4, "G-tap"), true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Changed between openings without a restart, so the screens have to read the language
        // each time they open.
        h.store().SetString("language", c.language);
        local.ShowLeaderboardUI("G-tap");
        h.Frames(1);
        EXPECT_EQ(h.LabelText("Leaderboard Title"), c.title);
        EXPECT_EQ(h.LabelText("Leaderboard Board Name"), c.board);
        EXPECT_EQ(h.LabelText("Leaderboard Row 1 Name"), c.you);
        EXPECT_EQ(h.LabelText("Leaderboard Close Label"), c.close);

        local.ShowAchievementsUI();
        h.Frames(1);
        // The two screens replace each other: opening the achievements takes the leaderboard away.
        EXPECT_EQ(h.Find("Leaderboard Canvas"), nullptr);
        EXPECT_EQ(h.LabelText("Achievements Title"), c.achievements);
        EXPECT_EQ(h.LabelText("Achievement 3 State"), c.locked);
        EXPECT_EQ(h.LabelText("Achievements Close Label"), c.close);
    }
}

TEST_F(LocalLeaderboards, TheAchievementsScreenListsAllFiveLockedAndCloses) {
    SignIn();
    local.ShowAchievementsUI();
    const char* names[] = {"NEWBIE", "ADVANCED", "INCREDIBLE", "ENCYCLOPEDIA", "MASTER OF MEMORY"};
    for (int i = 0; i < 5; ++i) {
        const std::string row = "Achievement " + std::to_string(i + 1);
        EXPECT_EQ(h.LabelText(row + " Name"), names[i]);
        EXPECT_EQ(h.LabelText(row + " State"), "LOCKED");
    }
    // Rows are numbered from 1, so a sixth would mean an entry beyond the five names.
    EXPECT_FALSE(h.Showing("Achievement 6"));
    ASSERT_TRUE(h.Click("Achievements Close"));
    h.Frames(1);
    EXPECT_EQ(h.Find("Achievements Canvas"), nullptr);
}

// There is no SignIn here, and both calls must leave the scene as it was.
TEST_F(LocalLeaderboards, NothingIsShownToAPlayerWhoIsNotSignedIn) {
    local.ShowLeaderboardUI("B");
    local.ShowAchievementsUI();
    h.Frames(1);
    EXPECT_EQ(h.Find("Leaderboard Canvas"), nullptr);
    EXPECT_EQ(h.Find("Achievements Canvas"), nullptr);
}

TEST_F(LocalLeaderboards, TheMenuButtonPostsTheStoredBestAndShowsItOnceTheSignInWorks) {
    Config::Set("gpgs.leaderboard_leaderboard", "G-tap");
    Config::Set("local.rivals.G-tap", "ANNA 90, BEA 8");
    h.store().SetInt("highscore", 12);
    // No plugin is installed in this test; the script's calls end up at the local platform and its
    // panel.
    auto* android = GameObject::Create("UI_Manager")->AddComponent<GoogleServicesScript>();
    h.Frames(1);

    local.SetSignInWorks(false);
    android->PostScore(1);
    h.Frames(3);
    EXPECT_EQ(h.Find("Leaderboard Canvas"), nullptr);
    // No entry at all, not a 0: the failed sign-in stopped the press before any score was
    // reported.
    EXPECT_EQ(LocalBoardFile(h.dataDir()).Best("G-tap"), std::nullopt);

    local.SetSignInWorks(true);
    android->PostScore(1);
    // One frame is enough for the sign-in answer, the report and the opening of the board.
    h.Frames(1);
    EXPECT_TRUE(h.Showing("Leaderboard Canvas"));
    // The stored 12 lies between ANNA's 90 and BEA's 8, hence the second row.
    EXPECT_EQ(h.LabelText("Leaderboard Row 2 Name"), "YOU");
    EXPECT_EQ(h.LabelText("Leaderboard Row 2 Score"), "12");
    EXPECT_TRUE(Highlighted("Leaderboard Row 2"));
    EXPECT_EQ(LocalBoardFile(h.dataDir()).Best("G-tap"), 12);
}

}  // namespace
