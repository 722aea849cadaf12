// The real binary, killed with SIGKILL at random moments while it writes the
// data folder: the `settings` command, the shops and autoplayed games, alone
// and two at once. After every kill the folder must load clean, hold every
// write that was acknowledged, and no value may go backwards.
//
// MINDSMASHER_KILL_ROUNDS=N (scripts/kill-test.sh N) sets the kills of each
// test; the default is what CI can afford (a third of it in the sanitizer build).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/DataFiles.h"
#include "platform/Log.h"
#include "platform/Replay.h"
#include "platform/Settings.h"
#include "platform/packages/LocalGameServices.h"
#include "scenes/ShopPrices.h"
#include "support/FileBytes.h"
#include "support/Spawn.h"

namespace {
namespace fs = std::filesystem;
using namespace engine;
using test_spawn::Ended;
using test_spawn::Job;
using test_spawn::RunJobs;
using test_spawn::RunOne;

int Rounds(int ciDefault) {
    const char* env = std::getenv("MINDSMASHER_KILL_ROUNDS");
    int n = 0;
    if (env && files::ParseInteger(std::string_view(env), n) && n > 0) return n;
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer build starts each process several times slower; the
    // plain build does the bulk of CI's kills.
    return std::max(10, ciDefault / 3);
#else
    return ciDefault;
#endif
}

// The names a data folder may hold after a kill; anything else is debris.
bool KnownName(const std::string& name) {
    static const char* const kNames[] = {"settings.txt", "settings.txt.tmp", "settings.lock", "leaderboards.txt",
                                         "leaderboards.txt.tmp", "events.jsonl", "events.jsonl.1", "replays"};
    return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

class KillTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/mm-kill-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        dir_ = root_ / "data";
        scratch_ = root_ / "scratch";
        fs::create_directories(scratch_);
        const unsigned seed = std::random_device{}();
        std::cout << "kill test seed " << seed << "\n";
        rng_.seed(seed);
        Debug::SetSink([this](LogLevel level, std::string_view line) {
            if (level != LogLevel::Info) warnings_.emplace_back(line);
        });
    }
    void TearDown() override {
        Debug::SetSink({});
        std::cout << "kills: " << kills_ << ", runs that ended first: " << ended_ << "\n";
        fs::remove_all(root_);
    }

    std::vector<std::string> WithDir(std::vector<std::string> args) const {
        args.push_back("--data-dir");
        args.push_back(dir_.string());
        return args;
    }

    // A moment in [0, 1.2 x the run's usual length]: most kills land inside
    // the run, some after it ended by itself.
    double Moment(double usual) { return std::uniform_real_distribution<double>(0, 1.2 * usual)(rng_); }

    void Count(const Ended& e) { ++(e.killed ? kills_ : ended_); }

    // Writes that must never be killed: the set-up of a test.
    void Set(const std::string& key, const std::string& value) {
        const Ended e = RunOne({WithDir({"settings", "set", key, value}), std::nullopt}, scratch_);
        ASSERT_EQ(e.code, 0) << key << ": " << e.err;
    }

    // The folder after a kill: the store (and the boards) load without a
    // warning, no file was kept aside as damaged, and nothing else is left
    // but at most one temporary file. Returns the entries.
    std::map<std::string, SettingValue> CheckFolder(const std::string& when) {
        std::map<std::string, SettingValue> entries;
        warnings_.clear();
        SettingsStore store(dir_, SettingsStore::Access::ReadOnly);
        EXPECT_FALSE(store.unreadable()) << when;
        for (auto& [k, v] : store.Entries()) entries[k] = v;
        if (fs::exists(dir_ / "leaderboards.txt")) packages::LocalBoardFile boards(dir_);
        EXPECT_TRUE(warnings_.empty()) << when << ": " << ::testing::PrintToString(warnings_);
        int temporary = 0;
        std::error_code ec;
        for (const auto& f : fs::directory_iterator(dir_, ec)) {
            const std::string name = f.path().filename().string();
            EXPECT_TRUE(KnownName(name)) << when << ": " << name << " left in the data folder";
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) ++temporary;
        }
        // Each mode's best game: whole, or not there at all (beside at most one temporary file).
        int replayTemporary = 0;
        for (const auto& f : fs::directory_iterator(dir_ / "replays", ec)) {
            const std::string name = f.path().filename().string();
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) {
                ++replayTemporary;
                continue;
            }
            replay::Replay r;
            std::string why;
            EXPECT_TRUE(replay::Load(f.path().string(), r, why)) << when << ": replays/" << name << ": " << why;
        }
        EXPECT_LE(replayTemporary, 1) << when;
        EXPECT_LE(temporary, 1) << when;
        return entries;
    }

    static std::optional<long long> Int(const std::map<std::string, SettingValue>& e, const std::string& key) {
        auto it = e.find(key);
        if (it == e.end() || it->second.kind != SettingKind::Int) return std::nullopt;
        return it->second.i;
    }

    fs::path root_, dir_, scratch_;
    std::mt19937 rng_;
    std::vector<std::string> warnings_;
    int kills_ = 0, ended_ = 0;
};

// The usual length of a run, taken from the runs that ended by themselves.
struct Usual {
    double seconds;
    void Saw(const Ended& e) {
        if (!e.killed) seconds = 0.8 * seconds + 0.2 * e.seconds;
    }
};

TEST_F(KillTest, SettingsCommandKeepsEveryAcknowledgedWrite) {
    // A big file makes each write long enough for kills to land inside it.
    const std::string pad(100 * 1024, 'p');
    for (int i = 0; i < 3; ++i) Set("kill.pad" + std::to_string(i), pad);
    Set("coins", "0");
    Usual usual{RunOne({WithDir({"settings", "set", "level", "0"}), std::nullopt}, scratch_).seconds};

    // Each key only ever rises: what is stored may be the value in flight
    // when the kill came, but never less than the one acknowledged.
    const char* const keys[] = {"coins", "level", "kill.count"};
    std::map<std::string, long long> acked{{"coins", 0}, {"level", 0}};
    const int rounds = Rounds(300);
    for (int round = 1; round <= rounds && !HasFailure(); ++round) {
        const std::string key = keys[round % 3];
        const bool tmpBefore = fs::exists(dir_ / "settings.txt.tmp");
        const Ended e = RunOne({WithDir({"settings", "set", key, std::to_string(round)}), Moment(usual.seconds)}, scratch_);
        Count(e);
        usual.Saw(e);
        const std::string when = "round " + std::to_string(round) + " (" + key + ")";
        if (!e.killed) {
            ASSERT_EQ(e.code, 0) << when << ": " << e.err;
            EXPECT_EQ(e.out, key + " = " + std::to_string(round) + " (int)\n") << when;
            // An acknowledged write leaves no temporary file, not even one an earlier kill left.
            EXPECT_FALSE(fs::exists(dir_ / "settings.txt.tmp")) << when << (tmpBefore ? " (one was left before)" : "");
            acked[key] = round;
        }
        const auto entries = CheckFolder(when);
        for (const auto& [k, value] : acked) {
            const auto stored = Int(entries, k);
            ASSERT_TRUE(stored) << when << ": " << k << " is gone";
            if (e.killed && k == key) {
                EXPECT_TRUE(*stored == value || *stored == round) << when << ": " << k << " = " << *stored;
                acked[k] = *stored;  // the write in flight landed: from now on it must stay
            } else {
                EXPECT_EQ(*stored, value) << when << ": " << k;
            }
        }
        for (int i = 0; i < 3; ++i) {
            auto it = entries.find("kill.pad" + std::to_string(i));
            EXPECT_TRUE(it != entries.end() && it->second.s == pad) << when;
        }
    }
}

// The shops turn coins into goods: whenever a kill comes, coins plus the
// price of everything bought stays what it was, so no purchase is ever paid
// for without being had, nor had without being paid for.
TEST_F(KillTest, ShopPurchasesAreNeverHalfStored) {
    constexpr long long kCoins = 100000;
    Set("coins", std::to_string(kCoins));
    Set("level", "1");  // the upgrade shop reads a missing level as 0
    const fs::path skills = scratch_ / "skills.txt";
    const fs::path levels = scratch_ / "levels.txt";
    {
        std::string s = "wait 0.05\n";
        for (const char* skill : {"Turn Cannon", "Help Line", "Bouncy Projectile", "Bigger Projectile"})
            s += std::string("click ") + skill + " Button\n";
        for (int i = 0; i < 6; ++i) s += "click Bomb Button\nclick Slow Time Button\n";
        test_files::WriteAll(skills, s);
        std::string l = "wait 0.05\n";
        for (int i = 0; i < 12; ++i) l += "click Level Button\n";
        test_files::WriteAll(levels, l);
    }
    const std::pair<const char*, int> skillPrices[] = {{"turnCannon", shop_prices::kTurnCannon},
                                                       {"helpLine", shop_prices::kHelpLine},
                                                       {"bouncyProjectile", shop_prices::kBouncyProjectile},
                                                       {"biggerProjectile", shop_prices::kBiggerProjectile}};
    auto job = [&](bool skillShop) {
        return WithDir({"--headless", "--scene", skillShop ? "CannonSkillsShop" : "GameUpgradeShop", "--script",
                        (skillShop ? skills : levels).string()});
    };
    Usual usual{RunOne({job(false), std::nullopt}, scratch_).seconds};
    std::map<std::string, long long> last;  // the counts only ever rise
    const int rounds = Rounds(100);
    for (int round = 1; round <= rounds && !HasFailure(); ++round) {
        const bool skillShop = round % 2 == 0;
        const Ended e = RunOne({job(skillShop), Moment(usual.seconds)}, scratch_);
        Count(e);
        usual.Saw(e);
        const std::string when = "round " + std::to_string(round) + (skillShop ? " (skills)" : " (levels)");
        if (!e.killed) {
            EXPECT_EQ(e.code, 0) << when << ": " << e.err;
        }
        const auto entries = CheckFolder(when);
        // The offers pay for a first skill: those coins are not the shops'.
        const long long coins = Int(entries, "coins").value_or(0) - Int(entries, "offer.balance").value_or(0);
        const long long level = Int(entries, "level").value_or(1);
        // The first visit to the skill shop gives two of each item for nothing.
        const long long bombs = Int(entries, "bombs").value_or(2);
        const long long slowtimes = Int(entries, "slowtimes").value_or(2);
        long long worth = coins + shop_prices::kLevel * (level - 1) + shop_prices::kBomb * (bombs - 2) +
                          shop_prices::kSlowTime * (slowtimes - 2);
        for (const auto& [key, price] : skillPrices) {
            auto it = entries.find(key);
            const bool bought = it != entries.end() && it->second.s == "buyed";
            if (bought) worth += price;
            if (last[key] && !bought) ADD_FAILURE() << when << ": " << key << " was bought and is gone";
            last[key] = bought;
        }
        EXPECT_EQ(worth, kCoins) << when << ": coins " << coins << ", level " << level << ", bombs " << bombs
                                 << ", slow times " << slowtimes;
        for (const auto& [key, now] : {std::pair<std::string, long long>{"level", level}, {"bombs", bombs}, {"slowtimes", slowtimes}}) {
            EXPECT_GE(now, last[key]) << when << ": " << key << " went back";
            last[key] = now;
        }
    }
}

// The stored bests and progress only ever rise: what a game had stored when
// the kill came stays.
const char* const kRising[] = {"level", "highscore", "easyhighscore", "hardhighscore", "offer.balance",
                               "offer.winLevel3.state", "offer.winLevel10.state", "offer.easyScore100.state",
                               "offer.hardScore100.state", "offer.tapBrains50.state"};

void CheckRising(const std::map<std::string, SettingValue>& entries, std::map<std::string, long long>& last,
                 const std::string& when) {
    for (const char* key : kRising) {
        auto it = entries.find(key);
        const long long now = it != entries.end() && it->second.kind == SettingKind::Int ? it->second.i : 0;
        EXPECT_GE(now, last[key]) << when << ": " << key << " went back";
        last[key] = std::max(now, last[key]);
    }
}

// A number from the run's JSON line, or none.
std::optional<long long> JsonInt(const std::string& out, const std::string& name) {
    const auto at = out.rfind("\"" + name + "\":");
    if (at == std::string::npos) return std::nullopt;
    return std::strtoll(out.c_str() + at + name.size() + 3, nullptr, 10);
}

// The autoplayed games of every mode: levels won one after the other, the
// difficulty mode's bests, the tap mode's best and the offers they pay.
struct Games {
    fs::path nextLevels;
    explicit Games(const fs::path& scratch) : nextLevels(scratch / "levels.txt") {
        std::string s;
        for (int i = 0; i < 20; ++i) s += "wait-object Next Level within 300\nclick Next Level\n";
        test_files::WriteAll(nextLevels, s);
    }
    std::vector<std::string> Args(int which, std::mt19937& rng) const {
        const std::string seed = std::to_string(rng() % 100000);
        switch (which % 4) {
            case 0: return {"--headless", "--scene", "GameThree", "--autoplay", "--seed", seed, "--seconds", "1500",
                            "--script", nextLevels.string()};
            case 1: return {"--headless", "--scene", "Game", "--autoplay", "--seed", seed, "--seconds", "300"};
            default: return {"--headless", "--scene", "GameTwo", "--autoplay", "--seed", seed, "--seconds", "300"};
        }
    }
};

// What a game that ended by itself reported must be stored.
void CheckReported(const Ended& e, const std::map<std::string, SettingValue>& entries, const std::string& when) {
    if (e.killed || e.code != 0) return;
    auto stored = [&](const char* key) {
        auto it = entries.find(key);
        return it != entries.end() && it->second.kind == SettingKind::Int ? it->second.i : 0;
    };
    const std::string json = e.out.substr(e.out.rfind('{') == std::string::npos ? 0 : e.out.rfind('{'));
    if (json.find("\"scene\":\"GameThree\"") != std::string::npos) {
        if (auto level = JsonInt(json, "level")) {
            const bool won = json.find("\"result\":\"won\"") != std::string::npos;
            EXPECT_GE(stored("level"), *level + (won ? 1 : 0)) << when << json;
        }
    } else if (json.find("\"scene\":\"Game\"") != std::string::npos) {
        if (auto best = JsonInt(json, "highscore")) {
            EXPECT_GE(stored("highscore"), *best) << when << json;
        }
    }
}

TEST_F(KillTest, AutoplayedGamesKeepTheirProgress) {
    Set("coins", "1000");
    Set("tutorialTwo", "1");
    const Games games(scratch_);
    std::map<int, Usual> usual;
    for (int w = 0; w < 3; ++w) usual[w] = {RunOne({WithDir(games.Args(w, rng_)), std::nullopt}, scratch_).seconds};
    std::map<std::string, long long> last;
    CheckRising(CheckFolder("before"), last, "before");
    const int rounds = Rounds(60);
    for (int round = 1; round <= rounds && !HasFailure(); ++round) {
        const int which = round % 3;
        if (which == 2) Set("mode", round % 2 ? "easy" : "hard");
        const Ended e = RunOne({WithDir(games.Args(which, rng_)), Moment(usual[which].seconds)}, scratch_);
        Count(e);
        usual[which].Saw(e);
        const std::string when = "round " + std::to_string(round) + " (" + games.Args(which, rng_)[2] + ")";
        const auto entries = CheckFolder(when);
        CheckRising(entries, last, when);
        CheckReported(e, entries, when);
    }
}

// Two writers on one folder, each killed at its own moment: the settings
// command counting up one key while another counts up its own, or while a
// game plays. Neither may lose what the other wrote.
TEST_F(KillTest, TwoWritersOnOneFolderLoseNothing) {
    Set("coins", "1000");
    const Games games(scratch_);
    const double setUsual = RunOne({WithDir({"settings", "set", "a.count", "0"}), std::nullopt}, scratch_).seconds;
    Set("b.count", "0");
    const double gameUsual = RunOne({WithDir(games.Args(0, rng_)), std::nullopt}, scratch_).seconds;
    std::map<std::string, long long> acked{{"a.count", 0}, {"b.count", 0}};
    std::map<std::string, long long> last;
    const int rounds = Rounds(100);
    for (int round = 1; round <= rounds && !HasFailure(); ++round) {
        const bool withGame = round % 3 == 0;
        const std::string count = std::to_string(round);
        std::vector<Job> jobs{{WithDir({"settings", "set", "a.count", count}), Moment(setUsual)}};
        if (withGame) jobs.push_back({WithDir(games.Args(round / 3, rng_)), Moment(gameUsual)});
        else jobs.push_back({WithDir({"settings", "set", "b.count", count}), Moment(setUsual)});
        const std::vector<Ended> ended = RunJobs(jobs, scratch_);
        for (const Ended& e : ended) Count(e);
        const std::string when = "round " + std::to_string(round) + (withGame ? " (with a game)" : "");
        const auto entries = CheckFolder(when);
        const char* const setKeys[] = {"a.count", "b.count"};
        for (std::size_t j = 0; j < 2; ++j) {
            if (j == 1 && withGame) break;
            const std::string key = setKeys[j];
            if (!ended[j].killed) {
                EXPECT_EQ(ended[j].code, 0) << when << ": " << ended[j].err;
                acked[key] = round;
            }
        }
        for (const auto& [key, value] : acked) {
            const auto stored = Int(entries, key);
            ASSERT_TRUE(stored) << when << ": " << key << " is gone";
            EXPECT_TRUE(*stored == value || *stored == round) << when << ": " << key << " = " << *stored << ", acknowledged "
                                                             << value;
            acked[key] = *stored;
        }
        CheckRising(entries, last, when);
        if (withGame) CheckReported(ended[1], entries, when);
    }
}

}  // namespace
