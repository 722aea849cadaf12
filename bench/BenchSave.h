#pragma once
// A player's save for one benchmark game: a data folder of its own (removed
// afterwards) holding the store the game reads, the game's random source
// seeded, time running, no pause left over from an earlier game, and a real
// clock that moves only when the benchmark says, so a run on a loaded
// machine plays as one on a quiet one.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "shell/PauseButtonScript.h"

class BenchSave {
public:
    BenchSave(const char* name, std::uint64_t seed) : dir_(MakeFolder(name)), store_(dir_) {
        engine::PlayerPrefs::Use(&store_);
        engine::Random::InitState(seed);
        engine::Time::timeScale = 1;
        PauseButtonScript::pause = false;  // a game left paused must not hold the next
        engine::Time::SetRealClock([this] { return realNow_; });
    }
    ~BenchSave() {
        engine::PlayerPrefs::Use(nullptr);
        engine::Time::SetRealClock(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    BenchSave(const BenchSave&) = delete;
    BenchSave& operator=(const BenchSave&) = delete;

    engine::SettingsStore& store() { return store_; }
    // Real time passes with the frame handed to the engine.
    void Advance(double seconds) { realNow_ += seconds; }

private:
    static std::string MakeFolder(const char* name) {
        std::string tmpl = std::string("/tmp/mm-") + name + "-XXXXXX";
        if (!mkdtemp(tmpl.data())) std::abort();
        return tmpl;
    }
    std::string dir_;
    engine::SettingsStore store_;
    double realNow_ = 0;
};
