// The game's online boards against a small board server of the test's own,
// on this machine: the account, score reports kept on disk until the server
// has them, the board screen with everyone's rows, WATCH, and what happens
// when the server is slow, gone, or answers nonsense.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/Replay.h"
#include "platform/UI.h"
#include "platform/packages/OnlineGameServices.h"
#include "services/LeaderboardPanel.h"
#include "support/FakeBoards.h"
#include "support/FileBytes.h"
#include "support/SceneHarness.h"

using namespace engine;
using namespace engine::packages;
namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

using test_boards::FakeBoards;
using test_boards::kBoard;
using test_boards::kId;
using test_boards::kToken;
using test_boards::TenAndNeighbours;

// Returns the raw bytes of a recorded game, which the tests compare with what was sent or kept.
std::string Fixture(const std::string& name) { return test_files::ReadAll(fs::path(MM_SOURCE_DIR) / "tests/fixtures/replays" / name); }

class OnlineBoards : public ::testing::Test {
protected:
    void SetUp() override {
        server.boardAnswer_ = TenAndNeighbours();
        server.watchable_ = Fixture("tap.mmr");
        Make();
    }
    // Makes a new client on the same data folder. Called again later in a test, it acts as a new
    // start that finds the account and the waiting reports on disk.
    void Make(double timeout = 5) {
        OnlineOptions o;
        o.url = server.url();
        o.dataDir = h.dataDir();
        o.modeOfBoard = {{kBoard, "tap"}};
        // Retries start after 0.05 seconds and wait 0.2 at the longest, so a test that depends on
        // a retry takes little time.
        o.firstRetrySeconds = 0.05;
        o.longestRetrySeconds = 0.2;
        o.timeoutSeconds = timeout;
        // The old client is destroyed before the new one is built. With the assignment alone, both
        // would exist for a moment over the same files.
        online.reset();
        online = std::make_unique<OnlineGameServices>(std::move(o));
        online->UseScreens(LeaderboardPanel::Screens());
    }
    // Frames until `done`, however long a loaded machine takes; the wall
    // clock only stops a test that would otherwise never end.
    bool FramesUntil(const std::function<bool()>& done, int* frames = nullptr) {
        // A steady clock, so a change of the system time can neither cut the wait short nor
        // stretch it.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            h.Frames(1);
            if (frames) ++*frames;
            // Gives the server's threads a chance to run between frames. Without a pause this loop
            // would keep a core busy.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Waits for the callback and then for all requests still under way, so a test starts with
    // nothing pending. The optional tells "not answered yet" from an answer of false. It also
    // succeeds with the server stopped, which the offline test relies on.
    void SignIn() {
        std::optional<bool> answer;
        online->Authenticate([&answer](bool ok) { answer = ok; });
        ASSERT_TRUE(FramesUntil([&] { return answer.has_value() && online->pending() == 0; }));
        ASSERT_EQ(answer, true);
    }
    // Puts a game where the client looks for the best game of the tap mode. A report takes its
    // replay from there, so this must come before ReportScore.
    void KeepBestGame(const std::string& bytes) {
        const fs::path file = replay::BestGameFile(h.dataDir().string(), "tap");
        fs::create_directories(file.parent_path());
        test_files::WriteAll(file, bytes);
    }
    std::string NameOf(const std::string& row) const { return h.LabelText(row + " Name"); }
    // Finds the text inside any line, so a token or an id in the middle of a longer message is
    // caught too.
    bool LoggedAnywhere(const std::string& text) const {
        return std::any_of(h.log().begin(), h.log().end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }

    // Members die in reverse order: the client goes first, while the server it talks to and the
    // folder it writes in still exist.
    FakeBoards server;
    SceneHarness h;
    std::unique_ptr<OnlineGameServices> online;
};

TEST_F(OnlineBoards, SignInMakesOneAccountKeptUserOnlyAndNeverLogsItsToken) {
    SignIn();
    ASSERT_TRUE(online->account());
    EXPECT_EQ(online->account()->id, kId);
    const fs::path file = h.dataDir() / OnlineGameServices::kAccountFile;
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask keeps the permission bits and drops the file type. 0600 means the owner may read
    // and write and nobody else may do either.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const json kept = json::parse(test_files::ReadAll(file), nullptr, false);
    EXPECT_EQ(kept.value("token", ""), kToken);

    // The next start signs in with the kept account.
    h.Restart();
    Make();
    SignIn();
    // Counted over both starts. A second account here would mean that the kept one was not used.
    EXPECT_EQ(server.accounts(), 1);
    ASSERT_TRUE(online->account());
    EXPECT_EQ(online->account()->token, kToken);
    EXPECT_FALSE(LoggedAnywhere(kToken));
    EXPECT_TRUE(LoggedAnywhere("PLAYER-1A2B"));
}

TEST_F(OnlineBoards, AReportIsOnDiskBeforeItIsSentCarriesTheBestGameAndGoesOnce) {
    const std::string game = Fixture("tap.mmr");
    KeepBestGame(game);
    SignIn();
    online->ReportScore(42, kBoard, nullptr);
    // No frame has run since the report, so the entry is written within the call itself and a game
    // that ends right after it loses nothing.
    ASSERT_EQ(online->Outbox().size(), 1u) << "queued on disk as the report is made";
    ASSERT_TRUE(FramesUntil([&] { return online->Outbox().empty() && online->pending() == 0; }));

    const auto got = server.receipts();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].board, kBoard);
    EXPECT_EQ(got[0].score, 42);
    EXPECT_EQ(got[0].replay, game);
    // The id is made by the client and has to be long enough to tell one report from another. The
    // resend test shows what it is for.
    EXPECT_GE(got[0].reportId.size(), 8u);
    EXPECT_EQ(got[0].authorization, "Bearer " + kId + ":" + kToken);
    EXPECT_EQ(LocalBoardFile(h.dataDir()).Best(kBoard), 42) << "the device's board is kept too";

    // The same best again is on its way already; a better one goes.
    online->ReportScore(42, kBoard, nullptr);
    // Checked straight after the call: an equal score adds no entry, not even one that would be
    // sent and removed later.
    EXPECT_TRUE(online->Outbox().empty());
    online->ReportScore(50, kBoard, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return online->Outbox().empty() && online->pending() == 0; }));
    ASSERT_EQ(server.receipts().size(), 2u);
    EXPECT_EQ(server.receipts()[1].score, 50);
    // A better score is a report of its own, so it needs a new id. With the old one the server
    // could take it for a repeat.
    EXPECT_NE(server.receipts()[1].reportId, got[0].reportId);
    EXPECT_FALSE(LoggedAnywhere(kToken));
    EXPECT_FALSE(LoggedAnywhere(kBoard)) << "ids of the configuration are never logged";
    EXPECT_TRUE(LoggedAnywhere("the report of 50 on the tap board was taken"));
}

TEST_F(OnlineBoards, WithoutABestGameNothingIsQueuedButTheDevicesBoardKeepsTheScore) {
    SignIn();
    // The replay is part of a report, so without a kept game there is nothing to send. The score
    // still goes to the device's board.
    online->ReportScore(12, kBoard, nullptr);
    EXPECT_TRUE(online->Outbox().empty());
    EXPECT_EQ(LocalBoardFile(h.dataDir()).Best(kBoard), 12);
    EXPECT_TRUE(LoggedAnywhere("no best game of the tap mode"));
}

TEST_F(OnlineBoards, ARefusedReportLeavesTheQueueWithItsReasonAndIsNotSentAgain) {
    KeepBestGame(Fixture("tap.mmr"));
    server.refuse_ = true;
    SignIn();
    // A refusal is a final answer: the entry leaves the queue just as an accepted one does, and
    // the reason goes to the log.
    online->ReportScore(999999, kBoard, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return online->Outbox().empty() && online->pending() == 0; }));
    EXPECT_TRUE(LoggedAnywhere("score_mismatch"));
    online->ReportScore(999999, kBoard, nullptr);
    // Two frames give a wrongly queued report time to leave. The server's count staying at 1 shows
    // that the refused score is remembered.
    h.Frames(2);
    EXPECT_EQ(server.receipts().size(), 1u);
    EXPECT_TRUE(online->Outbox().empty());
}

TEST_F(OnlineBoards, AnAnswerLostOnTheWayIsSentAgainAndCountsOnce) {
    // Replaces the client from SetUp, whose 5 seconds would make the test wait ten times as long
    // for the lost answer.
    Make(0.5);  // the game waits half a second for an answer
    KeepBestGame(Fixture("tap.mmr"));
    server.loseFirstAnswer_ = true;
    SignIn();
    online->ReportScore(42, kBoard, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return online->Outbox().empty() && online->pending() == 0; }));
    const auto got = server.receipts();
    // The server got the report the first time and just its answer was lost, so it sees at least
    // two. A slow machine may cause more, so the number is not fixed.
    ASSERT_GE(got.size(), 2u);
    // Every resend carries the id of the first, which is how the server can count them all as one
    // report.
    for (const auto& r : got) EXPECT_EQ(r.reportId, got[0].reportId);
    EXPECT_EQ(server.distinctReports(), 1u);
}

TEST_F(OnlineBoards, TheBoardScreenShowsEveryonesTopTenTheRankNeighboursAndWatch) {
    SignIn();
    online->ShowLeaderboardUI(kBoard);
    // The device's board shows at once, the server's when it answers.
    EXPECT_TRUE(h.Showing("Leaderboard Panel"));
    // The device's board is on the screen first, so the test waits for a name that comes from the
    // server's answer alone.
    ASSERT_TRUE(FramesUntil([&] { return NameOf("Leaderboard Row 1") == "ALICE"; }));
    EXPECT_NE(server.lastBoardQuery().find("around=" + kId), std::string::npos);
    EXPECT_NE(server.lastBoardQuery().find("top=10"), std::string::npos);
    EXPECT_EQ(NameOf("Leaderboard Row 10"), "JUDY");
    EXPECT_EQ(h.LabelText("Leaderboard Row 10 Score"), "910");
    EXPECT_EQ(NameOf("Leaderboard Own Row"), "PLAYER-1A2B");
    EXPECT_EQ(h.LabelText("Leaderboard Own Row Rank"), "14.");
    // The player's own row is marked by its color. At rank 14 it lies outside the top ten and has
    // a row of its own.
    EXPECT_EQ(h.Find("Leaderboard Own Row")->GetComponent<Image>()->color, LeaderboardPanel::kHighlight);
    EXPECT_EQ(NameOf("Leaderboard Neighbour 1"), "KIM");
    EXPECT_EQ(NameOf("Leaderboard Neighbour 5"), "NIA");
    for (const char* row : {"Leaderboard Row 1", "Leaderboard Row 10", "Leaderboard Neighbour 1", "Leaderboard Own Row"})
        EXPECT_TRUE(h.Showing(std::string(row) + " Watch")) << row;
    EXPECT_FALSE(h.Showing("Leaderboard Offline"));

    // Watching has to be on offer before the click, since the click ends in a request that the
    // test then takes as the game would.
    replay::OfferWatching(h.dataDir().string());
    ASSERT_TRUE(h.Click("Leaderboard Row 3 Watch"));
    std::string asked;
    // The path is stored inside the condition, because the call that ends the loop is the one that
    // receives it.
    ASSERT_TRUE(FramesUntil([&] { return !(asked = replay::TakeWatchRequest()).empty(); }));
    // The fetched game is kept under the number it was asked for with, 3 here, and its bytes must
    // be those the server sent.
    const fs::path kept = h.dataDir() / "replays" / "online" / "3.mmr";
    EXPECT_EQ(asked, kept.string());
    EXPECT_EQ(test_files::ReadAll(kept), server.watchable_);
    EXPECT_EQ(server.fetched(), std::vector<std::string>{"3"});
}

TEST_F(OnlineBoards, ThePlayerNamesThemselvesOnTheBoardAndARefusedNameSaysWhy) {
    SignIn();
    online->ShowLeaderboardUI(kBoard);
    ASSERT_TRUE(FramesUntil([&] { return NameOf("Leaderboard Row 1") == "ALICE"; }));
    ASSERT_TRUE(h.Click("Leaderboard Name"));
    h.Frames(1);
    ASSERT_TRUE(h.Showing("Name Field"));
    InputField* field = h.Find("Name Field")->GetComponent<InputField>();
    EXPECT_EQ(field->text(), "PLAYER-1A2B");

    // One character, below the least of three. The field stays open with the reason beneath it, so
    // the next name can be typed into it directly.
    field->SetText("X");
    ASSERT_TRUE(h.Click("Name Save"));
    ASSERT_TRUE(FramesUntil([&] { return !h.LabelText("Name Problem").empty(); }));
    EXPECT_EQ(h.LabelText("Name Problem"), "a name is 3 to 16 characters");

    field->SetText("MIND MASTER");
    ASSERT_TRUE(h.Click("Name Save"));
    // Both conditions count: the field has closed and the board is back with the server's rows.
    ASSERT_TRUE(FramesUntil([&] { return !h.Showing("Name Field") && NameOf("Leaderboard Row 1") == "ALICE"; }));
    EXPECT_EQ(online->account()->name, "MIND MASTER");
    const json kept = json::parse(test_files::ReadAll(h.dataDir() / OnlineGameServices::kAccountFile), nullptr, false);
    EXPECT_EQ(kept.value("name", ""), "MIND MASTER");
    // Renaming rewrites the account file, and the token must come through that unchanged or the
    // next start could not sign in.
    EXPECT_EQ(kept.value("token", ""), kToken);
    // The refused name reached the server too, so it is the server that judges names. Both
    // requests carry the same account.
    EXPECT_EQ(server.renames(), (std::vector<std::string>{"Bearer " + kId + ":" + kToken + " X", "Bearer " + kId + ":" + kToken + " MIND MASTER"}));
}

TEST_F(OnlineBoards, WithTheServerGoneTheBoardIsTheDevicesMarkedOfflineAndTheReportWaitsThenGoesOnce) {
    KeepBestGame(Fixture("tap.mmr"));
    server.Stop();
    // Signing in answers yes even with no server, so the game goes on. The account itself is made
    // later, when the server can be reached.
    SignIn();
    EXPECT_FALSE(online->account()) << "no server, no account yet";
    online->ReportScore(42, kBoard, nullptr);
    online->ShowLeaderboardUI(kBoard);
    ASSERT_TRUE(FramesUntil([&] { return h.Showing("Leaderboard Offline"); }));
    EXPECT_EQ(h.LabelText("Leaderboard Offline"), "OFFLINE");
    EXPECT_EQ(h.LabelText("Leaderboard Row 1 Name"), "YOU") << "the device's own board, with the player's 42 in it";
    EXPECT_EQ(online->Outbox().size(), 1u);

    // A new start with the server still gone keeps it too.
    h.Restart();
    // The new client has nothing in memory, so the one report it finds must have come from disk.
    Make();
    SignIn();
    EXPECT_EQ(online->Outbox().size(), 1u);

    server.Start();
    // Nothing is reported or opened again here. The client's own retries have to make the account
    // first and then send the report under it.
    ASSERT_TRUE(FramesUntil([&] { return online->Outbox().empty() && online->pending() == 0; }));
    EXPECT_EQ(server.receipts().size(), 1u);
    EXPECT_EQ(server.accounts(), 1);
    EXPECT_EQ(server.receipts()[0].authorization, "Bearer " + kId + ":" + kToken);
}

TEST_F(OnlineBoards, ASlowServerNeverHoldsUpAFrame) {
    // Two seconds for an answer is long compared with a frame, yet below the client's limit of 5,
    // so the answers arrive late but are not given up.
    server.delayMs_ = 2000;
    SignIn();  // waits out the slow account, frames running all along
    online->ShowLeaderboardUI(kBoard);
    int frames = 0;
    // Counts the frames that pass until the server's rows appear, which shows that the screen went
    // on running meanwhile.
    ASSERT_TRUE(FramesUntil([&] { return NameOf("Leaderboard Row 1") == "ALICE"; }, &frames));
    // Had a frame waited for the answer, it would have come within a frame or two.
    EXPECT_GE(frames, 3);
}

TEST_F(OnlineBoards, ABoardAnswerThatIsNotOneShowsTheDevicesBoard) {
    // In order: no JSON at all, a list that is a number, a rank far outside any integer, a rank
    // beyond 32 bits, a score beyond 64 bits, an own row of the wrong type, and an answer cut off
    // before its end.
    const std::string bodies[] = {
        "not json",
        R"({"top": 5})",
        R"({"top": [{"rank": 1.5e300, "score": 1}]})",
        R"({"top": [{"rank": 99999999999, "score": 1}]})",
        R"({"top": [{"rank": 1, "score": 99999999999999999999}]})",
        R"({"top": [{"rank": 1, "score": 1}], "own": "me"})",
        R"({"top": [{"rank": 1, "score": 1, "name": "A"})",
    };
    SignIn();
    for (const std::string& body : bodies) {
        server.boardAnswer_ = body;
        online->ShowLeaderboardUI(kBoard);
        // Waiting for pending to reach 0 as well keeps a late answer to this body from landing in
        // the next round.
        ASSERT_TRUE(FramesUntil([&] { return h.Showing("Leaderboard Offline") && online->pending() == 0; })) << body;
        // The screen is closed between bodies, so the next round has to bring up the offline mark
        // anew and cannot pass on the old one.
        h.Click("Leaderboard Close");
        h.Frames(1);
    }
}

TEST_F(OnlineBoards, ADamagedAccountFileIsKeptAsideAndANewAccountMade) {
    // Wrong in three ways: the id holds path parts, the token is a number, and the text breaks
    // off. The file is moved aside, not deleted, and signing in goes on as on a first start.
    test_files::WriteAll(h.dataDir() / OnlineGameServices::kAccountFile, "{\"id\": \"../../x\", \"token\": 7");
    SignIn();
    ASSERT_TRUE(online->account());
    EXPECT_EQ(online->account()->id, kId);
    EXPECT_EQ(test_files::KeptAside(h.dataDir(), OnlineGameServices::kAccountFile).size(), 1u);
}

}  // namespace

namespace {

// A token is only ever sent to the server that issued it.
TEST_F(OnlineBoards, AnAccountOfAnotherServerIsKeptAsideAndNeverSentHere) {
    // Serves as the id and, doubled, as the token. One search of the log for it therefore covers
    // both.
    const std::string foreign = "f00dfeedf00dfeedf00dfeedf00dfeed";
    test_files::WriteAll(h.dataDir() / OnlineGameServices::kAccountFile,
                         json{{"id", foreign}, {"token", foreign + foreign}, {"name", "ELSEWHERE"},
                              {"server", "http://127.0.0.1:1"}}
                             .dump());
    // The kept account is well formed and differs just in the server it names, so that name alone
    // decides that it is not used here.
    SignIn();
    ASSERT_TRUE(online->account());
    EXPECT_EQ(online->account()->id, kId);
    // The server had to issue a new account, which shows that the foreign one was not taken over.
    EXPECT_EQ(server.accounts(), 1);
    EXPECT_EQ(test_files::KeptAside(h.dataDir(), OnlineGameServices::kAccountFile).size(), 1u);
    EXPECT_FALSE(LoggedAnywhere(foreign));
}

}  // namespace
