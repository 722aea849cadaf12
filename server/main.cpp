// mindsmasher-boards: the online boards' server.
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "Api.h"
#include "Http.h"
#include "Stores.h"
#include "Verifiers.h"
#include "platform/Config.h"

namespace {

// Printed to stdout for --help with exit code 0, and to stderr after a bad command line with exit
// code 2. The defaults named here are set elsewhere, such as boards.sqlite in main(), so change
// both together.
const char* const kUsage =
    "usage: mindsmasher-boards [--db FILE | --db postgresql://...] [--port N] [--listen ADDRESS]\n"
    "                          [--origin URL]... [--workers N] [--config FILE]\n"
    "                          [--limit-accounts N] [--limit-reads N] [--limit-writes N]\n"
    "  --db        the store: an SQLite file (default boards.sqlite) or a PostgreSQL address\n"
    "  --port      the port to serve on (default 8470; 0 picks a free one)\n"
    "  --listen    the address to serve on (default 127.0.0.1)\n"
    "  --origin    a web page's origin allowed to call from a browser (repeatable)\n"
    "  --workers   replays played at once (default one per core)\n"
    "  --config    the game's configuration file with the board ids\n"
    "  --limit-*   requests a minute: new accounts and reads per address, writes per account (0: no limit)\n";

// Accepts text only when all of it is one decimal number within lo..hi, both ends included; out is
// written only on success. With the port's range 0..65535, "8470" passes, while "", "80x" and
// "70000" fail.
bool Whole(const char* text, long lo, long hi, long& out) {
    // strtol reports overflow through errno but never clears it, so an old error would reject a
    // good number.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Comes before option parsing, so a worker process never reads server options, loads the
    // configuration or opens the store.
    if (argc > 1 && std::strcmp(argv[1], "--verify-worker") == 0) return boards::RunVerifyWorker(argc, argv);

    std::string db = "boards.sqlite";
    std::string configFile;
    boards::ServeOptions serve;
    boards::VerifierOptions verify;
    boards::Limits limits;
    std::vector<std::string> origins;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Every option past --help takes a value, so this one check serves them all; an unknown
        // option in last place is also answered with "needs a value".
        if (i + 1 >= argc) {
            std::fprintf(stderr, "mindsmasher-boards: %s needs a value\n%s", a.c_str(), kUsage);
            return 2;
        }
        const char* v = argv[++i];
        long n = 0;
        if (a == "--db") {
            db = v;
        } else if (a == "--listen") {
            serve.listen = v;
        } else if (a == "--config") {
            configFile = v;
        } else if (a == "--origin") {
            origins.emplace_back(v);
        } else if (a == "--port" && Whole(v, 0, 65535, n)) {
            serve.port = static_cast<int>(n);
        } else if (a == "--workers" && Whole(v, 0, 1024, n)) {
            verify.workers = static_cast<int>(n);
        } else if (a == "--limit-accounts" && Whole(v, 0, 1000000, n)) {
            limits.accountsPerAddress = static_cast<double>(n);
        } else if (a == "--limit-reads" && Whole(v, 0, 1000000, n)) {
            limits.readsPerAddress = static_cast<double>(n);
        } else if (a == "--limit-writes" && Whole(v, 0, 1000000, n)) {
            limits.writesPerAccount = static_cast<double>(n);
        } else {
            // Known numeric options land here too when Whole() refuses their value: "--port 70000"
            // fails its branch's condition and falls through to this message.
            std::fprintf(stderr, "mindsmasher-boards: bad option %s %s\n%s", a.c_str(), v, kUsage);
            return 2;
        }
    }

    // Taken by one thread of the server's (see Serve); blocked before any other thread starts.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGUSR1);
    // A new thread inherits its creator's mask, so this must precede opening the store and the
    // verifier. Otherwise a stop signal could reach a thread that has it unblocked and end the
    // process by default action.
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    // Writing to a connection or pipe whose other end has closed then fails with EPIPE instead of
    // killing the server.
    signal(SIGPIPE, SIG_IGN);

    const std::filesystem::path config = configFile.empty() ? engine::Config::DefaultFile() : std::filesystem::path(configFile);
    if (!engine::Config::Load(config)) {
        std::fprintf(stderr, "mindsmasher-boards: cannot read the configuration %s\n", config.string().c_str());
        return 1;
    }
    // Takes no arguments: it reads the configuration loaded just above, so the order matters.
    boards::ApiOptions options = boards::OptionsFromConfig();
    if (options.boards.empty()) {
        std::fprintf(stderr, "mindsmasher-boards: the configuration %s names no boards\n", config.string().c_str());
        return 1;
    }
    options.origins = origins;
    options.limits = limits;

    std::string why;
    // rfind with position 0 tests only the start of the string, so any text without one of these
    // prefixes is taken as an SQLite file name.
    const bool pg = db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0;
    std::unique_ptr<boards::Store> store = pg ? boards::OpenPgStore(db, why) : boards::OpenSqliteStore(db, why);
    if (!store) {
        std::fprintf(stderr, "mindsmasher-boards: cannot open the store: %s\n", why.c_str());
        return 1;
    }

    std::error_code ec;
    // argv[0] may be a bare name found through PATH, so the kernel's link to the running binary is
    // preferred for starting workers. The error_code form reports failure without throwing.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    verify.selfExe = ec ? std::string(argv[0]) : self.string();
    std::unique_ptr<boards::Verifier> verifier = boards::MakeVerifier(verify);
    if (!verifier) {
        std::fputs("mindsmasher-boards: cannot start the replay checkers\n", stderr);
        return 1;
    }
    // Declared after the store and verifier it is given, so it is destroyed before them. options
    // is moved from here and must not be read afterwards.
    boards::Api api(*store, *verifier, std::move(options));
    return boards::Serve(api, serve);
}
