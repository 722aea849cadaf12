#pragma once
// A recorded game: where it started (scene, random source, clocks, the stored
// values) and, frame by frame, everything the simulation read from outside
// (frame times, pointer and keys, focus, the screen's size), with a small
// check of the state after every frame and the game's end. Playing the input
// again from the same start gives the same game, bit for bit. The file
// format is in docs/replay-format.md.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Settings.h"

namespace engine::replay {

inline constexpr std::uint16_t kFormatVersion = 1;
// Playback is bounded by the frames a file states: five hours at 60 frames a second.
inline constexpr std::int64_t kMostFrames = 5LL * 3600 * 60;
inline constexpr std::size_t kMostFileBytes = 8u << 20;   // as stored
inline constexpr std::size_t kMostBodyBytes = 64u << 20;  // unpacked
inline constexpr std::size_t kMostEvents = 4u << 20;
// A frame of the recording lasts at most this many ticks (the engine clamps a frame to 0.1 s anyway).
inline constexpr std::uint32_t kMostTicksPerFrame = 1u << 20;
// Every frame keeps the low bits of the state's digest (kCheckMask) and
// every kCheckpointEvery frames 32 bits of it: a playback that goes another
// way shows within a frame or two, for a quarter of a byte a frame.
inline constexpr std::uint8_t kCheckMask = 0x3;
inline constexpr int kCheckpointEvery = 120;

enum class EventKind : std::uint8_t {
    PointerDown = 0,
    PointerMove = 1,
    PointerUp = 2,
    KeyDown = 3,
    KeyUp = 4,
    Text = 5,
    FocusGained = 6,
    FocusLost = 7,
    Paused = 8,
    Resumed = 9,
    Screen = 10,  // the screen's size changed (a window resized, the banner came or went)
};
inline constexpr int kEventKinds = 11;

struct Event {
    std::uint32_t frame = 0;  // the frame of the game (from 0) before which it arrived
    EventKind kind = EventKind::PointerDown;
    std::uint8_t key = 0;     // KeyDown / KeyUp: the key's number
    float x = 0, y = 0;       // pointer: screen pixels; Screen: dpi in x
    std::int32_t width = 0, height = 0;  // Screen
    std::uint32_t textAt = 0, textSize = 0;  // Text: its bytes in Replay::texts
};

struct Start {
    std::string gameVersion;
    std::string scene;
    std::uint64_t seed = 0;
    std::uint64_t drawsAtBuild = 0;  // random draws taken before the scene was built
    std::uint64_t drawsAtStart = 0;  // ... and before its first frame
    double realClock = 0;            // the real clock when the scene was built
    double gameClock = 0;
    std::int64_t frameIndex = 0;
    float timeScale = 1;
    float deltaTime = 0, unscaledDeltaTime = 0;  // of the frame that built the scene
    float stepAccumulator = 0;
    std::int64_t day = 0;            // the local calendar day
    std::uint32_t tickRate = 60;     // ticks a second of the frame times
    std::int32_t screenWidth = 540, screenHeight = 960;
    float dpi = 96;
    float pointerX = 0, pointerY = 0;
    bool pointerHeld = false;
    std::vector<std::pair<std::string, SettingValue>> store;  // sorted by key
};

struct End {
    std::int64_t score = 0;
    std::string result;  // "won", "lost", or "running" for a game left before its end
    std::uint64_t hash = 0;
};

struct Replay {
    Start start;
    std::vector<std::uint32_t> ticks;       // per frame
    std::vector<std::uint8_t> checks;       // per frame, the low bits of the state's digest (kCheckMask)
    std::vector<std::uint32_t> checkpoints; // every kCheckpointEvery frames: 32 bits of it
    std::vector<Event> events;              // in arrival order
    std::string texts;
    End end;

    std::int64_t frames() const { return static_cast<std::int64_t>(ticks.size()); }
};

// The file's bytes.
std::string Encode(const Replay& r);
// False with one line in `why` for a file that is not a replay this build
// plays: damaged, cut short, too big, another version, or values no
// recording makes. `out` is only good after true.
bool Decode(std::string_view bytes, Replay& out, std::string& why);

// Reads and decodes a file; false with the reason (the file's name is the caller's to add).
bool Load(const std::string& path, Replay& out, std::string& why);
// Writes atomically; false with the reason.
bool Save(const std::string& path, const Replay& r, std::string& why);

// Watching the player's best game of a mode from inside the game (the
// board screen's WATCH): the application offers it with the data folder
// the best games are kept in (empty: a build or harness that cannot), the
// game asks, and the application takes the request between frames and
// plays the file in place of the scene, which goes on afterwards.
void OfferWatching(const std::string& dataDir);
bool WatchingOffered();
// The file of the best game of `mode` ("levels", "easy", "hard", "tap") in `dataDir`.
std::string BestGameFile(const std::string& dataDir, const std::string& mode);
// The offered folder's best game of `mode` when watching is offered and the file loads; empty otherwise.
std::string WatchableBestGame(const std::string& mode);
void RequestWatch(const std::string& path);
// The request since the last take, or empty.
std::string TakeWatchRequest();

}  // namespace engine::replay
