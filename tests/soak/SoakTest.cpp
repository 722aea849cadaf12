// Long soaks: each mode played by its autoplay bot (the menu and the shops
// by a script) for a long stretch of game time, headless at the fixed frame
// of 1/60 s, as fast as the machine goes. Each soak fails on memory that
// keeps growing, on a game that stops moving, and (in the sanitizer build)
// on any sanitizer report, which ends the process.
//
// Length: MM_SOAK_MINUTES game minutes (60 in the sanitizer build, 10 in the
// others, unless set). What "flat" and "moving" mean is stated in kBounds.
#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Script.h"
#include "assets/Assets.h"
#include "platform/Config.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "shooter/AutoplayBot.h"
#include "shooter/CollectorScript.h"
#include "shooter/ScoreScript.h"
#include "support/FileBytes.h"
#include "support/SceneHarness.h"
#include "tapmode/GameManager.h"
#include "tapmode/TapAutoplayBot.h"

#if defined(__SANITIZE_ADDRESS__)
#define MM_SOAK_ASAN 1
// The sanitizer runtime's count of bytes the program holds (GCC ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
// A small quarantine: freed memory is still held back for use-after-free
// checks, but resident memory settles within the first minute, so growth
// after it means a leak and not the quarantine filling up.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }
#else
#define MM_SOAK_ASAN 0
#endif

using namespace engine;

namespace {

constexpr int kFps = 60;

// Flat memory and a moving game. The first minute is warm-up (pools fill,
// pictures and glyphs are cached); the next minutes up to kBaselineMinutes set
// the baseline; every sample after it must stay within the baseline's highest
// plus these margins.
struct Bounds {
    double baselineMinutes = 5;
    int objectsSlack = 25;         // live scene objects (pools and bullets come and go by a few)
    double heapSlackMiB = 8;       // bytes the program holds allocated (the headless sound log alone keeps up to ~2 MiB)
    double residentSlackMiB = 48;  // the process's resident memory
    double stallSeconds = 180;    // longest time with neither the score nor the scene changing
    double shortestJudged = 10;   // game minutes; shorter soaks check only that the game moves
} constexpr kBounds;

double SoakMinutes() {
    if (const char* m = std::getenv("MM_SOAK_MINUTES")) {
        char* end = nullptr;
        const double v = std::strtod(m, &end);
        if (end != m && v > 0 && v <= 24 * 60) return v;
    }
    return MM_SOAK_ASAN ? 60 : 10;
}

double HeapMiB() {
#if MM_SOAK_ASAN
    return static_cast<double>(__sanitizer_get_current_allocated_bytes()) / (1024.0 * 1024.0);
#else
    const struct mallinfo2 mi = mallinfo2();
    return static_cast<double>(mi.uordblks + mi.hblkhd) / (1024.0 * 1024.0);
#endif
}

double ResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    if (!(statm >> size >> resident)) return 0;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Sample {
    double minute;
    int objects;
    double heap, resident;
};

struct Soak {
    std::string name;
    std::string home;                      // the scene the soak plays and goes back to
    std::vector<std::pair<std::string, std::string>> stored;  // written before the first load
    std::string script;                    // a script played over and over instead of a bot
};

// The screens between two games: what a player presses to go on. The
// questions first, since they sit over the end screens.
constexpr const char* kWaysOn[] = {
    "Earned OK",            "Share Question Later", "Rate Question Later", "Not Enough Coins OK", "Not Enough Gems OK",
    // A stray tap of the bot's on a popup's button can open the free-coins popup over the game.
    "Free Coins OK",        "Out Of Ads OK",        "Error OK",
    "Next Level",           "Game Over Restart",   "Play Again",
};

class SoakRun {
public:
    explicit SoakRun(const Soak& soak) : soak_(soak), h_(7) {
        // The harness keeps every log line; an hour of them is not the game's memory.
        Debug::SetSink([this](LogLevel, std::string_view) { ++logLines_; });
        // The shipped configuration, so the adverts and offers behave as for a player.
        Config::Load(Config::DefaultFile());
        Store();
    }

    void Run(double minutes) {
        const auto wallFrom = std::chrono::steady_clock::now();
        const long long frames = static_cast<long long>(minutes * 60 * kFps);
        ASSERT_TRUE(h_.Load(soak_.home));
        if (!soak_.script.empty()) NewScript();
        long long lastMove = 0;
        int lastScore = -1;
        std::uint64_t lastLoads = 0;
        long long nextSample = 60 * kFps;  // a sample a minute
        while (h_.engine().frame() < frames) {
            Engine& e = h_.engine();
            const long long f = e.frame();
            if (e.sceneLoads() != botLoad_) OnSceneLoad();
            // A script's rounds pass through scenes of many sizes: its samples
            // are taken where each round starts, in the menu, to compare like with like.
            bool sampleHere = !script_;
            if (script_) {
                script_->Step(e, static_cast<double>(f) / kFps, sink_);
                ASSERT_FALSE(script_->failed()) << script_->failure();
                if (script_->done()) {
                    NewScript();
                    sampleHere = true;
                }
                sink_.str("");
            } else if (f % 30 == 0) {
                GoOn();
            }
            if (f % kFps == 0) {
                const int score = Score();
                best_ = std::max(best_, score);
                if (score != lastScore || e.sceneLoads() != lastLoads || (script_ && script_->commandsLeft() != lastLeft_)) {
                    lastMove = f;
                    lastScore = score;
                    lastLoads = e.sceneLoads();
                    if (script_) lastLeft_ = script_->commandsLeft();
                }
                const double still = static_cast<double>(f - lastMove) / kFps;
                longestStill_ = std::max(longestStill_, still);
                ASSERT_LE(still, kBounds.stallSeconds)
                    << soak_.name << ": nothing moved for " << still << " s of game time at minute " << Minute(f) << " in "
                    << e.activeScene() << " (score " << score << "); buttons in view:" << ButtonsInView();
            }
            if (sampleHere && f >= nextSample) {
                samples_.push_back({Minute(f), static_cast<int>(e.objects().size()), HeapMiB(), ResidentMiB()});
                nextSample = f - f % (60 * kFps) + 60 * kFps;
            }
            h_.Frames(1);
        }
        wallSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallFrom).count();
        CheckFlat(minutes);
    }

private:
    double Minute(long long frame) const { return static_cast<double>(frame) / (60.0 * kFps); }

    // The soak's stored values: before the first load, and for a script before
    // each round, so every round buys as a new player would.
    void Store() {
        for (const auto& [key, value] : soak_.stored) {
            char* end = nullptr;
            const long v = std::strtol(value.c_str(), &end, 10);
            if (end != value.c_str() && *end == '\0') PlayerPrefs::SetInt(key, static_cast<int>(v));
            else if (end != value.c_str() && *end == 'f') PlayerPrefs::SetFloat(key, std::strtof(value.c_str(), nullptr));
            else PlayerPrefs::SetString(key, value);
        }
    }

    void NewScript() {
        if (script_) Store();
        std::string error;
        script_ = ScriptPlayer::Parse(soak_.script, soak_.name, error);
        ASSERT_TRUE(script_) << error;
        ++rounds_;
        lastLeft_ = script_->commandsLeft();
    }

    void OnSceneLoad() {
        Engine& e = h_.engine();
        botLoad_ = e.sceneLoads();
        if (soak_.script.empty() && e.activeScene() != soak_.home) {
            // The game led elsewhere (the tutorial into its game): back to the one under soak.
            e.LoadScene(soak_.home);
            return;
        }
        if (soak_.script.empty() && e.activeScene() == soak_.home) ++rounds_;
        if (!AutoplayBot::AttachIfShooter()) TapAutoplayBot::AttachIfTapMode();
    }

    void GoOn() {
        for (const char* name : kWaysOn) {
            if (!h_.Showing(name)) continue;
            if (std::string(name) == "Next Level") ++won_;
            if (std::string(name) == "Game Over Restart" || std::string(name) == "Play Again") ++lost_;
            h_.Click(name);
            return;
        }
    }

    // What a player could press now: the first thing to look at when a soak stands still.
    std::string ButtonsInView() {
        std::string names;
        for (auto& o : h_.engine().objects())
            if (o->activeInHierarchy() && o->GetComponent<Button>()) names += " \"" + o->name() + "\"";
        return names;
    }

    static int Score() {
        if (auto* gm = FindObjectOfType<GameManager>()) return gm->score;
        return ScoreScript::score;
    }

    void CheckFlat(double minutes) {
        // A short soak (a quick check in the faster builds) sets its baseline sooner.
        const double from = std::min(kBounds.baselineMinutes, std::max(2.0, minutes / 4));
        int baseObjects = 0;
        double baseHeap = 0, baseResident = 0;
        int maxObjects = 0;
        double maxHeap = 0, maxResident = 0;
        // Games grow their pools as the pace rises: a baseline needs a few whole games.
        const bool judged = minutes >= kBounds.shortestJudged;
        for (const Sample& s : samples_) {
            if (!judged) break;
            if (s.minute < 1) continue;  // warm-up
            if (s.minute < from || baseObjects == 0) {
                baseObjects = std::max(baseObjects, s.objects);
                baseHeap = std::max(baseHeap, s.heap);
                baseResident = std::max(baseResident, s.resident);
                continue;
            }
            maxObjects = std::max(maxObjects, s.objects);
            maxHeap = std::max(maxHeap, s.heap);
            maxResident = std::max(maxResident, s.resident);
            EXPECT_LE(s.objects, baseObjects + kBounds.objectsSlack)
                << soak_.name << ": live objects grew to " << s.objects << " at minute " << s.minute << " from " << baseObjects;
            EXPECT_LE(s.heap, baseHeap + kBounds.heapSlackMiB)
                << soak_.name << ": heap grew to " << s.heap << " MiB at minute " << s.minute << " from " << baseHeap;
            EXPECT_LE(s.resident, baseResident + kBounds.residentSlackMiB)
                << soak_.name << ": resident memory grew to " << s.resident << " MiB at minute " << s.minute << " from " << baseResident;
        }
        std::printf(
            "soak %s: %.0f game minutes in %.0f s, %d rounds, %d won, %d lost, best score %d, "
            "objects %d -> %d (bound +%d), heap %.1f -> %.1f MiB (bound +%.0f), resident %.0f -> %.0f MiB (bound +%.0f), "
            "longest still %.0f s (bound %.0f), %lld log lines%s%s\n",
            soak_.name.c_str(), minutes, wallSeconds_, rounds_, won_, lost_, best_, baseObjects, maxObjects, kBounds.objectsSlack, baseHeap, maxHeap, kBounds.heapSlackMiB, baseResident,
            maxResident, kBounds.residentSlackMiB, longestStill_, kBounds.stallSeconds, logLines_,
            MM_SOAK_ASAN ? ", sanitizers on" : "", judged ? "" : ", memory not judged (too short)");
        std::fflush(stdout);
    }

    const Soak& soak_;
    SceneHarness h_;
    std::optional<ScriptPlayer> script_;
    std::ostringstream sink_;
    std::size_t lastLeft_ = 0;
    std::uint64_t botLoad_ = 0;
    std::vector<Sample> samples_;
    int rounds_ = 0, won_ = 0, lost_ = 0, best_ = 0;
    long long logLines_ = 0;
    double longestStill_ = 0, wallSeconds_ = 0;
};

void PrintTo(const Soak& soak, std::ostream* os) { *os << soak.name; }

class SoakTest : public ::testing::TestWithParam<Soak> {};

TEST_P(SoakTest, PlaysOnWithFlatMemory) {
    GenerateAssets();  // the pictures and sounds a player's game has
    SoakRun run(GetParam());
    run.Run(SoakMinutes());
}

std::vector<Soak> Soaks() {
    return {
        // Coins and gems for a few save-mes: the bots pay for them while they last.
        {"GameThree", "GameThree", {{"coins", "1000"}}, ""},
        {"GameTwoEasy", "GameTwo", {{"mode", "easy"}, {"tutorialTwo", "1"}, {"coins", "1000"}}, ""},
        {"GameTwoHard", "GameTwo", {{"mode", "hard"}, {"tutorialTwo", "1"}, {"coins", "1000"}}, ""},
        {"Game", "Game", {{"gems", "20"}}, ""},
        {"TutorialTwo", "TutorialTwo", {}, ""},
        // The challenges a round would pay are paid already: their popup would cover the shops.
        {"MenuAndShops",
         "Menu",
         {{"coins", "100000"}, {"level", "1"}, {"bombs", "0"}, {"slowtimes", "0"}, {"shootForce", "500"},
          {"shootWaitTime", "0.5f"}, {"brainForce", "0"}, {"turnCannon", "notBuyed"}, {"used", "0"}, {"selected", ""},
          {"offer.firstSkill.state", "2"}, {"offer.winLevel3.state", "2"}, {"offer.winLevel10.state", "2"}},
         test_files::ReadAll(MM_SOURCE_DIR "/tests/soak/menu_and_shops.txt")},
    };
}

INSTANTIATE_TEST_SUITE_P(Modes, SoakTest, ::testing::ValuesIn(Soaks()),
                         [](const ::testing::TestParamInfo<Soak>& p) { return p.param.name; });

}  // namespace
