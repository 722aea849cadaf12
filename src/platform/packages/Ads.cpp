/*
 * Picks the advert network the game talks to: one process-wide pointer, read on each Active call,
 * with LocalAds standing in while it is null.
 */
#include "platform/packages/Ads.h"

#include "platform/packages/LocalAds.h"

namespace engine::packages {
namespace {
AdNetwork*& installed() {
    static AdNetwork* n = nullptr;  // null: the local house adverts
    return n;
}
}  // namespace

AdNetwork& Ads::Active() { return installed() ? *installed() : LocalAds::Instance(); }

void Ads::UseNetwork(AdNetwork* network) { installed() = network; }

void Ads::Reset() {
    installed() = nullptr;
    LocalAds::Instance().Reset();
}

}  // namespace engine::packages
