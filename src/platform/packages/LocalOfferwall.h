#pragma once
// The offerwall of the desktop and browser builds: it works offline. Its
// offers are the game's own challenges (win level 3, a score of 100 in EASY,
// three games in a day, ...), fed by Track, each paying its coins once
// through the currency-earned event; its rewarded content is a short house
// clip. Progress is kept in the stored settings under the "offer." keys, so
// it survives restarts, and a reward is marked paid in the same atomic write
// that stores the coins the game's handler adds: never paid twice, never lost.
//
// Configuration: `offerwall.local.connect_fails = 1` makes every connection
// fail, `offerwall.local.no_content = 1` leaves every placement empty;
// `offerwall.video_reward` and `offerwall.video_daily_cap` are the clip's
// coins and how many clips a day pay.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/packages/Offerwall.h"

namespace engine::packages {

struct ChallengeRule {
    const char* id;
    Progress feed;
    int goal;
    int reward;
    bool daily;
    bool counts;  // each feed adds one; otherwise the best value fed counts
};

inline constexpr ChallengeRule kChallenges[] = {
    {"winLevel3", Progress::LevelWon, 3, 50, false, false},
    {"winLevel10", Progress::LevelWon, 10, 150, false, false},
    {"easyScore100", Progress::EasyScore, 100, 50, false, false},
    {"hardScore100", Progress::HardScore, 100, 100, false, false},
    {"tapBrains50", Progress::TapBrains, 50, 75, false, false},
    {"dailyGames3", Progress::GameFinished, 3, 30, true, true},
    {"firstSkill", Progress::SkillBought, 1, 40, false, true},
};

// The clip's defaults when the configuration gives none.
inline constexpr int kDefaultVideoReward = 15;
inline constexpr int kDefaultVideoDailyCap = 5;
inline constexpr float kVideoSeconds = 5;
inline constexpr const char* kVideoPlacement = "RewardedVideo";
inline constexpr const char* kOfferwallPlacement = "OfferWall";
inline constexpr const char* kCurrencyName = "COINS";

class LocalOfferwall final : public OfferPackage {
public:
    static LocalOfferwall& Instance();

    void Connect(const std::string& key) override;
    void Reconnect() override;
    bool IsConnected() const override { return connected_; }
    bool CreatePlacement(const std::string& name) override;
    bool HasPlacement(const std::string& name) const override { return placements_.contains(name); }
    void RequestContent(const std::string& placement) override;
    bool IsContentAvailable(const std::string& placement) const override;
    bool IsContentReady(const std::string& placement) const override;
    void ShowContent(const std::string& placement) override;
    void GetCurrencyBalance() override;
    void ShowRewardedVideo() override;
    int On(OfferEvent event, Handler handler) override;
    void Off(int id) override;
    int HandlerCount(OfferEvent event) const override;
    void Track(Progress what, int value = 0) override;
    void UseScreens(OfferScreens screens) override { screens_ = std::move(screens); }

    // The challenges as the offerwall lists them, for today.
    std::vector<ChallengeView> Challenges() const;
    // Clips that still pay today.
    int ClipsLeftToday() const;
    // The local calendar day (days since 1970-01-01); tests move it.
    void SetDayClock(std::function<std::int64_t()> today) { today_ = std::move(today); }
    std::int64_t Today() const;
    // Unconnected, no placements, handlers or screens, the real calendar.
    void Reset();

private:
    enum class Content { None, Preparing, Ready };
    struct Registered {
        int id;
        OfferEvent event;
        Handler handler;
    };
    void Answer(std::function<void()> callback);
    void Fire(OfferEvent event, const OfferEventArgs& args);
    void Attempt();
    // Pays every completed challenge not yet paid, in one event, when the game listens.
    void PayOwed();
    bool Owed(const ChallengeRule& c) const;

    bool connected_ = false;
    bool keyGiven_ = false;
    bool keyValid_ = false;
    bool paying_ = false;  // a payment is on its way
    std::map<std::string, Content> placements_;
    std::vector<Registered> handlers_;
    int nextId_ = 1;
    int clipsShown_ = 0;
    OfferScreens screens_;
    std::function<std::int64_t()> today_;
};

}  // namespace engine::packages
