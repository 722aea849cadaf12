#include "shooter/ShooterReport.h"

#include "platform/Engine.h"
#include "platform/RunReport.h"
#include "platform/Settings.h"
#include "shooter/CollectorScript.h"
#include "shooter/LevelScript.h"
#include "shooter/LifeScript.h"
#include "shooter/ScoreScript.h"

using namespace engine;

namespace {
const char* Result() {
    if (ScoreScript::won) return "won";
    if (CollectorScript::finalGameOver) return "lost";
    return "running";
}
}  // namespace

void ShooterReport::Update() {
    RunReport::Set("score", static_cast<long long>(ScoreScript::score));
    RunReport::Set("level", static_cast<long long>(LevelScript::level));
    const LifeScript* life = FindObjectOfType<LifeScript>();
    RunReport::Set("lives", static_cast<long long>(life ? life->lives() : 0));
    RunReport::Set("coins", static_cast<long long>(PlayerPrefs::GetInt("coins", 0)));
    RunReport::Set("result", Result());
}
