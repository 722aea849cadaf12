// The configuration file as anyone may have left it. Whatever it holds: keys
// and values come out trimmed and on one line, the values written back as
// `key = value` lines read back the same, and the house rivals of a board
// come out best first, trimmed, with the player ranked among them.
#include <algorithm>

#include "FuzzSupport.h"
#include "platform/Config.h"
#include "platform/packages/LocalGameServices.h"

namespace fs = std::filesystem;
using engine::Config;

namespace {

bool Trimmed(const std::string& s, std::string_view blanks = " \t\r") {
    return s.empty() || (blanks.find(s.front()) == std::string_view::npos && blanks.find(s.back()) == std::string_view::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path dir = fuzz::FreshFolder("config");
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::WriteFile(dir / "first.conf", text);
    Config::Clear();
    FUZZ_CHECK(Config::Load(dir / "first.conf"), "a regular file was not read");

    // The keys the file names, as its own lines give them.
    std::vector<std::pair<std::string, std::string>> found;
    fuzz::Input lines(data, size);
    while (!lines.empty()) {
        const std::string line(lines.Until('\n'));
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq);
        key.erase(0, key.find_first_not_of(" \t\r"));
        key.erase(key.find_last_not_of(" \t\r") + 1);
        if (key.empty() || key[0] == '#') continue;
        const std::string value = Config::Get(key, "\n");
        FUZZ_CHECK(value != "\n", "the key " + key + " was not read");
        FUZZ_CHECK(Trimmed(value) && value.find('\n') == std::string::npos, "value of " + key + " not trimmed");
        found.emplace_back(key, value);
    }

    // Written back, they read the same.
    std::string back;
    for (const auto& [key, value] : found) back += key + " = " + value + "\n";
    fuzz::WriteFile(dir / "second.conf", back);
    Config::Clear();
    FUZZ_CHECK(Config::Load(dir / "second.conf"), "the written file was not read");
    for (const auto& [key, value] : found) FUZZ_CHECK(Config::Get(key) == value, "the key " + key + " reads back otherwise");

    // Rivals of every board the file names, and the player's place among them.
    Config::Clear();
    Config::Load(dir / "first.conf");
    const std::string prefix = "local.rivals.";
    for (const auto& [key, value] : found) {
        if (key.rfind(prefix, 0) != 0) continue;
        const std::string board = key.substr(prefix.size());
        const auto rivals = engine::packages::HouseRivals(board);
        for (std::size_t i = 0; i < rivals.size(); ++i) {
            FUZZ_CHECK(Trimmed(rivals[i].name, " \t"), "a rival's name is not trimmed");
            if (i > 0) FUZZ_CHECK(rivals[i - 1].score >= rivals[i].score, "rivals out of order");
        }
        if (board.empty()) continue;
        auto& services = engine::packages::LocalGameServices::Instance();
        services.boards().Keep(board, static_cast<std::int64_t>(size) - 64);
        const auto view = services.Board(board);
        FUZZ_CHECK(view.top.size() <= engine::packages::LocalGameServices::kTopEntries, "too many entries listed");
        for (std::size_t i = 0; i < view.top.size(); ++i) {
            FUZZ_CHECK(view.top[i].rank >= 1, "a rank below 1");
            if (i > 0) FUZZ_CHECK(view.top[i - 1].rank <= view.top[i].rank, "ranks out of order");
        }
        FUZZ_CHECK(view.own.has_value(), "the player is not ranked");
        services.Reset();
    }
    return 0;
}
