// The offerwall's stored progress as an edited settings file may hold it, fed
// by any order of game events, days and clips. Whatever the stored values: a
// challenge's progress shows between 0 and its goal, a daily challenge is
// done at most once a day and a one-time one pays at most once ever, what is
// paid is what was owed, the stored balance never falls, and clips pay at
// most the day's cap.
#include <algorithm>

#include "FuzzSupport.h"
#include "platform/Config.h"
#include "platform/Engine.h"
#include "platform/Settings.h"
#include "platform/packages/LocalOfferwall.h"

using namespace engine;
using namespace engine::packages;

namespace {

const std::string kKey(60, 'k');

std::vector<std::string> StoredKeys() {
    std::vector<std::string> keys = {"offer.video.day", "offer.video.count", "offer.balance"};
    for (const ChallengeRule& c : kChallenges)
        for (const char* suffix : {"", ".state", ".day"}) keys.push_back(std::string("offer.") + c.id + suffix);
    return keys;
}

// Small numbers most of the time, the extremes now and then.
int Value(fuzz::Input& in) {
    const std::uint8_t pick = in.Byte();
    if (pick < 200) return static_cast<int>(pick % 12) - 2;
    if (pick < 230) return in.Int();
    return pick & 1 ? INT32_MAX : INT32_MIN;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<std::string> keys = StoredKeys();
    fuzz::Input in(data, size);

    SettingsStore store{std::filesystem::path{}};  // in memory: the rules, not the disk, are fuzzed here
    PlayerPrefs::Use(&store);
    Config::Clear();
    const int cap = in.Byte() % 8;
    Config::Set("offerwall.video_daily_cap", std::to_string(cap));
    for (const std::string& key : keys)
        if (in.Byte() & 1) store.SetInt(key, Value(in));

    std::int64_t day = 20000 + in.Byte();
    Offers::Reset();
    LocalOfferwall& wall = LocalOfferwall::Instance();
    wall.SetDayClock([&day] { return day; });
    OfferScreens screens;
    screens.playClip = [](float, std::function<void(bool)> finished) { finished(true); };
    wall.UseScreens(screens);

    // The days each challenge was done on, and how often it paid.
    std::map<std::string, std::vector<std::int64_t>> doneOn;
    std::map<std::string, int> paid;
    std::map<std::int64_t, int> clipsOn;
    std::vector<std::string> paidBefore;
    for (const ChallengeRule& c : kChallenges)
        if (store.GetInt(std::string("offer.") + c.id + ".state") == 2) paidBefore.push_back(c.id);
    int lastOwed = 0;
    const auto owedNow = [&] {
        int n = 0;
        for (const ChallengeRule& c : kChallenges) n += store.GetInt(std::string("offer.") + c.id + ".state") == 1 ? c.reward : 0;
        return n;
    };
    wall.On(OfferEvent::CurrencyEarned, [&](const OfferEventArgs& a) {
        FUZZ_CHECK(a.amount > 0 && a.amount <= lastOwed, "paid " << a.amount << " of " << lastOwed << " owed");
    });
    wall.On(OfferEvent::RewardRequested, [&](const OfferEventArgs&) { ++clipsOn[day]; });

    Engine engine(EngineConfig{540, 960});
    wall.Connect(kKey);
    int balance = store.GetInt("offer.balance");
    std::map<std::string, int> stateBefore;
    for (const ChallengeRule& c : kChallenges) stateBefore[c.id] = store.GetInt(std::string("offer.") + c.id + ".state");
    while (!in.empty()) {
        const std::uint8_t op = in.Byte();
        switch (op % 10) {
            case 0: ++day; break;
            case 1: day += in.Byte(); break;
            case 2: wall.ShowRewardedVideo(); break;
            default: wall.Track(static_cast<Progress>(op % 6), Value(in)); break;
        }
        for (const ChallengeRule& c : kChallenges) {
            const int state = store.GetInt(std::string("offer.") + c.id + ".state");
            if (state == 1 && stateBefore[c.id] != 1) doneOn[c.id].push_back(day);
            stateBefore[c.id] = state;
        }
        lastOwed = owedNow();
        engine.Frame(1.0f / 60);
        engine.Frame(1.0f / 60);
        for (const ChallengeRule& c : kChallenges) {
            const int state = store.GetInt(std::string("offer.") + c.id + ".state");
            if (stateBefore[c.id] == 1 && state == 2) ++paid[c.id];
            stateBefore[c.id] = state;
        }

        for (const ChallengeView& v : wall.Challenges()) {
            FUZZ_CHECK(v.progress >= 0 && v.progress <= v.goal, v.id << " shows " << v.progress << " of " << v.goal);
            if (v.done) FUZZ_CHECK(v.progress == v.goal, v.id << " done at " << v.progress);
        }
        const int left = wall.ClipsLeftToday();
        FUZZ_CHECK(left >= 0 && left <= cap, left << " clips left of " << cap);
        const int nowBalance = store.GetInt("offer.balance");
        FUZZ_CHECK(nowBalance >= balance, "the balance fell from " << balance << " to " << nowBalance);
        balance = nowBalance;
    }
    for (const ChallengeRule& c : kChallenges) {
        if (!c.daily) {
            FUZZ_CHECK(paid[c.id] <= 1, c.id << " paid " << paid[c.id] << " times");
            FUZZ_CHECK(paid[c.id] == 0 || std::find(paidBefore.begin(), paidBefore.end(), c.id) == paidBefore.end(),
                       c.id << " paid again");
        }
        const auto& days = doneOn[c.id];
        for (std::size_t i = 1; i < days.size(); ++i) FUZZ_CHECK(days[i] != days[i - 1], c.id << " done twice on one day");
    }
    for (const auto& [d, n] : clipsOn) FUZZ_CHECK(n <= cap, n << " clips paid on one day of " << cap);
    Offers::Reset();
    PlayerPrefs::Use(nullptr);
    return 0;
}
