#pragma once
// Recording every game as it is played and checking a playback against its
// recording: the application's side of replays (the file is platform/Replay.h).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Engine.h"
#include "platform/Replay.h"
#include "platform/Settings.h"

class LifeScript;
class ComboBar;
class GameManager;
class ShootScript;

namespace app {

// The scenes whose games are recorded: the level, difficulty and tap modes.
bool IsRecordedScene(const std::string& scene);

// The game's own version, written into every replay.
const char* GameVersion();

// A game's figures, read from the running scene.
struct GameFigures {
    std::int64_t score = 0;
    int lives = 0;
    float energy = 0;
    float aim = 0;  // the cannon's turn
    const char* result = "running";
};

// The state's digest after a frame: bodies, clocks, the random source and
// the figures. `figures` is filled in as a side result.
class StateReader {
public:
    // Finds the scene's scripts again (after a scene build).
    void Reset(const std::string& scene);
    std::uint64_t Hash(engine::Engine& e, GameFigures& figures);

private:
    GameFigures Figures();
    bool tapMode_ = false;  // the tap mode's figures, else the cannon modes'
    bool looked_ = false;
    engine::Ref<LifeScript> life_;
    engine::Ref<ComboBar> energy_;
    engine::Ref<GameManager> tapManager_;
    engine::Ref<ShootScript> cannon_;
};

// Records each game of a recorded scene, from its build to the frame that
// leaves it (or the end of the run). The application calls BeforeFrame just
// before each frame with that frame's time in ticks.
class GameRecorder : public engine::EngineObserver {
public:
    using Finished = std::function<void(const engine::replay::Replay&)>;
    GameRecorder(engine::Engine& e, std::uint32_t tickRate, Finished finished);
    ~GameRecorder() override;
    GameRecorder(const GameRecorder&) = delete;
    GameRecorder& operator=(const GameRecorder&) = delete;

    void BeforeFrame(std::uint32_t ticks);
    // The run ends: a game still going ends here, "running" unless decided.
    void Stop();
    bool recording() const { return recording_; }

    void OnFocus(bool hasFocus) override;
    void OnPause(bool paused) override;
    void OnFrameEnd() override;
    void OnSceneBuilding(const std::string& scene) override;

private:
    void Add(engine::replay::EventKind kind);
    void Finish();

    engine::Engine& e_;
    std::uint32_t tickRate_;
    Finished finished_;
    engine::replay::Replay r_;
    StateReader state_;
    bool recording_ = false;
    bool firstFrame_ = false;
    bool frameOpen_ = false;
    std::uint32_t frame_ = 0;
    std::int32_t width_ = 0, height_ = 0;
    float dpi_ = 0;
    GameFigures lastFigures_;
    std::uint64_t lastHash_ = 0;
};

// Plays a replay's frames into an engine and checks each frame against the
// recording. Start() builds the scene from the recorded start (the caller
// has installed a store holding the recorded values); then one Step() per frame.
class ReplayPlayer : public engine::EngineObserver {
public:
    ReplayPlayer(engine::Engine& e, const engine::replay::Replay& r);
    ~ReplayPlayer() override;
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    // The real clock a played game reads.
    double realClock() const { return realClock_; }
    void Start();
    // One frame; false once every recorded frame has run (or play left the scene early).
    bool Step();
    bool done() const { return next_ >= r_.frames() || left_; }
    std::int64_t framesPlayed() const { return next_; }

    // After done(): whether score, result and final state match, and the first
    // frame (from 0) whose check differed, -1 when none did.
    bool matches() const;
    std::int64_t firstDifference() const { return firstDiff_; }
    // The game's figures after the last frame played.
    const GameFigures& figures() const { return figures_; }

    void OnFrameEnd() override;

private:
    void Differs(std::int64_t frame) {
        if (firstDiff_ < 0) firstDiff_ = frame;
    }
    engine::Engine& e_;
    const engine::replay::Replay& r_;
    StateReader state_;
    std::int64_t next_ = 0;
    std::size_t event_ = 0;
    double realClock_ = 0;
    std::int64_t firstDiff_ = -1;
    bool left_ = false;
    std::int32_t width_ = 0, height_ = 0;  // the screen as recorded
    float dpi_ = 0;
    GameFigures figures_;
    std::uint64_t hash_ = 0;
};

// Starts playing `r` in `e`, the real clock the played game reads being the
// recorded one, moved before each frame; the caller clears the clock (or
// sets another) before the player goes.
std::unique_ptr<ReplayPlayer> StartPlayback(engine::Engine& e, const engine::replay::Replay& r);

// A value from outside as a message shows it: quoted, on one line, and not all of a huge one.
std::string Shown(std::string_view v);

// A replay's stored values in a store of their own that nothing saves: the
// store a played game runs on.
std::unique_ptr<engine::SettingsStore> StoreOf(const engine::replay::Replay& r);
// Whether this build can play the replay's scene; false with the reason.
bool PlayableScene(const engine::replay::Replay& r, std::string& why);

// The mode a recorded game belongs to: "levels", "easy", "hard" or "tap".
std::string ModeOf(const engine::replay::Replay& r);
// The file of the player's best game of a mode: <data folder>/replays/best-<mode>.mmr.
std::filesystem::path BestReplayFile(const std::filesystem::path& dataDir, const std::string& mode);
// Keeps `r` as its mode's best when it beats the one kept (levels: the
// highest level won, then the score; the others: the score of a finished
// game). False with `why` only when writing failed.
bool KeepIfBest(const std::filesystem::path& dataDir, const engine::replay::Replay& r, std::string& why);

}  // namespace app
