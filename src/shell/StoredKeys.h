#pragma once
// The fixed keys of the stored player data, each with the one kind the game
// reads and writes it as. Keys made at run time (a bullet's item number, a
// priced item's name) are not fixed names and are not listed.
#include "platform/Settings.h"

inline constexpr engine::SettingKey kStoredKeys[] = {
    // progress and currencies
    {"coins", engine::SettingKind::Int},
    {"gems", engine::SettingKind::Int},
    {"level", engine::SettingKind::Int},
    {"highscore", engine::SettingKind::Int},
    {"easyhighscore", engine::SettingKind::Int},
    {"hardhighscore", engine::SettingKind::Int},
    // mode selection and tutorials
    {"mode", engine::SettingKind::Text},
    {"modeName", engine::SettingKind::Text},
    {"tutorialTwo", engine::SettingKind::Int},
    {"tutorialThree", engine::SettingKind::Text},
    // items and cannon skills
    {"bombs", engine::SettingKind::Int},
    {"slowtimes", engine::SettingKind::Int},
    {"slowmotions", engine::SettingKind::Int},
    {"bigbrains", engine::SettingKind::Int},
    {"turnCannon", engine::SettingKind::Text},
    {"biggerProjectile", engine::SettingKind::Text},
    {"bouncyProjectile", engine::SettingKind::Text},
    {"helpLine", engine::SettingKind::Text},
    // shops and upgrades
    {"usedcannon", engine::SettingKind::Text},
    {"used", engine::SettingKind::Int},
    {"selected", engine::SettingKind::Text},
    {"shootForce", engine::SettingKind::Int},
    {"shootWaitTime", engine::SettingKind::Float},
    {"brainForce", engine::SettingKind::Int},
    // adverts and prompts
    {"ads", engine::SettingKind::Int},
    {"DontShareGame", engine::SettingKind::Int},
    {"DontRateGame", engine::SettingKind::Int},
    // settings
    {"language", engine::SettingKind::Text},
    {"music", engine::SettingKind::Int},
    {"sfx", engine::SettingKind::Int},
    {"sound", engine::SettingKind::Int},
};
