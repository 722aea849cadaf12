#pragma once
// The real binary run through /bin/sh with fixed, test-made arguments, its
// standard output and exit code kept.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace test_run {

struct Result {
    int code;
    std::string out;
};

// `env` stands before the binary (an `env ...` command, say). The log is
// dropped unless the arguments send it somewhere.
inline Result run(const std::string& args, const std::string& env = "") {
    const bool withLog = args.find("2>") != std::string::npos;
    const std::string cmd = env + std::string(MM_BINARY) + " " + args + (withLog ? "" : " 2>/dev/null");
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {-1, ""};
    std::string out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    const int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace test_run
