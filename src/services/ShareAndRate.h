#pragma once
// Sharing and rating the game. Sharing puts a line about the game and its
// store address on the clipboard, then tells the player with a short notice;
// rating opens the game's store page with the system's opener. The addresses
// come from the configuration and are never logged.
#include <string>

#include "platform/Object.h"
#include "platform/Routine.h"

class ShareAndRate : public engine::Component {
public:
    // Configuration keys: the store page's web address and the game's id in the store.
    static constexpr const char* kStoreUrlKey = "store.url";
    static constexpr const char* kMarketIdKey = "store.market_id";

    std::string subject = "A cool game that I found";
    std::string body;  // the store address; from the configuration when the scene leaves it empty
    // Set in the scene: "LINK COPIED", shown for noticeSeconds of real time
    // (a paused end screen shows it too).
    engine::Ref<engine::GameObject> copiedNotice;
    float noticeSeconds = 2;

    void Awake() override;
    void Update() override;

    // Waits for the end of the frame, then shares.
    engine::Routine ShareAndroidText();
    void OnAndroidTextSharingClick();
    void OniOSTextSharingClick() {}
    void RateUs();

    // What sharing puts on the clipboard.
    std::string SharedText() const;

private:
    double hideAt_ = -1;
};
