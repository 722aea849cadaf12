/*
 * Runs a real PostgreSQL server in a temporary folder of its own, reached only through a Unix
 * socket in that folder. Start creates the folder and the cluster, then Launch spawns the server
 * and polls until a connection succeeds. Kill ends it as a crash would and Stop ends it in order;
 * Restart launches again over the same data, so a test can check what survived. Failures come back
 * as text in why, and pid_ is -1 once the server has been ended and reaped.
 */
#include "support/Postgres.h"

#include <pqxx/pqxx>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace test_pg {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Debian's PostgreSQL 15; MM_PG_BIN points elsewhere.
fs::path BinDir() {
    const char* env = std::getenv("MM_PG_BIN");
    return env && *env ? fs::path(env) : fs::path("/usr/lib/postgresql/15/bin");
}

// Who runs the server: ourselves, or "nobody" when we are root.
struct RunAs {
    bool drop = false;
    uid_t uid = 0;
    gid_t gid = 0;
};

RunAs Runner() {
    RunAs r;
    // PostgreSQL refuses to run as root, so only root needs another user; anyone else runs the
    // server directly.
    if (::geteuid() != 0) return r;
    if (const passwd* pw = ::getpwnam("nobody")) {
        r.drop = true;
        r.uid = pw->pw_uid;
        r.gid = pw->pw_gid;
    }
    return r;
}

// Starts `args` (as the runner) with both outputs appended to `log`; -1 when it cannot.
pid_t Spawn(const RunAs& as, std::vector<std::string> args, const fs::path& log) {
    if (as.drop) {
        // setpriv execs in place, so the pid is the server's own.
        args.insert(args.begin(), {"setpriv", "--reuid=" + std::to_string(as.uid), "--regid=" + std::to_string(as.gid),
                                   "--clear-groups", "--"});
    }
    // The child opens these files before it executes anything, so the log is opened with our own
    // rights even when setpriv then drops them.
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so this comes after the insert above, and args
    // must stay unchanged until the spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : -1;
}

int WaitFor(pid_t pid) {
    int status = 0;
    // A signal can interrupt the wait, which is then simply repeated.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return status;
}

std::string Tail(const fs::path& log) {
    std::ifstream in(log, std::ios::binary);
    std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The last 2000 bytes are enough to show why a server failed without flooding the test's
    // message.
    return all.size() > 2000 ? all.substr(all.size() - 2000) : all;
}

}  // namespace

std::unique_ptr<Postgres> Postgres::Start(std::string& why) {
    const fs::path bin = BinDir();
    for (const char* tool : {"initdb", "postgres"}) {
        if (::access((bin / tool).c_str(), X_OK) != 0) {
            why = (bin / tool).string() + " is missing: install Debian's postgresql package (scripts/install-deps.sh)";
            return nullptr;
        }
    }
    // mkdtemp writes the final name over the X's in place, so it needs a string it may change.
    std::string tmpl = (fs::temp_directory_path() / "mm-pg-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
        why = "cannot make a temporary folder in " + fs::temp_directory_path().string();
        return nullptr;
    }
    // From here on every early return destroys pg, whose destructor removes the folder again.
    std::unique_ptr<Postgres> pg(new Postgres());
    pg->dir_ = tmpl;
    // The socket's path must fit a sockaddr_un.
    if ((pg->dir_ / ".s.PGSQL.5432").string().size() >= 100) {
        why = "the temporary folder's path is too long for a socket: " + pg->dir_.string();
        return nullptr;
    }
    const RunAs as = Runner();
    // mkdtemp gives access to the owner alone, so without this the server's user could not enter
    // the folder.
    if (as.drop && ::chown(pg->dir_.c_str(), as.uid, as.gid) != 0) {
        why = "cannot hand " + pg->dir_.string() + " to nobody";
        return nullptr;
    }
    // Only the cluster's first files skip fsync; the server itself syncs every commit.
    const int status = WaitFor(Spawn(as,
                                     {(bin / "initdb").string(), "-D", (pg->dir_ / "data").string(), "-U", "postgres",
                                      "-A", "trust", "-E", "UTF8", "--no-locale", "--no-sync"},
                                     pg->dir_ / "initdb.log"));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        why = "initdb failed: " + Tail(pg->dir_ / "initdb.log");
        return nullptr;
    }
    if (!pg->Launch(why)) return nullptr;
    return pg;
}

bool Postgres::Launch(std::string& why) {
    const fs::path log = dir_ / "postgres.log";
    // An empty listen_addresses turns TCP off, so servers in different folders do not compete for
    // a port.
    pid_ = Spawn(Runner(),
                 {(BinDir() / "postgres").string(), "-D", (dir_ / "data").string(), "-c", "listen_addresses=", "-c",
                  "unix_socket_directories=" + dir_.string(), "-c", "fsync=on", "-c", "max_connections=100"},
                 log);
    if (pid_ < 0) {
        why = "cannot start postgres";
        return false;
    }
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    while (Clock::now() < deadline) {
        int status = 0;
        // With WNOHANG this returns 0 while the server runs. Its own pid means it has ended and is
        // reaped, so pid_ is cleared and no later signal goes to a number the system may have
        // reused.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            why = "postgres ended at start: " + Tail(log);
            return false;
        }
        try {
            // Connecting is the test of readiness; the connection closes again on return.
            pqxx::connection c(Url());
            return true;
        } catch (const std::exception&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // poll again
        }
    }
    // Read before Stop(), so the tail shows the failed start and not the shutdown.
    why = "postgres never took a connection: " + Tail(log);
    Stop();
    return false;
}

// The host part is left empty and the folder is given as a parameter, which libpq takes as a
// socket directory because it is an absolute path.
std::string Postgres::Url() const { return "postgresql:///postgres?host=" + dir_.string() + "&user=postgres"; }

void Postgres::Kill() {
    if (pid_ < 0) return;
    ::kill(pid_, SIGKILL);
    // Reaps the killed process. No shutdown checkpoint was written, so the next start recovers
    // from the write-ahead log.
    WaitFor(pid_);
    pid_ = -1;
}

bool Postgres::Restart(std::string& why) {
    // A start fails while the killed server's backends still hold its shared
    // memory; they leave as soon as they see it gone, so try until one start holds.
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    // Call after Kill() or Stop(), since Launch overwrites pid_. The deadline is checked only
    // between attempts, and why keeps the reason of the last one.
    while (Clock::now() < deadline) {
        if (Launch(why)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void Postgres::Stop() {
    if (pid_ < 0) return;
    ::kill(pid_, SIGINT);  // fast shutdown: ends the sessions, checkpoints, exits
    WaitFor(pid_);
    pid_ = -1;
}

Postgres::~Postgres() {
    // The server must be gone before its folder is removed, as it still writes there.
    Stop();
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

}  // namespace test_pg
