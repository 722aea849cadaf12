// The replay-checking worker as the board server starts it, on its own: the
// verifier's tests start this in place of the server's binary. Two switches
// in the environment make a worker the tests need: one that waits for a file
// before it begins (a worker kept busy) and one that crashes.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Verifiers.h"

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--verify-worker") != 0) return 2;
    if (const char* hold = std::getenv("MM_TEST_WORKER_HOLD")) {
        std::ofstream(std::string(hold) + ".started") << "started\n";
        while (!std::filesystem::exists(hold)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (std::getenv("MM_TEST_WORKER_CRASH")) std::abort();
    return boards::RunVerifyWorker(argc, argv);
}
