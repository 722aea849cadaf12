#pragma once
// The advert package: a banner along the bottom of the screen and full-screen
// interstitials, each made for one ad-unit id and loaded with a request.
//
// Game code talks to the active network through AdNetwork only. A phone
// build installs its advertising SDK's bridge here; the desktop and browser
// builds use the local house adverts (LocalAds.h), which work offline.
// Every answer arrives between frames, on the game's thread (Engine::Post).
#include <memory>
#include <string>

namespace engine::packages {

// What an advert is asked for with.
struct AdRequest {
    // Whether the app asks to be treated as directed at children.
    bool childDirected = false;

    class Builder;
};

// Builds a request, as the networks' own builders do.
class AdRequest::Builder {
public:
    Builder& TagForChildDirectedTreatment(bool tag) {
        request_.childDirected = tag;
        return *this;
    }
    AdRequest Build() const { return request_; }

private:
    AdRequest request_;
};

// The banner's size: full screen width at the network's own height.
enum class AdSize { SmartBanner };
enum class AdPosition { Bottom, Top };

class BannerView {
public:
    BannerView() = default;
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;
    virtual ~BannerView() = default;

    // Starts a load; the banner shows what it got once loaded.
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Takes the banner off the screen for good; the object stays harmless.
    virtual void Destroy() = 0;
};

class InterstitialAd {
public:
    InterstitialAd() = default;
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;
    virtual ~InterstitialAd() = default;

    // Starts a load; IsLoaded turns true when it has arrived.
    virtual void LoadAd(const AdRequest& request) = 0;
    // Loaded and not shown since: showing uses the advert up.
    virtual bool IsLoaded() const = 0;
    // Shows it over everything when loaded; otherwise nothing happens.
    virtual void Show() = 0;
    virtual void Destroy() = 0;
};

class AdNetwork {
public:
    AdNetwork() = default;
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;
    virtual ~AdNetwork() = default;

    // Starts the network with the application's id; repeated calls are harmless.
    virtual void Initialize(const std::string& applicationId) = 0;
    virtual std::unique_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) = 0;
    virtual std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
};

struct Ads {
    // The installed network, else the local house adverts.
    static AdNetwork& Active();
    // A build installs its network here; null: the local one. It must outlive its
    // use.
    static void UseNetwork(AdNetwork* network);
    // Back to how a process starts: no network installed, the local one
    // without banner, interstitials or settings. For a new run in the same
    // process.
    static void Reset();
};

}  // namespace engine::packages
