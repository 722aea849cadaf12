/*
 * Decides which social platform the game reaches, out of two installable slots and a flag, with
 * the local one standing in for an empty slot.
 */
#include "platform/packages/GameServices.h"

#include "platform/packages/LocalGameServices.h"

namespace engine::packages {
namespace {

struct Platforms {
    SocialPlatform* device = nullptr;  // null: the local one
    SocialPlatform* plugin = nullptr;  // null: the local one
    bool pluginActive = false;
};

Platforms& platforms() {
    static Platforms p;
    return p;
}

}  // namespace

SocialPlatform& Social::Active() {
    const Platforms& p = platforms();
    // The flag alone picks the slot: once activated with no plugin installed, the local platform
    // answers, even if a device one is there.
    SocialPlatform* active = p.pluginActive ? p.plugin : p.device;
    return active ? *active : LocalGameServices::Instance();
}

void Social::UseDevicePlatform(SocialPlatform* platform) { platforms().device = platform; }

void Social::Reset() {
    platforms() = Platforms{};
    LocalGameServices::Instance().Reset();
}

void GameServices::Activate() { platforms().pluginActive = true; }

void GameServices::UsePlugin(SocialPlatform* plugin) { platforms().plugin = plugin; }

}  // namespace engine::packages
