#pragma once
// The level mode's first-start tutorial: the game stands still while eight
// text steps switch the display on one part at a time (combo bar, level,
// brains to crush, hearts, items), with a next and a back control. The last
// next press starts the game and marks the tutorial as done.
#include <array>
#include <string>

#include "platform/Object.h"
#include "platform/UI.h"

class OldTutorialScript : public engine::Component {
public:
    // The display objects, switched on step by step.
    engine::Ref<engine::GameObject> shootSlider, levelName, bomb, slowtime, brainAmount, hearts, objectPool;
    engine::Ref<engine::Image> backButton;
    engine::Ref<engine::Text> tutText;
    bool activateTutorial = false;  // show it at every start of the scene

    int step = 0;
    std::array<std::string, 8> tutTexts;

    OldTutorialScript();
    void Start() override;

    void NextStep();
    void RevertStep();

    void Step1();
    void Step2();
    void Step3();
    void Step4();
    void Step5();
    void Step6();
    void Step7();
    void Step8();
    void Step9();

    void SetUpTutTexts();
    void SetUpGermanTutTexts();
    void SetUpEnglishTutTexts();

private:
    void HideAll();
    void ShowAll();
    void SetAllActive(bool on);
    void ShowText(int index);
    void SetBackAlpha(float alpha);
};
