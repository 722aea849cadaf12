#pragma once
// The house adverts of the desktop and browser builds: they work offline.
//
// The banner shows the game's own promotions (the game hands them over with
// SetPromotions) in a strip along the bottom of the window, about 8 % of its
// height; the window lays the game out above that strip, so the banner never
// covers any of it. An interstitial covers the whole window and offers its
// close control after kCloseAfterSeconds of real time.
//
// Loads answer between frames. Configuration: `ads.fill_rate` (percent of
// loads that get an advert, 100 unless set) and `ads.fail = 1` (every load
// fails), so the game's not-loaded path can be played. No id is ever logged.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/packages/Ads.h"

namespace engine::packages {

class LocalAds final : public AdNetwork {
public:
    // The banner strip's share of the window's height.
    static constexpr float kBannerShare = 0.08f;
    // Real seconds an interstitial shows before its close control appears.
    static constexpr double kCloseAfterSeconds = 2;
    // Real seconds each promotion stays on the banner.
    static constexpr double kPromotionSeconds = 6;

    // One house promotion: what the banner says, and what a press on it is for.
    struct Promotion {
        std::string text;
        std::string target;
    };

    static LocalAds& Instance();

    void Initialize(const std::string& applicationId) override;
    std::unique_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) override;
    std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;

    // What the house adverts promote; `pressed` hears the target of a pressed
    // promotion.
    void SetPromotions(std::vector<Promotion> promotions, std::function<void(const std::string& target)> pressed);

    // The window's view of the adverts.
    // A banner is made and not hidden: the window keeps the strip for it.
    bool BannerInView() const;
    // It has loaded: the strip shows a promotion (else it stays plain).
    bool BannerLoaded() const;
    // The promotion in view now ("" when none).
    const std::string& BannerText() const;
    // A press on the banner: its promotion's target goes to the game, between
    // frames.
    void PressBanner();
    bool InterstitialShowing() const { return showing_.active; }
    const std::string& InterstitialText() const { return showing_.text; }
    // Its close control is there (kCloseAfterSeconds after it appeared).
    bool InterstitialClosable() const;
    // Real seconds until the close control comes (0 once it is there).
    double InterstitialSecondsLeft() const;
    // The close control; nothing before it is there.
    void CloseInterstitial();

    // Told at once whenever the banner comes into view or leaves it, so the
    // window can make room for it before anything is laid out or pressed.
    void SetBannerListener(std::function<void()> changed);
    void BannerChanged();

    // Counts for tests and the run report.
    int interstitialsShown() const { return shownCount_; }
    int loadsStarted() const { return loadsStarted_; }
    bool initialized() const { return initialized_; }
    const AdRequest& lastRequest() const { return lastRequest_; }

    // No banner, interstitial, promotions or settings; the fill source seeded
    // anew.
    void Reset();

    // Shared with the advert objects this network made.
    struct BannerState {
        bool destroyed = false, hidden = false, loaded = false;
    };
    struct InterstitialState {
        bool destroyed = false, loaded = false;
    };
    // Starts a load: decided now by the fill rate, answered between frames.
    void Load(std::shared_ptr<bool> pending, std::function<void(bool filled)> answer, const AdRequest& request);
    void Show(const std::shared_ptr<InterstitialState>& ad);

private:
    bool Filled();
    // The promotion the banner shows now, none when it shows none.
    const Promotion* CurrentPromotion() const;

    bool initialized_ = false;
    bool settingsRead_ = false;
    int fillPercent_ = 100;
    bool failing_ = false;
    std::minstd_rand fill_{1};
    std::vector<Promotion> promotions_;
    std::function<void(const std::string&)> pressed_;
    std::weak_ptr<BannerState> banner_;
    std::function<void()> bannerListener_;  // kept over Reset: it is the window's
    struct Showing {
        bool active = false;
        double since = 0;
        std::string text;
    } showing_;
    int shownCount_ = 0;
    int loadsStarted_ = 0;
    AdRequest lastRequest_;
};

}  // namespace engine::packages
