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

// The scene's lives, kept between calls: it runs at every point scored. A
// scene has one; another is looked for once it is gone or switched off, or
// when another engine runs (a watched replay's).
const LifeScript* SceneLives() {
    static Ref<LifeScript> kept;
    LifeScript* life = kept.get();
    if (life && life->isActiveAndEnabled() && life->gameObject()->engine() == Engine::current()) return life;
    life = FindObjectOfType<LifeScript>();
    kept = life;
    return life;
}
}  // namespace

void ShooterReport::Update() {
    RunReport::Set("score", static_cast<long long>(ScoreScript::score));
    RunReport::Set("level", static_cast<long long>(LevelScript::level));
    const LifeScript* life = SceneLives();
    RunReport::Set("lives", static_cast<long long>(life ? life->lives() : 0));
    RunReport::Set("coins", static_cast<long long>(PlayerPrefs::GetInt("coins", 0)));
    RunReport::Set("result", Result());
}
