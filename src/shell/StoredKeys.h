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
    // the local offerwall: each challenge's progress, state (0 open, 1 done
    // and owed, 2 paid) and, for the daily one, the day it counts for; the
    // rewarded clips of the day; the coins the offerwall has paid in all
    {"offer.winLevel3", engine::SettingKind::Int},
    {"offer.winLevel3.state", engine::SettingKind::Int},
    {"offer.winLevel10", engine::SettingKind::Int},
    {"offer.winLevel10.state", engine::SettingKind::Int},
    {"offer.easyScore100", engine::SettingKind::Int},
    {"offer.easyScore100.state", engine::SettingKind::Int},
    {"offer.hardScore100", engine::SettingKind::Int},
    {"offer.hardScore100.state", engine::SettingKind::Int},
    {"offer.tapBrains50", engine::SettingKind::Int},
    {"offer.tapBrains50.state", engine::SettingKind::Int},
    {"offer.dailyGames3", engine::SettingKind::Int},
    {"offer.dailyGames3.state", engine::SettingKind::Int},
    {"offer.dailyGames3.day", engine::SettingKind::Int},
    {"offer.firstSkill", engine::SettingKind::Int},
    {"offer.firstSkill.state", engine::SettingKind::Int},
    {"offer.video.day", engine::SettingKind::Int},
    {"offer.video.count", engine::SettingKind::Int},
    {"offer.balance", engine::SettingKind::Int},
    // settings
    {"language", engine::SettingKind::Text},
    {"music", engine::SettingKind::Int},
    {"sfx", engine::SettingKind::Int},
    {"sound", engine::SettingKind::Int},
};
