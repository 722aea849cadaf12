// Watching recorded games: a board's WATCH plays the mode's best game in
// place of the menu and gives the menu back as it was; a replay's pictures
// carry the REPLAY mark.
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/FileBytes.h"
#include "support/RunBinary.h"

namespace fs = std::filesystem;

namespace {

using test_run::Result;
using test_run::run;

// Every file of a folder and its bytes.
std::map<std::string, std::string> Contents(const fs::path& dir) {
    // Keyed by path relative to `dir`, so two folders in different places compare equal when their
    // files do. The map sorts its keys, which makes the order of the directory walk irrelevant.
    // Folders are not recorded, so an extra empty one goes unnoticed.
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out[fs::relative(e.path(), dir).string()] = test_files::ReadAll(e.path());
    return out;
}

// Four bytes per pixel, rows from the top down without padding. A width of 0 means that reading
// failed.
struct Picture {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    // Compares the rectangle from x0, y0 up to but not including x1, y1. This picture's width is
    // used to index both, and nothing is checked against the bounds, so callers must first make
    // sure that the sizes are equal.
    bool SameIn(const Picture& o, int x0, int y0, int x1, int y1) const {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                for (int c = 0; c < 4; ++c) {
                    const auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4 + c;
                    if (rgba[i] != o.rgba[i]) return false;
                }
        return true;
    }
};

Picture ReadPng(const fs::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture p;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return p;
    // Has to be set between the two read calls: it makes libpng convert to 8-bit RGBA whatever the
    // file holds, and PNG_IMAGE_SIZE below depends on it.
    image.format = PNG_FORMAT_RGBA;
    p.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.rgba.data(), 0, nullptr)) return {};
    p.w = static_cast<int>(image.width);
    p.h = static_cast<int>(image.height);
    return p;
}

// A data folder holding a won level-mode game as the mode's best.
class Watching : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/mm-watch-XXXXXX";
        // mkdtemp writes the final name over the X's, so `tmpl` must be a writable array and is
        // read only afterwards.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        data = dir / "data";
        ASSERT_EQ(run("settings set tutorialThree completed --text --data-dir " + data.string()).code, 0);
        // The tests rest on this game being won and kept as the best one, so both are asserted. A
        // fatal failure in SetUp keeps the test body from running.
        const Result won = run("--headless --scene GameThree --autoplay --seed 3 --frames 3000 --data-dir " + data.string());
        ASSERT_NE(won.out.find("\"result\":\"won\""), std::string::npos) << won.out;
        ASSERT_TRUE(fs::exists(data / "replays" / "best-levels.mmr"));
    }
    void TearDown() override { fs::remove_all(dir); }

    Result Script(const std::string& text, const fs::path& folder) {
        // The script is written beside the data folders, not inside them, so it cannot show up
        // when their contents are compared.
        test_files::WriteAll(dir / "run.txt", text);
        return run("--headless --data-dir " + folder.string() + " --script " + (dir / "run.txt").string());
    }

    fs::path dir, data;
};

TEST_F(Watching, WatchIsOfferedOnTheBoardsWhoseModeHasABestGameThatLoads) {
    test_files::WriteAll(data / "replays" / "best-tap.mmr", "not a replay");
    struct Case {
        const char* board;
        bool watch;
    } cases[] = {
        {"Level Board", true},
        {"Tap Board", false},         // a file that does not load
        {"Difficulty Board", false},  // no file
    };
    for (const Case& c : cases) {
        // The wait holds the dump back until the board is on screen. The search below includes
        // both active flags, so a WATCH button that exists but is hidden counts as not offered.
        const Result r = Script(std::string("wait-scene Menu\nclick ") + c.board + "\nwait-object Leaderboard Board Name\ndump\n", data);
        ASSERT_EQ(r.code, 0) << c.board << "\n" << r.out;
        EXPECT_EQ(r.out.find("\"name\":\"Leaderboard Watch\",\"path\":\"Leaderboard Canvas/Leaderboard Screen/Leaderboard Panel/"
                             "Leaderboard Watch\",\"activeSelf\":true,\"activeInHierarchy\":true") != std::string::npos,
                  c.watch)
            << c.board;
    }
}

TEST_F(Watching, WatchPlaysTheBestGameAndGivesTheBoardBackAsItWasWithTheStoreUntouched) {
    // The same start twice: once the board is only looked at, once its best game is watched.
    const fs::path looked = dir / "looked", watched = dir / "watched";
    // Each run gets its own copy, so anything the program writes just by opening the board happens
    // in both and cancels out in the comparison.
    fs::copy(data, looked, fs::copy_options::recursive);
    fs::copy(data, watched, fs::copy_options::recursive);
    const std::string open = "wait-scene Menu\nclick Level Board\nwait-object Leaderboard Watch\n";
    const Result a = Script(open + "screenshot " + (dir / "before.png").string() + "\n", looked);
    ASSERT_EQ(a.code, 0) << a.out;
    // The second wait ends when the button is active again, after the game. It uses the default 60
    // second deadline: 3000 frames at 60 a second take 50, so a game longer than 3600 frames would
    // need a `within`.
    const Result b = Script(open + "click Leaderboard Watch\nwait-object Leaderboard Watch\nexpect-scene Menu\nscreenshot " +
                                (dir / "after.png").string() + "\n",
                            watched);
    ASSERT_EQ(b.code, 0) << b.out;
    // The 3000 matches the --frames value in SetUp; change them together.
    EXPECT_NE(b.out.find("\"watchedFrames\":3000,\"watchSame\":true"), std::string::npos) << "played whole and the same:\n" << b.out;
    EXPECT_EQ(Contents(watched), Contents(looked)) << "the store, the boards and the best games are as they were";
    EXPECT_EQ(test_files::ReadAll(dir / "after.png"), test_files::ReadAll(dir / "before.png")) << "the menu goes on where it was";
}

TEST_F(Watching, AReplaysPicturesCarryTheReplayMarkAndNothingElseChanges) {
    // The same frame of the same game, played and replayed.
    const std::string game = (dir / "game.mmr").string();
    ASSERT_EQ(run("--headless --scene GameThree --autoplay --seed 3 --frames 600 --data-dir " + (dir / "other").string() +
                  " --record " + game + " --screenshot " + (dir / "played.png").string())
                  .code,
              0);
    // Neither scene, seed nor frame count is passed: the recording alone has to lead to the same
    // last frame.
    const Result r = run("--headless --replay " + game + " --screenshot " + (dir / "replayed.png").string());
    ASSERT_EQ(r.code, 0) << r.out;
    ASSERT_NE(r.out.find("\"replayOk\":true"), std::string::npos) << r.out;
    const Picture played = ReadPng(dir / "played.png"), replayed = ReadPng(dir / "replayed.png");
    // Catches a picture that could not be read. Together with the size checks below, it has to
    // come before SameIn, which does not check bounds.
    ASSERT_GT(played.w, 0);
    ASSERT_EQ(played.w, replayed.w);
    ASSERT_EQ(played.h, replayed.h);
    // The mark sits in the top left, under the top bar and its figures: the REPLAY tag and the speed button beside it.
    const int x1 = played.w * 50 / 100, y0 = played.h * 11 / 100, y1 = played.h * 19 / 100;
    EXPECT_FALSE(replayed.SameIn(played, 0, y0, x1, y1)) << "the mark is there";
    // This rectangle and the next two cover every pixel outside the mark's area, without gap or
    // overlap. If the area is moved, all four calls have to keep sharing the same edges.
    EXPECT_TRUE(replayed.SameIn(played, 0, 0, played.w, y0)) << "the top bar is left alone";
    EXPECT_TRUE(replayed.SameIn(played, x1, y0, played.w, played.h)) << "the game is left alone";
    EXPECT_TRUE(replayed.SameIn(played, 0, y1, x1, played.h));
}

}  // namespace
