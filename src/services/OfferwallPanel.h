#pragma once
// The offerwall and rewarded-clip screens the game draws itself, for an
// offerwall package without screens of its own (the local one): each on its
// own canvas over the current scene, in the stored language.
//
// Offerwall: "Offers Canvas" > ... "Offers Panel" with "Offers Title", the
// rows "Offer <id>" (each with "... Name", "... Bar", "... Progress",
// "... Reward" and, for a daily one, "... Daily") and "Offers Close".
// Clip: "Video Canvas" > ... "Video Panel" with the playing "Video Brain",
// "Video Countdown" and "Video Close" (closing early pays nothing).
// Refusal: "Video Refused Canvas" with "Video Refused Message".
#include "platform/packages/Offerwall.h"
#include "scenes/SceneParts.h"

struct OfferwallPanel {
    static engine::packages::OfferScreens Screens();
    // A challenge's title in the three languages.
    static scene::Words ChallengeName(const std::string& id);
};
