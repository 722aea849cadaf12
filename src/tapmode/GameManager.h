#pragma once
// The tap mode's manager: the score and highscore, a lost game with its
// save-me offer paid in gems (1, 2, 4 ... a scene), the final screen, and
// the three items bomb, slow motion and big brains, five seconds each.
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/UI.h"

class BackgroundScript;
class BrainCreatorScript;
class BrainScriptOne;

class GameManager : public engine::Component {
public:
    bool saveMePossibility = true;
    engine::Ref<engine::GameObject> goScreen1;  // save-me offer
    engine::Ref<engine::GameObject> goScreen2;  // final game over
    engine::Ref<engine::GameObject> notEnoughGemsScreen;
    engine::Ref<engine::GameObject> newHighscore;
    int savemePrice = 1;
    int gems = 0;
    engine::Ref<engine::Text> priceText, scoreText, highscoreText, gameScoreText, myGemsText;
    int score = 0;
    int highscore = 0;
    std::vector<engine::Ref<engine::GameObject>> DeactivateOnGameOver;
    engine::Ref<BrainCreatorScript> bcs;
    engine::Ref<engine::GameObject> bomb, slowmotion, bigbrains;
    bool usingBomb = false, usingSlowmotion = false, usingBigBrains = false;
    int bombAmount = 0, slowmotionAmount = 0, bigbrainAmount = 0;
    int startAmount = 10;
    engine::Ref<engine::Text> bombText, slowmotionText, bigbrainText;
    engine::Color usedColor{1, 0.9215686f, 0.0156863f, 1};
    std::vector<engine::Ref<BrainScriptOne>> allBrains;
    engine::Ref<BackgroundScript> backgroundS;

    // How long an item runs, and the wait before the creator goes on after a save-me.
    static constexpr float kItemSeconds = 5;
    static constexpr float kRestartDelay = 0.5f;

    // The game of the open scene has reached its final screen.
    inline static bool finalGameOver = false;

    GameManager();
    void Awake() override;
    void Start() override;

    void AddScore();
    void GameOver();
    void SaveMeGem();
    void Continue();
    void RealGameOver();
    void Restart();
    void StopBrains();

    void UseBomb();
    void UseSlowMotion();
    void UseBigBrains();
    void DeactivateBomb();
    void DeactivateSlowMotion();
    void DeactivateBigBrains();
    void BCSrestart();

    // The lost game waits on its save-me offer or its final screen.
    bool lost() const;
    // The open scene's tap-mode game is lost (false in any other scene).
    static bool AnyLost();

private:
    void SetTexts();
    void SaveMeGameOver();
    void DeactivateObjects();
    void FindBrains();
    // Spends one of the item's stored count; false when it is running or none is left.
    bool TakeItem(bool running, const char* key, int& amount, engine::Text* label);
    void UseItem(engine::GameObject* item, const char* method);
    void EndItem(engine::GameObject* item, bool& running, engine::Text* label);
    void Report() const;
};
