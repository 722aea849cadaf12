// The command line as anyone may type it (words split at NUL bytes). Run
// options: a refusal says why, and what is accepted, given back as options,
// reads the same. The settings command: a documented exit code, nothing but
// the store's own files in the data folder and nothing outside it, reading
// commands and refused changes leave the store as it was, and a change that
// succeeds reads back.
#include <algorithm>
#include <charconv>

#include "FuzzSupport.h"
#include "app/App.h"
#include "platform/Settings.h"
#include "shell/StoredKeys.h"

namespace fs = std::filesystem;

namespace {

std::string Number(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::vector<std::string> AsOptions(const RunOptions& o) {
    std::vector<std::string> a;
    if (o.headless) a.push_back("--headless");
    if (o.autoplay) a.push_back("--autoplay");
    if (o.timing) a.push_back("--timing");
    if (!o.scene.empty()) a.push_back("--scene=" + o.scene);
    if (o.frames >= 0) a.push_back("--frames=" + std::to_string(o.frames));
    if (o.seconds >= 0) a.push_back("--seconds=" + Number(o.seconds));
    if (o.seedGiven) a.push_back("--seed=" + std::to_string(o.seed));
    if (!o.dataDir.empty()) a.push_back("--data-dir=" + o.dataDir.string());
    a.push_back("--size=" + std::to_string(o.width) + "x" + std::to_string(o.height));
    if (!o.screenshot.empty()) a.push_back("--screenshot=" + o.screenshot);
    if (!o.script.empty()) a.push_back("--script=" + o.script);
    return a;
}

bool Same(const RunOptions& a, const RunOptions& b) {
    return a.headless == b.headless && a.scene == b.scene && a.frames == b.frames &&
           (a.seconds == b.seconds || (a.seconds < 0 && b.seconds < 0)) && a.seed == b.seed &&
           a.seedGiven == b.seedGiven && a.dataDir == b.dataDir && a.width == b.width && a.height == b.height &&
           a.screenshot == b.screenshot && a.script == b.script && a.autoplay == b.autoplay && a.timing == b.timing;
}

// The store a settings command finds: a few of the game's keys and one of its own.
constexpr std::string_view kStore =
    "# mindsmasher settings 1\nint\tcoins\t120\nfloat\tshootWaitTime\t0.5\ntext\tlanguage\tdeutsch\nint\tmine\t-4\n";

void RunSettings(std::vector<std::string> words) {
    const fs::path root = fuzz::FreshFolder("options");
    const fs::path dir = root / "data";
    fs::create_directories(dir);
    fuzz::WriteFile(dir / "settings.txt", kStore);
    // The folder is ours: an option naming another would write where the fuzzer says.
    std::erase_if(words, [](const std::string& w) { return w.rfind("--data-dir", 0) == 0; });
    std::ostringstream out, err;
    const int code = engine::RunSettingsCommand(words, dir, out, err, kStoredKeys);
    FUZZ_CHECK(code >= 0 && code <= 3, "exit code " << code);
    const auto files = fuzz::Contents(dir);
    for (const auto& [name, bytes] : files)
        FUZZ_CHECK(name == "settings.txt" || name == "settings.lock", "a stray file: " + name);
    FUZZ_CHECK(fuzz::Contents(root).size() == files.size() + 1, "a file outside the data folder");
    const std::string now = fuzz::ReadFile(dir / "settings.txt");
    const bool set = !words.empty() && std::find(words.begin(), words.end(), "set") != words.end();
    if (code != 0 || !set) FUZZ_CHECK(now == kStore, "the store changed (exit code " << code << ")");
    if (code == 0) FUZZ_CHECK(!out.str().empty(), "nothing printed");
    if (code == 2) FUZZ_CHECK(!err.str().empty(), "a refusal without a word");
    if (code != 0 || !set) return;

    // A change that succeeded: the key it names is stored, every other entry is as it was.
    std::vector<std::string> plain;
    bool ended = false;
    for (const std::string& w : words) {
        if (!ended && w == "--") ended = true;
        else if (ended || w.size() <= 2 || w.compare(0, 2, "--") != 0) plain.push_back(w);
    }
    FUZZ_CHECK(plain.size() == 3 && plain[0] == "set", "a change from other words");
    const auto Entries = [](const fs::path& folder) {
        return engine::SettingsStore(folder, engine::SettingsStore::Access::ReadOnly).Entries();
    };
    const fs::path seeded = fuzz::FreshFolder("options-seed");
    fuzz::WriteFile(seeded / "settings.txt", kStore);
    const auto before = Entries(seeded);
    const auto after = Entries(dir);
    FUZZ_CHECK(after.size() == before.size() || after.size() == before.size() + 1, "entries came or went");
    bool stored = false;
    for (const auto& entry : after) {
        const std::string& key = entry.first;
        const engine::SettingValue& value = entry.second;
        if (key == plain[1]) {
            stored = true;
            continue;
        }
        const auto was = std::find_if(before.begin(), before.end(), [&key](const auto& e) { return e.first == key; });
        FUZZ_CHECK(was != before.end() && was->second.kind == value.kind && was->second.i == value.i &&
                       (was->second.f == value.f) && was->second.s == value.s,
                   "the change of " << plain[1] << " changed " << key);
    }
    FUZZ_CHECK(stored, plain[1] << " is not stored");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    std::vector<std::string> words;
    while (!in.empty()) words.emplace_back(in.Until('\0'));

    RunOptions o;
    std::string error;
    if (!ParseRunOptions(words, o, error)) {
        FUZZ_CHECK(!error.empty(), "refused without a reason");
    } else {
        RunOptions again;
        FUZZ_CHECK(ParseRunOptions(AsOptions(o), again, error), "given back, the options are refused: " + error);
        FUZZ_CHECK(Same(o, again), "given back, the options read otherwise");
    }
    RunSettings(words);
    return 0;
}
