#pragma once
// The real binary started as a child with its output in files, each run
// killed with SIGKILL at a chosen moment or left to end by itself.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/FileBytes.h"

extern char** environ;

namespace test_spawn {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Job {
    std::vector<std::string> args;          // after the binary
    std::optional<double> killAfter;        // seconds; none: let it end
    std::vector<std::string> env = {};      // NAME=VALUE added to the environment
};

struct Ended {
    bool killed = false;  // the kill came before the process ended by itself
    int code = -1;        // exit code when it ended by itself
    double seconds = 0;   // start to end
    std::string out;      // standard output
    std::string err;
};

// Starts every job at once, kills each at its moment and waits for them all.
inline std::vector<Ended> RunJobs(const std::vector<Job>& jobs, const fs::path& scratch) {
    struct Running {
        pid_t pid = -1;
        fs::path out, err;
    };
    std::vector<Running> running(jobs.size());
    const auto start = Clock::now();
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        Running& r = running[j];
        r.out = scratch / ("job" + std::to_string(j) + ".out");
        r.err = scratch / ("job" + std::to_string(j) + ".err");
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, r.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&fa, 2, r.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<std::string> argv{MM_BINARY};
        argv.insert(argv.end(), jobs[j].args.begin(), jobs[j].args.end());
        std::vector<char*> cargv;
        for (std::string& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        std::vector<std::string> envs = jobs[j].env;
        std::vector<char*> cenv;
        for (char** e = environ; *e; ++e) {
            const std::string have(*e);
            const bool overridden = std::any_of(envs.begin(), envs.end(), [&](const std::string& o) {
                return have.compare(0, o.find('=') + 1, o, 0, o.find('=') + 1) == 0;
            });
            if (!overridden) cenv.push_back(*e);
        }
        for (std::string& e : envs) cenv.push_back(e.data());
        cenv.push_back(nullptr);
        const int rc = posix_spawn(&r.pid, MM_BINARY, &fa, nullptr, cargv.data(), cenv.data());
        posix_spawn_file_actions_destroy(&fa);
        if (rc != 0) r.pid = -1;
    }
    // Kills in the order of their moments; a process that has ended already
    // is a zombie until waited for, so its pid cannot be anyone else's.
    std::vector<std::size_t> order;
    for (std::size_t j = 0; j < jobs.size(); ++j)
        if (jobs[j].killAfter && running[j].pid > 0) order.push_back(j);
    std::sort(order.begin(), order.end(), [&](auto a, auto b) { return *jobs[a].killAfter < *jobs[b].killAfter; });
    std::vector<Ended> ended(jobs.size());
    for (std::size_t j : order) {
        std::this_thread::sleep_until(start + std::chrono::duration<double>(*jobs[j].killAfter));
        ::kill(running[j].pid, SIGKILL);
    }
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        Ended& e = ended[j];
        if (running[j].pid < 0) continue;
        int status = 0;
        while (::waitpid(running[j].pid, &status, 0) < 0 && errno == EINTR) {}
        e.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        e.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        e.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        e.out = test_files::ReadAll(running[j].out);
        e.err = test_files::ReadAll(running[j].err);
    }
    return ended;
}

inline Ended RunOne(const Job& job, const fs::path& scratch) { return RunJobs({job}, scratch).front(); }

}  // namespace test_spawn
