#pragma once
// The score of the running shooter game, its label, and in the level mode
// the win once the score reaches the level's goal (the stored level rises,
// the level bonus is paid and the win screen shows).
#include <string>

#include "platform/Object.h"
#include "platform/UI.h"

class ScoreScript : public engine::Component {
public:
    // Set in the scene.
    engine::Ref<engine::Image> YouWinParent;
    engine::Ref<engine::Text> levelBonus, yourCoins, earnedCoins;
    engine::Ref<engine::GameObject> FreeCoinsButton;

    inline static int score = 0;
    inline static int neededBrains = 0;
    inline static bool won = false;
    inline static engine::Ref<engine::Text> ScoreText;
    inline static engine::Ref<engine::GameObject> YouWinScreen;
    inline static engine::Ref<engine::Text> LevelBonus, YourCoins, EarnedCoins;
    inline static engine::Ref<engine::GameObject> stFreeCoinsButton;
    inline static std::string yourcoins, earnedcoins;

    void Start() override;

    static void AddPoint(int add);
    static void YouWin();
    static void SetNextLevelValues();
    static void SetLanguage();
    void MakeThemStatic();

private:
    static void ShowScore();
};
