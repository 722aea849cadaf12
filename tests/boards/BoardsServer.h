#pragma once
// The board server as a real process: started on a port the system picks,
// ready once it prints its listening line, stopped or killed by its pid.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "support/FileBytes.h"
#include "support/Spawn.h"

extern char** environ;

namespace boards_test {
namespace fs = std::filesystem;

// A folder of the test's own, removed afterwards.
inline fs::path TempFolder(const std::string& tag) {
    std::string pattern = (fs::temp_directory_path() / ("mm-boards-" + tag + "-XXXXXX")).string();
    const char* made = mkdtemp(pattern.data());
    return made ? fs::path(made) : fs::path();
}

// One bot game, as the player's game keeps it.
struct Game {
    std::string bytes;       // the replay file
    std::int64_t score = 0;  // the score it ended with
    fs::path dataDir;        // the data folder it was played in, with its stored best and best game
};

// Plays a bot game of `scene` with `seed` in a data folder of its own under `root`.
inline Game Record(const fs::path& root, const std::string& scene, int seed) {
    const std::string name = scene + std::to_string(seed);
    const fs::path dir = root / name;
    fs::create_directories(dir);
    test_spawn::RunOne({{"settings", "set", "tutorialThree", "completed", "--text", "--data-dir", dir.string()}, {}}, root);
    const fs::path file = root / (name + ".mmr");
    const test_spawn::Ended played = test_spawn::RunOne(
        {{"--headless", "--scene", scene, "--autoplay", "--seed", std::to_string(seed), "--frames", "6000", "--data-dir", dir.string(),
          "--record", file.string()},
         {}},
        root);
    Game g;
    g.bytes = test_files::ReadAll(file);
    g.dataDir = dir;
    const std::size_t brace = played.out.rfind('{');
    const nlohmann::json line = nlohmann::json::parse(brace == std::string::npos ? std::string() : played.out.substr(brace), nullptr, false);
    if (line.is_object() && line.contains("score")) g.score = line["score"].get<std::int64_t>();
    return g;
}

// The first value of `query` on the SQLite store `db`, read beside the server; "<error: ...>" when it fails.
inline std::string SqlValue(const std::string& db, const std::string& query) {
    sqlite3* handle = nullptr;
    std::string out;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(handle, query.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
            const auto* t = sqlite3_column_text(s, 0);
            out = t ? reinterpret_cast<const char*>(t) : "";
        } else {
            out = std::string("<error: ") + sqlite3_errmsg(handle) + ">";
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(handle);
    return out;
}

class Server {
public:
    // Starts the server on `db` with the extra options; ready() tells whether it came up.
    Server(const fs::path& dir, const std::string& db, std::vector<std::string> extra = {}) : err_(dir / "server.err") {
        std::vector<std::string> args{MM_BOARDS_BINARY, "--port", "0", "--db", db};
        args.insert(args.end(), extra.begin(), extra.end());
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        posix_spawn_file_actions_addopen(&fa, 2, err_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        std::vector<char*> c;
        for (auto& a : args) c.push_back(a.data());
        c.push_back(nullptr);
        const int rc = posix_spawn(&pid_, c[0], &fa, nullptr, c.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        close(out[1]);
        if (rc != 0) {
            pid_ = -1;
            close(out[0]);
            return;
        }
        // Waits for the listening line; the deadline only keeps a broken server from hanging the test.
        const std::string tag = "listening on http://";
        std::string line;
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < give_up) {
            pollfd p{out[0], POLLIN, 0};
            if (poll(&p, 1, 1000) <= 0) continue;
            char buf[256];
            const ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            line.append(buf, static_cast<std::size_t>(n));
        }
        close(out[0]);
        const std::size_t at = line.find(tag);
        const std::size_t colon = at == std::string::npos ? at : line.rfind(':');
        if (colon != std::string::npos && colon > at) port_ = std::atoi(line.c_str() + colon + 1);
    }
    ~Server() { Stop(SIGTERM); }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    bool ready() const { return port_ > 0; }
    int port() const { return port_; }
    const fs::path& errLog() const { return err_; }

    // Sends `sig` and waits for the end; the exit code when it ended by itself.
    int Stop(int sig) {
        if (pid_ <= 0) return -1;
        kill(pid_, sig);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    fs::path err_;
};

}  // namespace boards_test
