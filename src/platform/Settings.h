#pragma once
// Stored settings: the one persistent key-value store of the game.
// Integers (32-bit), floats (32-bit) and texts by key, each read with a default.
// Every write reaches the disk at once and atomically.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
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
    // Reads <dataDir>/settings.txt if it is there; the folder and file are made on first write.
    explicit SettingsStore(std::filesystem::path dataDir);

    int GetInt(const std::string& key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    void SetFloat(const std::string& key, float value);
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetString(const std::string& key, const std::string& value);

    // False once a write could not reach the disk (values are then kept in memory only).
    bool saving() const { return saving_; }
    const std::filesystem::path& file() const { return file_; }
    // All entries, sorted by key.
    std::vector<std::pair<std::string, SettingValue>> Entries() const;

private:
    void Load();
    bool Write(const std::string& key, const SettingValue& value);

    std::filesystem::path dir_;
    std::filesystem::path file_;
    std::vector<std::pair<std::string, SettingValue>> entries_;  // sorted by key
    bool saving_ = true;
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
};

// The data folder: $MINDSMASHER_DATA_DIR, else $XDG_DATA_HOME/mindsmasher,
// else $HOME/.local/share/mindsmasher.
std::filesystem::path DefaultDataDir();

// `mindsmasher settings list | get KEY | set KEY VALUE [--int|--float|--text]`.
// args are the words after "settings". Returns the process exit code:
// 0 done, 1 the value could not be saved, 2 bad arguments (a usage line is printed).
int RunSettingsCommand(const std::vector<std::string>& args, const std::filesystem::path& dataDir,
                       std::ostream& out, std::ostream& err);

}  // namespace engine
