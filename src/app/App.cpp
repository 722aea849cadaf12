#include "app/App.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/web/PageBoards.h"
#endif

#include "platform/Compat.h"
#include "platform/Config.h"
#include "platform/DataFiles.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/Replay.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Audio.h"
#include "platform/Random.h"
#include "platform/RunReport.h"
#include "platform/Screen.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/packages/GameServices.h"
#include "platform/packages/OnlineGameServices.h"
#include "app/Replays.h"
#include "app/Script.h"
#include "assets/Assets.h"
#include "platform/sdl/Frontend.h"
#include "scenes/Scenes.h"
#include "services/AdsScript.h"
#include "services/ModeBoards.h"
#include "services/TapjoyAdsScript.h"
#include "shell/PauseButtonScript.h"
#include "shell/UI_Manager.h"
#include "shell/staticSoundScript.h"
#include "shell/staticTapjoyAdsHelper.h"
#include "shooter/CollectorScript.h"
#include "shooter/LevelScript.h"
#include "shooter/ScoreScript.h"
#include "tapmode/GameManager.h"
#include "shell/StoredKeys.h"
#include "shooter/AutoplayBot.h"
#include "tapmode/TapAutoplayBot.h"

using namespace engine;

namespace {

using app::Shown;

constexpr const char* kUsage =
    "usage: mindsmasher [--headless] [--scene NAME] [--frames N | --seconds S] [--seed N] [--data-dir DIR] [--size WxH]\n"
    "                   [--screenshot FILE.png] [--script FILE] [--autoplay] [--timing] [--record FILE.mmr]\n"
    "       mindsmasher --replay FILE.mmr [--headless] [--size WxH] [--screenshot FILE.png] [--timing]\n"
    "       mindsmasher settings list | get KEY | set KEY VALUE [--int|--float|--text] [--data-dir DIR]";

// Seconds since the process began, from the kernel's record of its start
// (in the browser: since the page began to load).
double SecondsSinceProcessStart() {
#ifdef __EMSCRIPTEN__
    return emscripten_get_now() / 1000.0;
#else
    std::ifstream stat("/proc/self/stat");
    std::string s((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = s.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(s.substr(close + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
        if (i == 22) {
            const double startTicks = std::strtod(field.c_str(), nullptr) / static_cast<double>(sysconf(_SC_CLK_TCK));
            timespec ts{};
            clock_gettime(CLOCK_BOOTTIME, &ts);
            return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9 - startTicks;
        }
    }
    return 0;
#endif
}

double MillisecondsSince(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

bool parseCount(const std::string& s, long long& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && out >= 0;
}

bool parseSeconds(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // A year of play at the most: the frame count must fit its integer.
    return end == s.c_str() + s.size() && std::isfinite(out) && out >= 0 && out <= 365.0 * 24 * 3600;
}

}  // namespace

bool ParseRunOptions(const std::vector<std::string>& given, RunOptions& o, std::string& error) {
    // "--name=value" is "--name value".
    std::vector<std::string> args;
    for (const std::string& a : given) {
        const auto eq = a.find('=');
        if (a.rfind("--", 0) == 0 && eq != std::string::npos) {
            args.push_back(a.substr(0, eq));
            args.push_back(a.substr(eq + 1));
        } else {
            args.push_back(a);
        }
    }
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--timing") {
            o.timing = true;
        } else if (a == "--scene") {
            if (!value(v)) return false;
            if (v.empty()) { error = "--scene wants a scene name"; return false; }
            o.scene = v;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            if (!parseCount(v, o.frames)) { error = "--frames wants a whole number of frames, not " + Shown(v); return false; }
        } else if (a == "--seconds") {
            if (!value(v)) return false;
            if (!parseSeconds(v, o.seconds)) { error = "--seconds wants a number of seconds, not " + Shown(v); return false; }
        } else if (a == "--seed") {
            if (!value(v)) return false;
            const char* end = v.data() + v.size();
            auto [p, ec] = std::from_chars(v.data(), end, o.seed);
            if (ec != std::errc() || p != end) { error = "--seed wants a whole number, not " + Shown(v); return false; }
            o.seedGiven = true;
        } else if (a == "--data-dir") {
            if (!value(v)) return false;
            if (v.empty()) { error = "--data-dir wants a folder"; return false; }
            o.dataDir = v;
        } else if (a == "--screenshot") {
            if (!value(v)) return false;
            if (v.empty()) { error = "--screenshot wants a file name"; return false; }
            o.screenshot = v;
        } else if (a == "--script") {
            if (!value(v)) return false;
            if (v.empty()) { error = "--script wants a file name"; return false; }
            o.script = v;
        } else if (a == "--record") {
            if (!value(v)) return false;
            if (v.empty()) { error = "--record wants a file name"; return false; }
            o.record = v;
        } else if (a == "--replay") {
            if (!value(v)) return false;
            if (v.empty()) { error = "--replay wants a file name"; return false; }
            o.replay = v;
        } else if (a == "--size") {
            if (!value(v)) return false;
            int w = 0, h = 0;
            const auto x = v.find('x');
            if (x == std::string::npos) { error = "--size wants WIDTHxHEIGHT, not " + Shown(v); return false; }
            auto r1 = std::from_chars(v.data(), v.data() + x, w);
            auto r2 = std::from_chars(v.data() + x + 1, v.data() + v.size(), h);
            if (r1.ec != std::errc() || r1.ptr != v.data() + x || r2.ec != std::errc() || r2.ptr != v.data() + v.size() ||
                w < 16 || h < 16 || w > 16384 || h > 16384) {
                error = "--size wants WIDTHxHEIGHT between 16 and 16384, not " + Shown(v);
                return false;
            }
            o.width = w;
            o.height = h;
        } else {
            error = "unknown option " + Shown(a);
            return false;
        }
    }
    if (o.frames >= 0 && o.seconds >= 0) {
        error = "give --frames or --seconds, not both";
        return false;
    }
    if (!o.replay.empty() && (!o.scene.empty() || !o.script.empty() || o.autoplay || o.seedGiven || !o.record.empty() ||
                              o.frames >= 0 || o.seconds >= 0)) {
        error = "--replay plays what the file holds: it takes no --scene, --script, --autoplay, --seed, --record, --frames or --seconds";
        return false;
    }
    return true;
}

namespace {

// What differs between a window and a headless run: where time comes from,
// how a frame is shown, and how a screenshot is taken.
struct Frontend {
    virtual ~Frontend() = default;
    virtual bool Pump(Engine& e) = 0;  // false: the player closed the window
    virtual double Now() = 0;          // real seconds
    // This frame's length in ticks of tickRate() a second: whole ticks, so a
    // recording holds them exactly and small.
    virtual std::uint32_t FrameTicks() = 0;
    virtual std::uint32_t tickRate() const = 0;
    virtual void Show(Engine& e) = 0;
    virtual bool Screenshot(Engine& e, const std::string& path, std::string& why) = 0;
    // The time until now is not the next frame's (a watched replay took it).
    virtual void SkipToNow() {}
};

struct HeadlessFrontend : Frontend {
    static constexpr double kFrame = 1.0 / 60.0;
    double now = 0;
    bool Pump(Engine&) override { return true; }
    double Now() override { return now; }
    std::uint32_t FrameTicks() override {
        now += kFrame;  // real time moves with the frames, so stopwatches repeat from run to run
        return 1;
    }
    std::uint32_t tickRate() const override { return 60; }
    void Show(Engine&) override {}
    bool Screenshot(Engine& e, const std::string& path, std::string& why) override { return frontend::OffscreenScreenshot(e, path, why); }
};

struct WindowFrontend : Frontend {
    static constexpr std::uint32_t kTicks = 1000;  // a millisecond: finer than anyone sees
    std::unique_ptr<frontend::Window> window;
    std::int64_t last = 0;
    bool Pump(Engine& e) override { return window->PumpEvents(e); }
    double Now() override { return window->Now(); }
    std::uint32_t FrameTicks() override {
        // Whole ticks of the window's clock: what is left over goes to the next frame.
        const std::int64_t now = std::llround(window->Now() * kTicks);
        const std::int64_t ticks = std::clamp<std::int64_t>(now - last, 0, replay::kMostTicksPerFrame);
        last += ticks;
        return static_cast<std::uint32_t>(ticks);
    }
    std::uint32_t tickRate() const override { return kTicks; }
    void SkipToNow() override { last = std::llround(window->Now() * kTicks); }
    void Show(Engine& e) override { window->Present(e); }
    bool Screenshot(Engine&, const std::string& path, std::string& why) override { return window->Screenshot(path, why); }
};

// A replay shown in a window at its recording's pace: how far it is behind
// the screen, and the viewer's pause and speed.
struct Pacing {
    double due = 0;     // recorded seconds owed to the screen
    double shown = -1;  // the window's clock at the last shown frame
    bool paused = false, fast = false;

    // The frames to play now (at most 64 at once).
    int Frames(const replay::Replay& r, std::int64_t played, double now, const frontend::WatchControls& c) {
        // Said in the log, for whoever drives the window from outside.
        if (c.pause) {
            paused = !paused;
            Debug::Log(paused ? "replay: paused" : "replay: going on");
        }
        if (c.fast) {
            fast = !fast;
            Debug::Log(fast ? "replay: four times as fast" : "replay: at its own pace");
        }
        if (shown >= 0 && !paused) due += std::min(now - shown, 0.25) * (fast ? 4.0 : 1.0);
        const bool first = shown < 0;
        shown = now;
        int frames = 0;
        for (; played + frames < r.frames() && frames < 64; ++frames) {
            const double s = static_cast<double>(r.ticks[static_cast<std::size_t>(played + frames)]) / r.start.tickRate;
            if (due < s) break;
            due -= s;
        }
        if (first && played == 0 && frames == 0) frames = 1;  // the first picture at once
        return frames;
    }
};

// The game's own state outside the scenes, copied before a watched replay
// plays its game over it and put back afterwards, so the scene that waited
// goes on as it was. The singletons stay: a recorded game found them made
// by the menu, as the watched one does.
class GameStatics {
public:
    GameStatics() {
        Keep(LevelScript::gameThree), Keep(LevelScript::gN), Keep(LevelScript::level), Keep(LevelScript::brainsNeeded);
        Keep(LevelScript::brainForce), Keep(LevelScript::brainMinSpawnTime), Keep(LevelScript::brainMaxSpawnTime);
        Keep(LevelScript::shootForce), Keep(LevelScript::cannonTurnSpeed), Keep(LevelScript::shootWaitTime);
        Keep(LevelScript::levelBonus), Keep(LevelScript::startTime), Keep(LevelScript::nextLevelTime), Keep(LevelScript::maxLevel);
        Keep(LevelScript::minSpawnTime), Keep(LevelScript::maxCannonTurnSpeed), Keep(LevelScript::maxBrainForce);
        Keep(LevelScript::maxShootForce);
        Keep(ScoreScript::score), Keep(ScoreScript::neededBrains), Keep(ScoreScript::won), Keep(ScoreScript::ScoreText);
        Keep(ScoreScript::YouWinScreen), Keep(ScoreScript::LevelBonus), Keep(ScoreScript::YourCoins), Keep(ScoreScript::EarnedCoins);
        Keep(CollectorScript::gameOver), Keep(CollectorScript::collectorReference), Keep(CollectorScript::finalGameOver);
        Keep(GameManager::finalGameOver);
        Keep(PauseButtonScript::pause);
        Keep(AdsScript::ads), Keep(AdsScript::sUseInterstitialAds), Keep(AdsScript::sUseShareScreen), Keep(AdsScript::sUseRateScreen);
        Keep(AdsScript::gameCounter), Keep(AdsScript::showShareScreen), Keep(AdsScript::myTime), Keep(AdsScript::screenIntervalSeconds);
        Keep(TapjoyAdsScript::me), Keep(TapjoyAdsScript::offerwall), Keep(TapjoyAdsScript::exitad), Keep(TapjoyAdsScript::pausead);
        Keep(TapjoyAdsScript::shopad), Keep(TapjoyAdsScript::adIsRequested);
        Keep(UI_Manager::staticShareScreen), Keep(UI_Manager::staticRateScreen), Keep(UI_Manager::musicName), Keep(UI_Manager::sfxName);
        Keep(UI_Manager::on), Keep(UI_Manager::off);
        Keep(staticTapjoyAdsHelper::errorS), Keep(staticTapjoyAdsHelper::earnedS), Keep(staticTapjoyAdsHelper::notEnoughGemsS);
        Keep(staticTapjoyAdsHelper::negs), Keep(staticTapjoyAdsHelper::outOfAdsS), Keep(staticTapjoyAdsHelper::freeGemsS);
        Keep(staticTapjoyAdsHelper::earnedT), Keep(staticTapjoyAdsHelper::coins), Keep(staticTapjoyAdsHelper::gemT);
        Keep(staticTapjoyAdsHelper::allTs);
        Keep(staticSoundScript::me), Keep(staticSoundScript::music), Keep(staticSoundScript::sfx);
        // The watched game's end shows the player no advert (a recording holds none).
        AdsScript::sUseInterstitialAds = false;
        // What the music played: the watched game puts its own loop on.
        if (AudioSource* m = staticSoundScript::music.get()) music_ = Music{m->clip, m->loop, m->isPlaying(), m->volume(), m->mute()};
    }
    GameStatics(const GameStatics&) = delete;
    GameStatics& operator=(const GameStatics&) = delete;
    ~GameStatics() {
        for (auto& restore : restores_) restore();
        AudioSource* m = staticSoundScript::music.get();
        if (!m || !music_) return;
        if (m->clip != music_->clip || m->isPlaying() != music_->playing) {
            m->Stop();
            m->clip = music_->clip;
            m->loop = music_->loop;
            if (music_->playing) m->Play();
        }
        m->SetVolume(music_->volume);
        m->SetMute(music_->mute);
    }

private:
    template <class T>
    void Keep(T& v) {
        restores_.push_back([&v, saved = v] { v = saved; });
    }
    struct Music {
        AudioClipRef clip;
        bool loop, playing;
        float volume;
        bool mute;
    };
    std::vector<std::function<void()>> restores_;
    std::optional<Music> music_;
};

// A replay watched from inside the game (a board's WATCH): an engine of its
// own over the running one, which waits untouched until it is over, and
// everything the playback moves that is not the engine's, to put back.
struct Watch {
    replay::Replay replay;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<GameStatics> statics;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<app::ReplayPlayer> player;
    Pacing pacing;
    SettingsStore* playerStore = nullptr;
    std::shared_ptr<const Random::Saved> random;
    Time::Saved time{};
    int width = 0, height = 0;
    float dpi = 0;
    RunReport::Fields report;
    double startedAt = 0;  // the frontend's clock
    bool leave = false;    // the browser's back was pressed
};

// One run of the game, set up, stepped once per frame and finished: a native
// build steps it in a loop, the browser from its animation frames, which a
// blocking loop would starve.
class GameRun {
public:
    GameRun(const RunOptions& o, std::ostream& out, std::ostream& err) : o_(o), out_(out), err_(err) {}
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;
    ~GameRun() { Release(); }

    // Returns false with code() set when the run cannot start.
    bool Start();
    // One frame; false once the run is over.
    bool Step();
    bool StepReplay();
    bool StepWatch();
    // The recorded frames to play before the next picture; `leave` comes true when the viewer leaves.
    int ReplayFramesDue(Pacing& pacing, const replay::Replay& r, const app::ReplayPlayer& player, bool& leave);
    void BeginWatch(const std::string& path);
    void EndWatch();
    void AfterShow();
    void GameFinished(const replay::Replay& r);
    void UseOnlineBoards();
    // The closing report and the clean-up; returns the exit code.
    int Finish();
    int code() const { return code_; }
    // From now on the caller times the frames, in batches, in place of one by one.
    void TimeInBatches() { timedOutside_ = true; }
    void AddTiming(double ms, long long frames) {
        frameMs_ += ms;
        timedFrames_ += frames;
    }
    // The back key, pressed and released, as the window reports one.
    void PressBack() {
        if (!started_) return;
        // While a game is watched, back leaves it, as ESC does.
        if (watch_) {
            watch_->leave = true;
            return;
        }
        engine_->input().QueueKey(KeyCode::Back, true);
        engine_->input().QueueKey(KeyCode::Back, false);
    }

private:
    void Release() {
        if (released_) return;
        released_ = true;
        if (watch_) EndWatch();
        replay::OfferWatching({});
        frontend::SetReplayMark(false);
        Time::SetRealClock(nullptr);
        player_.reset();
        recorder_.reset();
        if (online_) {
            packages::Social::UseDevicePlatform(nullptr);
            packages::GameServices::UsePlugin(nullptr);
        }
        engine_.reset();
        online_.reset();
        Time::SetRealClock(nullptr);
        Time::SetCalendar(nullptr);
        PlayerPrefs::Use(nullptr);
        frontend::CloseAudio();
        frontend::ShutdownText();
    }

    const RunOptions& o_;
    std::ostream& out_;
    std::ostream& err_;
    std::optional<ScriptPlayer> script_;
    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<Frontend> fe_;
    std::unique_ptr<Engine> engine_;
    // The boards of every player, when the configuration names a server.
    std::unique_ptr<packages::OnlineGameServices> online_;
    // Every game is recorded; the last one goes to --record's file, each
    // mode's best beside the store.
    std::unique_ptr<app::GameRecorder> recorder_;
    std::optional<replay::Replay> lastGame_;
    // Playing a replay instead: its file, the player, and the window's pace.
    replay::Replay replay_;
    std::unique_ptr<app::ReplayPlayer> player_;
    Pacing pacing_;
    // A replay watched from inside the game, and the real seconds such
    // watches took (a script's waits do not count them).
    std::unique_ptr<Watch> watch_;
    double watchedSeconds_ = 0;
    // The real clock the game reads: it moves once a frame, by the frame's ticks.
    double realClock_ = 0;
    bool lengthGiven_ = false;
    long long frames_ = -1;
    long long ran_ = 0;
    double firstFrameMs_ = -1;
    double frameMs_ = 0;  // the simulation's time over all frames, with --timing
    bool timedOutside_ = false;
    bool soundsPending_ = false;  // sounds still to make (a build without threads)
    double soundsInFramesMs_ = 0;  // the time that took, between frames
    long long timedFrames_ = 0;
    double assetsMs_ = 0;
    double windowStart_ = 0;
    // The autoplay bot joins each game scene once, after its load;
    // a load removes the bot of the scene before.
    std::uint64_t botLoad_ = 0;
    int code_ = 0;
    bool started_ = false;
    bool released_ = true;
};

bool GameRun::Start() {
    RegisterScenes();
    const auto names = SceneManager::Names();
    if (!o_.replay.empty()) {
        std::string why;
        if (!replay::Load(o_.replay, replay_, why)) {
            err_ << "mindsmasher: replay " << Shown(o_.replay) << ": " << why << "\n";
            code_ = 2;
            return false;
        }
        if (!app::PlayableScene(replay_, why)) {
            err_ << "mindsmasher: replay " << Shown(o_.replay) << ": " << why << "\n";
            code_ = 2;
            return false;
        }
    }
    const std::string scene = !o_.replay.empty() ? replay_.start.scene : o_.scene.empty() ? (names.empty() ? "" : names.front()) : o_.scene;
    if (!SceneManager::Has(scene)) {
        err_ << "mindsmasher: no scene named " << Shown(scene) << "; scenes:";
        for (auto& n : names) err_ << " " << n;
        err_ << "\n";
        code_ = 2;
        return false;
    }

    if (!o_.script.empty()) {
        std::string error;
        script_ = ScriptPlayer::Load(o_.script, error);
        if (!script_) {
            err_ << "mindsmasher: " << error << "\n";
            code_ = 2;
            return false;
        }
    }

    if (o_.replay.empty()) {
        store_ = std::make_unique<SettingsStore>(o_.dataDir.empty() ? DefaultDataDir() : o_.dataDir);
    } else {
        // A replay plays on a copy of the values it was recorded with: the player's own store is never opened.
        store_ = app::StoreOf(replay_);
    }
    PlayerPrefs::Use(store_.get());
    Config::Load(Config::DefaultFile());
#ifdef __EMSCRIPTEN__
    // One build serves any host: the page says where its board server is.
    if (auto boards = web::PageBoardsAddress()) Config::Set("boards.url", *boards);
#endif
    Random::InitState(o_.seedGiven ? o_.seed : (o_.headless ? 1 : static_cast<std::uint64_t>(std::time(nullptr))));

    // The pictures and sounds are drawn on a second thread while the window
    // opens; nothing reads the libraries until the scene is built. Without
    // threads (the browser build) the pictures come first, on this one, and
    // the sounds once the first frame shows.
    auto makeAssets = [this] {
        const auto from = std::chrono::steady_clock::now();
        if constexpr (compat::kThreads) GenerateAssets();
        else GenerateAssetsForFirstFrame();
        assetsMs_ = MillisecondsSince(from);
    };
    std::optional<std::thread> assets;
    if constexpr (compat::kThreads) assets.emplace(makeAssets);
    else makeAssets();
    // A thread left unjoined ends the program: join it on every way out.
    struct Join {
        std::optional<std::thread>& t;
        ~Join() { if (t && t->joinable()) t->join(); }
    } join{assets};

    if (o_.headless) {
        fe_ = std::make_unique<HeadlessFrontend>();
        // Nobody sees a headless frame, save in the pictures it takes: only those pay for the effects.
        engine::ScreenEffects::SetEnabled(!o_.screenshot.empty() || script_.has_value());
    } else {
        auto w = std::make_unique<WindowFrontend>();
        std::string error;
        w->window = frontend::Window::Open(o_.width, o_.height, "MINDSMASHER", error);
        if (!w->window) {
            err_ << "mindsmasher: " << error << " (try --headless)\n";
            PlayerPrefs::Use(nullptr);
            code_ = 1;
            return false;
        }
        fe_ = std::move(w);
    }
    released_ = false;
    Frontend* f = fe_.get();
    // Rules read the real clock as it was when their frame began, the same
    // for every reading in a frame: a recording holds it exactly.
    Time::SetRealClock([this] { return realClock_; });
    // Headless runs measure text with the same font as the window, so layouts agree.
    frontend::InitText();
    if (assets) assets->join();

    // A window runs until closed, a headless run 600 frames; a script ends the
    // run when it ends, unless a length was given.
    lengthGiven_ = o_.frames >= 0 || o_.seconds >= 0;
    frames_ = o_.headless && !script_ ? 600 : -1;
    if (o_.frames >= 0) frames_ = o_.frames;
    // Headless seconds are frames of 1/60 s; a window counts real seconds.
    if (o_.seconds >= 0 && o_.headless) frames_ = static_cast<long long>(std::ceil(o_.seconds * 60.0 - 1e-9));

    // A window has set the screen to its drawable area (twice the size on a high-density display).
    engine_ = std::make_unique<Engine>(o_.headless ? EngineConfig{o_.width, o_.height} : EngineConfig{0, 0});
    if (!o_.replay.empty()) {
        player_ = app::StartPlayback(*engine_, replay_);
        frontend::SetReplayMark(true);
        if (auto* w = dynamic_cast<WindowFrontend*>(f)) w->window->SetWatching(true);
    } else {
        // The best games are kept beside a store that saves.
        if (!store_->file().empty() && store_->saving()) replay::OfferWatching(store_->file().parent_path().string());
        UseOnlineBoards();
        recorder_ = std::make_unique<app::GameRecorder>(*engine_, f->tickRate(), [this](const replay::Replay& r) { GameFinished(r); });
        engine_->LoadSceneNow(scene);  // a scene load starts the run report afresh
    }
    if (script_) {
        Engine* e = engine_.get();
        script_->SetScreenshotHook([e, f](const std::string& path, std::string& why) { return f->Screenshot(*e, path, why); });
    }
    windowStart_ = f->Now();
    started_ = true;
    return true;
}

bool GameRun::Step() {
    if (!started_) return false;
    if (player_) return StepReplay();
    if (watch_) return StepWatch();
    Engine& engine = *engine_;
    Frontend* f = fe_.get();
    if ((frames_ >= 0 && ran_ >= frames_) || Application::quitRequested()) return false;
    if (!f->Pump(engine)) return false;
    if (!o_.headless && o_.seconds >= 0 && f->Now() - windowStart_ >= o_.seconds) return false;
    if (script_ && !script_->done()) {
        script_->Step(engine, f->Now() - watchedSeconds_, out_);
        if (script_->failed()) return false;
        if (script_->done() && !lengthGiven_) return false;
    }
    if (o_.autoplay && engine.sceneLoads() != botLoad_) {
        botLoad_ = engine.sceneLoads();
        if (!AutoplayBot::AttachIfShooter()) TapAutoplayBot::AttachIfTapMode();
    }
    const std::uint32_t ticks = f->FrameTicks();
    const double seconds = static_cast<double>(ticks) / f->tickRate();
    realClock_ += seconds;
    // A stall (a dragged window, a debugger) must not become one huge step.
    const float dt = static_cast<float>(std::min(seconds, 0.1));
    recorder_->BeforeFrame(ticks);
    if (o_.timing && !timedOutside_) {
        const auto from = std::chrono::steady_clock::now();
        engine.Frame(dt);
        frameMs_ += MillisecondsSince(from);
    } else {
        engine.Frame(dt);
    }
    f->Show(engine);
    ++ran_;
    AfterShow();
    // Between frames: a board's WATCH plays its game in place of the scene.
    if (const std::string watch = replay::TakeWatchRequest(); !watch.empty()) BeginWatch(watch);
    return true;
}

bool GameRun::StepReplay() {
    Engine& engine = *engine_;
    Frontend* f = fe_.get();
    if (!f->Pump(engine) || player_->done()) return false;
    bool leave = false;
    const int frames = ReplayFramesDue(pacing_, replay_, *player_, leave);
    if (leave) return false;
    const auto from = std::chrono::steady_clock::now();
    for (int i = 0; i < frames && !player_->done(); ++i) {
        player_->Step();
        ++ran_;
    }
    if (o_.timing && !timedOutside_) frameMs_ += MillisecondsSince(from);
    f->Show(engine);
    AfterShow();
    return true;
}

int GameRun::ReplayFramesDue(Pacing& pacing, const replay::Replay& r, const app::ReplayPlayer& player, bool& leave) {
    auto* w = dynamic_cast<WindowFrontend*>(fe_.get());
    if (!w) return leave ? 0 : 1;  // headless: one a step, as fast as it goes
    // At the recording's own pace: tap or SPACE pauses, ENTER or the x4 button goes four times as fast, the back key stops.
    const frontend::WatchControls c = w->window->TakeWatchControls();
    leave = leave || c.leave;
    const int frames = leave ? 0 : pacing.Frames(r, player.framesPlayed(), fe_->Now(), c);
    w->window->SetWatchState(pacing.paused, pacing.fast);
    return frames;
}

void GameRun::BeginWatch(const std::string& path) {
    auto w = std::make_unique<Watch>();
    std::string why;
    if (!replay::Load(path, w->replay, why)) {
        Debug::LogWarning("watch: " + RunReport::Quote(path) + " cannot be played: " + why);
        return;
    }
    Frontend* f = fe_.get();
    w->playerStore = PlayerPrefs::Store();
    w->random = Random::Save();
    w->time = Time::Save();
    w->width = Screen::width();
    w->height = Screen::height();
    w->dpi = Screen::dpi();
    w->report = RunReport::Snapshot();
    w->startedAt = f->Now();
    w->statics = std::make_unique<GameStatics>();
    // The watched game plays on a copy of the values it was recorded with.
    w->store = app::StoreOf(w->replay);
    PlayerPrefs::Use(w->store.get());
    // Its own engine, current while it lives; the running one comes back when it goes.
    w->engine = std::make_unique<Engine>(o_.headless ? EngineConfig{o_.width, o_.height} : EngineConfig{0, 0});
    w->player = app::StartPlayback(*w->engine, w->replay);
    frontend::SetReplayMark(true);
    if (auto* win = dynamic_cast<WindowFrontend*>(f)) win->window->SetWatching(true);
    watch_ = std::move(w);
    Debug::Log("watch: playing " + RunReport::Quote(path));
}

bool GameRun::StepWatch() {
    Watch& w = *watch_;
    Frontend* f = fe_.get();
    if (!f->Pump(*w.engine) || Application::quitRequested()) return false;
    bool leave = w.leave;
    const int frames = ReplayFramesDue(w.pacing, w.replay, *w.player, leave);
    for (int i = 0; i < frames && !w.player->done(); ++i) {
        w.player->Step();
    }
    f->Show(*w.engine);
    if (leave || w.player->done()) EndWatch();
    return true;
}

void GameRun::EndWatch() {
    std::unique_ptr<Watch> w = std::move(watch_);
    const bool whole = w->player->done();
    const bool same = whole && w->player->matches();
    const auto frames = static_cast<long long>(w->player->framesPlayed());
    const auto differs = static_cast<long long>(w->player->firstDifference());
    // The clock stands where the game left it while its engine goes.
    Time::SetRealClock([t = w->player->realClock()] { return t; });
    w->player.reset();
    w->engine.reset();
    w->statics.reset();
    PlayerPrefs::Use(w->playerStore);
    Random::Restore(*w->random);
    Time::Restore(w->time);
    Screen::SetSize(w->width, w->height);
    Screen::SetDpi(w->dpi);
    RunReport::Restore(std::move(w->report));
    frontend::SetReplayMark(false);
    Frontend* f = fe_.get();
    if (auto* win = dynamic_cast<WindowFrontend*>(f)) win->window->SetWatching(false);
    f->SkipToNow();
    watchedSeconds_ += f->Now() - w->startedAt;
    RunReport::Set("watchedFrames", frames);
    RunReport::SetFlag("watchSame", same);
    Debug::Log("watch: back after " + std::to_string(frames) + " frames" +
               (same ? "" : whole ? ", a game that went another way from frame " + std::to_string(differs) : ", left early"));
}

void GameRun::UseOnlineBoards() {
    const std::string url = Config::Get("boards.url");
    if (url.empty() || store_->file().empty()) return;
    packages::OnlineOptions o;
    o.url = url;
    o.dataDir = store_->file().parent_path();
    for (int b = 0; b < 4; ++b) {
        for (const ConfigId& id : {kGoogleBoardIds[b], kGameCenterBoardIds[b]})
            if (!id.value().empty()) o.modeOfBoard[id.value()] = kBoardModes[b];
    }
    online_ = std::make_unique<packages::OnlineGameServices>(std::move(o));
    // Both paths of the game's boards talk to it.
    packages::Social::UseDevicePlatform(online_.get());
    packages::GameServices::UsePlugin(online_.get());
    Debug::Log("boards: the online boards are on");
}

void GameRun::GameFinished(const replay::Replay& r) {
    lastGame_ = r;
    if (!store_ || store_->file().empty() || !store_->saving()) return;
    std::string why;
    if (!app::KeepIfBest(store_->file().parent_path(), r, why))
        Debug::LogWarning("replay: the best game of the " + app::ModeOf(r) + " mode could not be kept: " + why);
}

void GameRun::AfterShow() {
    if (firstFrameMs_ < 0) {
        firstFrameMs_ = SecondsSinceProcessStart() * 1000.0;
#ifdef __EMSCRIPTEN__
        // For the page's own performance records.
        EM_ASM(if (typeof performance !== 'undefined' && performance.mark) performance.mark('mindsmasher-first-frame'););
#endif
        soundsPending_ = !compat::kThreads;
        // The sound device opens once the first frame shows: finding out
        // that there is none can take a while. What plays carries over.
        if (!o_.headless && !soundsPending_) frontend::OpenAudio();
    } else if (soundsPending_) {
        // Without threads the sounds are made now, one a frame, and the
        // device opens once they all are.
        const auto from = std::chrono::steady_clock::now();
        soundsPending_ = FinishAssetsStep();
        const double ms = MillisecondsSince(from);
        assetsMs_ += ms;
        soundsInFramesMs_ += ms;
        if (!soundsPending_ && !o_.headless) frontend::OpenAudio();
    }
}

int GameRun::Finish() {
    if (!started_) return code_;
    started_ = false;
    Engine& engine = *engine_;
    Frontend* f = fe_.get();
    if (recorder_) recorder_->Stop();
    if (!o_.record.empty()) {
        std::string why;
        const bool saved = lastGame_ && replay::Save(o_.record, *lastGame_, why);
        if (!saved) {
            err_ << "mindsmasher: replay " << RunReport::Quote(o_.record) << ": "
                 << (lastGame_ ? "could not be saved: " + why : std::string("no game was played, so nothing was written")) << "\n" << std::flush;
            code_ = 1;
        }
        RunReport::Set("record", saved ? "saved" : "failed");
    }
    if (player_) {
        RunReport::SetFlag("replayOk", player_->matches());
        RunReport::Set("replayFrames", static_cast<long long>(player_->framesPlayed()));
        if (!player_->matches()) {
            const std::int64_t at = player_->firstDifference() >= 0 ? player_->firstDifference() : player_->framesPlayed();
            RunReport::Set("firstDifferentFrame", static_cast<long long>(at));
        }
    }
    if (!o_.screenshot.empty()) {
        std::string why;
        const bool saved = f->Screenshot(engine, o_.screenshot, why);
        if (!saved) {
            err_ << "mindsmasher: screenshot " << RunReport::Quote(o_.screenshot) << ": could not be saved: " << why << "\n" << std::flush;
            code_ = 1;
        }
        RunReport::Set("screenshot", saved ? "saved" : "failed");
    }
    if (script_) {
        if (script_->failed()) {
            err_ << "mindsmasher: " << script_->failure() << "\n" << std::flush;
            code_ = 1;
        }
        RunReport::Set("script", script_->failed() ? "failed" : script_->done() ? "passed" : "unfinished");
    }
    const std::string extra = RunReport::Json();
    out_ << "{\"scene\":" << RunReport::Quote(engine.activeScene()) << ",\"frames\":" << ran_
         << ",\"seconds\":" << (o_.headless ? static_cast<double>(ran_) / 60.0 : f->Now() - windowStart_) << ",\"time\":" << Time::time;
    if (!o_.headless) out_ << ",\"startupMs\":" << std::lround(firstFrameMs_) << ",\"assetsMs\":" << std::lround(assetsMs_);
    if (o_.timing) {
        // Batches timed outside hold the sounds made between frames: not a frame's work.
        const long long timed = timedOutside_ ? timedFrames_ : ran_;
        const double ms = timedOutside_ ? std::max(0.0, frameMs_ - soundsInFramesMs_) : frameMs_;
        out_ << ",\"frameMs\":" << (timed > 0 ? ms / static_cast<double>(timed) : 0.0);
    }
    if (extra.size() > 2) out_ << "," << extra.substr(1, extra.size() - 2);
    out_ << "}" << std::endl;
    Release();
    return code_;
}

}  // namespace

#ifdef __EMSCRIPTEN__
namespace {
RunOptions options;  // the run keeps a reference to its options
std::unique_ptr<GameRun>& RunSlot() {
    static std::unique_ptr<GameRun> run;
    return run;
}
GameRun* CurrentRun() { return RunSlot().get(); }
}  // namespace

int RunGame(const RunOptions& o, std::ostream& out, std::ostream& err) {
    // The run outlives this call: the browser steps it from its animation
    // frames, and its end reports and cleans up as a native run does.
    std::unique_ptr<GameRun>& run = RunSlot();
    options = o;
    run = std::make_unique<GameRun>(options, out, err);
    if (!run->Start()) return run->code();
    if (options.headless) run->TimeInBatches();
    emscripten_set_main_loop(
        [] {
            std::unique_ptr<GameRun>& current = RunSlot();
            // A headless run shows nothing, so it need not keep to the display's
            // pace: it steps back to back for most of each animation frame.
            // The page's clock is coarse (a tenth of a millisecond): timing is
            // taken over the whole batch, not frame by frame.
            const double from = emscripten_get_now();
            const double until = from + (options.headless ? 12.0 : 0.0);
            long long stepped = 0;
            bool more = true;
            do {
                more = current->Step();
                if (more) ++stepped;
                // Reading the page's clock costs as much as a light frame: look every few.
            } while (more && options.headless && (stepped % 8 != 0 || emscripten_get_now() < until));
            if (options.headless) current->AddTiming(emscripten_get_now() - from, stepped);
            if (more) return;
            emscripten_cancel_main_loop();
            const int code = current->Finish();
            current.reset();
            emscripten_force_exit(code);
        },
        0, 1);
    return 0;  // not reached: the main loop above never returns here
}

// The page calls this when the browser's back is pressed (it keeps a history
// entry of its own to catch it), as a phone's back key reaches the game.
extern "C" EMSCRIPTEN_KEEPALIVE void mindsmasher_back() {
    if (auto* run = CurrentRun()) run->PressBack();
}
#else
int RunGame(const RunOptions& o, std::ostream& out, std::ostream& err) {
    GameRun run(o, out, err);
    if (!run.Start()) return run.code();
    while (run.Step()) {}
    return run.Finish();
}
#endif

int RunApp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // `--data-dir DIR` may stand before the subcommand as well as after it.
    size_t command = 0;
    while (command < args.size() && (args[command] == "--data-dir" || args[command].rfind("--data-dir=", 0) == 0))
        command += args[command] == "--data-dir" ? 2 : 1;
    if (command < args.size() && args[command] == "settings") {
        std::vector<std::string> rest(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(command));
        rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(command) + 1, args.end());
        return RunSettingsCommand(rest, DefaultDataDir(), out, err, kStoredKeys);
    }
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage << "\n";
        return 0;
    }
    RunOptions o;
    std::string error;
    if (!ParseRunOptions(args, o, error)) {
        err << "mindsmasher: " << error << "\n" << kUsage << "\n";
        return 2;
    }
    return RunGame(o, out, err);
}
