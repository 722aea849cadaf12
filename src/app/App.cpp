#include "app/App.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ostream>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/RunReport.h"
#include "platform/Screen.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "scenes/Scenes.h"

using namespace engine;

namespace {

constexpr const char* kUsage =
    "usage: mindsmasher [--headless] [--scene NAME] [--frames N | --seconds S] [--seed N] [--data-dir DIR] [--size WxH]\n"
    "       mindsmasher settings list | get KEY | set KEY VALUE [--int|--float|--text]";

bool parseCount(const std::string& s, long long& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && out >= 0;
}

bool parseSeconds(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out) && out >= 0;
}

}  // namespace

bool ParseRunOptions(const std::vector<std::string>& args, RunOptions& o, std::string& error) {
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
        } else if (a == "--scene") {
            if (!value(v)) return false;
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

int RunHeadless(const RunOptions& o, std::ostream& out, std::ostream& err) {
    RegisterScenes();
    const auto names = SceneManager::Names();
    const std::string scene = o.scene.empty() ? (names.empty() ? "" : names.front()) : o.scene;
    if (!SceneManager::Has(scene)) {
        err << "mindsmasher: no scene named \"" << scene << "\"; scenes:";
        for (auto& n : names) err << " " << n;
        err << "\n";
        return 2;
    }

    SettingsStore store(o.dataDir.empty() ? DefaultDataDir() : o.dataDir);
    PlayerPrefs::Use(&store);
    Random::InitState(o.seedGiven ? o.seed : 1);

    // Real time moves with the frames, so stopwatches repeat from run to run.
    constexpr double kFrame = 1.0 / 60.0;
    double virtualNow = 0;
    Time::SetRealClock([&virtualNow] { return virtualNow; });

    long long frames = 600;
    if (o.frames >= 0) frames = o.frames;
    if (o.seconds >= 0) frames = static_cast<long long>(std::ceil(o.seconds * 60.0 - 1e-9));

    long long ran = 0;
    {
        Engine engine({o.width, o.height});
        RunReport::Clear();
        engine.LoadSceneNow(scene);
        for (; ran < frames && !Application::quitRequested(); ++ran) {
            virtualNow += kFrame;
            engine.Frame(static_cast<float>(kFrame));
        }
        const std::string extra = RunReport::Json();
        out << "{\"scene\":" << RunReport::Quote(engine.activeScene()) << ",\"frames\":" << ran
            << ",\"seconds\":" << (static_cast<double>(ran) * kFrame) << ",\"time\":" << Time::time;
        if (extra.size() > 2) out << "," << extra.substr(1, extra.size() - 2);
        out << "}" << std::endl;
    }
    Time::SetRealClock(nullptr);
    PlayerPrefs::Use(nullptr);
    return 0;
}

int RunApp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty() && args[0] == "settings") {
        // `--data-dir DIR` may stand before or after the subcommand's own words.
        std::vector<std::string> rest;
        std::filesystem::path dir;
        for (size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--data-dir" && i + 1 < args.size()) dir = args[++i];
            else rest.push_back(args[i]);
        }
        return RunSettingsCommand(rest, dir.empty() ? DefaultDataDir() : dir, out, err);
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
    if (!o.headless) {
        Debug::Log("this build has no window yet; running headless");
        o.headless = true;
    }
    return RunHeadless(o, out, err);
}
