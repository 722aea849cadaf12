/*
 * Writes typed numbers straight into the stored settings and reports the outcome on screen. Both
 * fields take the same path: the end of an edit calls SetCoins or SetLevel, Store parses and
 * saves, and Say shows the result in the stored language.
 */
#include "shop/DeveloperSettingsScript.h"

#include <string_view>

#include "platform/Config.h"
#include "platform/DataFiles.h"
#include "platform/Settings.h"
#include "shooter/LevelScript.h"
#include "shell/Translator.h"

using namespace engine;

bool DeveloperSettingsScript::Enabled() { return Config::Flag(kConfigKey); }

bool DeveloperSettingsScript::ParseInt32(const std::string& text, int& out) {
    std::string_view s = text;
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    // Drops one leading plus, so " +12 " is parsed as "12". A lone "+" is left as it is, and so is
    // "+-5", which would otherwise turn into a valid -5.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
    return files::ParseInteger(s, out);
}

void DeveloperSettingsScript::Start() {
    // The listener holds a Ref and tests it before use, so the field may outlive this component.
    if (InputField* f = CoinInput.get()) f->onEndEdit.AddListener([self = Ref<DeveloperSettingsScript>(this)](const std::string& t) {
        if (self) self->SetCoins(t);
    });
    if (InputField* f = LevelInput.get()) f->onEndEdit.AddListener([self = Ref<DeveloperSettingsScript>(this)](const std::string& t) {
        if (self) self->SetLevel(t);
    });
}

void DeveloperSettingsScript::Say(const std::string& en, const std::string& de, const std::string& it) {
    Text* m = message.get();
    if (!m) return;
    m->text = en;
    // All three texts are replaced before SetLanguage runs, so that no earlier message is left in
    // any language. Without a Translator the English text stands.
    if (auto* tr = m->GetComponent<Translator>()) {
        tr->englishText = en;
        tr->germanText = de;
        tr->italianText = it;
        tr->SetLanguage(PlayerPrefs::GetString("language"));
    }
}

void DeveloperSettingsScript::Store(const char* key, const std::string& text) {
    int value = 0;
    const bool ok = ParseInt32(text, value);
    // Text that does not parse leaves the stored value alone. On success the message shows the
    // parsed number, not the text as typed.
    if (ok) PlayerPrefs::SetInt(key, value);
    const std::string k = key;
    if (ok) {
        const std::string v = std::to_string(value);
        Say(k + " = " + v, k + " = " + v, k + " = " + v);
    } else {
        Say("NOT A WHOLE NUMBER: " + k + " NOT CHANGED", "KEINE GANZE ZAHL: " + k + " NICHT GEÄNDERT",
            "NON È UN NUMERO INTERO: " + k + " NON MODIFICATO");
    }
}

// The wallet's balance and label catch up at its next change.
void DeveloperSettingsScript::SetCoins(const std::string& coins) { Store("coins", coins); }
void DeveloperSettingsScript::SetLevel(const std::string& level) { Store("level", level); }

void DeveloperSettingsScript::ResetAll() {
    LevelScript::ResetGameValues();
    Say("RESET: LEVEL 1, NO BOMBS, NO SLOW TIMES", "ZURÜCKGESETZT: LEVEL 1, KEINE BOMBEN, KEINE ZEITLUPEN",
        "AZZERATO: LIVELLO 1, NESSUNA BOMBA, NESSUN RALLENTATORE");
}
