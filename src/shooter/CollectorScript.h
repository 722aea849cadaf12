#pragma once
// The bottom boundary of the play field and the owner of the game-over state:
// a brain reaching it costs a life, a bullet reaching it is removed, and the
// end of a game offers save-me for coins or shows the final screen (with the
// best score of the chosen difficulty in the difficulty mode).
#include <vector>

#include "platform/Object.h"
#include "platform/UI.h"

class ComboBar;
class LifeScript;

class CollectorScript : public engine::Component {
public:
    // Set per scene.
    engine::Ref<engine::GameObject> goScreen;
    engine::Ref<engine::GameObject> SaveGoScreen;
    engine::Ref<engine::GameObject> newHighscore;
    std::vector<engine::Ref<engine::GameObject>> DestroyOnGameOver;
    engine::Ref<LifeScript> lifeScript;
    engine::Ref<ComboBar> energyBar;  // the difficulty mode's energy, refilled by a continue
    engine::Ref<engine::Text> scoreText, highscoreText;
    bool saveMeOption = true;
    bool gameThree = false;

    int coins = 0;
    int savemePrice = 100;

    inline static bool gameOver = false;
    inline static engine::Ref<CollectorScript> collectorReference;
    // The game has reached its final screen (not only the save-me offer).
    inline static bool finalGameOver = false;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    void GameOver();
    void RealGameOver();
    void SaveMe();
    void GiveUp();
    void ShowFreeCoinsScreen();
    void Continue();
    void SetUpEndScore();
    void ActivateTheObjects();
    void DeactivateTheObjects();
    void DestroyTheObjects();
};
