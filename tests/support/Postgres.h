#pragma once
// A real PostgreSQL server of its own for a test: a fresh cluster in a
// temporary folder, listening only on a Unix socket in that folder, stopped
// and removed when the object goes. PostgreSQL refuses to run as root, so a
// test run as root runs it as "nobody".
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>

namespace test_pg {

class Postgres {
public:
    // Null with the reason (the binaries missing, initdb or the start failed).
    static std::unique_ptr<Postgres> Start(std::string& why);
    ~Postgres();
    Postgres(const Postgres&) = delete;
    Postgres& operator=(const Postgres&) = delete;

    // The address a store opens: postgresql:///postgres?host=<folder>&user=postgres
    std::string Url() const;
    const std::filesystem::path& Folder() const { return dir_; }

    // SIGKILL to the server process, as a crash or an out-of-memory kill does.
    void Kill();
    // Starts the server again on the same cluster, once the killed one's
    // children are gone (it refuses while they hold its shared memory).
    bool Restart(std::string& why);

private:
    Postgres() = default;
    bool Launch(std::string& why);
    void Stop();

    std::filesystem::path dir_;
    pid_t pid_ = -1;
};

}  // namespace test_pg
