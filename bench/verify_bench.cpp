// What checking a board score costs, printed as a short table: CPU seconds
// of one core to verify a three-minute game of the bot (difficulty mode
// "hard", 10,800 frames, with coins for a few save-mes so it lasts about
// that long) against a budget of 0.5 s.
//
// in-process  app::VerifyReplay in this process, after a first call that
//             made the pictures and sounds (the worker makes them each time).
// worker      the board server's verifier: this binary started again as its
//             worker (--verify-worker), one process per replay, timed by the
//             worker's own user + system seconds; start-up included, as a
//             server pays it for every submission.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Verifiers.h"
#include "app/Verify.h"
#include "platform/Log.h"
#include "platform/Replay.h"

#include "RunBinary.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 9;
constexpr double kBudget = 0.5;  // CPU seconds
constexpr int kFrames = 3 * 60 * 60;

struct Spread {
    double median = 0, low = 0, high = 0;
};
Spread Of(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

double CpuNow() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void Must(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "verify_bench: %s failed\n", what);
        std::exit(1);
    }
}

bool Run(const std::vector<std::string>& args) { return bench_run::Run(args) >= 0; }

void Row(const char* name, const Spread& s) {
    std::printf("%-11s %8.3f s  (%.3f .. %.3f)  %s\n", name, s.median, s.low, s.high, s.median <= kBudget ? "within budget" : "OVER BUDGET");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--verify-worker") return boards::RunVerifyWorker(argc, argv);

    char tmpl[] = "/tmp/mm-verify-bench-XXXXXX";
    Must(::mkdtemp(tmpl) != nullptr, "a scratch folder");
    const fs::path work = tmpl, dir = work / "data", file = work / "three.mmr";
    const std::string d = dir.string();
    Must(Run({"settings", "set", "tutorialTwo", "1", "--data-dir", d}), "settings");
    Must(Run({"settings", "set", "mode", "hard", "--text", "--data-dir", d}), "settings");
    Must(Run({"settings", "set", "coins", "800", "--data-dir", d}), "settings");
    Must(Run({"--headless", "--scene", "GameTwo", "--autoplay", "--seed", "1", "--frames", std::to_string(kFrames), "--data-dir", d, "--record",
              file.string()}),
         "recording the three-minute game");
    engine::replay::Replay r;
    std::string why;
    Must(engine::replay::Load(file.string(), r, why), "reading the three-minute game");
    std::string bytes;
    {
        std::FILE* f = std::fopen(file.c_str(), "rb");
        Must(f != nullptr, "reading the three-minute game");
        char buf[65536];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
        std::fclose(f);
    }
    std::printf("game: %lld frames, %s with %lld points, %zu bytes\n", static_cast<long long>(r.frames()), r.end.result.c_str(),
                static_cast<long long>(r.end.score), bytes.size());

    engine::Debug::SetEcho(false);  // the played games' log lines, as a worker drops them
    app::Claim claim;
    claim.mode = "hard";
    claim.score = r.end.score;
    std::vector<double> inProcess, worker;
    std::string inCode = "?", workerCode = "?";
    const double firstFrom = CpuNow();
    const app::Verification first = app::VerifyReplay(bytes, claim);
    const double firstCall = CpuNow() - firstFrom;

    boards::VerifierOptions o;
    o.selfExe = fs::read_symlink("/proc/self/exe").string();
    o.workers = 1;
    const auto verifier = boards::MakeVerifier(o);
    boards::VerifyRequest q;
    q.mode = claim.mode;
    q.score = claim.score;
    q.replay = bytes;
    for (int i = 0; i < kRounds; ++i) {  // interleaved, so a busy moment of the machine hits both
        const double from = CpuNow();
        const app::Verification v = app::VerifyReplay(bytes, claim);
        inProcess.push_back(CpuNow() - from);
        inCode = v.accepted ? "accepted" : v.code;
        const boards::Verdict w = verifier->Verify(q);
        worker.push_back(w.cpuSeconds);
        workerCode = w.accepted ? "accepted" : w.code;
    }
    std::printf("verdicts: first in-process %s (%.3f s with the pictures and sounds made), in-process %s, worker %s\n",
                first.accepted ? "accepted" : first.code.c_str(), firstCall, inCode.c_str(), workerCode.c_str());
    std::printf("CPU seconds of one core to verify it, median (least .. most) of %d, budget %.1f s:\n", kRounds, kBudget);
    Row("in-process", Of(inProcess));
    Row("worker", Of(worker));
    std::error_code ec;
    fs::remove_all(work, ec);
    return 0;
}
