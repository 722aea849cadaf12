/*
 * Each frame first hides a banner whose time is up, then looks for a saving failure the player has
 * not been told of.
 */
#include "shell/SaveNoticeScript.h"

#include "platform/Settings.h"
#include "platform/Time.h"

using namespace engine;

void SaveNoticeScript::Update() {
    const double now = Time::realtimeSinceStartup();
    if (hideAt_ >= 0 && now >= hideAt_) {
        hideAt_ = -1;
        if (notice) notice->SetActive(false);
    }
    if (!PlayerPrefs::SavingFailed()) return;
    const SettingsStore* store = PlayerPrefs::Store();
    const std::uint64_t failures = PlayerPrefs::SavingFailures();
    // The same store with the same failure count was already told; a different store or count
    // shows the banner again.
    if (store == toldStore_ && failures == toldFailures_) return;
    toldStore_ = store;
    toldFailures_ = failures;
    if (GameObject* n = notice.get()) {
        n->SetActive(true);
        hideAt_ = now + showSeconds;
    }
}
