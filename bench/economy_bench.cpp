// What the level mode pays: the autoplay bot plays "GameThree" games back to
// back, each at the level the last one left stored, for ten minutes of game
// time, from a starting level of 1, 5 and 10 over several seeds. It prints
// the coins earned (net of the save-mes it paid), the levels won and lost,
// so the shop prices can be set against real play. The offerwall's one-time
// challenges (a level won, the first skill) pay as they do in the game.
//
//   economy_bench [--minutes M] [--seeds N]
//
// Headless, one engine for all games of a seed, a fresh data folder for each.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchSave.h"
#include "assets/Assets.h"
#include "platform/Config.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "scenes/Scenes.h"
#include "shell/PauseButtonScript.h"
#include "shooter/AutoplayBot.h"
#include "shooter/CollectorScript.h"
#include "shooter/ScoreScript.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Result {
    int coins = 0;     // balance at the end: earned minus what save-mes took
    int won = 0, lost = 0;
    int endLevel = 0;
};

Result Play(int startLevel, std::uint64_t seed, double minutes) {
    Result r;
    BenchSave save("economy", seed);
    save.store().SetInt("level", startLevel);
    save.store().SetString("tutorialThree", "completed");
    Engine engine(EngineConfig{1080, 1920});
    const long long frames = static_cast<long long>(minutes * 60 * 60);
    long long f = 0;
    while (f < frames) {
        if (!engine.LoadSceneNow("GameThree")) std::abort();
        engine.Frame(kFrame);
        AutoplayBot::AttachIfShooter();
        // A game ends in a win or a loss past its save-me; a few frames
        // after it the player would press on, which costs nothing here.
        for (; f < frames && !ScoreScript::won && !CollectorScript::finalGameOver; ++f) {
            save.Advance(kFrame);
            engine.Frame(kFrame);
        }
        if (ScoreScript::won) ++r.won;
        else if (CollectorScript::finalGameOver) ++r.lost;
    }
    r.coins = save.store().GetInt("coins", 0);
    r.endLevel = save.store().GetInt("level", 1);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    double minutes = 10;
    int seeds = 5;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--minutes") == 0) minutes = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--seeds") == 0) seeds = std::max(1, std::atoi(argv[++i]));
    }
    // The shipped configuration, so the offerwall connects and its
    // challenges pay as they do for a player.
    Config::Load(Config::DefaultFile());
    GenerateAssets();
    RegisterScenes();
    std::printf("start level  seed  coins  won  lost  level reached  (%.0f minutes of play)\n", minutes);
    for (int level : {1, 5, 10}) {
        std::vector<int> coins;
        for (int s = 1; s <= seeds; ++s) {
            const Result r = Play(level, static_cast<std::uint64_t>(s), minutes);
            coins.push_back(r.coins);
            std::printf("%11d  %4d  %5d  %3d  %4d  %13d\n", level, s, r.coins, r.won, r.lost, r.endLevel);
        }
        std::sort(coins.begin(), coins.end());
        std::printf("level %d: coins median %d, range %d to %d\n", level, coins[coins.size() / 2], coins.front(), coins.back());
    }
    return 0;
}
