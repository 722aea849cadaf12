#include "app/App.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <unistd.h>

#include "platform/Config.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/RunReport.h"
#include "platform/Screen.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "app/Script.h"
#include "assets/Assets.h"
#include "platform/sdl/Frontend.h"
#include "scenes/Scenes.h"
#include "shell/StoredKeys.h"
#include "shooter/AutoplayBot.h"

using namespace engine;

namespace {

constexpr const char* kUsage =
    "usage: mindsmasher [--headless] [--scene NAME] [--frames N | --seconds S] [--seed N] [--data-dir DIR] [--size WxH]\n"
    "                   [--screenshot FILE.png] [--script FILE] [--autoplay]\n"
    "       mindsmasher settings list | get KEY | set KEY VALUE [--int|--float|--text] [--data-dir DIR]";

// Seconds since the process began, from the kernel's record of its start.
double SecondsSinceProcessStart() {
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
        } else if (a == "--scene") {
            if (!value(v)) return false;
            if (v.empty()) { error = "--scene wants a scene name"; return false; }
            o.scene = v;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            if (!parseCount(v, o.frames)) { error = "--frames wants a whole number of frames, not \"" + v + "\""; return false; }
        } else if (a == "--seconds") {
            if (!value(v)) return false;
            if (!parseSeconds(v, o.seconds)) { error = "--seconds wants a number of seconds, not \"" + v + "\""; return false; }
        } else if (a == "--seed") {
            if (!value(v)) return false;
            const char* end = v.data() + v.size();
            auto [p, ec] = std::from_chars(v.data(), end, o.seed);
            if (ec != std::errc() || p != end) { error = "--seed wants a whole number, not \"" + v + "\""; return false; }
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
            o.script = v;
        } else if (a == "--size") {
            if (!value(v)) return false;
            int w = 0, h = 0;
            const auto x = v.find('x');
            if (x == std::string::npos) { error = "--size wants WIDTHxHEIGHT, not \"" + v + "\""; return false; }
            auto r1 = std::from_chars(v.data(), v.data() + x, w);
            auto r2 = std::from_chars(v.data() + x + 1, v.data() + v.size(), h);
            if (r1.ec != std::errc() || r1.ptr != v.data() + x || r2.ec != std::errc() || r2.ptr != v.data() + v.size() ||
                w < 16 || h < 16 || w > 16384 || h > 16384) {
                error = "--size wants WIDTHxHEIGHT between 16 and 16384, not \"" + v + "\"";
                return false;
            }
            o.width = w;
            o.height = h;
        } else {
            error = "unknown option \"" + a + "\"";
            return false;
        }
    }
    if (o.frames >= 0 && o.seconds >= 0) {
        error = "give --frames or --seconds, not both";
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
    virtual float FrameSeconds() = 0;  // this frame's length
    virtual void Show(Engine& e) = 0;
    virtual bool Screenshot(Engine& e, const std::string& path, std::string& why) = 0;
};

struct HeadlessFrontend : Frontend {
    static constexpr double kFrame = 1.0 / 60.0;
    double now = 0;
    bool Pump(Engine&) override { return true; }
    double Now() override { return now; }
    float FrameSeconds() override {
        now += kFrame;  // real time moves with the frames, so stopwatches repeat from run to run
        return static_cast<float>(kFrame);
    }
    void Show(Engine&) override {}
    bool Screenshot(Engine& e, const std::string& path, std::string& why) override { return frontend::OffscreenScreenshot(e, path, why); }
};

struct WindowFrontend : Frontend {
    std::unique_ptr<frontend::Window> window;
    double last = 0;
    bool Pump(Engine& e) override { return window->PumpEvents(e); }
    double Now() override { return window->Now(); }
    float FrameSeconds() override {
        const double now = window->Now();
        // A stall (a dragged window, a debugger) must not become one huge step.
        const double dt = std::clamp(now - last, 0.0, 0.1);
        last = now;
        return static_cast<float>(dt);
    }
    void Show(Engine& e) override { window->Present(e); }
    bool Screenshot(Engine&, const std::string& path, std::string& why) override { return window->Screenshot(path, why); }
};

}  // namespace

int RunGame(const RunOptions& o, std::ostream& out, std::ostream& err) {
    RegisterScenes();
    const auto names = SceneManager::Names();
    const std::string scene = o.scene.empty() ? (names.empty() ? "" : names.front()) : o.scene;
    if (!SceneManager::Has(scene)) {
        if (SceneManager::IsNamed(scene)) err << "mindsmasher: the scene \"" << scene << "\" is not built yet; scenes:";
        else err << "mindsmasher: no scene named \"" << scene << "\"; scenes:";
        for (auto& n : names) err << " " << n;
        err << "\n";
        return 2;
    }

    std::optional<ScriptPlayer> script;
    if (!o.script.empty()) {
        std::string error;
        script = ScriptPlayer::Load(o.script, error);
        if (!script) {
            err << "mindsmasher: " << error << "\n";
            return 2;
        }
    }

    SettingsStore store(o.dataDir.empty() ? DefaultDataDir() : o.dataDir);
    PlayerPrefs::Use(&store);
    Config::Load(Config::DefaultFile());
    Random::InitState(o.seedGiven ? o.seed : (o.headless ? 1 : static_cast<std::uint64_t>(std::time(nullptr))));

    // The pictures and sounds are drawn on a second thread while the window
    // opens; nothing reads the libraries until the scene is built.
    double assetsMs = 0;
    std::jthread assets([&assetsMs] {
        const auto from = std::chrono::steady_clock::now();
        GenerateAssets();
        assetsMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
    });

    std::unique_ptr<Frontend> fe;
    if (o.headless) {
        fe = std::make_unique<HeadlessFrontend>();
    } else {
        auto w = std::make_unique<WindowFrontend>();
        std::string error;
        w->window = frontend::Window::Open(o.width, o.height, "MINDSMASHER", error);
        if (!w->window) {
            err << "mindsmasher: " << error << " (try --headless)\n";
            PlayerPrefs::Use(nullptr);
            return 1;
        }
        fe = std::move(w);
    }
    Frontend* f = fe.get();
    Time::SetRealClock([f] { return f->Now(); });
    // Headless runs measure text with the same font as the window, so layouts agree.
    frontend::InitText();
    assets.join();

    // A window runs until closed, a headless run 600 frames; a script ends the
    // run when it ends, unless a length was given.
    const bool lengthGiven = o.frames >= 0 || o.seconds >= 0;
    long long frames = o.headless && !script ? 600 : -1;
    if (o.frames >= 0) frames = o.frames;
    // Headless seconds are frames of 1/60 s; a window counts real seconds.
    if (o.seconds >= 0 && o.headless) frames = static_cast<long long>(std::ceil(o.seconds * 60.0 - 1e-9));

    long long ran = 0;
    double firstFrameMs = -1;
    int code = 0;
    {
        // A window has set the screen to its drawable area (twice the size on a high-density display).
        Engine engine(o.headless ? EngineConfig{o.width, o.height} : EngineConfig{0, 0});
        RunReport::Clear();
        engine.LoadSceneNow(scene);
        if (script)
            script->SetScreenshotHook([&engine, f](const std::string& path, std::string& why) { return f->Screenshot(engine, path, why); });
        const double windowStart = f->Now();
        // The autoplay bot joins each scene with a cannon once, after its load;
        // a load removes the bot of the scene before.
        std::uint64_t botLoad = 0;
        while ((frames < 0 || ran < frames) && !Application::quitRequested()) {
            if (!f->Pump(engine)) break;
            if (!o.headless && o.seconds >= 0 && f->Now() - windowStart >= o.seconds) break;
            if (script && !script->done()) {
                script->Step(engine, f->Now(), out);
                if (script->failed()) break;
                if (script->done() && !lengthGiven) break;
            }
            if (o.autoplay && engine.sceneLoads() != botLoad) {
                botLoad = engine.sceneLoads();
                AutoplayBot::AttachIfShooter();
            }
            engine.Frame(f->FrameSeconds());
            f->Show(engine);
            ++ran;
            if (firstFrameMs < 0) {
                firstFrameMs = SecondsSinceProcessStart() * 1000.0;
                // The sound device opens once the first frame shows: finding out
                // that there is none can take a while. What plays carries over.
                if (!o.headless) frontend::OpenAudio();
            }
        }
        if (!o.screenshot.empty()) {
            std::string why;
            const bool saved = f->Screenshot(engine, o.screenshot, why);
            if (!saved) {
                err << "mindsmasher: screenshot " << RunReport::Quote(o.screenshot) << ": could not be saved: " << why << "\n" << std::flush;
                code = 1;
            }
            RunReport::Set("screenshot", saved ? "saved" : "failed");
        }
        if (script) {
            if (script->failed()) {
                err << "mindsmasher: " << script->failure() << "\n" << std::flush;
                code = 1;
            }
            RunReport::Set("script", script->failed() ? "failed" : script->done() ? "passed" : "unfinished");
        }
        const std::string extra = RunReport::Json();
        out << "{\"scene\":" << RunReport::Quote(engine.activeScene()) << ",\"frames\":" << ran
            << ",\"seconds\":" << (o.headless ? static_cast<double>(ran) / 60.0 : f->Now() - windowStart) << ",\"time\":" << Time::time;
        if (!o.headless) out << ",\"startupMs\":" << std::lround(firstFrameMs) << ",\"assetsMs\":" << std::lround(assetsMs);
        if (extra.size() > 2) out << "," << extra.substr(1, extra.size() - 2);
        out << "}" << std::endl;
    }

    Time::SetRealClock(nullptr);
    PlayerPrefs::Use(nullptr);
    frontend::CloseAudio();
    frontend::ShutdownText();
    return code;
}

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
