#pragma once
// What the fuzz targets share: a failed property that libFuzzer reports as a
// finding, a scratch folder of the process's own, what a folder holds, and a
// quiet game log.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// Ends the run with the property that broke; libFuzzer keeps the input.
[[noreturn]] void Fail(const char* check, const std::string& detail);

// `detail` is anything an ostream takes, `<<` chained.
#define FUZZ_CHECK(cond, detail)                  \
    do {                                          \
        if (!(cond)) {                            \
            std::ostringstream fuzzDetail_;       \
            fuzzDetail_ << detail;                \
            ::fuzz::Fail(#cond, fuzzDetail_.str()); \
        }                                         \
    } while (0)

// A folder of this process's own, on a memory file system where there is one
// (the stores sync every write), removed when the process ends.
const std::filesystem::path& Scratch();
// `Scratch()/name`, emptied (made when missing).
std::filesystem::path FreshFolder(const std::string& name);

// Everything under `dir`: each path relative to it, with a regular file's
// bytes (a folder's entry is "/", anything else "?").
std::map<std::string, std::string> Contents(const std::filesystem::path& dir);

// A store's folder after a run: only `storeFile`, the lock and the copies a
// damaged file is kept aside in, and the original bytes among those copies
// when the file had to be mended.
void CheckStoreFolder(const std::map<std::string, std::string>& files, const std::string& storeFile,
                      const std::string& original, bool mended);

void WriteFile(const std::filesystem::path& file, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& file);

// The game's log goes nowhere: the fuzzer's own lines stay readable, and the
// warnings every damaged input logs cost nothing. Every target starts with it.
void QuietLog();

// Takes bytes off the front of the input as the target needs them.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}
    bool empty() const { return rest_.empty(); }
    std::uint8_t Byte() {
        if (rest_.empty()) return 0;
        const auto b = static_cast<std::uint8_t>(rest_.front());
        rest_.remove_prefix(1);
        return b;
    }
    std::int32_t Int() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
        return static_cast<std::int32_t>(v);
    }
    // Up to the next `stop` byte (dropped) or the end.
    std::string_view Until(char stop) {
        const std::size_t at = rest_.find(stop);
        const std::string_view part = rest_.substr(0, at);
        rest_.remove_prefix(at == std::string_view::npos ? rest_.size() : at + 1);
        return part;
    }

private:
    std::string_view rest_;
};

}  // namespace fuzz
