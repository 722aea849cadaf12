// Each replay is played in a process of its own: the game keeps global state
// (the scenes' statics, the random source, the clocks), so one process per
// replay keeps one game from leaking into the next, and a replay that
// crashes or hangs the simulation takes only its own process with it. The
// worker is this same binary started with --verify-worker.
#include "Verifiers.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/Verify.h"
#include "platform/Compat.h"
#include "platform/Replay.h"

extern char** environ;

namespace boards {
namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

// The address space a worker may take: the game with its pictures and sounds
// needs well under a tenth of it.
constexpr rlim_t kWorkerMemory = rlim_t{1} << 30;
// The request header a worker reads before the replay's bytes, and its verdict line.
constexpr std::size_t kMostHeader = 4096;
constexpr std::size_t kMostVerdict = 64 * 1024;

// Not under AddressSanitizer: its shadow memory reserves terabytes.
constexpr bool kAddressLimit = !engine::compat::kAddressSanitizer;

Verdict Refused(const char* code, std::string message) {
    Verdict v;
    v.code = code;
    v.message = std::move(message);
    return v;
}

void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// A write to a pipe whose reader is gone raises SIGPIPE, which would end the
// server: held back on this thread while it talks to a worker, and any that
// came taken before the mask is put back.
class SigpipeHeld {
public:
    SigpipeHeld() {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, &old_);
    }
    ~SigpipeHeld() {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        const timespec none{0, 0};
        while (sigtimedwait(&pipe, nullptr, &none) == SIGPIPE) {}
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;

private:
    sigset_t old_;
};

// One replay played by one worker process.
class WorkerRun {
public:
    WorkerRun(const VerifierOptions& o, double seconds) : o_(o), seconds_(seconds) {}

    Verdict Run(const VerifyRequest& request) {
        const json header = {{"mode", request.mode},
                             {"score", request.score},
                             {"levelReached", request.levelReached},
                             {"mostFrames", o_.mostFrames},
                             {"bytes", request.replay.size()}};
        const std::string payload = header.dump(-1, ' ', false, json::error_handler_t::replace) + "\n" + request.replay;
        const auto from = Clock::now();
        deadline_ = from + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds_));
        SigpipeHeld held;
        std::string why;
        if (!Spawn(why)) return Refused("internal", "the replay could not be checked: " + why + ".");
        const bool inTime = Talk(payload);
        if (!inTime) ::kill(pid_, SIGKILL);
        int status = 0;
        rusage usage{};
        if (inTime && !WaitUntilDeadline(status, usage)) {
            ::kill(pid_, SIGKILL);
            WaitNow(status, usage);
            return Timeout(usage);
        }
        if (!inTime) {
            WaitNow(status, usage);
            return Timeout(usage);
        }
        const double cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
        if (WIFSIGNALED(status)) {
            const int sig = WTERMSIG(status);
            // The kernel's CPU limit: a soft signal first, then a kill.
            if (sig == SIGXCPU || (sig == SIGKILL && cpu >= CpuLimit() - 0.05)) return Timeout(usage);
            return Refused("internal", "the replay could not be checked: its player ended by signal " + std::to_string(sig) + ".");
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return Refused("internal", "the replay could not be checked: its player failed (exit code " +
                                           std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ").");
        Verdict v;
        if (!Parse(v)) return Refused("internal", "the replay could not be checked: its player answered something else than a verdict.");
        v.cpuSeconds = cpu;
        return v;
    }

    ~WorkerRun() {
        CloseFd(in_);
        CloseFd(out_);
    }

private:
    static double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }
    rlim_t CpuLimit() const { return static_cast<rlim_t>(std::max(1.0, std::ceil(seconds_))); }

    Verdict Timeout(const rusage& usage) const {
        Verdict v = Refused("timeout", "the replay took longer to play than a game may take to check.");
        v.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
        return v;
    }

    bool Spawn(std::string& why) {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0) {
            why = std::strerror(errno);
            return false;
        }
        if (::pipe2(out, O_CLOEXEC) != 0) {
            why = std::strerror(errno);
            ::close(in[0]);
            ::close(in[1]);
            return false;
        }
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        // The worker starts with every signal as the system has it, whatever the server ignores or blocks.
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t none, defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        sigaddset(&defaults, SIGXCPU);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        std::vector<std::string> args = {o_.selfExe, "--verify-worker", "--cpu-seconds", std::to_string(CpuLimit()),
                                         "--memory-bytes", std::to_string(kWorkerMemory)};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = ::posix_spawn(&pid_, o_.selfExe.c_str(), &fa, &attr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        posix_spawnattr_destroy(&attr);
        ::close(in[0]);
        ::close(out[1]);
        in_ = in[1];
        out_ = out[0];
        if (rc != 0) {
            why = "its player could not be started (" + std::string(std::strerror(rc)) + ")";
            return false;
        }
        ::fcntl(in_, F_SETFL, ::fcntl(in_, F_GETFL) | O_NONBLOCK);
        ::fcntl(out_, F_SETFL, ::fcntl(out_, F_GETFL) | O_NONBLOCK);
        return true;
    }

    int MillisecondsLeft() const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
        return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
    }

    // Sends the request and reads the answer until the worker closes its end;
    // false when the deadline came first.
    bool Talk(const std::string& payload) {
        std::size_t sent = 0;
        char buffer[4096];
        while (out_ >= 0) {
            if (Clock::now() >= deadline_) return false;
            pollfd fds[2];
            nfds_t n = 0;
            fds[n++] = {out_, POLLIN, 0};
            if (in_ >= 0) fds[n++] = {in_, POLLOUT, 0};
            const int ready = ::poll(fds, n, std::max(1, MillisecondsLeft()));
            if (ready < 0 && errno != EINTR) return false;
            if (ready <= 0) continue;
            if (in_ >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
                const ssize_t w = ::write(in_, payload.data() + sent, payload.size() - sent);
                if (w > 0) sent += static_cast<std::size_t>(w);
                if ((w < 0 && errno != EAGAIN && errno != EINTR) || sent == payload.size()) CloseFd(in_);
            }
            if (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) {
                const ssize_t r = ::read(out_, buffer, sizeof buffer);
                if (r > 0) {
                    // More than a verdict is not a verdict: what is past the cap is dropped.
                    if (answer_.size() < kMostVerdict) answer_.append(buffer, static_cast<std::size_t>(r));
                } else if (r == 0 || (errno != EAGAIN && errno != EINTR)) {
                    CloseFd(out_);
                }
            }
        }
        return true;
    }

    void WaitNow(int& status, rusage& usage) {
        while (::wait4(pid_, &status, 0, &usage) < 0 && errno == EINTR) {}
    }

    // The worker has closed its output: it is ending. False when it is still there at the deadline.
    bool WaitUntilDeadline(int& status, rusage& usage) {
        for (;;) {
            const pid_t got = ::wait4(pid_, &status, WNOHANG, &usage);
            if (got == pid_) return true;
            if (got < 0 && errno != EINTR) return true;  // not ours to wait for any more
            if (Clock::now() >= deadline_) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    bool Parse(Verdict& v) const {
        const std::size_t end = answer_.find('\n');
        if (end == std::string::npos) return false;
        const json j = json::parse(answer_.substr(0, end), nullptr, false);
        if (!j.is_object()) return false;
        auto boolean = [&j](const char* k) { return j.contains(k) && j[k].is_boolean(); };
        auto text = [&j](const char* k) { return j.contains(k) && j[k].is_string(); };
        auto whole = [&j](const char* k) { return j.contains(k) && j[k].is_number_integer(); };
        if (!boolean("accepted") || !text("code") || !text("message") || !whole("frames") || !whole("score") || !whole("levelReached"))
            return false;
        v.accepted = j["accepted"].get<bool>();
        v.code = j["code"].get<std::string>();
        v.message = j["message"].get<std::string>();
        v.frames = j["frames"].get<std::int64_t>();
        v.score = j["score"].get<std::int64_t>();
        v.levelReached = j["levelReached"].get<std::int64_t>();
        return v.accepted == v.code.empty();
    }

    const VerifierOptions& o_;
    double seconds_;
    Clock::time_point deadline_;
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string answer_;
};

class ProcessVerifier : public Verifier {
public:
    explicit ProcessVerifier(const VerifierOptions& o) : o_(o) {
        if (o_.workers <= 0) o_.workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        o_.queue = std::max(0, o_.queue);
        if (o_.mostFrames <= 0 || o_.mostFrames > engine::replay::kMostFrames) o_.mostFrames = engine::replay::kMostFrames;
        // A millisecond to an hour: a budget outside it (or not a number) is no budget.
        seconds_ = std::isfinite(o_.mostSeconds) ? std::clamp(o_.mostSeconds, 0.001, 3600.0) : 20.0;
    }

    Verdict Verify(const VerifyRequest& request) override {
        {
            std::unique_lock<std::mutex> lock(m_);
            if (busy_ >= o_.workers) {
                if (waiting_ >= o_.queue) return Refused("busy", "the server is checking as many games as it can; try again later.");
                ++waiting_;
                free_.wait(lock, [this] { return busy_ < o_.workers; });
                --waiting_;
            }
            ++busy_;
        }
        Verdict v = WorkerRun(o_, seconds_).Run(request);
        {
            std::lock_guard<std::mutex> lock(m_);
            --busy_;
        }
        free_.notify_one();
        return v;
    }

private:
    VerifierOptions o_;
    double seconds_ = 20;
    std::mutex m_;
    std::condition_variable free_;
    int busy_ = 0, waiting_ = 0;
};

// ---------------------------------------------------------------- the worker's side

bool ReadExactly(int fd, std::string& out, std::size_t n) {
    out.resize(n);
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd, out.data() + got, n - got);
        if (r > 0) got += static_cast<std::size_t>(r);
        else if (r == 0 || errno != EINTR) return false;
    }
    return true;
}

// The header line, read a byte at a time so nothing of the replay after it is taken.
bool ReadHeader(int fd, std::string& line) {
    char c = 0;
    while (line.size() < kMostHeader) {
        const ssize_t r = ::read(fd, &c, 1);
        if (r == 1) {
            if (c == '\n') return true;
            line.push_back(c);
        } else if (r == 0 || errno != EINTR) {
            return false;
        }
    }
    return false;
}

bool ParseNumber(const char* s, unsigned long long& out) {
    if (!s || !*s) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoull(s, &end, 10);
    return errno == 0 && *end == '\0' && s[0] != '-';
}

bool WriteAll(int fd, const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
        const ssize_t w = ::write(fd, s.data() + done, s.size() - done);
        if (w > 0) done += static_cast<std::size_t>(w);
        else if (w < 0 && errno != EINTR) return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<Verifier> MakeVerifier(const VerifierOptions& options) { return std::make_unique<ProcessVerifier>(options); }

int RunVerifyWorker(int argc, char** argv) {
    // The limits first, before anything of the request is read.
    unsigned long long cpu = 0, memory = 0;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--cpu-seconds" && !ParseNumber(argv[i + 1], cpu)) return 2;
        if (name == "--memory-bytes" && !ParseNumber(argv[i + 1], memory)) return 2;
    }
    if (cpu > 0) {
        const rlimit limit{static_cast<rlim_t>(cpu), static_cast<rlim_t>(cpu + 1)};
        if (::setrlimit(RLIMIT_CPU, &limit) != 0) return 2;
    }
    if (memory > 0 && kAddressLimit) {
        const rlimit limit{static_cast<rlim_t>(memory), static_cast<rlim_t>(memory)};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) return 2;
    }
    // The verdict goes out on the standard output as it was given; anything
    // else written there (by the game or a library) goes nowhere.
    const int verdictFd = ::fcntl(1, F_DUPFD_CLOEXEC, 3);
    const int devnull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (verdictFd < 0 || devnull < 0 || ::dup2(devnull, 1) < 0) return 2;
    ::close(devnull);

    std::string line;
    if (!ReadHeader(0, line)) return 2;
    const json header = json::parse(line, nullptr, false);
    if (!header.is_object()) return 2;
    auto whole = [&header](const char* k) { return header.contains(k) && header[k].is_number_integer(); };
    if (!header.contains("mode") || !header["mode"].is_string() || !whole("score") || !whole("levelReached") || !whole("mostFrames") ||
        !header.contains("bytes") || !header["bytes"].is_number_unsigned())
        return 2;
    const auto bytes = header["bytes"].get<std::uint64_t>();
    if (bytes > engine::replay::kMostFileBytes) return 2;
    std::string replay;
    if (!ReadExactly(0, replay, static_cast<std::size_t>(bytes))) return 2;

    app::Claim claim;
    claim.mode = header["mode"].get<std::string>();
    claim.score = header["score"].get<std::int64_t>();
    claim.levelReached = header["levelReached"].get<std::int64_t>();
    claim.mostFrames = header["mostFrames"].get<std::int64_t>();
    const app::Verification v = app::VerifyReplay(replay, claim);
    const json verdict = {{"accepted", v.accepted}, {"code", v.code},   {"message", v.message},
                          {"frames", v.frames},     {"score", v.score}, {"levelReached", v.levelReached}};
    // A message may quote bytes of the file: shown as they are, never refused for them.
    const std::string out = verdict.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    return WriteAll(verdictFd, out) ? 0 : 2;
}

}  // namespace boards
