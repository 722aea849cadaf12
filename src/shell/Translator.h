#pragma once
// Languages. The interface speaks English, German or Italian, chosen by the
// stored word "language". A text placed in a scene carries its three versions
// (Translator); the root of a translated screen switches them all together
// (TranslatorParent); the menu's language buttons change the word (LanguageButton).
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/UI.h"

class UI_Manager;

class Translator : public engine::Component {
public:
    std::string germanText, englishText, italianText;  // German and Italian may be empty
    engine::Ref<engine::Text> t;                        // found at first use

    // Shows the version for `language`; an empty one falls back to English.
    void SetLanguage(const std::string& language);
    // The version `language` would show.
    const std::string& TextFor(const std::string& language) const;

    // Every translated text under `root`, hidden ones too.
    static std::vector<engine::Ref<Translator>> AllUnder(engine::GameObject* root);
    // Shows the stored language on each of `texts`.
    static void ApplyStoredLanguage(const std::vector<engine::Ref<Translator>>& texts);
};

class LanguageButton;

class TranslatorParent : public engine::Component {
public:
    std::string language;  // the word last applied
    std::vector<engine::Ref<Translator>> allTs;
    engine::Ref<LanguageButton> usedLB;

    // Takes the device language on the first start, collects the screen's
    // texts (hidden ones too) and applies the stored word.
    void Awake() override;
    void SetLanguage();
    static void SetLanguageToDeviceLanguage();
    // "deutsch", "italiano" or "english" for a device language name.
    static std::string WordFor(const std::string& deviceLanguage);
};

class LanguageButton : public engine::Component {
public:
    std::string thisLanguage;  // "english", "deutsch" or "italiano"
    engine::Ref<TranslatorParent> tp;
    engine::Ref<UI_Manager> ui_m;
    engine::Ref<engine::Image> i;  // found at first use
    engine::Color c;               // the colour last given

    void Start() override;
    void ChangeLanguage();
    void SetColor(bool selected);
    void SpecialSettings();

private:
    void Highlight();
};
