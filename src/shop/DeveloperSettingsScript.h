#pragma once
// A test screen: two fields that write the coin balance and the level
// straight into the stored settings, and a reset of the game values. The
// hub shows it only when the configuration switches it on.
#include <string>

#include "platform/Object.h"
#include "platform/UI.h"

class DeveloperSettingsScript : public engine::Component {
public:
    // Set in the scene.
    engine::Ref<engine::InputField> CoinInput, LevelInput;
    engine::Ref<engine::Text> message;  // says what the last entry did, in the stored language

    void Start() override;
    void SetCoins(const std::string& coins);
    void SetLevel(const std::string& level);
    void ResetAll();

    // The configuration key that shows the screen ("1" shows it).
    inline static const char* const kConfigKey = "developer_settings";
    static bool Enabled();
    // A 32-bit integer in `text` (blanks around it and a leading '+' allowed).
    static bool ParseInt32(const std::string& text, int& out);

private:
    void Store(const char* key, const std::string& text);
    void Say(const std::string& en, const std::string& de, const std::string& it);
};
