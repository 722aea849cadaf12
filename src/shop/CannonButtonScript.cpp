/*
 * Locks, labels and selects cannons from two stored values, "level" and "usedcannon". Start
 * settles whether this button is unlocked; a press opens the info panel either way, but only an
 * unlocked cannon is stored as the choice, after which the whole list is relabelled.
 */
#include "shop/CannonButtonScript.h"

#include "platform/Settings.h"
#include "shop/InfoScript.h"

using namespace engine;

namespace {
const char* UsedOrSelect(const CannonButtonScript& c) {
    return PlayerPrefs::GetString("usedcannon", CannonButtonScript::kDefaultCannon) == c.cannonName ? "USED" : "SELECT";
}
}  // namespace

void CannonButtonScript::Start() {
    myImage = GetComponent<Image>();
    // Reaching the needed level is enough: with 5 needed, level 4 stays locked and level 5
    // unlocks.
    if (PlayerPrefs::GetInt("level", 1) < neededLevel) {
        if (Text* t = text.get()) t->text = "Reach Level " + std::to_string(neededLevel);
        // A locked cannon describes itself with what the panel says as the scene sets it.
        InfoScript* info = infoScript.get();
        if (Text* d = InfoText.get(); d && info && info->selectedInfoText) d->text = info->selectedInfoText->text;
        return;
    }
    if (Image* i = myImage.get(); i && cannonImage) i->sprite = cannonImage;
    cannonUnlocked = true;
    if (Text* t = text.get()) t->text = UsedOrSelect(*this);
}

void CannonButtonScript::ShowInfoScreen() {
    if (InfoScript* info = infoScript.get()) info->ShowInfoScreen(myImage.get(), InfoText ? InfoText->text : std::string());
    if (!cannonUnlocked) return;
    // Stored before the loop, because each label is worked out from this setting.
    PlayerPrefs::SetString("usedcannon", cannonName);
    for (const auto& c : allCannons)
        if (CannonButtonScript* other = c.get()) ResetCannonName(other);
}

void CannonButtonScript::ResetCannonName(CannonButtonScript* cannon) {
    // Locked cannons keep their "Reach Level" label.
    if (!cannon || PlayerPrefs::GetInt("level", 1) < cannon->neededLevel) return;
    if (Text* t = cannon->text.get()) t->text = UsedOrSelect(*cannon);
}
