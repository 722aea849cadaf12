#pragma once
// The verifier the server runs: each replay played in a worker process (the
// server's own binary started with --verify-worker), a pool of them with a
// bounded queue, and a frame and time budget per replay.
#include <cstdint>
#include <memory>
#include <string>

#include "Verifier.h"

namespace boards {

struct VerifierOptions {
    std::string selfExe;            // the server's own binary
    int workers = 0;                // 0: one per core
    int queue = 64;                 // waiting requests beyond the busy workers; more are refused ("busy")
    std::int64_t mostFrames = 30LL * 60 * 60;  // thirty minutes at 60 frames a second
    double mostSeconds = 20;        // CPU and wall time per replay
};

std::unique_ptr<Verifier> MakeVerifier(const VerifierOptions& options);

// The worker's side: main() hands over when argv[1] is "--verify-worker".
// Reads one request on stdin, writes one verdict on stdout.
int RunVerifyWorker(int argc, char** argv);

}  // namespace boards
