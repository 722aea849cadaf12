/*
 * Fills the label once at start from the stored settings: a stored level of 7 shows "level7", an
 * absent one "level1".
 */
#include "shooter/LevelNameScript.h"

#include "platform/Settings.h"

void LevelNameScript::Start() {
    LevelName = GetComponent<engine::Text>();
    if (!LevelName) return;
    LevelName->text = levelMode ? "level" + std::to_string(engine::PlayerPrefs::GetInt("level", 1))
                                : engine::PlayerPrefs::GetString("modeName", "");
}
