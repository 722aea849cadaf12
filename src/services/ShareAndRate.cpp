#include "services/ShareAndRate.h"

#include "platform/Config.h"
#include "platform/Log.h"
#include "platform/Screen.h"
#include "platform/Time.h"

using namespace engine;

namespace {

// A store id is a package name: letters, digits, '_' and '.'. Anything else
// would change the link it is put into.
bool IsStoreId(const std::string& id) {
    if (id.empty() || id.size() > 255) return false;
    for (unsigned char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.')) return false;
    return true;
}

}  // namespace

void ShareAndRate::Awake() {
    if (body.empty()) body = Config::Get(kStoreUrlKey);
    if (GameObject* n = copiedNotice.get()) n->SetActive(false);
}

void ShareAndRate::Update() {
    if (hideAt_ >= 0 && Time::realtimeSinceStartup() >= hideAt_) {
        hideAt_ = -1;
        if (GameObject* n = copiedNotice.get()) n->SetActive(false);
    }
}

std::string ShareAndRate::SharedText() const { return subject + "\n" + body; }

Routine ShareAndRate::ShareAndroidText() {
    // The press that asked for it is handled first, as the share sheet would open after it.
    co_await WaitForEndOfFrame();
    if (body.empty()) {
        Debug::Log("share: no store address in the configuration; nothing to share");
        co_return;
    }
    Application::CopyToClipboard(SharedText());
    Debug::Log("share: the game's address is on the clipboard");
    if (GameObject* n = copiedNotice.get()) {
        n->SetActive(true);
        hideAt_ = Time::realtimeSinceStartup() + noticeSeconds;
    }
}

void ShareAndRate::OnAndroidTextSharingClick() { StartCoroutine(ShareAndroidText()); }

void ShareAndRate::RateUs() {
    // A phone opens the store app on the game's page; elsewhere the store's web page.
    if (Application::platform == RuntimePlatform::Android) {
        const std::string id = Config::Get(kMarketIdKey);
        if (IsStoreId(id)) {
            Application::OpenURL("market://details?id=" + id);
            return;
        }
        Debug::Log(std::string("rate: ") + kMarketIdKey + " in the configuration is missing or not a store id");
    }
    const std::string url = Config::Get(kStoreUrlKey);
    if (url.empty()) Debug::Log(std::string("rate: no ") + kStoreUrlKey + " in the configuration");
    else Application::OpenURL(url);
}
