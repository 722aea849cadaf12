// The game with a board server in its configuration, as a player runs it:
// the menu's board button posts the stored best with its game and shows the
// server's board.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/Replay.h"
#include "support/FakeBoards.h"
#include "support/FileBytes.h"
#include "support/RunBinary.h"
#include "support/TempFolder.h"

namespace {
namespace fs = std::filesystem;

class OnlineBoardsApp : public ::testing::Test {
protected:
    // Declared before root_, because members are initialised in this order and root_ takes its
    // path from here.
    test_files::TempFolder tmp_{"mm-online"};
    const fs::path root_ = tmp_.path();
};

TEST_F(OnlineBoardsApp, TheTapBoardButtonPostsTheBestWithItsGameAndShowsTheServersBoard) {
    test_boards::FakeBoards server;
    server.boardAnswer_ = test_boards::TenAndNeighbours();
    server.boardAfterReport_ = true;

    // The shipped configuration, pointed at the test's server.
    const fs::path config = root_ / "mindsmasher.conf";
    // The line break in front keeps the added key on a line of its own even if the shipped file
    // does not end with one.
    test_files::WriteAll(config, test_files::ReadAll(fs::path(MM_SOURCE_DIR) / "config/mindsmasher.conf") + "\nboards.url = " + server.url() + "\n");
    const fs::path data = root_ / "data";
    const std::string game = test_files::ReadAll(fs::path(MM_SOURCE_DIR) / "tests/fixtures/replays/tap.mmr");
    engine::replay::Replay r;
    std::string why;
    // Decoded only to learn the score the recorded game ended with; the bytes themselves are what
    // gets stored and compared.
    ASSERT_TRUE(engine::replay::Decode(game, r, why)) << why;
    // The stored best gets exactly the score of the stored game, so the two agree when they are
    // posted.
    ASSERT_EQ(test_run::run("settings set highscore " + std::to_string(r.end.score) + " --data-dir " + data.string()).code, 0);
    fs::create_directories(data / "replays");
    // The path comes from the program's own function, so the test does not repeat the naming rule.
    test_files::WriteAll(engine::replay::BestGameFile(data.string(), "tap"), game);

    const fs::path script = root_ / "board.txt";
    // Waiting comes before the plain check, because the board must first come back from the
    // server.
    test_files::WriteAll(script, "click Tap Board\nwait-text ALICE within 60\nexpect-text PLAYER-1A2B\n");
    const auto ran = test_run::run("--headless --scene Menu --script " + script.string() + " --data-dir " + data.string(),
                                   "MINDSMASHER_CONFIG=" + config.string() + " ");
    EXPECT_EQ(ran.code, 0) << ran.out;

    EXPECT_EQ(server.accounts(), 1);
    EXPECT_GE(server.boardReads(), 1);
    const auto got = server.receipts();
    ASSERT_GE(got.size(), 1u);
    EXPECT_EQ(got[0].board, "CgkI9fLq4ZAeEAIQAQ");
    EXPECT_EQ(got[0].score, r.end.score);
    // Byte for byte the stored file, not a new encoding of it.
    EXPECT_EQ(got[0].replay, game);
    EXPECT_TRUE(fs::exists(data / "boards-account.json"));
}

}  // namespace
