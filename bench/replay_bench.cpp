// What replays cost, printed as a short table:
//
// playback  CPU seconds (user + system, getrusage) of `mindsmasher --headless
//           --replay` on a five-minute level-mode game of the bot (18000
//           frames at level 5000, where the level's goal stays out of reach,
//           with coins for every save-me), less the same program playing the
//           first frame only: its start-up (assets, sounds) is not playback.
// record    the busy level-mode field of shooter_bench (the real GameThree
//           scene, 200 brains and 10 bullets held between frames) with and
//           without a GameRecorder attached, in interleaved rounds; the
//           recorder's own calls (BeforeFrame, and the digest at each frame's
//           end) are also timed and their heap allocations counted alone.
// size      the file of that five-minute game; with MM_BENCH_WINDOW=1 and
//           xvfb-run present, also of five real minutes in a window.
#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/Replays.h"
#include "assets/Assets.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Replay.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "scenes/Scenes.h"

#include "CountingAllocator.h"
#include "RunBinary.h"
#include "GameThreeField.h"

extern char** environ;

using namespace engine;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRounds = 7;
constexpr double kPlaybackBudget = 0.5;    // CPU seconds
constexpr double kRecordBudget = 0.02;     // of a busy frame
constexpr double kSizeBudget = 20 * 1024;  // bytes

struct Spread {
    double median = 0, low = 0, high = 0;
};
Spread Of(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

// ---------------------------------------------------------------- the real binary

using bench_run::Run;

void Must(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "replay_bench: %s failed\n", what);
        std::exit(1);
    }
}

struct Playback {
    Spread whole, startup, net;
    std::uintmax_t headlessBytes = 0, windowBytes = 0;
    std::int64_t frames = 0;
    std::string result;
};

Playback MeasurePlayback(const fs::path& work) {
    Playback p;
    const fs::path dir = work / "data", file = work / "five.mmr", first = work / "first.mmr";
    const std::string d = dir.string();
    Must(Run({"settings", "set", "tutorialThree", "completed", "--text", "--data-dir", d}) >= 0, "settings");
    Must(Run({"settings", "set", "level", "5000", "--data-dir", d}) >= 0, "settings");
    Must(Run({"settings", "set", "coins", "1000000", "--data-dir", d}) >= 0, "settings");
    Must(Run({"--headless", "--scene", "GameThree", "--autoplay", "--seed", "3", "--frames", "18000", "--data-dir", d, "--record",
              file.string()}) >= 0,
         "recording the five-minute game");
    p.headlessBytes = fs::file_size(file);
    replay::Replay r;
    std::string why;
    Must(replay::Load(file.string(), r, why), "reading the five-minute game");
    p.frames = r.frames();
    p.result = r.end.result;
    // The first frame alone: the same start-up, next to no play.
    replay::Replay one = r;
    one.ticks.resize(1);
    one.checks.resize(1);
    one.checkpoints.clear();
    one.events.erase(std::remove_if(one.events.begin(), one.events.end(), [](const replay::Event& e) { return e.frame >= 1; }),
                     one.events.end());
    Must(replay::Save(first.string(), one, why), "writing the first frame");

    std::vector<double> whole, startup, net;
    for (int i = 0; i < kRounds; ++i) {  // interleaved, so a busy moment of the machine hits both
        const double w = Run({"--headless", "--replay", file.string()});
        const double s = Run({"--headless", "--replay", first.string()});
        Must(w >= 0 && s >= 0, "a playback");
        whole.push_back(w);
        startup.push_back(s);
        net.push_back(w - s);
    }
    p.whole = Of(whole);
    p.startup = Of(startup);
    p.net = Of(net);

    const char* window = std::getenv("MM_BENCH_WINDOW");
    if (window && std::string(window) == "1" && std::system("command -v xvfb-run >/dev/null 2>&1") == 0) {
        const fs::path w = work / "window.mmr";
        const std::string cmd = "xvfb-run -a -s '-screen 0 720x1280x24' '" + std::string(MM_BINARY) +
                                "' --scene GameThree --autoplay --seed 3 --seconds 300 --data-dir '" + d + "' --record '" + w.string() +
                                "' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) == 0) p.windowBytes = fs::file_size(w);
    }
    return p;
}

// ---------------------------------------------------------------- a busy frame

// Forwards the engine's calls to the recorder, timing them and counting what they allocate.
class Measured : public EngineObserver {
public:
    explicit Measured(app::GameRecorder& r) : r_(r) {}
    void OnFocus(bool f) override { r_.OnFocus(f); }
    void OnPause(bool p) override { r_.OnPause(p); }
    void OnSceneBuilding(const std::string& s) override { r_.OnSceneBuilding(s); }
    void OnFrameEnd() override {
        const AllocCount a = AllocCount::Now();
        const auto from = Clock::now();
        r_.OnFrameEnd();
        seconds += std::chrono::duration<double>(Clock::now() - from).count();
        allocs += (AllocCount::Now() - a).mallocs;
    }
    void BeforeFrame(std::uint32_t ticks) {
        const AllocCount a = AllocCount::Now();
        const auto from = Clock::now();
        r_.BeforeFrame(ticks);
        seconds += std::chrono::duration<double>(Clock::now() - from).count();
        allocs += (AllocCount::Now() - a).mallocs;
    }
    double seconds = 0;
    long long allocs = 0;

private:
    app::GameRecorder& r_;
};

// The busy level-mode field of the frame benchmarks, with the recorder
// (timed through Measured) hearing the scene's build.
class BusyField {
public:
    BusyField()
        : game_("GameThree",
                [this](Engine& e) {
                    recorder_ = std::make_unique<app::GameRecorder>(e, 60, nullptr);
                    measured_ = std::make_unique<Measured>(*recorder_);
                    e.SetObserver(measured_.get());
                }),
          upkeep_(game_, false) {
        if (!recorder_->recording()) std::abort();
    }
    ~BusyField() {
        // The recorder lets go of the engine while there is one.
        game_.engine().SetObserver(nullptr);
        recorder_.reset();
    }
    BusyField(const BusyField&) = delete;
    BusyField& operator=(const BusyField&) = delete;

    // One frame, the upkeep off the clock; its seconds.
    double Frame(bool recorded) {
        upkeep_.Run();
        game_.engine().SetObserver(recorded ? measured_.get() : nullptr);
        const auto from = Clock::now();
        if (recorded) measured_->BeforeFrame(1);
        game_.Frame();
        return std::chrono::duration<double>(Clock::now() - from).count();
    }
    Measured& measured() { return *measured_; }

private:
    // Made before the game, which fills them in as it builds its scene.
    std::unique_ptr<app::GameRecorder> recorder_;
    std::unique_ptr<Measured> measured_;
    busy_field::GameThree game_;
    busy_field::Upkeep upkeep_;
};

struct Recording {
    Spread ratio;            // frame time with the recorder / without, per pair of rounds
    double ownShare = 0;     // the recorder's own calls / the frame without it
    double frameUs = 0;      // a busy frame without the recorder
    double allocsPerFrame = 0, framesAllocs = 0;
};

Recording MeasureRecording() {
    Recording out;
    BusyField field;
    constexpr int kFramesPerRound = 600;
    for (int i = 0; i < 1800; ++i) field.Frame(i % 2 == 0);  // half a minute of play: the pools grown
    field.measured().seconds = 0;
    field.measured().allocs = 0;
    std::vector<double> ratios;
    double with = 0, without = 0;
    long long allocsWith = 0, allocsWithout = 0;
    for (int pair = 0; pair < kRounds; ++pair) {
        double sums[2] = {0, 0};  // without, with
        for (int half = 0; half < 2; ++half) {
            const bool recorded = (half == 0) == (pair % 2 == 0);  // which goes first changes each pair
            const AllocCount a = AllocCount::Now();
            for (int i = 0; i < kFramesPerRound; ++i) sums[recorded] += field.Frame(recorded);
            (recorded ? allocsWith : allocsWithout) += (AllocCount::Now() - a).mallocs;
        }
        without += sums[0];
        with += sums[1];
        ratios.push_back(sums[1] / sums[0]);
    }
    const double frames = static_cast<double>(kRounds) * kFramesPerRound;
    out.ratio = Of(ratios);
    out.frameUs = without / frames * 1e6;
    out.ownShare = field.measured().seconds / without;
    out.allocsPerFrame = static_cast<double>(field.measured().allocs) / frames;
    out.framesAllocs = static_cast<double>(allocsWith - allocsWithout) / frames;
    return out;
}

const char* Verdict(bool ok) { return ok ? "within" : "OVER"; }

}  // namespace

int main() {
    char tmpl[] = "/tmp/mm-replay-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const fs::path work = tmpl;
    const Playback p = MeasurePlayback(work);
    const Recording r = MeasureRecording();
    std::error_code ec;
    fs::remove_all(work, ec);

    std::printf("replays                                     median      low     high   budget\n");
    std::printf("playback, five minutes (CPU s)            %8.3f %8.3f %8.3f   %.2f  %s\n", p.net.median, p.net.low, p.net.high,
                kPlaybackBudget, Verdict(p.net.median <= kPlaybackBudget));
    std::printf("  the whole run / start-up alone (CPU s)  %8.3f / %.3f\n", p.whole.median, p.startup.median);
    std::printf("  the game: %lld frames, level 5000, the bot with coins to go on, result \"%s\"\n",
                static_cast<long long>(p.frames), p.result.c_str());
    std::printf("recording, busy frame (with / without)    %8.4f %8.4f %8.4f   %.2f  %s\n", r.ratio.median, r.ratio.low, r.ratio.high,
                1 + kRecordBudget, Verdict(r.ratio.median <= 1 + kRecordBudget));
    std::printf("  the recorder's own calls / the frame    %8.4f            (a frame: %.0f us)\n", r.ownShare, r.frameUs);
    std::printf("  heap allocations per frame: the recorder's own %.3f, the frames' difference %.3f  (budget 0)  %s\n",
                r.allocsPerFrame, r.framesAllocs, Verdict(r.allocsPerFrame == 0));
    std::printf("file, five minutes headless (bytes)       %8ju                     %.0f  %s\n", p.headlessBytes, kSizeBudget,
                Verdict(static_cast<double>(p.headlessBytes) <= kSizeBudget));
    if (p.windowBytes) std::printf("file, five real minutes in a window       %8ju                     %.0f  %s\n", p.windowBytes,
                                   kSizeBudget, Verdict(static_cast<double>(p.windowBytes) <= kSizeBudget));
    else std::printf("file, five minutes in a window: not measured (MM_BENCH_WINDOW=1 and xvfb-run to measure)\n");
    return 0;
}
