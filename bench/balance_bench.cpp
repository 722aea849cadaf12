// How hard the cannon modes are for a typical player: the autoplay bot plays
// one game per seed, headless, from a fresh data folder with no coins (so a
// lost game is lost: no save-me), and the tables say
//   - level mode, by level: the share of games won, the mean game length,
//     and how soon the first life went (games that lost one within 3 s);
//   - difficulty mode: the mean score in EASY and in HARD, and their ratio.
// The targets the tuning aims at: level 1 >= 90 % won, level 10 about 70 %,
// level 30 about 40 %, level 100 <= 15 %; HARD <= 0.75 x EASY.
//
// Every level is played from a new player's store (two bombs, two slow
// times, no upgrades), so the table shows the level itself; --kit starts a
// level-mode game from what a player at that level could have bought
// (GiveKit below), to see what the shops change.
//
//   balance_bench [--seeds N] [--first-seed S] [--levels 1,10,30,100] [--kit]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSave.h"
#include "assets/Assets.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "scenes/Scenes.h"
#include "scenes/ShopPrices.h"
#include "shell/PauseButtonScript.h"
#include "shooter/AutoplayBot.h"
#include "shooter/CollectorScript.h"
#include "shooter/LifeScript.h"
#include "shooter/ScoreScript.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kMaxMinutes = 8;  // a game still going by then counts as lost

// What a typical player reaching a level has bought with the bonuses of the
// won levels below it, (2 l + 8) coins for level l: (L - 1)(L + 8) coins on
// reaching level L. The three load-time steps come first (540 coins, all
// bought by level 21), then the bigger bullets (900 more, by level 35).
// The load time stays at the stored default here: a shorter reload
// measured worse for the bot (its next shot removes the bullet still
// bouncing), so a player who bought it plays much as one who did not.
// Items stay at a new player's two of each, about what the earlier games
// leave after using and buying some. Stored under the shops' own keys, so
// the game plays by its own rules.
bool freshPlayers = true;

void GiveKit(SettingsStore& store, int level) {
    if (freshPlayers) return;
    const long long coins = (level - 1LL) * (level + 8LL);
    if (coins >= 3LL * shop_prices::kLoadTimeStep + shop_prices::kBiggerProjectile) store.SetString("biggerProjectile", "buyed");
}

struct Game {
    bool won = false;
    int score = 0;
    double seconds = 0;
    int bombsUsed = 0, slowtimesUsed = 0;
    double firstLifeLost = -1;  // game seconds, -1 when no life went
};

Game Play(const char* scene, int level, const char* mode, std::uint64_t seed) {
    Game g;
    BenchSave save("balance", seed);
    SettingsStore& store = save.store();
    store.SetInt("level", level);
    store.SetString("mode", mode);
    store.SetString("tutorialThree", "completed");
    store.SetInt("tutorialTwo", 1);
    if (std::strcmp(scene, "GameThree") == 0) GiveKit(store, level);
    Engine engine(EngineConfig{1080, 1920});
    if (!engine.LoadSceneNow(scene)) std::abort();
    engine.Frame(kFrame);
    AutoplayBot::AttachIfShooter();
    LifeScript* life = FindObjectOfType<LifeScript>();
    const long long frames = static_cast<long long>(kMaxMinutes * 60 * 60);
    long long f = 0;
    for (; f < frames && !ScoreScript::won && !CollectorScript::finalGameOver; ++f) {
        save.Advance(kFrame);
        engine.Frame(kFrame);
        if (g.firstLifeLost < 0 && life && life->lives() < 3) g.firstLifeLost = f * kFrame;
    }
    g.won = ScoreScript::won;
    g.score = ScoreScript::score;
    g.seconds = f * kFrame;
    g.bombsUsed = 2 - store.GetInt("bombs", 0);
    g.slowtimesUsed = 2 - store.GetInt("slowtimes", 0);
    if (std::getenv("BALANCE_VERBOSE"))
        std::fprintf(stderr, "%s level %d %s seed %llu: %s score %d in %.1f s, first life lost %.2f, items used %d + %d\n",
                     scene, level, mode, static_cast<unsigned long long>(seed), g.won ? "won" : "lost", g.score, g.seconds,
                     g.firstLifeLost, g.bombsUsed, g.slowtimesUsed);
    return g;
}

// How long a brain takes from the top edge to the bottom at a level, with
// nobody playing: from the first brain entering the screen to the first life.
double CrossingSeconds(int level) {
    BenchSave save("balance", 1);
    save.store().SetInt("level", level);
    save.store().SetString("tutorialThree", "completed");
    Engine engine(EngineConfig{1080, 1920});
    if (!engine.LoadSceneNow("GameThree")) std::abort();
    engine.Frame(kFrame);
    LifeScript* life = FindObjectOfType<LifeScript>();
    double entered = -1;
    for (long long f = 0; f < 60 * 60 && life && life->lives() == 3; ++f) {
        save.Advance(kFrame);
        engine.Frame(kFrame);
        if (entered < 0)
            for (GameObject* b : GameObject::FindGameObjectsWithTag("brain"))
                if (b->transform()->position().y < 5) entered = Time::time;
    }
    return entered >= 0 && life && life->lives() < 3 ? Time::time - entered : -1;
}

std::vector<int> ParseLevels(const char* s) {
    std::vector<int> out;
    while (*s) {
        char* end = nullptr;
        const long v = std::strtol(s, &end, 10);
        if (end == s) break;
        if (v >= 1 && v <= 1000) out.push_back(static_cast<int>(v));
        s = *end == ',' ? end + 1 : end;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    int seeds = 20, firstSeed = 1;
    std::vector<int> levels{1, 5, 10, 20, 30, 50, 100};
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--seeds") == 0) seeds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--first-seed") == 0) firstSeed = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--levels") == 0) levels = ParseLevels(argv[++i]);
    }
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--kit") == 0) freshPlayers = false;
    GenerateAssets();
    RegisterScenes();

    std::printf("a brain's fall across the field, nobody playing:");
    for (int level : {1, 10, 30, 50, 100}) std::printf("  level %d %.2f s", level, CrossingSeconds(level));
    std::printf("\n\n");

    std::printf("level mode, %d seeds from %d\n", seeds, firstSeed);
    std::printf("level  won  win rate  mean s  first life lost: earliest s  games < 3 s\n");
    for (int level : levels) {
        int won = 0, early = 0;
        double secs = 0, earliest = -1;
        for (int s = 0; s < seeds; ++s) {
            const Game g = Play("GameThree", level, "easy", static_cast<std::uint64_t>(firstSeed + s));
            won += g.won;
            secs += g.seconds;
            if (g.firstLifeLost >= 0) {
                if (earliest < 0 || g.firstLifeLost < earliest) earliest = g.firstLifeLost;
                early += g.firstLifeLost < 3.0;
            }
        }
        std::printf("%5d  %3d  %7.0f %%  %6.1f  %26.2f  %11d\n", level, won, 100.0 * won / seeds, secs / seeds, earliest, early);
        std::fflush(stdout);
    }

    std::printf("\ndifficulty mode, %d seeds from %d\n", seeds, firstSeed);
    double mean[2] = {0, 0};
    const char* modes[2] = {"easy", "hard"};
    for (int m = 0; m < 2; ++m) {
        int lo = 1 << 30, hi = 0;
        double secs = 0;
        for (int s = 0; s < seeds; ++s) {
            const Game g = Play("GameTwo", 1, modes[m], static_cast<std::uint64_t>(firstSeed + s));
            mean[m] += g.score;
            secs += g.seconds;
            lo = std::min(lo, g.score);
            hi = std::max(hi, g.score);
        }
        mean[m] /= seeds;
        std::printf("%s: mean score %.1f (range %d to %d), mean game %.1f s\n", modes[m], mean[m], lo, hi, secs / seeds);
    }
    std::printf("HARD / EASY = %.2f\n", mean[0] > 0 ? mean[1] / mean[0] : 0.0);
    return 0;
}
