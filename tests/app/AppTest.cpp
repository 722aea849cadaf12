// The binary's command line: headless runs and the settings subcommand.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "support/FileBytes.h"
#include "support/RunBinary.h"

namespace {

using test_run::Result;
using test_run::run;

// A closing newline adds no empty entry, so "a\n" gives one line. The tests that expect exactly
// one logged line rely on this.
std::vector<std::string> linesOf(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Closing newlines are cut first; otherwise the text after the last newline would be empty.
// "log\n{}\n" gives "{}".
std::string lastLine(const std::string& s) {
    std::string t = s;
    while (!t.empty() && t.back() == '\n') t.pop_back();
    const auto nl = t.rfind('\n');
    return nl == std::string::npos ? t : t.substr(nl + 1);
}

// Each test gets a fresh folder of its own and passes it as --data-dir, so settings stored by one
// test cannot reach another.
class Binary : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/mm-app-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string dir;
};

TEST_F(Binary, HeadlessRunEndsWithItsJsonSummary) {
    const Result r = run("--headless --scene EngineDemo --frames 600 --seed 3 --data-dir " + dir);
    ASSERT_EQ(r.code, 0);
    const std::string json = lastLine(r.out);
    // rfind with position 0 can match only at the very start, which makes this a test for a
    // prefix.
    EXPECT_EQ(json.rfind("{\"scene\":\"EngineDemo\",\"frames\":600,", 0), 0u) << json;
    EXPECT_NE(json.find("\"collected\":"), std::string::npos) << json;
    EXPECT_EQ(json.back(), '}');
    // The whole output is compared, not just the summary. The second run uses the same folder, so
    // nothing the first one leaves there may change the result either.
    EXPECT_EQ(run("--headless --scene EngineDemo --frames 600 --seed 3 --data-dir " + dir).out, r.out) << "a seeded run repeats";
    // Two seconds must come out as 120 frames, which is 60 frames for each second.
    EXPECT_EQ(lastLine(run("--headless --scene EngineDemo --seconds 2 --data-dir " + dir).out).rfind("{\"scene\":\"EngineDemo\",\"frames\":120,", 0), 0u);
    // Timing is asked for; left out, the line stays the same from run to run.
    EXPECT_EQ(json.find("\"frameMs\":"), std::string::npos) << json;
    const std::string timed = lastLine(run("--headless --scene EngineDemo --frames 60 --timing --data-dir " + dir).out);
    EXPECT_NE(timed.find("\"frameMs\":"), std::string::npos) << timed;
}

TEST_F(Binary, AutoplayedCannonModesReportTheirGame) {
    for (const char* scene : {"GameThree", "GameTwo"}) {
        const Result r = run(std::string("--headless --scene ") + scene + " --autoplay --seconds 40 --seed 7 --data-dir " + dir);
        ASSERT_EQ(r.code, 0) << scene;
        const std::string json = lastLine(r.out);
        for (const char* key : {"\"score\":", "\"level\":", "\"lives\":", "\"coins\":", "\"result\":"})
            EXPECT_NE(json.find(key), std::string::npos) << scene << " " << key << " in " << json;
        // This search would also succeed if the key were absent; the loop above has already shown
        // that it is there.
        EXPECT_EQ(json.find("\"score\":0,"), std::string::npos) << "the bot scores: " << json;
    }
}

TEST_F(Binary, BadOptionsExitWithTwo) {
    // The folder option is appended to every entry, so the bare --seed is followed by --data-dir,
    // which is no number. The quotes in --scene '' are for the shell and pass an empty argument.
    for (const char* args : {"--headless --scene NoSuchScene", "--headless --frames -3", "--headless --frames 99999999999999999999",
                             "--headless --seconds nan", "--headless --frames 5 --seconds 1", "--headless --bogus",
                             "--headless --seed", "--headless --size 10x10", "--headless --scene ''", "settings",
                             "settings get", "settings set coins"}) {
        EXPECT_EQ(run(std::string(args) + " --data-dir " + dir).code, 2) << args;
    }
}

TEST_F(Binary, SettingsRoundTripAndFeedTheGame) {
    // 2147483647 is the largest signed 32-bit value. The next number is refused, and the get that
    // follows shows that the refused set left the stored value alone.
    EXPECT_EQ(run("settings set level 2147483647 --data-dir " + dir).code, 0);
    EXPECT_EQ(run("settings set level 2147483648 --data-dir " + dir).code, 2) << "does not fit 32 bits";
    EXPECT_EQ(run("settings get level --data-dir " + dir).out, "2147483647\n");
    EXPECT_EQ(run("settings set --float shootWaitTime 0.35 --data-dir " + dir).code, 0);
    // 0.35 has no exact binary form and the nearest float is about 0.349999994, so the output has
    // to be rounded back to the short form.
    EXPECT_EQ(run("settings get shootWaitTime --data-dir " + dir).out, "0.35\n");
    const Result list = run("settings list --data-dir " + dir);
    EXPECT_NE(list.out.find("level = 2147483647 (int)"), std::string::npos) << list.out;
    // Level still holds the largest int here, so the game has to start with that extreme value.
    EXPECT_EQ(run("--headless --frames 10 --data-dir " + dir).code, 0) << "the game starts on the stored data";
}

// Each key of the game is stored as the one kind the game reads it as.
TEST_F(Binary, SettingsSetStoresTheKindOfTheKey) {
    const std::string d = " --data-dir " + dir;
    struct Case {
        std::string args;
        int code;
        std::string out;  // stdout and stderr
    };
    // The cases share one folder and run in order, so their sequence matters. "settings get level"
    // finds nothing because the refused sets before it stored nothing, and the closing list shows
    // what the accepted ones left: level is 6, not 5, since the later set replaced it.
    const Case cases[] = {
        {"settings set level 5.0", 2, "mindsmasher settings: level is an integer; 5.0 is not\n"},
        {"settings set level 2147483648", 2, "mindsmasher settings: level is an integer; 2147483648 does not fit 32 bits\n"},
        {"settings set coins ten", 2, "mindsmasher settings: coins is an integer; ten is not\n"},
        {"settings set shootWaitTime fast", 2, "mindsmasher settings: shootWaitTime is a float; fast is not a finite number\n"},
        {"settings set level 5 --float", 2, "mindsmasher settings: level is an integer; it takes no --float\n"},
        {"settings set mode 5 --int", 2, "mindsmasher settings: mode is a text; it takes no --int\n"},
        {"settings get level", 3, "mindsmasher settings: no setting named \"level\"\n"},
        {"settings set shootWaitTime 1", 0, "shootWaitTime = 1 (float)\n"},
        {"settings set level +5", 0, "level = 5 (int)\n"},
        {"settings set level 6 --int", 0, "level = 6 (int)\n"},
        {"settings set mode 5", 0, "mode = \"5\" (text)\n"},
        {"settings set 3 1.5", 0, "3 = 1.5 (float)\n"},  // an item key is no fixed name: guessed as before
        {"settings list", 0, "3 = 1.5 (float)\nlevel = 6 (int)\nmode = \"5\" (text)\nshootWaitTime = 1 (float)\n"},
    };
    for (const Case& c : cases) {
        // Joining stderr to stdout lets one exact comparison cover both error messages and
        // confirmations, and would also catch stray output.
        const Result r = run(c.args + d + " 2>&1");
        EXPECT_EQ(r.code, c.code) << c.args;
        EXPECT_EQ(r.out, c.out) << c.args;
    }
}

// Options of the binary may stand before or after the subcommand; an empty or
// missing folder never falls back to the player's own store.
TEST_F(Binary, SettingsDataDirBeforeOrAfterAndNeverEmpty) {
    const std::string players = dir + "/players-own";
    // The runs below inherit this variable. The folder does not exist yet, so a fallback to it
    // that stores anything would create it, and the last check would see that.
    ASSERT_EQ(setenv("MINDSMASHER_DATA_DIR", players.c_str(), 1), 0);
    EXPECT_EQ(run("--data-dir " + dir + " settings set coins 5").code, 0);
    // The option is tried before, inside and after the subcommand, in both spellings, with a space
    // and with an equals sign. All must read the 5 stored above.
    for (const std::string& args : {"--data-dir " + dir + " settings get coins", "settings get coins --data-dir " + dir,
                                    "settings --data-dir=" + dir + " get coins", "--data-dir=" + dir + " settings get coins",
                                    "settings get --data-dir " + dir + " coins"}) {
        const Result r = run(args);
        EXPECT_EQ(r.code, 0) << args;
        EXPECT_EQ(r.out, "5\n") << args;
    }
    for (const char* args : {"settings set coins 7 --data-dir ''", "--data-dir '' settings set coins 7",
                             "settings set coins 7 --data-dir=", "settings set coins 7 --data-dir",
                             "settings list --data-dir"}) {
        EXPECT_EQ(run(args).code, 2) << args;
    }
    EXPECT_FALSE(std::filesystem::exists(players)) << "the player's store was touched";
}

// The height of a PNG picture, from its header.
int PngHeight(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // The height follows the 8 signature bytes, the chunk's length and type and the width, 4 bytes
    // each, so it starts at byte 20. The highest byte comes first: 0, 0, 3, 192 gives 3 * 256 +
    // 192 = 960.
    unsigned char b[24] = {};
    // A missing or short file gives -1, which fails both the check for more than 960 and the one
    // for exactly 960.
    if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return -1;
    return (b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23];
}

TEST_F(Binary, AdvertsRemovedInTheShopStayRemovedOnTheNextStart) {
    // The string ends with the option's name, so each use must append the picture's path directly.
    const std::string shot = "--headless --scene Menu --frames 10 --size 540x960 --data-dir " + dir + " --screenshot ";
    // Before: the banner's strip lies under the game's 960 pixels.
    Result r = run(shot + dir + "/before.png 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("ads: banner made"), std::string::npos) << r.out;
    EXPECT_GT(PngHeight(dir + "/before.png"), 960);

    // The purchase takes 500 coins: the script below expects 100 of these 600 to be left.
    ASSERT_EQ(run("settings set coins 600 --data-dir " + dir).code, 0);
    {
        std::ofstream script(dir + "/buy.txt");
        script << "wait-object Remove Ads Button within 30\nclick Remove Ads Button\nexpect-setting ads 0\nexpect-setting coins 100\n";
    }
    // The purchase and the check after it are separate processes, so the removal can reach the
    // next start only through the data folder.
    r = run("--headless --scene ItemShop --script " + dir + "/buy.txt --data-dir " + dir);
    ASSERT_EQ(r.code, 0) << r.out;

    // The next start: no banner is made, and the game has the whole picture.
    r = run(shot + dir + "/after.png 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("ads: banner made"), std::string::npos) << r.out;
    EXPECT_EQ(PngHeight(dir + "/after.png"), 960);
}

TEST_F(Binary, FailingScriptExitsWithOneAndSaysWhy) {
    const std::string script = dir + "/check.script";
    FILE* f = fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("# the counter starts at nought\nwait 0.5\nexpect-text DROPPED: 0\nclick Drop\nexpect-text DROPPED: 7\n", f);
    fclose(f);
    const Result r = run("--headless --scene EngineDemo --script " + script + " --data-dir " + dir + " 2>&1");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("check.script:5: expect-text \"DROPPED: 7\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"DROPPED: 1\""), std::string::npos) << "names what was found: " << r.out;
    // Even with stderr joined in and a failed script, the summary must still be the last line.
    const std::string json = lastLine(r.out);
    EXPECT_EQ(json.rfind("{\"scene\":", 0), 0u) << json;
    EXPECT_NE(json.find("\"script\":\"failed\""), std::string::npos) << json;
    // A script that cannot be found exits with 2, as bad options do; 1 stands for a script that
    // ran and failed.
    EXPECT_EQ(run("--headless --script " + dir + "/missing.script --data-dir " + dir).code, 2);
}

// Both ways to take a screenshot: at the end of the run, and from a script.
TEST_F(Binary, ScreenshotsNeverWriteThroughALinkAndSayWhyTheyWereNotSaved) {
    test_files::WriteAll(dir + "/victim", "precious");
    test_files::WriteAll(dir + "/file", "x");  // no folder below a plain file, even for root
    // Gives the arguments for either way. The script file is written anew on each call, so it
    // holds just the latest path.
    const auto shotArgs = [&](bool fromScript, const std::string& shot) {
        if (!fromScript) return " --screenshot " + shot;
        const std::string script = dir + "/shot.script";
        test_files::WriteAll(script, "screenshot " + shot + "\n");
        return " --script " + script;
    };
    for (const bool fromScript : {false, true}) {
        const std::string way = fromScript ? "script" : "--screenshot";
        const std::string shot = dir + "/" + (fromScript ? "s" : "o") + ".png";
        // The link sits at the picture's name plus .tmp. Opening that name for writing in the
        // ordinary way would follow the link and overwrite victim.
        std::filesystem::create_symlink(dir + "/victim", shot + ".tmp");
        const std::string base = "--headless --scene EngineDemo --frames 3 --data-dir " + dir;
        Result r = run(base + shotArgs(fromScript, shot));
        EXPECT_EQ(r.code, 0) << way;
        EXPECT_TRUE(test_files::ReadAll(dir + "/victim") == "precious") << way << ": the link's target was written";
        // The first eight bytes are the PNG signature. Comparing inside EXPECT_TRUE keeps the
        // picture's binary content out of a failure message.
        EXPECT_TRUE(test_files::ReadAll(shot).substr(0, 8) == "\x89PNG\r\n\x1a\n") << way << ": no PNG at " << shot;

        const std::string unwritable = dir + "/file/shot.png";
        // Here stderr goes to a file, so r.out holds stdout alone and the log can be held to
        // exactly one line.
        r = run(base + shotArgs(fromScript, unwritable) + " 2>" + dir + "/err");
        EXPECT_EQ(r.code, 1) << way;
        const auto log = linesOf(test_files::ReadAll(dir + "/err"));
        ASSERT_EQ(log.size(), 1u) << way << ": " << test_files::ReadAll(dir + "/err");
        EXPECT_NE(log[0].find("\"" + unwritable + "\": could not be saved: "), std::string::npos) << log[0];
        if (!fromScript) {
            EXPECT_NE(lastLine(r.out).find("\"screenshot\":\"failed\""), std::string::npos) << r.out;
        }
    }
}

// SDL falls back to a driver that shows nothing when there is no display.
TEST_F(Binary, AWindowRunWithoutADisplaySaysSoAndExitsWithOne) {
    // XDG_RUNTIME_DIR: an empty one, so the Wayland library has no socket to complain about.
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR=" + dir + " ";
    const std::string args = "--scene EngineDemo --frames 3 --data-dir " + dir;
    const Result r = run(args + " 2>" + dir + "/err", noDisplay);
    EXPECT_EQ(r.code, 1);
    const auto log = linesOf(test_files::ReadAll(dir + "/err"));
    ASSERT_EQ(log.size(), 1u) << test_files::ReadAll(dir + "/err");
    EXPECT_NE(log[0].find("--headless"), std::string::npos) << log[0];
    // Stdout stays empty: a run that could not open its window prints no summary either.
    EXPECT_EQ(r.out, "");
    // Asked for by name, an unseen window is what the player wants. (The GL
    // libraries keep allocations to the end: no leak report for them.)
    for (const char* driver : {"offscreen", "dummy"}) {
        // env removes variables before it sets the new ones, so the SDL_VIDEODRIVER added here
        // holds despite the removal in noDisplay.
        const Result asked = run(args, noDisplay + "SDL_VIDEODRIVER=" + driver + " SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 ");
        EXPECT_EQ(asked.code, 0) << driver;
        EXPECT_EQ(lastLine(asked.out).rfind("{\"scene\":\"EngineDemo\",\"frames\":3,", 0), 0u) << driver << ": " << asked.out;
    }
}

// Calls the parser directly, without starting the binary. The seed in the first case is the
// largest unsigned 64-bit number and must be taken, while -1 must not wrap round to it. 1e300 is a
// finite number and still refused, and --headless takes no value.
TEST(RunOptionsParse, Table) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
    } cases[] = {
        {{"--headless", "--scene", "Menu", "--frames", "10", "--seed", "18446744073709551615"}, true},
        {{"--seconds", "2.5"}, true},
        {{"--size", "720x1280"}, true},
        {{"--frames", "1e3"}, false},
        {{"--seconds", "-1"}, false},
        {{"--seconds", "1e300"}, false},
        {{"--seed", "-1"}, false},
        {{"--size", "720x"}, false},
        {{"--size", "99999999999x100"}, false},
        {{"--data-dir", ""}, false},
        {{"--scene", ""}, false},
        {{"--scene=Menu", "--data-dir=/tmp/mm", "--frames=3"}, true},
        {{"--headless=1"}, false},
    };
    for (const Case& c : cases) {
        // Fresh options and a fresh error text for each case, so nothing from an earlier one can
        // hide a missing message.
        RunOptions o;
        std::string error;
        EXPECT_EQ(ParseRunOptions(c.args, o, error), c.ok) << c.args.front() << ": " << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
        }
    }
}

}  // namespace
