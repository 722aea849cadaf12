// Replays through the real binary: every mode's games play back the same
// (headless, from the menu, from a real window), a changed press shows at
// once, playback writes nothing, and every bad file is refused with one line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/Replay.h"
#include "support/FileBytes.h"
#include "support/Spawn.h"
#include "support/TempFolder.h"

namespace {
namespace fs = std::filesystem;
namespace rp = engine::replay;
using test_spawn::Ended;
using test_spawn::Job;

// Fills in the arguments alone and leaves the other fields of Job at their defaults.
Job Args(std::vector<std::string> args) {
    Job j;
    j.args = std::move(args);
    return j;
}

// A value of the run's JSON line (its last line of output): a number, true/false, or a text's inside.
std::string Field(const std::string& out, const std::string& key) {
    // Searching from the last brace skips anything printed before the JSON line. This relies on
    // that line holding no nested object, whose brace would be found instead.
    const std::size_t line = out.rfind('{');
    // The markers are no value a run reports, so a missing line or key fails a comparison and
    // shows up in its output.
    if (line == std::string::npos) return "<no json>";
    const std::string tag = "\"" + key + "\":";
    std::size_t at = out.find(tag, line);
    if (at == std::string::npos) return "<none>";
    at += tag.size();
    // From {"score":120,"record":"saved"} the key record gives saved without its quotes, by
    // reading up to the next quote.
    if (out[at] == '"') return out.substr(at + 1, out.find('"', at + 1) - at - 1);
    // A bare value ends at the comma or the closing brace: in the same line, score gives 120.
    return out.substr(at, out.find_first_of(",}", at) - at);
}

// The program's own lines on stderr (not the game's log).
std::vector<std::string> Messages(const std::string& err) {
    std::vector<std::string> out;
    std::istringstream in(err);
    // Only lines that begin with the program's name count, so a test that wants exactly one line
    // is not upset by log output.
    for (std::string l; std::getline(in, l);)
        if (l.rfind("mindsmasher", 0) == 0) out.push_back(l);
    return out;
}

// Every file under `dir` with its bytes, every folder as "/": the data folder exactly.
std::map<std::string, std::string> Tree(const fs::path& dir) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    // The error-code forms end the walk at the first failure instead of throwing.
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Names are relative to dir, so "replays/best-levels.mmr" reads the same wherever the
        // folder lies.
        const std::string name = fs::relative(it->path(), dir).string();
        // Anything that is neither a folder nor a plain file is noted as "?" and not read.
        out[name] = it->is_directory() ? "/" : it->is_regular_file() ? test_files::ReadAll(it->path()) : "?";
    }
    return out;
}

// Uses EXPECT because ASSERT cannot stand in a function that returns a value. On a bad file the
// failure is recorded and the caller goes on with whatever r holds.
rp::Replay Decoded(const std::string& bytes) {
    rp::Replay r;
    std::string why;
    EXPECT_TRUE(rp::Decode(bytes, r, why)) << why;
    return r;
}

// What picks a mode of play: a scene, and for GameTwo also the stored text that tells easy from
// hard.
struct Game {
    const char* scene;
    const char* mode;  // the stored "mode" text, "" for none
};

// Runs the real binary to record and to play back. Everything the tests write lies under one
// temporary folder, so names within a test must differ unless a file is meant to be shared.
class Replays : public ::testing::Test {
protected:
    // Comes before root_, which is initialised from it.
    test_files::TempFolder tmp_{"mm-replay"};
    const fs::path root_ = tmp_.path();

    // A data folder whose tutorials are done, so the games start at once.
    fs::path Folder(const std::string& name, const std::string& mode = "") {
        const fs::path dir = root_ / name;
        std::vector<Job> jobs = {Args({"settings", "set", "tutorialThree", "completed", "--text", "--data-dir", dir.string()}),
                                 Args({"settings", "set", "tutorialTwo", "1", "--data-dir", dir.string()})};
        // With no mode given the key stays absent, which is not the same as storing an empty text.
        if (!mode.empty()) jobs.push_back(Args({"settings", "set", "mode", mode, "--text", "--data-dir", dir.string()}));
        for (const Job& j : jobs) EXPECT_EQ(Run(j).code, 0);  // one at a time: each takes its turn at the store
        return dir;
    }
    Ended Run(const Job& job) { return test_spawn::RunOne(job, root_); }
    // The tests read the result at index i as that of job i, so the order of the list matters. The
    // jobs may run side by side and must not write to the same place.
    std::vector<Ended> RunAll(const std::vector<Job>& jobs) { return test_spawn::RunJobs(jobs, root_); }
    // The seed and the fixed number of frames make the bot's game repeatable; the file holds what
    // playback needs later.
    Job Record(const Game& g, const fs::path& dir, int seed, int frames, const fs::path& file) {
        return Args({"--headless", "--scene", g.scene, "--autoplay", "--seed", std::to_string(seed), "--frames", std::to_string(frames),
                     "--data-dir", dir.string(), "--record", file.string()});
    }
    // Passes no data folder, because the file carries the stored values the game started with.
    static Job Play(const fs::path& file) { return Args({"--headless", "--replay", file.string()}); }

    // One level-mode game of the bot, as file bytes.
    std::string LevelGame(int frames = 1500) {
        // The name is fixed, so a second call in the same test would record into the same folder
        // and file.
        const fs::path file = root_ / "level.mmr";
        const Ended rec = Run(Record({"GameThree", ""}, Folder("level"), 3, frames, file));
        // A failed recording is reported here, but the caller still receives whatever the file
        // holds.
        EXPECT_EQ(rec.code, 0) << rec.err;
        return test_files::ReadAll(file);
    }
};

// GameTwo appears twice, since its easy and hard play differ only by the stored mode.
const Game kModes[] = {{"GameThree", ""}, {"GameTwo", "easy"}, {"GameTwo", "hard"}, {"Game", ""}};

// Four modes with three seeds each give twelve games, recorded in one batch and played back in a
// second.
TEST_F(Replays, EachModesBotGamesPlayBackTheSame) {
    std::vector<Job> records, plays;
    std::vector<std::string> names;
    for (const Game& g : kModes) {
        // Prepared once for each mode and then copied, which saves running the settings command
        // again for every seed.
        const fs::path dir = Folder(std::string(g.scene) + g.mode, g.mode);
        for (int seed : {1, 7, 42}) {
            // For example "GameTwoeasy-7"; it names both the folder and the recording, so each
            // pair of mode and seed has its own.
            const std::string name = std::string(g.scene) + g.mode + "-" + std::to_string(seed);
            // Each game in a folder of its own copy: the runs go side by side.
            fs::copy(dir, root_ / name, fs::copy_options::recursive);
            records.push_back(Record(g, root_ / name, seed, 1200, root_ / (name + ".mmr")));
            plays.push_back(Play(root_ / (name + ".mmr")));
            names.push_back(name);
        }
    }
    const std::vector<Ended> recorded = RunAll(records);
    // Starts only after the whole first batch has ended, because each playback reads a file that a
    // recording there wrote.
    const std::vector<Ended> played = RunAll(plays);
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        ASSERT_EQ(recorded[i].code, 0) << recorded[i].err;
        EXPECT_EQ(Field(recorded[i].out, "record"), "saved");
        EXPECT_EQ(played[i].code, 0) << played[i].err;
        // replayOk is the program's own verdict. The lines after it compare the two runs from
        // outside, so a verdict that is wrongly true would still be caught by a different score.
        EXPECT_EQ(Field(played[i].out, "replayOk"), "true") << played[i].out;
        EXPECT_EQ(Field(played[i].out, "scene"), Field(recorded[i].out, "scene"));
        EXPECT_EQ(Field(played[i].out, "score"), Field(recorded[i].out, "score"));
        EXPECT_EQ(Field(played[i].out, "result"), Field(recorded[i].out, "result"));
    }
}

// Here the script presses a menu button and the bot takes over in the game, so the recording has
// to begin at the right moment and pick up the mode the button chose.
TEST_F(Replays, AGameStartedFromTheMenuPlaysBack) {
    const struct {
        const char* button;
        const char* scene;
        // Used only to tell the files apart. Folder is called without it, so nothing stores the
        // mode beforehand.
        const char* mode;
    } cases[] = {{"Level Mode", "GameThree", ""}, {"Easy", "GameTwo", "easy"}, {"Hard", "GameTwo", "hard"}, {"Tap Mode", "Game", "tap"}};
    std::vector<Job> records, plays;
    for (const auto& c : cases) {
        const fs::path script = root_ / (std::string(c.mode) + c.scene + ".txt");
        // The first wait matters because the click needs the menu on screen; the last one makes
        // the script fail if the button leads elsewhere.
        test_files::WriteAll(script, std::string("wait-scene Menu within 60\nclick ") + c.button + "\nwait-scene " + c.scene + " within 60\n");
        const fs::path file = root_ / (std::string(c.mode) + c.scene + ".mmr");
        // The 1500 frames include the time spent in the menu, so the recorded game is shorter than
        // that.
        records.push_back(Args({"--headless", "--script", script.string(), "--autoplay", "--seed", "4", "--frames", "1500", "--data-dir",
                            Folder(std::string(c.mode) + c.scene).string(), "--record", file.string()}));
        plays.push_back(Play(file));
    }
    const std::vector<Ended> recorded = RunAll(records);
    const std::vector<Ended> played = RunAll(plays);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].button);
        ASSERT_EQ(recorded[i].code, 0) << recorded[i].err;
        EXPECT_EQ(Field(recorded[i].out, "script"), "passed");
        // Checked against the table and not against the recorded run, which shows that playback
        // goes straight to the game scene.
        EXPECT_EQ(Field(played[i].out, "scene"), cases[i].scene);
        EXPECT_EQ(Field(played[i].out, "replayOk"), "true") << played[i].out << played[i].err;
        EXPECT_EQ(Field(played[i].out, "score"), Field(recorded[i].out, "score"));
        EXPECT_EQ(Field(played[i].out, "result"), Field(recorded[i].out, "result"));
    }
}

TEST_F(Replays, AGameFromARealWindowPlaysBackHeadless) {
    // Without a virtual display there is nothing to open a window on, so the test is skipped and
    // not failed.
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    const fs::path dir = Folder("window"), file = root_ / "window.mmr", out = root_ / "window.out", err = root_ / "window.err";
    // A bounded number of frames, each as long as the real clock made it; the
    // X and GL libraries keep allocations to the end, which is not ours to check here.
    const std::string command = "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 xvfb-run -a -s '-screen 0 720x1280x24' '" +
                                std::string(MM_BINARY) + "' --scene GameThree --autoplay --seed 9 --frames 900 --data-dir '" + dir.string() +
                                "' --record '" + file.string() + "' </dev/null >'" + out.string() + "' 2>'" + err.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << test_files::ReadAll(err);
    const std::string log = test_files::ReadAll(err);
    // Proves that a window really was shown; a run that fell back to no window would make the rest
    // of the test mean little.
    ASSERT_NE(log.find("window: first frame shown"), std::string::npos) << log;
    ASSERT_EQ(Field(test_files::ReadAll(out), "record"), "saved");

    const rp::Replay r = Decoded(test_files::ReadAll(file));
    // With a fixed step each frame would have the same length and the test would repeat the
    // headless ones. Two different lengths are enough to show the real clock was recorded.
    EXPECT_GT(std::set<std::uint32_t>(r.ticks.begin(), r.ticks.end()).size(), 1u) << "a window's frames are not all alike";
    const Ended played = Run(Play(file));
    EXPECT_EQ(played.code, 0) << played.err;
    EXPECT_EQ(Field(played.out, "replayOk"), "true") << played.out;
    // Playback must run exactly as many frames as the file holds, neither stopping early nor
    // adding one.
    EXPECT_EQ(Field(played.out, "replayFrames"), std::to_string(r.frames()));
    EXPECT_EQ(Field(played.out, "score"), std::to_string(r.end.score));
}

// Shows that the checks stored in a recording notice a changed input, and that they do so close to
// the frame where the change was made.
TEST_F(Replays, AMovedPressShowsWithinAFewFrames) {
    const struct {
        Game game;
        int seed;
    } cases[] = {{{"GameThree", ""}, 3}, {{"GameTwo", "hard"}, 5}, {{"Game", ""}, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.game.scene) + c.game.mode);
        const std::string name = std::string(c.game.scene) + c.game.mode;
        const fs::path file = root_ / (name + ".mmr");
        ASSERT_EQ(Run(Record(c.game, Folder(name, c.game.mode), c.seed, 1500, file)).code, 0);
        rp::Replay r = Decoded(test_files::ReadAll(file));
        // A press of the bot's well into play, moved a second later: from its
        // frame on, the pointer is up where it was held and the shot or tap it made is missing.
        std::size_t down = 0;
        while (down < r.events.size() && !(r.events[down].kind == rp::EventKind::PointerDown && r.events[down].frame >= 400)) ++down;
        // The search starts behind the press, so the first release found is the one that ends it.
        std::size_t up = down + 1;
        while (up < r.events.size() && r.events[up].kind != rp::EventKind::PointerUp) ++up;
        // This covers a missing press too: down then equals size(), up is size() + 1, and the
        // comparison fails.
        ASSERT_LT(up, r.events.size()) << "the bot never pressed after frame 400";
        // The original frame is kept before the pair is shifted, for it is where the game first
        // departs from the recording.
        const std::int64_t f = r.events[down].frame;
        std::vector<rp::Event> pair = {r.events[down], r.events[up]};
        // The later event goes first. Erasing the press first would move the release down by one
        // and leave up pointing at the wrong event.
        r.events.erase(r.events.begin() + static_cast<std::ptrdiff_t>(up));
        r.events.erase(r.events.begin() + static_cast<std::ptrdiff_t>(down));
        for (rp::Event& e : pair) e.frame += 60;
        // The release must still fall within the recording, since a file with an event after the
        // last frame is refused and would not be played at all.
        ASSERT_LT(pair[1].frame, r.frames());
        // Events are kept in order of frame. upper_bound puts the moved press behind others of the
        // same frame: a press from frame 410 goes after the last event of frame 470.
        const auto later = std::upper_bound(r.events.begin(), r.events.end(), pair[0].frame,
                                            [](std::uint32_t fr, const rp::Event& e) { return fr < e.frame; });
        // Inserting may move the whole vector, so only the returned iterator is used from here on.
        const auto at = r.events.insert(later, pair[0]);
        // Searching from the place after the press keeps the release behind it even when both fall
        // in the same frame.
        r.events.insert(std::upper_bound(at + 1, r.events.end(), pair[1].frame,
                                         [](std::uint32_t fr, const rp::Event& e) { return fr < e.frame; }),
                        pair[1]);
        const fs::path changed = root_ / (name + "-changed.mmr");
        // Only the events were altered. The stored frame checks are still those of the first game,
        // and that is what playback is measured against.
        test_files::WriteAll(changed, rp::Encode(r));
        const Ended played = Run(Play(changed));
        // A game that plays differently is a result and not an error, so the exit code stays 0.
        ASSERT_EQ(played.code, 0) << played.err;
        EXPECT_EQ(Field(played.out, "replayOk"), "false");
        // The state differs from the frame the press changed; each frame keeps
        // only two bits of its digest, so a frame that differs still passes one
        // time in four: the first frame flagged may come a frame or two later
        // (three in a row passing is 1 in 64; a full check follows every 120 frames).
        const std::int64_t first = std::stoll(Field(played.out, "firstDifferentFrame"));
        // Until frame f the input is the same as recorded, so a difference flagged earlier would
        // mean that playback itself had drifted.
        EXPECT_GE(first, f);
        EXPECT_LE(first, f + 3);
    }
}

// Playback must not count as a game played: no new best, no changed setting and no new file,
// whether the folder is a player's or empty.
TEST_F(Replays, PlaybackLeavesTheDataFolderAsItWas) {
    // A folder with a store, a board and the kept best game, as a player's is.
    const fs::path dir = Folder("player"), file = root_ / "game.mmr";
    // Recorded into the same folder, so that the game leaves a score and a best game there for
    // playback to endanger.
    ASSERT_EQ(Run(Record({"GameThree", ""}, dir, 3, 3000, file)).code, 0);
    // The loop below plays this file, so the test stops here if the run did not keep one.
    ASSERT_TRUE(fs::exists(dir / "replays" / "best-levels.mmr"));
    // An untouched folder shows that playback does not create a store where there was none.
    const fs::path empty = root_ / "empty";
    fs::create_directory(empty);
    for (const fs::path& d : {dir, empty}) {
        SCOPED_TRACE(d.string());
        // Taken once for both playbacks, so something the first one left behind would also show
        // after the second.
        const auto before = Tree(d);
        // Its own best game too, played from inside the folder it came from.
        for (const fs::path& played : {file, dir / "replays" / "best-levels.mmr"}) {
            const Ended e = Run(Args({"--headless", "--replay", played.string(), "--data-dir", d.string()}));
            EXPECT_EQ(e.code, 0) << e.err;
            EXPECT_EQ(Field(e.out, "replayOk"), "true");
            EXPECT_EQ(Tree(d), before);
        }
    }
}

TEST_F(Replays, ABadFileIsRefusedWithOneLineAndWritesNothing) {
    const std::string good = LevelGame();
    const rp::Replay base = Decoded(good);
    // Changes the decoded game and packs it again. The packing is then in order, and the file is
    // refused for its contents and not as damaged.
    const auto reencoded = [&base](auto change) {
        rp::Replay r = base;
        change(r);
        return rp::Encode(r);
    };
    // Works on the raw bytes instead, so the damage lies in the file itself.
    const auto flipped = [&good](std::size_t at) {
        std::string b = good;
        // Exclusive-or with a value other than 0 changes the byte whatever it was.
        b[at] = static_cast<char>(b[at] ^ 0x5a);
        return b;
    };
    struct Case {
        std::string what;
        std::string bytes;
        // Text the message must contain. An empty one is found in any line, so such a row asks
        // only for one line that names the file.
        std::string says;
        bool folder = false, missing = false;
    };
    std::vector<Case> cases = {
        {"empty", "", "not a replay"},
        {"cut inside the magic", good.substr(0, 5), "not a replay"},
        {"cut after the preamble", good.substr(0, 14), "damaged"},
        {"cut in the packed data", good.substr(0, 40), "damaged"},
        {"cut by half", good.substr(0, good.size() / 2), "damaged"},
        {"cut by one byte", good.substr(0, good.size() - 1), "damaged"},
        {"a flipped byte in the packed data", flipped(good.size() / 2), "damaged"},
        {"a flipped stated size", flipped(12), ""},
        {"wrong magic", flipped(0), "not a replay"},
        {"wrong version", [&] { std::string b = good; b[8] = 2; b[9] = 0; return b; }(), "format version 2"},
        {"oversized", good + std::string(rp::kMostFileBytes, '\0'), "larger than"},
        {"frames past the cap", reencoded([](rp::Replay& r) {
             // One frame more than the most allowed. The checks and checkpoints are resized to
             // match, so the length is the only thing wrong with the file.
             r.ticks.assign(static_cast<std::size_t>(rp::kMostFrames) + 1, 16);
             r.checks.assign(r.ticks.size(), 0);
             r.checkpoints.assign(r.ticks.size() / rp::kCheckpointEvery, 0);
         }), "longer than"},
        {"a tick past a frame's most", reencoded([](rp::Replay& r) { r.ticks[10] = rp::kMostTicksPerFrame + 1; }), "frame time"},
        {"an event after the last frame", reencoded([](rp::Replay& r) {
             // Frames count from 0: in a game of 1500 frames the last is 1499, and an event at
             // 1500 is the first one past it.
             rp::Event e;
             e.frame = static_cast<std::uint32_t>(r.frames());
             r.events.push_back(e);
         }), "after the last frame"},
        {"a key past the keys", reencoded([](rp::Replay& r) {
             rp::Event e;
             e.kind = rp::EventKind::KeyDown;
             e.key = 3;
             r.events.insert(r.events.begin(), e);
         }), "names no key"},
        {"a screen of size 0", reencoded([](rp::Replay& r) { r.start.screenWidth = 0; }), "screen size"},
        {"a scene not recorded", reencoded([](rp::Replay& r) { r.start.scene = "Menu"; }), "does not record"},
        {"a folder", "", "", true},
        {"a missing file", "", "no such file", false, true},
    };
    // Damaged after the preamble, each still says what is wrong, whatever it is.
    for (std::size_t cut : {std::size_t{15}, std::size_t{100}, good.size() - 9})
        cases.push_back({"cut at " + std::to_string(cut), good.substr(0, cut), ""});

    const fs::path data = Folder("data");
    // The jobs share this folder, so one comparison at the end covers them all.
    const auto dataBefore = Tree(data);
    std::vector<Job> jobs;
    std::vector<fs::path> files;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // A folder for each file, so that anything written next to a bad file shows up and belongs
        // to a known row.
        const fs::path here = root_ / ("case" + std::to_string(i));
        fs::create_directory(here);
        const fs::path file = here / "bad.mmr";
        if (cases[i].folder) fs::create_directory(file);
        else if (!cases[i].missing) test_files::WriteAll(file, cases[i].bytes);
        files.push_back(file);
        jobs.push_back(Args({"--headless", "--replay", file.string(), "--data-dir", data.string()}));
    }
    // Taken once all the files are in place and before any run starts. For the missing file the
    // listing is empty, so creating it would be noticed.
    std::vector<std::map<std::string, std::string>> before;
    for (const fs::path& f : files) before.push_back(Tree(f.parent_path()));
    const std::vector<Ended> ended = RunAll(jobs);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const Ended& e = ended[i];
        EXPECT_EQ(e.code, 2) << e.out << e.err;
        const auto lines = Messages(e.err);
        ASSERT_EQ(lines.size(), 1u) << e.err;
        // The line has to name the file as it was given, so that a player with several recordings
        // knows which one is meant.
        EXPECT_NE(lines[0].find(files[i].string()), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(cases[i].says), std::string::npos) << lines[0];
        // Nothing on standard output means no JSON line either: a refused file must not look like
        // a finished run.
        EXPECT_EQ(e.out, "");
        EXPECT_EQ(Tree(files[i].parent_path()), before[i]);
    }
    EXPECT_EQ(Tree(data), dataBefore);
}

TEST_F(Replays, AHandEditedStoreValuePlaysToTheEndWithoutACrash) {
    // Still a good file, with values no game recorded: it plays its frames and says how it went.
    const rp::Replay base = Decoded(LevelGame());
    // The edits reach for the ends of the integer range, a text where level holds an integer, a
    // hugely negative wait and a very long mode. The lowest integer is written as a difference
    // because 2147483648 does not fit an int.
    const struct {
        const char* key;
        engine::SettingValue value;
    } edits[] = {{"level", {engine::SettingKind::Int, 2147483647, 0, {}}},
                 {"level", {engine::SettingKind::Text, 0, 0, "high"}},
                 {"coins", {engine::SettingKind::Int, -2147483647 - 1, 0, {}}},
                 {"shootWaitTime", {engine::SettingKind::Float, 0, -1e30f, {}}},
                 {"mode", {engine::SettingKind::Text, 0, 0, std::string(4096, 'x')}}};
    std::vector<Job> jobs;
    for (std::size_t i = 0; i < std::size(edits); ++i) {
        rp::Replay r = base;
        auto& store = r.start.store;
        // The stored values are sorted by key, so this finds either the key itself or the place
        // where it belongs.
        const auto at = std::lower_bound(store.begin(), store.end(), edits[i].key, [](const auto& e, const char* k) { return e.first < k; });
        // Replacing a value that is there, and inserting only when it is not, keeps each key once
        // and the list in order.
        if (at != store.end() && at->first == edits[i].key) at->second = edits[i].value;
        else store.insert(at, {edits[i].key, edits[i].value});
        const fs::path file = root_ / ("edited" + std::to_string(i) + ".mmr");
        test_files::WriteAll(file, rp::Encode(r));
        jobs.push_back(Play(file));
    }
    const std::vector<Ended> ended = RunAll(jobs);
    for (std::size_t i = 0; i < ended.size(); ++i) {
        SCOPED_TRACE(std::to_string(i) + " " + edits[i].key);
        EXPECT_EQ(ended[i].code, 0) << ended[i].err;
        // Either verdict will do, but the run has to reach one: the markers Field returns for
        // missing output fail here.
        const std::string ok = Field(ended[i].out, "replayOk");
        EXPECT_TRUE(ok == "true" || ok == "false") << ended[i].out;
        // An odd value may end the playback sooner, but it cannot run more frames than the file
        // holds.
        EXPECT_LE(std::stoll(Field(ended[i].out, "replayFrames")), base.frames());
    }
}

TEST_F(Replays, RecordingToAnUnwritablePlaceFailsWithALine) {
    // A path that leads through a plain file cannot be created by anyone, root included, so the
    // test needs no change of rights.
    test_files::WriteAll(root_ / "plain", "a file, not a folder");
    const fs::path file = root_ / "plain" / "game.mmr";
    const Ended e = Run(Record({"GameThree", ""}, Folder("data"), 3, 300, file));
    // Code 1 is for a run that could not save; a command line or file that is refused gives 2.
    EXPECT_EQ(e.code, 1);
    const auto lines = Messages(e.err);
    ASSERT_EQ(lines.size(), 1u) << e.err;
    EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0];
    // The game was still played, so its JSON line appears and reports the failed recording.
    EXPECT_EQ(Field(e.out, "record"), "failed");
}

TEST_F(Replays, ReplayTakesNoneOfTheOptionsThatMakeAGame) {
    const fs::path file = root_ / "game.mmr";
    // The replay is a good one, so the added option is the only possible ground for refusal. What
    // happens in the game does not matter, hence just 300 frames.
    test_files::WriteAll(file, LevelGame(300));
    const std::vector<std::vector<std::string>> extras = {
        {"--scene", "Menu"}, {"--script", file.string()}, {"--autoplay"}, {"--seed", "1"},
        {"--record", (root_ / "again.mmr").string()}, {"--frames", "10"}, {"--seconds", "1"}};
    std::vector<Job> jobs;
    for (const auto& extra : extras) {
        // Each job is a complete playback command plus one option, so a failure points to that
        // option.
        Job j = Play(file);
        j.args.insert(j.args.end(), extra.begin(), extra.end());
        jobs.push_back(j);
    }
    const std::vector<Ended> ended = RunAll(jobs);
    for (std::size_t i = 0; i < extras.size(); ++i) {
        SCOPED_TRACE(extras[i][0]);
        EXPECT_EQ(ended[i].code, 2);
        EXPECT_NE(ended[i].err.find("--replay plays what the file holds"), std::string::npos) << ended[i].err;
    }
    // Refusal has to come before the recording is opened, or an empty file would be left here.
    EXPECT_FALSE(fs::exists(root_ / "again.mmr"));
}

}  // namespace
