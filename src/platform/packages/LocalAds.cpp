/*
 * Runs the offline house adverts: LocalAds holds the promotions, the settings and what is on
 * screen, while the banner and interstitial objects given to the game keep small state records. A
 * load is decided at once in Load, and its result goes through Answer, so it arrives between
 * frames when an engine runs. The network sees the banner's record through a weak pointer and
 * answers the window's questions from it. A shown interstitial lives in showing_ alone, so it
 * stays up until closed or reset, even if its object is destroyed.
 */
#include "platform/packages/LocalAds.h"

#include <algorithm>
#include <utility>

#include "platform/Config.h"
#include "platform/DataFiles.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace engine::packages {
namespace {

// Answers between frames, like an SDK's callbacks; with no engine running
// (a tool, a test of the package alone) at once.
void Answer(std::function<void()> f) {
    if (Engine* e = Engine::current())
        e->Post(std::move(f));
    else
        f();
}

class LocalBanner final : public BannerView {
public:
    LocalBanner(LocalAds& net, std::shared_ptr<LocalAds::BannerState> s) : net_(net), state_(std::move(s)) {}
    ~LocalBanner() override { Set(state_->destroyed, true); }
    void LoadAd(const AdRequest& request) override {
        if (state_->destroyed) return;
        net_.Load(
            pending_,
            [s = std::weak_ptr(state_)](bool filled) {
                // The answer holds the state weakly, so one that comes after the banner object is
                // gone does nothing. A load that gets no advert leaves an earlier one in place.
                auto st = s.lock();
                if (!st || st->destroyed || st->loaded || !filled) return;
                st->loaded = true;
                Debug::Log("ads: banner loaded");
            },
            request);
    }
    void Show() override { Set(state_->hidden, false); }
    void Hide() override { Set(state_->hidden, true); }
    void Destroy() override { Set(state_->destroyed, true); }

private:
    // Whether the banner is in view changes: the window hears it at once.
    void Set(bool& flag, bool value) {
        // The flag is set before the listener runs, as the listener may ask BannerInView. Without
        // a change there is no call: a banner already replaced by CreateBanner stays silent when
        // its object is deleted.
        if (flag == value) return;
        flag = value;
        net_.BannerChanged();
    }

    LocalAds& net_;
    std::shared_ptr<LocalAds::BannerState> state_;
    std::shared_ptr<bool> pending_ = std::make_shared<bool>(false);
};

class LocalInterstitial final : public InterstitialAd {
public:
    LocalInterstitial(LocalAds& net) : net_(net) {}
    ~LocalInterstitial() override { state_->destroyed = true; }
    void LoadAd(const AdRequest& request) override {
        // One load at a time: pending_ stays true until the answer, and a loaded advert must be
        // shown before another load starts.
        if (state_->destroyed || state_->loaded || *pending_) return;
        net_.Load(
            pending_,
            [s = std::weak_ptr(state_)](bool filled) {
                if (auto st = s.lock(); st && !st->destroyed) st->loaded = filled;
            },
            request);
    }
    bool IsLoaded() const override { return !state_->destroyed && state_->loaded; }
    void Show() override {
        if (!IsLoaded()) return;
        net_.Show(state_);
    }
    void Destroy() override {
        state_->destroyed = true;
        state_->loaded = false;
    }

private:
    LocalAds& net_;
    std::shared_ptr<LocalAds::InterstitialState> state_ = std::make_shared<LocalAds::InterstitialState>();
    std::shared_ptr<bool> pending_ = std::make_shared<bool>(false);
};

}  // namespace

LocalAds& LocalAds::Instance() {
    static LocalAds ads;
    return ads;
}

void LocalAds::Initialize(const std::string& /*applicationId*/) {
    // The house network needs no id; it reads its settings once.
    initialized_ = true;
    if (settingsRead_) return;
    settingsRead_ = true;
    failing_ = Config::Flag("ads.fail");
    const std::optional<int> percent = Config::GetInt("ads.fill_rate", 100, 0, 100);
    if (!percent) Debug::Log("ads: ads.fill_rate is not a percentage from 0 to 100; every load fills");
    fillPercent_ = percent.value_or(100);
}

std::unique_ptr<BannerView> LocalAds::CreateBanner(const std::string& /*adUnitId*/, AdSize /*size*/, AdPosition /*position*/) {
    // One banner at a time: a new one takes the strip.
    if (auto old = banner_.lock()) old->destroyed = true;
    auto state = std::make_shared<BannerState>();
    banner_ = state;
    Debug::Log("ads: banner made");
    BannerChanged();
    return std::make_unique<LocalBanner>(*this, std::move(state));
}

std::unique_ptr<InterstitialAd> LocalAds::CreateInterstitial(const std::string& /*adUnitId*/) {
    return std::make_unique<LocalInterstitial>(*this);
}

void LocalAds::SetPromotions(std::vector<Promotion> promotions, std::function<void(const std::string&)> pressed) {
    promotions_ = std::move(promotions);
    pressed_ = std::move(pressed);
}

bool LocalAds::Filled() {
    if (failing_) return false;
    if (fillPercent_ >= 100) return true;
    // The draw gives 0 to 99, so at 30 percent the values 0 to 29 fill, and at 0 percent none
    // does.
    return static_cast<int>(fill_() % 100) < fillPercent_;
}

void LocalAds::Load(std::shared_ptr<bool> pending, std::function<void(bool)> answer, const AdRequest& request) {
    ++loadsStarted_;
    lastRequest_ = request;
    *pending = true;
    const bool filled = Filled();
    // pending must already be true here: without an engine Answer runs the callback at once, and
    // setting it afterwards would leave it true and block further interstitial loads.
    Answer([pending = std::move(pending), answer = std::move(answer), filled] {
        *pending = false;
        answer(filled);
    });
}

void LocalAds::Show(const std::shared_ptr<InterstitialState>& ad) {
    ad->loaded = false;  // shown: used up
    showing_.active = true;
    showing_.since = Time::realtimeSinceStartup();
    const std::size_t n = promotions_.size();
    // Showings take the promotions in turn: with three of them, the fourth showing has a count of
    // 3, and 3 % 3 brings back the first. The text is copied, so a later SetPromotions leaves it
    // alone.
    showing_.text = n ? promotions_[static_cast<std::size_t>(shownCount_) % n].text : "";
    ++shownCount_;
    Debug::Log("ads: interstitial shown");
}

bool LocalAds::BannerInView() const {
    auto b = banner_.lock();
    return b && !b->destroyed && !b->hidden;
}

bool LocalAds::BannerLoaded() const {
    auto b = banner_.lock();
    // b is tested for null only through BannerInView, which must therefore stand first.
    return BannerInView() && b->loaded;
}

const LocalAds::Promotion* LocalAds::CurrentPromotion() const {
    if (!BannerLoaded() || promotions_.empty()) return nullptr;
    const double t = Time::realtimeSinceStartup();
    // At 13 seconds the slot is 2, at 19 it is 3, which with three promotions is the first again.
    const auto slot = static_cast<std::uint64_t>(t > 0 ? t / kPromotionSeconds : 0);
    return &promotions_[slot % promotions_.size()];
}

// The reference points into promotions_ or to a static empty text, so use it before the promotions
// are replaced or cleared.
const std::string& LocalAds::BannerText() const {
    static const std::string none;
    const Promotion* p = CurrentPromotion();
    return p ? p->text : none;
}

void LocalAds::PressBanner() {
    const Promotion* p = CurrentPromotion();
    if (!p || !pressed_) return;
    // Handler and target are copied, as the promotions may have been replaced by the time this
    // runs.
    Answer([pressed = pressed_, target = p->target] { pressed(target); });
}

bool LocalAds::InterstitialClosable() const {
    return showing_.active && Time::realtimeSinceStartup() - showing_.since >= kCloseAfterSeconds;
}

double LocalAds::InterstitialSecondsLeft() const {
    if (!showing_.active) return 0;
    return std::max(0.0, kCloseAfterSeconds - (Time::realtimeSinceStartup() - showing_.since));
}

void LocalAds::CloseInterstitial() {
    if (!InterstitialClosable()) return;
    showing_ = Showing{};
    Debug::Log("ads: interstitial closed");
}

void LocalAds::SetBannerListener(std::function<void()> changed) { bannerListener_ = std::move(changed); }

void LocalAds::BannerChanged() {
    if (bannerListener_) bannerListener_();
}

void LocalAds::Reset() {
    // Marked destroyed before the listener is called, so it finds no banner in view. The game may
    // still hold the banner object, which shares this flag and ignores later loads and answers.
    if (auto b = banner_.lock()) b->destroyed = true;
    BannerChanged();
    initialized_ = settingsRead_ = failing_ = false;
    fillPercent_ = 100;
    fill_.seed(1);
    promotions_.clear();
    pressed_ = nullptr;
    banner_.reset();
    showing_ = Showing{};
    shownCount_ = loadsStarted_ = 0;
    lastRequest_ = AdRequest{};
}

}  // namespace engine::packages
