/*
 * Turns the stored word "language" into visible text. The root of a translated screen makes sure a
 * word is stored, gathers its texts and sets each from that word. A language button stores a new
 * word, moves the highlight to itself, refreshes the sound labels and the offerwall helper, and
 * then has the root apply the word again.
 */
#include "shell/Translator.h"

#include "platform/Screen.h"
#include "platform/Settings.h"
#include "shell/UI_Manager.h"
#include "shell/staticSoundScript.h"
#include "shell/staticTapjoyAdsHelper.h"

using namespace engine;

// The reference points into this component and lasts no longer than it does. An unknown or empty
// word gives English.
const std::string& Translator::TextFor(const std::string& language) const {
    if (language == "deutsch" && !germanText.empty()) return germanText;
    if (language == "italiano" && !italianText.empty()) return italianText;
    return englishText;
}

void Translator::SetLanguage(const std::string& language) {
    if (!t) t = GetComponent<Text>();
    if (Text* label = t.get()) label->text = TextFor(language);
}

std::vector<Ref<Translator>> Translator::AllUnder(GameObject* root) {
    std::vector<Ref<Translator>> all;
    for (Translator* tr : root->GetComponentsInChildren<Translator>(true)) all.emplace_back(tr);
    return all;
}

void Translator::ApplyStoredLanguage(const std::vector<Ref<Translator>>& texts) {
    const std::string language = PlayerPrefs::GetString("language");
    for (auto& tr : texts)
        if (Translator* x = tr.get()) x->SetLanguage(language);
}

void TranslatorParent::Awake() {
    // Must come before SetLanguage, which reads the word back from the store. A word already
    // stored wins over the device language.
    if (PlayerPrefs::GetString("language", "").empty()) SetLanguageToDeviceLanguage();
    allTs = Translator::AllUnder(gameObject());
    SetLanguage();
}

void TranslatorParent::SetLanguage() {
    language = PlayerPrefs::GetString("language");
    Translator::ApplyStoredLanguage(allTs);
}

std::string TranslatorParent::WordFor(const std::string& deviceLanguage) {
    if (deviceLanguage == "German") return "deutsch";
    if (deviceLanguage == "Italian") return "italiano";
    return "english";
}

void TranslatorParent::SetLanguageToDeviceLanguage() {
    PlayerPrefs::SetString("language", WordFor(Application::systemLanguage()));
}

namespace {
constexpr Color kHighlighted{0, 1, 1, 1};
}

void LanguageButton::Start() {
    if (PlayerPrefs::GetString("language") == thisLanguage) Highlight();
}

void LanguageButton::Highlight() {
    SetColor(true);
    if (TranslatorParent* p = tp.get()) p->usedLB = this;
}

void LanguageButton::SetColor(bool selected) {
    if (!i) i = GetComponent<Image>();
    c = selected ? kHighlighted : Color::white();
    if (Image* img = i.get()) img->color = c;
}

void LanguageButton::ChangeLanguage() {
    staticSoundScript::PlayButtonSound();
    // Stored first, since the sound labels and the root's SetLanguage below read the word from the
    // store.
    PlayerPrefs::SetString("language", thisLanguage);
    // The old button loses its colour before Highlight overwrites usedLB. Pressing the button
    // already in use clears and recolours it, so it ends highlighted.
    if (TranslatorParent* p = tp.get()) {
        if (LanguageButton* old = p->usedLB.get()) old->SetColor(false);
    }
    Highlight();
    SpecialSettings();
    if (TranslatorParent* p = tp.get()) p->SetLanguage();
}

void LanguageButton::SpecialSettings() {
    if (UI_Manager* m = ui_m.get()) m->SetUpSoundButtons();
    staticTapjoyAdsHelper::SetLanguage();
}
