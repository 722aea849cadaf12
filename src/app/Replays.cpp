/*
 * Records a game frame by frame and plays it back, checking that each frame ends in the same
 * state. GameRecorder watches the engine as its observer: building a recorded scene opens a game,
 * BeforeFrame stores the frame's ticks and input, and OnFrameEnd stores part of a state hash.
 * ReplayPlayer restores the starting values, feeds input and ticks back through Step and compares
 * the hashes. Both hash through StateReader, so recording and playback read the same state in the
 * same order. The functions at the end decide whether a finished game beats the one kept for its
 * mode.
 */
#include "app/Replays.h"

#include <algorithm>
#include <cstring>

#include "platform/DataFiles.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Screen.h"
#include "platform/Settings.h"
#include "platform/StateHash.h"
#include "platform/Time.h"
#include "shooter/CollectorScript.h"
#include "shooter/ComboBar.h"
#include "shooter/LevelScript.h"
#include "shooter/LifeScript.h"
#include "shooter/ScoreScript.h"
#include "shooter/ShootScript.h"
#include "tapmode/GameManager.h"

using namespace engine;
using ReplayEvent = engine::replay::Event;
using engine::replay::EventKind;
using engine::replay::Replay;

#ifndef MM_GAME_VERSION
// The fallback for a build that defines no version; the value is stored in the start of each
// recording.
#define MM_GAME_VERSION "dev"
#endif

namespace app {

bool IsRecordedScene(const std::string& scene) { return scene == "GameThree" || scene == "GameTwo" || scene == "Game"; }

const char* GameVersion() { return MM_GAME_VERSION; }

// ---------------------------------------------------------------- state

void StateReader::Reset(const std::string& scene) {
    tapMode_ = scene == "Game";
    looked_ = false;
    life_ = nullptr;
    energy_ = nullptr;
    tapManager_ = nullptr;
    cannon_ = nullptr;
}

GameFigures StateReader::Figures() {
    // The scripts are looked up once a game: a search every frame would cost more than the rest.
    if (!looked_) {
        // Set before the search, so a script the scene lacks is not searched for again every
        // frame; its figure just keeps the default.
        looked_ = true;
        if (tapMode_) {
            tapManager_ = FindObjectOfType<GameManager>(true);
        } else {
            life_ = FindObjectOfType<LifeScript>(true);
            cannon_ = FindObjectOfType<ShootScript>(true);
            if (CollectorScript* c = CollectorScript::collectorReference.get()) energy_ = c->energyBar.get();
        }
    }
    GameFigures f;
    // Tap mode fills only the score and the result. The other figures keep their defaults and
    // still go into the hash.
    if (tapMode_) {
        if (GameManager* gm = tapManager_.get()) f.score = gm->score;
        f.result = GameManager::finalGameOver ? "lost" : "running";
        return f;
    }
    f.score = ScoreScript::score;
    if (LifeScript* l = life_.get()) f.lives = l->lives();
    if (ComboBar* b = energy_.get()) f.energy = b->value();
    if (ShootScript* c = cannon_.get()) f.aim = c->transform()->localEulerAngles().z;
    // A win is tested first, so it stands even when the game-over flag is set too.
    f.result = ScoreScript::won ? "won" : CollectorScript::finalGameOver ? "lost" : "running";
    return f;
}

// The order and choice of values here are part of the replay format: adding, dropping or moving
// one changes the hashes, and recordings made before would no longer match. The figures are handed
// back so callers need not gather them twice.
std::uint64_t StateReader::Hash(Engine& e, GameFigures& figures) {
    StateHash h;
    e.physics().HashInto(h);
    h.Add(e.gameClock());
    h.Add(e.frame());
    h.Add(Time::timeScale);
    h.Add(Random::draws());
    figures = Figures();
    h.Add(figures.score);
    h.Add(figures.lives);
    h.Add(figures.energy);
    h.Add(figures.aim);
    // The first letter is enough, as "running", "won" and "lost" all start differently.
    h.Add(static_cast<std::uint64_t>(figures.result[0]));
    h.Add(e.input().held);
    return h.value();
}

// ---------------------------------------------------------------- recording

namespace {
// Reserved once, so a game of this length records without allocating.
constexpr std::size_t kFramesReserved = 60 * 60 * 20;  // 20 minutes at 60 frames a second
constexpr std::size_t kEventsReserved = 16384;
}  // namespace

// A game past the reserved 72,000 frames still records, but its vectors may then have to grow in
// the middle of play.
GameRecorder::GameRecorder(Engine& e, std::uint32_t tickRate, Finished finished)
    : e_(e), tickRate_(tickRate), finished_(std::move(finished)) {
    r_.ticks.reserve(kFramesReserved);
    r_.checks.reserve(kFramesReserved);
    r_.checkpoints.reserve(kFramesReserved / replay::kCheckpointEvery + 1);
    r_.events.reserve(kEventsReserved);
    e_.SetObserver(this);
}

// Only detaches from the engine. A game still being recorded is dropped, so call Stop() first to
// have it handed over.
GameRecorder::~GameRecorder() { e_.SetObserver(nullptr); }

// Building any scene closes the game before it, even when the new scene is not recorded. The start
// values are taken here because ReplayPlayer::Start puts them back before it loads the scene. The
// settings are copied now too, so ModeOf and Worth later see the mode and level the game began
// with, not what play changed.
void GameRecorder::OnSceneBuilding(const std::string& scene) {
    if (recording_) Finish();
    if (!IsRecordedScene(scene)) return;
    replay::Start& s = r_.start;
    s.gameVersion = GameVersion();
    s.scene = scene;
    s.seed = Random::seed();
    s.drawsAtBuild = Random::draws();
    s.drawsAtStart = s.drawsAtBuild;
    s.realClock = Time::realtimeSinceStartup();
    s.gameClock = e_.gameClock();
    s.frameIndex = e_.frame();
    s.timeScale = Time::timeScale;
    s.deltaTime = Time::deltaTime;
    s.unscaledDeltaTime = Time::unscaledDeltaTime;
    s.stepAccumulator = e_.physics().accumulator();
    s.day = Time::localDay();
    s.tickRate = tickRate_;
    s.screenWidth = width_ = Screen::width();
    s.screenHeight = height_ = Screen::height();
    s.dpi = dpi_ = Screen::dpi();
    s.pointerX = e_.input().position.x;
    s.pointerY = e_.input().position.y;
    s.pointerHeld = e_.input().held;
    s.store.clear();
    if (SettingsStore* store = PlayerPrefs::Store()) s.store = store->Entries();
    // Clearing keeps the capacity reserved in the constructor, so the next game reuses the same
    // memory.
    r_.ticks.clear();
    r_.checks.clear();
    r_.checkpoints.clear();
    r_.events.clear();
    r_.texts.clear();
    r_.end = {};
    state_.Reset(scene);
    frame_ = 0;
    firstFrame_ = true;
    recording_ = true;
}

// Between frames frame_ already holds the index of the next frame, so a focus or pause change is
// replayed just ahead of that frame.
void GameRecorder::Add(EventKind kind) {
    ReplayEvent ev;
    ev.frame = frame_;
    ev.kind = kind;
    r_.events.push_back(ev);
}

void GameRecorder::OnFocus(bool hasFocus) {
    if (recording_) Add(hasFocus ? EventKind::FocusGained : EventKind::FocusLost);
}

void GameRecorder::OnPause(bool paused) {
    if (recording_) Add(paused ? EventKind::Paused : EventKind::Resumed);
}

void GameRecorder::BeforeFrame(std::uint32_t ticks) {
    if (!recording_) return;
    if (firstFrame_) {
        // Whatever drew from the random source between the build and the first frame (a bot joining).
        r_.start.drawsAtStart = Random::draws();
        firstFrame_ = false;
    }
    // Turning recording off also makes a later Stop() do nothing, so the cut-off game never
    // reaches the callback.
    if (static_cast<std::int64_t>(frame_) >= replay::kMostFrames) {
        Debug::LogWarning("replay: the game is longer than a replay may be; this one is not kept");
        recording_ = false;
        return;
    }
    if (Screen::width() != width_ || Screen::height() != height_ || Screen::dpi() != dpi_) {
        width_ = Screen::width();
        height_ = Screen::height();
        dpi_ = Screen::dpi();
        ReplayEvent ev;
        ev.frame = frame_;
        ev.kind = EventKind::Screen;
        ev.width = width_;
        ev.height = height_;
        // A screen event has no dpi field of its own use here: x carries it, and Step reads it
        // back from there.
        ev.x = dpi_;
        r_.events.push_back(ev);
    }
    for (const InputSystem::Queued& q : e_.input().pending()) {
        ReplayEvent ev;
        ev.frame = frame_;
        switch (q.kind) {
            case InputSystem::Queued::Kind::Pointer:
                ev.kind = q.phase == InputSystem::Phase::Down ? EventKind::PointerDown
                          : q.phase == InputSystem::Phase::Move ? EventKind::PointerMove
                                                                  : EventKind::PointerUp;
                ev.x = q.pos.x;
                ev.y = q.pos.y;
                break;
            case InputSystem::Queued::Kind::Key:
                ev.kind = q.down ? EventKind::KeyDown : EventKind::KeyUp;
                ev.key = static_cast<std::uint8_t>(q.key);
                break;
            case InputSystem::Queued::Kind::Text:
                ev.kind = EventKind::Text;
                // All typed text shares one string, and the event holds only its place. With 10
                // bytes already stored, a 3-byte input gets textAt 10 and textSize 3. Input over
                // 4096 bytes is cut.
                ev.textAt = static_cast<std::uint32_t>(r_.texts.size());
                ev.textSize = static_cast<std::uint32_t>(std::min<std::size_t>(q.text.size(), 4096));
                r_.texts.append(q.text, 0, ev.textSize);
                break;
        }
        r_.events.push_back(ev);
    }
    r_.ticks.push_back(ticks);
    frameOpen_ = true;
}

void GameRecorder::OnFrameEnd() {
    // A frame end with no BeforeFrame ahead of it, as when recording starts in the middle of a
    // frame, is skipped. This keeps one check for each tick entry.
    if (!recording_ || !frameOpen_) return;
    frameOpen_ = false;
    lastHash_ = state_.Hash(e_, lastFigures_);
    r_.checks.push_back(static_cast<std::uint8_t>(lastHash_ & replay::kCheckMask));
    ++frame_;
    // Each frame keeps only the low bits of its hash; the upper 32 bits are added at every
    // kCheckpointEvery-th frame. frame_ is already advanced, so it is the number of frames
    // completed.
    if (frame_ % replay::kCheckpointEvery == 0) r_.checkpoints.push_back(static_cast<std::uint32_t>(lastHash_ >> 32));
}

void GameRecorder::Finish() {
    recording_ = false;
    // A frame begun but not ended (the run stopped in between) is not part of the game.
    if (frameOpen_) {
        r_.ticks.pop_back();
        frameOpen_ = false;
    }
    // A game without a completed frame is not reported. Otherwise, events stamped past the last
    // kept frame, such as a focus change after it, are dropped because no frame would play them.
    if (r_.ticks.empty()) return;
    while (!r_.events.empty() && r_.events.back().frame >= r_.ticks.size()) r_.events.pop_back();
    r_.end.score = lastFigures_.score;
    r_.end.result = lastFigures_.result;
    r_.end.hash = lastHash_;
    // The recorder reuses r_ for the next game, so a callback that needs the replay later has to
    // copy it.
    if (finished_) finished_(r_);
}

void GameRecorder::Stop() {
    if (recording_) Finish();
}

// ---------------------------------------------------------------- playback

ReplayPlayer::ReplayPlayer(Engine& e, const Replay& r) : e_(e), r_(r) {}

ReplayPlayer::~ReplayPlayer() { e_.SetObserver(nullptr); }

// Random state, clocks, screen and pointer go back before the scene loads, so code run by the
// build sees the recorded values. If the count was 100 at the build and 143 at the first frame,
// and the rebuild draws 40, the remaining 3 are skipped. A count already past 143 cannot be wound
// back and is reported as a difference.
void ReplayPlayer::Start() {
    const replay::Start& s = r_.start;
    Random::Restore(s.seed, s.drawsAtBuild);
    Time::timeScale = s.timeScale;
    Time::deltaTime = s.deltaTime;
    Time::unscaledDeltaTime = s.unscaledDeltaTime;
    const std::int64_t day = s.day;
    // The day is captured by value, so the calendar does not depend on the replay staying alive.
    Time::SetCalendar([day] { return day; });
    width_ = s.screenWidth;
    height_ = s.screenHeight;
    dpi_ = s.dpi;
    Screen::SetSize(width_, height_);
    Screen::SetDpi(dpi_);
    e_.RestoreClock(s.gameClock, s.frameIndex);
    e_.physics().RestoreAccumulator(s.stepAccumulator);
    e_.input().RestorePointer({s.pointerX, s.pointerY}, s.pointerHeld);
    realClock_ = s.realClock;
    e_.LoadSceneNow(s.scene);
    state_.Reset(s.scene);
    // The draws a bot took as it joined, which playback has no bot to take.
    if (Random::draws() > s.drawsAtStart) Differs(0);
    else Random::Skip(s.drawsAtStart - Random::draws());
    // Attached only after the load, so the player observes the frames that Step runs and not the
    // building of the scene.
    e_.SetObserver(this);
}

bool ReplayPlayer::Step() {
    if (done()) return false;
    const auto frame = static_cast<std::uint32_t>(next_);
    auto& input = e_.input();
    // Events must be in frame order, as the recorder writes them: the loop stops at the first one
    // for another frame, and one stamped too early would hold back all that follow.
    for (; event_ < r_.events.size() && r_.events[event_].frame == frame; ++event_) {
        const ReplayEvent& ev = r_.events[event_];
        switch (ev.kind) {
            case EventKind::PointerDown: input.QueuePointer(InputSystem::Phase::Down, {ev.x, ev.y}); break;
            case EventKind::PointerMove: input.QueuePointer(InputSystem::Phase::Move, {ev.x, ev.y}); break;
            case EventKind::PointerUp: input.QueuePointer(InputSystem::Phase::Up, {ev.x, ev.y}); break;
            case EventKind::KeyDown:
            case EventKind::KeyUp: input.QueueKey(static_cast<KeyCode>(ev.key), ev.kind == EventKind::KeyDown); break;
            case EventKind::Text: input.QueueText(r_.texts.substr(ev.textAt, ev.textSize)); break;
            case EventKind::FocusGained:
            case EventKind::FocusLost: e_.BroadcastFocus(ev.kind == EventKind::FocusGained); break;
            case EventKind::Paused:
            case EventKind::Resumed: e_.BroadcastPause(ev.kind == EventKind::Paused); break;
            // Only noted here; the comparison after the loop applies it, so several changes in one
            // frame set the screen once.
            case EventKind::Screen:
                width_ = ev.width;
                height_ = ev.height;
                dpi_ = ev.x;
                break;
        }
    }
    // The screen as it was recorded, whatever the window showing the replay did to it.
    if (Screen::width() != width_ || Screen::height() != height_) Screen::SetSize(width_, height_);
    if (Screen::dpi() != dpi_) Screen::SetDpi(dpi_);
    const std::uint32_t ticks = r_.ticks[next_];
    // The real clock advances by the full time while the frame gets at most 0.1 s. At a tick rate
    // of 60, 30 ticks move the clock by 0.5 s but the frame by 0.1 s.
    const double seconds = static_cast<double>(ticks) / r_.start.tickRate;
    realClock_ += seconds;
    e_.Frame(static_cast<float>(std::min(seconds, 0.1)));
    ++next_;
    return !done();
}

void ReplayPlayer::OnFrameEnd() {
    if (next_ >= r_.frames()) return;
    // Step raises next_ only after Frame returns, so during the frame it is still that frame's
    // index.
    const std::int64_t frame = next_;
    hash_ = state_.Hash(e_, figures_);
    if ((hash_ & replay::kCheckMask) != r_.checks[frame]) Differs(frame);
    if ((frame + 1) % replay::kCheckpointEvery == 0) {
        // Checkpoint 0 belongs to the frame that completes the first kCheckpointEvery frames,
        // matching the order in which the recorder appends them.
        const std::size_t k = static_cast<std::size_t>((frame + 1) / replay::kCheckpointEvery - 1);
        if (k < r_.checkpoints.size() && static_cast<std::uint32_t>(hash_ >> 32) != r_.checkpoints[k]) Differs(frame);
    }
    // The recording ends with the frame that leaves the scene; leaving sooner is play that went another way.
    if (e_.loadPending() && frame + 1 < r_.frames()) {
        Differs(frame);
        left_ = true;
    }
}

// True only when all frames were played without a difference. The last hash is compared in full,
// which covers bits that the frame checks and checkpoints leave out.
bool ReplayPlayer::matches() const {
    return firstDiff_ < 0 && next_ == r_.frames() && hash_ == r_.end.hash && figures_.score == r_.end.score &&
           r_.end.result == figures_.result;
}

// ---------------------------------------------------------------- the best of each mode

namespace {
std::string StoredText(const Replay& r, const std::string& key, const std::string& fallback) {
    for (const auto& [k, v] : r.start.store)
        if (k == key && v.kind == SettingKind::Text) return v.s;
    return fallback;
}
// An entry of another kind under the same key is passed over, and the fallback is used.
int StoredInt(const Replay& r, const std::string& key, int fallback) {
    for (const auto& [k, v] : r.start.store)
        if (k == key && v.kind == SettingKind::Int) return v.i;
    return fallback;
}
// Larger is better; nothing for a game that does not count.
std::optional<std::pair<std::int64_t, std::int64_t>> Worth(const Replay& r) {
    // Levels count only when won, and pairs compare the level first: level 5 with 100 points beats
    // level 4 with 9000. The other scenes count once they are over, by score alone.
    if (r.start.scene == "GameThree") {
        if (r.end.result != "won") return std::nullopt;
        return std::make_pair(static_cast<std::int64_t>(StoredInt(r, "level", 1)), r.end.score);
    }
    if (r.end.result == "running") return std::nullopt;
    return std::make_pair(r.end.score, std::int64_t{0});
}
}  // namespace

// The clock is installed before Start so that the scene build already reads the recorded time. It
// borrows the player, which must therefore outlive every read of the real clock.
std::unique_ptr<ReplayPlayer> StartPlayback(Engine& e, const Replay& r) {
    auto player = std::make_unique<ReplayPlayer>(e, r);
    Time::SetRealClock([p = player.get()] { return p->realClock(); });
    player->Start();
    return player;
}

// Makes text from a replay fit for a message. A 75-byte value shows its first 60 bytes followed by
// "... (75 bytes)".
std::string Shown(std::string_view v) {
    constexpr std::size_t kMost = 60;
    if (v.size() <= kMost) return files::Printable(v, true);
    return files::Printable(v.substr(0, kMost), true) + "... (" + std::to_string(v.size()) + " bytes)";
}

// Rebuilds the settings the game started with in memory, so playing a replay does not write to the
// player's own.
std::unique_ptr<SettingsStore> StoreOf(const Replay& r) {
    auto store = std::make_unique<SettingsStore>(std::filesystem::path{}, SettingsStore::Access::InMemory);
    for (const auto& [key, v] : r.start.store) {
        if (v.kind == SettingKind::Int) store->SetInt(key, v.i);
        else if (v.kind == SettingKind::Float) store->SetFloat(key, v.f);
        else store->SetString(key, v.s);
    }
    return store;
}

bool PlayableScene(const Replay& r, std::string& why) {
    if (IsRecordedScene(r.start.scene) && SceneManager::Has(r.start.scene)) return true;
    why = "it is of a scene this build does not record (" + Shown(r.start.scene) + ")";
    return false;
}

// GameTwo serves two modes, told apart by the stored "mode"; with no such text entry it counts as
// easy, and any value other than "easy" as hard.
std::string ModeOf(const Replay& r) {
    if (r.start.scene == "GameThree") return "levels";
    if (r.start.scene == "Game") return "tap";
    return StoredText(r, "mode", "easy") == "easy" ? "easy" : "hard";
}

std::filesystem::path BestReplayFile(const std::filesystem::path& dataDir, const std::string& mode) {
    return replay::BestGameFile(dataDir.string(), mode);
}

// True means nothing went wrong, not that the game was saved: it also covers an empty folder, a
// game that does not count and one that is no better. On a tie the kept game stays.
bool KeepIfBest(const std::filesystem::path& dataDir, const Replay& r, std::string& why) {
    if (dataDir.empty()) return true;
    const auto worth = Worth(r);
    if (!worth) return true;
    const std::filesystem::path file = BestReplayFile(dataDir, ModeOf(r));
    // Two games on one folder take turns: the comparison and the write are one step.
    files::FolderLock lock;
    if (!lock.Acquire(dataDir / files::kFolderLockName, why)) return false;
    Replay kept;
    std::string keptWhy;
    // A kept file that cannot be loaded, or whose game does not count, is no rival, so the new
    // game replaces it.
    if (replay::Load(file.string(), kept, keptWhy)) {
        const auto keptWorth = Worth(kept);
        if (keptWorth && *keptWorth >= *worth) return true;
    }
    if (!files::MakeFolder(file.parent_path(), why)) return false;
    return replay::Save(file.string(), r, why);
}

}  // namespace app
