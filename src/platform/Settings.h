#pragma once
// Stored settings: the one persistent key-value store of the game.
// Integers (32-bit), floats (32-bit) and texts by key, each read with a default.
// Every write reaches the disk at once and atomically.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class SettingKind { Int, Float, Text };

struct SettingValue {
    SettingKind kind = SettingKind::Int;
    std::int32_t i = 0;
    float f = 0.0f;
    std::string s;
};

class SettingsStore {
public:
    // ReadWrite mends a damaged file at once (the original kept aside);
    // ReadOnly only reads: it reports a damaged file and never writes.
    // InMemory reads nothing and writes nothing, yet reports saving as
    // working: a copy a replay plays on, which must behave like the store
    // the game was recorded with.
    enum class Access { ReadWrite, ReadOnly, InMemory };

    // Reads <dataDir>/settings.txt if it is there; the folder and file are made on first write.
    explicit SettingsStore(std::filesystem::path dataDir, Access access = Access::ReadWrite);

    int GetInt(const std::string& key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    void SetFloat(const std::string& key, float value);
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetString(const std::string& key, const std::string& value);

    // True while the last write reached the disk (before any write: while the
    // store can write at all). After a failed write the values are kept in
    // memory and each later change tries again, saving everything held. False
    // for good where writing would lose data (a file that is not ours, a
    // damaged one that could not be kept aside), and for a store with no
    // folder or a read-only one.
    bool saving() const { return saving_; }
    // How many times saving has stopped working (a store that cannot save at
    // all counts once), so a screen can tell the player once per episode.
    std::uint64_t savingFailures() const { return savingFailures_; }
    // The file is there but could not be read: the store holds nothing of it.
    bool unreadable() const { return unreadable_; }
    const std::filesystem::path& file() const { return file_; }
    // All entries, sorted by key.
    std::vector<std::pair<std::string, SettingValue>> Entries() const;

    // Changes made between BeginBatch and the matching EndBatch reach the
    // disk together in one atomic write (reads see them at once), so values
    // that only make sense together (a reward and the coins it paid) are
    // never stored half. Batches nest; the outermost EndBatch writes.
    void BeginBatch() { ++batching_; }
    void EndBatch();

private:
    void Load();
    void Save(const std::vector<std::pair<std::string, SettingValue>>& changes);
    bool Write(const std::string& key, const SettingValue& value);
    void StopSaving();

    std::filesystem::path dir_;
    std::filesystem::path file_;
    Access access_;
    std::vector<std::pair<std::string, SettingValue>> entries_;  // sorted by key
    std::set<std::string> unsaved_;  // changed while saving failed: these keep our value
    std::optional<std::string> keptAside_;  // a damaged file's bytes already kept aside, not copied twice
    bool saving_ = true;
    bool refused_ = false;  // never write again: writing would lose data
    bool unreadable_ = false;
    std::uint64_t savingFailures_ = 0;
    int batching_ = 0;
    std::set<std::string> batched_;  // changed inside the open batch
};

// The static face the game's components call. Points at the store the
// application (or a test) opened; without one, reads give defaults and
// writes are kept in a store with no folder.
struct PlayerPrefs {
    static void Use(SettingsStore* store);
    static SettingsStore* Store();

    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);

    // For the game's screens: true while the last change did not reach the
    // disk (it is kept in memory, and each later change tries again).
    static bool SavingFailed();
    // How many times saving has stopped working this run, 0 while it never
    // has (a store that cannot save at all counts once). A screen that remembers the count it last told the player about
    // tells them once per episode:
    //   if (PlayerPrefs::SavingFailed() && PlayerPrefs::SavingFailures() != told) { show; told = ...; }
    static std::uint64_t SavingFailures();

    // Every change made while one is alive reaches the disk in one atomic
    // write when it ends (see SettingsStore::BeginBatch).
    class Batch {
    public:
        Batch() : store_(Store()) { store_->BeginBatch(); }
        ~Batch() { store_->EndBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        SettingsStore* store_;
    };
};

// The data folder: $MINDSMASHER_DATA_DIR, else $XDG_DATA_HOME/mindsmasher,
// else $HOME/.local/share/mindsmasher.
std::filesystem::path DefaultDataDir();

// A key whose kind is fixed: the settings tool stores its values as that kind only.
struct SettingKey {
    std::string_view name;
    SettingKind kind;
};

// `mindsmasher settings list | get KEY | set KEY VALUE [--int|--float|--text] [--data-dir DIR]`.
// args are the words after "settings", options anywhere; `dataDir` is the
// folder unless --data-dir names one. `set` gives a key of `knownKeys` its
// own kind (and refuses a value or an option that does not fit it); any other
// key's kind is guessed from the value unless an option gives it. Returns the
// process exit code: 0 done; 1 the store could not be written (set) or read
// (list, get); 2 bad arguments (a usage line is printed); 3 get: no such key.
int RunSettingsCommand(const std::vector<std::string>& args, const std::filesystem::path& dataDir,
                       std::ostream& out, std::ostream& err, std::span<const SettingKey> knownKeys = {});

}  // namespace engine
