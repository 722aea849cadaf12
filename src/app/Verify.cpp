#include "app/Verify.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

#include "app/Replays.h"
#include "assets/Assets.h"
#include "platform/Config.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Render.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/sdl/Frontend.h"
#include "scenes/Scenes.h"
#include "scenes/ShopPrices.h"
#include "shooter/LevelScript.h"

using namespace engine;
using engine::replay::Replay;

namespace app {

Playback PlayHeadless(const Replay& r) {
    Playback out;
    RegisterScenes();
    if (!PlayableScene(r, out.why)) return out;
    // The same start as `--replay FILE --headless`: the configuration, a
    // store of the recorded values, the pictures and the font a run has.
    const std::unique_ptr<SettingsStore> store = StoreOf(r);
    PlayerPrefs::Use(store.get());
    Config::Load(Config::DefaultFile());
    Random::InitState(1);
    GenerateAssets();
    ScreenEffects::SetEnabled(false);
    frontend::InitText();
    {
        Engine engine(EngineConfig{540, 960});
        const std::unique_ptr<ReplayPlayer> player = StartPlayback(engine, r);
        while (!player->done()) player->Step();
        out.started = true;
        out.frames = player->framesPlayed();
        out.matches = player->matches();
        out.firstDifference = player->firstDifference();
        out.score = player->figures().score;
        out.result = player->figures().result;
        // The clock stands where the game left it while the scene is taken down.
        Time::SetRealClock([t = player->realClock()] { return t; });
    }
    Time::SetRealClock(nullptr);
    Time::SetCalendar(nullptr);
    PlayerPrefs::Use(nullptr);
    frontend::ShutdownText();
    return out;
}

// ---------------------------------------------------------------- what a player could have

namespace {

// Coins come from won levels (2 × level + 8 each), the one-time offers (465
// in all), and at most 105 a day from the daily clip and the daily games.
// A million is more than twenty-five years of every daily reward on top of
// the rest: a balance above it was not earned by play.
constexpr std::int64_t kMostCoins = 1000000;
// The cannon modes' items begin at two and the shop sells one more for each
// of their prices; the tap mode begins its own at ten.
constexpr std::int64_t kCannonItemsAtFirst = 2;
constexpr std::int64_t kTapItemsAtFirst = 10;
constexpr std::int64_t kMostBombs = std::max(kTapItemsAtFirst, kCannonItemsAtFirst + kMostCoins / shop_prices::kBomb);
constexpr std::int64_t kMostSlowTimes = kCannonItemsAtFirst + kMostCoins / shop_prices::kSlowTime;
// The reload begins at 0.5 s; the upgrade shop takes 0.1 s a step off it, down to 0.2 s.
constexpr float kShortestReload = 0.2f;
constexpr float kReloadSlack = 1e-4f;  // the steps' float sums

// A stored number the rules read, and the range play and the shops keep it in.
struct Bound {
    const char* key;
    SettingKind kind;
    double least, most;
    const char* why;  // what keeps it there, for the refusal
};

constexpr Bound kBounds[] = {
    {"coins", SettingKind::Int, 0, kMostCoins, "every purchase checks the balance first, and play pays far less"},
    {"gems", SettingKind::Int, 0, 0, "nothing in the game pays gems"},
    {"bombs", SettingKind::Int, 0, kMostBombs, "bombs begin at two (ten in the tap mode) and cost coins"},
    {"slowtimes", SettingKind::Int, 0, kMostSlowTimes, "slow-time items begin at two and cost coins"},
    {"slowmotions", SettingKind::Int, 0, kTapItemsAtFirst, "the tap mode begins its items at ten and nothing sells more"},
    {"bigbrains", SettingKind::Int, 0, kTapItemsAtFirst, "the tap mode begins its items at ten and nothing sells more"},
    {"level", SettingKind::Int, 1, 2147483647.0, "levels count from one"},
    {"shootWaitTime", SettingKind::Float, kShortestReload - kReloadSlack, LevelScript::kDefaultShootWaitTime + kReloadSlack,
     "the reload begins at 0.5 s and the shop shortens it to 0.2 s at the most"},
};

const SettingValue* Stored(const Replay& r, const std::string& key) {
    for (const auto& [k, v] : r.start.store)
        if (k == key) return &v;
    return nullptr;
}

std::string Number(double v) {
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    if (!std::isfinite(v)) return "not a number";
    return std::to_string(v);
}

}  // namespace

std::string ImpossibleStart(const Replay& r, const Claim& claim) {
    for (const Bound& b : kBounds) {
        const SettingValue* v = Stored(r, b.key);
        if (!v) continue;  // the game's own default
        const std::string key = std::string("\"") + b.key + "\"";
        if (v->kind != b.kind) return "the game starts with a stored " + key + " of a kind the game never writes.";
        const double value = b.kind == SettingKind::Int ? static_cast<double>(v->i) : static_cast<double>(v->f);
        if (!std::isfinite(value) || value < b.least || value > b.most)
            return "the game starts with " + Number(value) + " for " + key + ", which a player cannot have: " + b.why + ".";
    }
    const SettingValue* level = Stored(r, "level");
    const std::int64_t startLevel = level && level->kind == SettingKind::Int ? level->i : 1;
    if (r.start.scene == "GameThree" && startLevel > claim.levelReached)
        return "the game starts at level " + std::to_string(startLevel) + ", past level " + std::to_string(claim.levelReached) +
               ", the one this account has reached by verified wins.";
    if (r.start.scene == "GameTwo") {
        // The menu's two buttons and the difficulty tutorial store one of these before the game.
        const SettingValue* mode = Stored(r, "mode");
        if (!mode || mode->kind != SettingKind::Text || (mode->s != "easy" && mode->s != "hard"))
            return "the game starts without the stored \"mode\" \"easy\" or \"hard\" the menu sets before every difficulty game.";
    }
    return {};
}

// ---------------------------------------------------------------- the checks

namespace {

// A file in the replay format whose format version is another than ours.
std::optional<unsigned> OtherFormatVersion(std::string_view bytes) {
    constexpr std::string_view kMagic = "MMREPLAY";
    if (bytes.size() < kMagic.size() + 2 || bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
    const auto lo = static_cast<unsigned char>(bytes[kMagic.size()]);
    const auto hi = static_cast<unsigned char>(bytes[kMagic.size() + 1]);
    const unsigned version = lo | (hi << 8);
    if (version == replay::kFormatVersion) return std::nullopt;
    return version;
}

}  // namespace

Verification VerifyReplay(std::string_view bytes, const Claim& claim) {
    Verification v;
    auto refuse = [&v](const char* code, std::string message) {
        v.code = code;
        v.message = std::move(message);
        return v;
    };
    if (const auto other = OtherFormatVersion(bytes))
        return refuse("wrong_version", "the replay is of format version " + std::to_string(*other) + "; this server plays version " +
                                           std::to_string(replay::kFormatVersion) + ".");
    Replay r;
    std::string why;
    if (!replay::Decode(bytes, r, why)) return refuse("bad_replay", "the replay cannot be read: " + why + ".");
    // Another build may play the same input another way.
    if (r.start.gameVersion != GameVersion())
        return refuse("wrong_version", "the replay was made by version " + Shown(r.start.gameVersion) + " of the game; this server plays version " +
                                           GameVersion() + ".");
    if (!IsRecordedScene(r.start.scene)) return refuse("wrong_board", "the replay is not a game of any board (scene " + Shown(r.start.scene) + ").");
    const std::string mode = ModeOf(r);
    if (mode != claim.mode) return refuse("wrong_board", "the replay is a game of the " + mode + " board, not of the " + claim.mode + " board.");
    const std::int64_t most = claim.mostFrames > 0 ? std::min(claim.mostFrames, replay::kMostFrames) : replay::kMostFrames;
    if (r.frames() > most)
        return refuse("too_long", "the replay states " + std::to_string(r.frames()) + " frames; a game here is at most " + std::to_string(most) + ".");
    if (std::string impossible = ImpossibleStart(r, claim); !impossible.empty()) return refuse("start_state", std::move(impossible));

    const Playback p = PlayHeadless(r);
    if (!p.started) return refuse("internal", "the replay could not be played: " + p.why + ".");
    v.frames = p.frames;
    v.score = p.score;
    if (!p.matches) {
        if (p.firstDifference >= 0)
            return refuse("mismatch", "the game went another way than recorded from frame " + std::to_string(p.firstDifference) + ".");
        return refuse("mismatch", "the game ended with " + std::to_string(p.score) + " points (" + p.result + "), not the recorded " +
                                      std::to_string(r.end.score) + " (" + Shown(r.end.result) + ").");
    }
    if (mode == "levels") {
        if (p.result != "won") return refuse("unfinished", "a level counts only when it is won; this game was " + p.result + ".");
        const SettingValue* level = Stored(r, "level");  // an Int: the start-state check saw to it
        const std::int64_t reached = (level ? static_cast<std::int64_t>(level->i) : 1) + 1;
        v.levelReached = reached;
        if (claim.score != reached)
            return refuse("score_mismatch", "the win reaches level " + std::to_string(reached) + ", not the reported " + std::to_string(claim.score) + ".");
    } else {
        if (p.result == "running") return refuse("unfinished", "the game was left before its end; only a finished game counts.");
        if (claim.score != p.score)
            return refuse("score_mismatch", "the game scored " + std::to_string(p.score) + ", not the reported " + std::to_string(claim.score) + ".");
    }
    v.accepted = true;
    return v;
}

}  // namespace app
