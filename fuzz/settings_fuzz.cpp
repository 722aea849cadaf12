// The settings file as anyone may have left it. Whatever it holds: reading
// never writes, the entries come out sorted with each key once, a damaged
// file is mended without losing a byte of it (the original is kept aside),
// the mended file reads back the same and stays as it is, changes read back
// as written, and nothing but the store's own files appears, in the data
// folder only.
#include <bit>
#include <cmath>
#include <set>

#include "FuzzSupport.h"
#include "platform/Settings.h"

namespace fs = std::filesystem;
using engine::SettingKind;
using engine::SettingsStore;
using engine::SettingValue;

namespace {

using Entries = std::vector<std::pair<std::string, SettingValue>>;

bool Same(const SettingValue& a, const SettingValue& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case SettingKind::Int: return a.i == b.i;
        case SettingKind::Float: return a.f == b.f;
        case SettingKind::Text: return a.s == b.s;
    }
    return false;
}

bool Same(const Entries& a, const Entries& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].first != b[i].first || !Same(a[i].second, b[i].second)) return false;
    return true;
}

void CheckSortedAndUnique(const Entries& e) {
    for (std::size_t i = 1; i < e.size(); ++i) FUZZ_CHECK(e[i - 1].first < e[i].first, "entry " << i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path root = fuzz::FreshFolder("settings");
    const fs::path dir = root / "data";
    fs::create_directories(dir);
    const std::string original(reinterpret_cast<const char*>(data), size);
    fuzz::WriteFile(dir / "settings.txt", original);

    // Reading only: nothing changes on disk.
    Entries read;
    {
        SettingsStore store(dir, SettingsStore::Access::ReadOnly);
        FUZZ_CHECK(!store.unreadable(), "a regular file could not be read");
        read = store.Entries();
        CheckSortedAndUnique(read);
    }
    auto files = fuzz::Contents(dir);
    FUZZ_CHECK(files.size() == 1 && files["settings.txt"] == original, "a read-only open wrote to the folder");

    // Opening to write mends a damaged file: same entries, original kept.
    {
        SettingsStore store(dir);
        FUZZ_CHECK(Same(store.Entries(), read), "opening to write changed the readable entries");
    }
    files = fuzz::Contents(dir);
    const std::string mended = files["settings.txt"];
    fuzz::CheckStoreFolder(files, "settings.txt", original, mended != original);
    FUZZ_CHECK(fuzz::Contents(root).size() == files.size() + 1, "a file outside the data folder");

    // The mended file is clean: it reads the same and a new open leaves it be.
    {
        SettingsStore store(dir);
        FUZZ_CHECK(Same(store.Entries(), read), "the mended file reads back otherwise");
    }
    FUZZ_CHECK(fuzz::ReadFile(dir / "settings.txt") == mended, "a clean file was rewritten on open");

    // Changes made from the input's own bytes read back as written.
    fuzz::Input in(data, size);
    const std::string key(in.Until('\n'));
    const std::string text(in.Until('\n'));
    const std::int32_t number = in.Int();
    Entries written;
    {
        SettingsStore store(dir);
        store.SetString(key + ".text", text);
        store.SetInt(key + ".int", number);
        // Any float the game may hold, denormals and extremes included (SetFloat refuses the rest).
        const float real = std::bit_cast<float>(number);
        store.SetFloat(key + ".float", real);
        if (std::isfinite(real)) FUZZ_CHECK(std::bit_cast<std::int32_t>(store.GetFloat(key + ".float")) == number, "the float read back otherwise");
        // An existing key changes kind.
        if (!read.empty()) store.SetInt(read.front().first, number);
        FUZZ_CHECK(store.saving(), "a change did not reach the disk");
        written = store.Entries();
        CheckSortedAndUnique(written);
        FUZZ_CHECK(store.GetString(key + ".text") == text, "the text read back otherwise");
        FUZZ_CHECK(store.GetInt(key + ".int", ~number) == number, "the integer read back otherwise");
    }
    {
        SettingsStore store(dir, SettingsStore::Access::ReadOnly);
        FUZZ_CHECK(Same(store.Entries(), written), "the written store reads back otherwise");
    }
    files = fuzz::Contents(dir);
    fuzz::CheckStoreFolder(files, "settings.txt", original, mended != original);
    FUZZ_CHECK(fuzz::Contents(root).size() == files.size() + 1, "a file outside the data folder");
    return 0;
}
