/*
 * Gives fuzz targets a failure exit, a private scratch folder and a way to compare what a store
 * left on disk. The first call to FreshFolder or Scratch creates the folder, and later calls in
 * the process share it. A target can pass the map from Contents to CheckStoreFolder, which ends
 * the run through Fail when a file name or a kept copy breaks its rules.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include <unistd.h>

#include "platform/Log.h"

namespace fuzz {
namespace fs = std::filesystem;

void Fail(const char* check, const std::string& detail) {
    std::fprintf(stderr, "\nproperty broken: %s\n  %s\n", check, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

namespace {
fs::path MakeScratch() {
    std::string base = "/tmp";
    if (::access("/dev/shm", W_OK) == 0) base = "/dev/shm";
    else if (const char* t = std::getenv("TMPDIR"); t && *t) base = t;
    // mkdtemp replaces the six X's in place, so pattern holds the real folder name afterwards.
    std::string pattern = base + "/mindsmasher-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    return pattern;
}
}  // namespace

const fs::path& Scratch() {
    static const fs::path dir = [] {
        fs::path d = MakeScratch();
        // Built before atexit registers the handler, so it is destroyed after the handler runs;
        // dir, finished later, is already gone by then.
        static const fs::path kept = d;
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(kept, ec);
        });
        return d;
    }();
    return dir;
}

fs::path FreshFolder(const std::string& name) {
    const fs::path dir = Scratch() / name;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    return dir;
}

std::map<std::string, std::string> Contents(const fs::path& dir) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    if (!fs::exists(dir, ec)) return out;
    // An error while walking ends the loop, leaving the entries gathered so far.
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string rel = fs::relative(it->path(), dir).string();
        // Does not follow links, so a symlink is recorded as "?" even when it points to a regular
        // file.
        const fs::file_status st = it->symlink_status();
        if (fs::is_directory(st)) out[rel] = "/";
        else if (fs::is_regular_file(st)) out[rel] = ReadFile(it->path());
        else out[rel] = "?";
    }
    return out;
}

void WriteFile(const fs::path& file, std::string_view bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are flushed before
    // returning.
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const fs::path& file) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void QuietLog() {
    engine::Debug::SetEcho(false);
    engine::Debug::SetSink({});
}

void CheckStoreFolder(const std::map<std::string, std::string>& files, const std::string& storeFile,
                      const std::string& original, bool mended) {
    const std::string asideName = storeFile + ".damaged-";
    bool keptAside = false;
    for (const auto& [name, bytes] : files) {
        // Matches at position 0 only: with storeFile "a.json", "a.json.damaged-1" counts and
        // "xa.json.damaged-1" is stray.
        const bool aside = name.rfind(asideName, 0) == 0;
        FUZZ_CHECK(name == storeFile || name == "settings.lock" || aside, "a stray file: " + name);
        keptAside = keptAside || (aside && bytes == original);
    }
    if (mended) FUZZ_CHECK(keptAside, "the damaged file was rewritten without its original kept aside");
}

}  // namespace fuzz

// Every target runs with the game's log quiet, set once before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}
