/*
 * Start either removes the panel at once, when the tutorial was completed before, or freezes the
 * game and hides the display. From then on NextStep and RevertStep drive it: each changes step,
 * hides every part again and sends the message "Step" plus the number, which reaches the method
 * exposed under that name. Step9 is the way out: it undoes what Start froze and hid, stores the
 * completion and destroys the object.
 */
#include "tutorial/OldTutorialScript.h"

#include "platform/Settings.h"
#include "platform/Time.h"
#include "shell/PauseButtonScript.h"
#include "shell/staticSoundScript.h"

using namespace engine;

// The names must match the strings that NextStep and RevertStep build; a new step needs its own
// entry here.
OldTutorialScript::OldTutorialScript() {
    Expose("Step1", &OldTutorialScript::Step1);
    Expose("Step2", &OldTutorialScript::Step2);
    Expose("Step3", &OldTutorialScript::Step3);
    Expose("Step4", &OldTutorialScript::Step4);
    Expose("Step5", &OldTutorialScript::Step5);
    Expose("Step6", &OldTutorialScript::Step6);
    Expose("Step7", &OldTutorialScript::Step7);
    Expose("Step8", &OldTutorialScript::Step8);
    Expose("Step9", &OldTutorialScript::Step9);
}

void OldTutorialScript::Start() {
    // Resetting the stored mark first makes the check below fail, so the tutorial runs even for a
    // player who completed it.
    if (activateTutorial) PlayerPrefs::SetString("tutorialThree", "notCompleted");
    // A missing key reads as not completed. This return comes before the freeze, so a finished
    // tutorial leaves time and pause untouched.
    if (PlayerPrefs::GetString("tutorialThree", "notCompleted") == "completed") {
        Destroy(gameObject());
        return;
    }
    // Step9 is where both the time scale and the pause flag are set back.
    Time::timeScale = 0;
    PauseButtonScript::pause = true;
    HideAll();
    SetUpTutTexts();
}

void OldTutorialScript::NextStep() {
    staticSoundScript::PlayButtonSound();
    ++step;
    // Hiding comes before the message, so a step shows its own part alone: going from 1 to 2
    // leaves just shootSlider on.
    HideAll();
    SendMessage("Step" + std::to_string(step));
}

void OldTutorialScript::RevertStep() {
    staticSoundScript::PlayButtonSound();
    // At step 1 the number stays, and Step1 simply runs again.
    if (step > 1) --step;
    HideAll();
    SendMessage("Step" + std::to_string(step));
}

void OldTutorialScript::SetAllActive(bool on) {
    // No step switches objectPool on by itself; it stays hidden until ShowAll in Step9. Unset
    // references are skipped.
    for (const Ref<GameObject>* o : {&shootSlider, &levelName, &bomb, &slowtime, &brainAmount, &hearts, &objectPool})
        if (GameObject* go = o->get()) go->SetActive(on);
}
void OldTutorialScript::HideAll() { SetAllActive(false); }
void OldTutorialScript::ShowAll() { SetAllActive(true); }

void OldTutorialScript::ShowText(int index) {
    // The index is the step number less one, so it must lie in 0 to 7; the array access does not
    // check it.
    if (Text* t = tutText.get()) t->text = tutTexts[static_cast<size_t>(index)];
}

void OldTutorialScript::SetBackAlpha(float alpha) {
    if (Image* i = backButton.get()) i->color.a = alpha;
}

// The first step has none before it, so the back control fades.
void OldTutorialScript::Step1() {
    SetBackAlpha(25.0f / 255.0f);
    ShowText(0);
}
void OldTutorialScript::Step2() {
    if (shootSlider) shootSlider->SetActive(true);
    // Steps move by one, so leaving the first step leads through here, and the later steps need
    // not set the alpha again.
    SetBackAlpha(1);
    ShowText(1);
}
void OldTutorialScript::Step3() {
    if (levelName) levelName->SetActive(true);
    ShowText(2);
}
void OldTutorialScript::Step4() {
    if (brainAmount) brainAmount->SetActive(true);
    ShowText(3);
}
void OldTutorialScript::Step5() {
    if (hearts) hearts->SetActive(true);
    ShowText(4);
}
void OldTutorialScript::Step6() {
    if (bomb) bomb->SetActive(true);
    if (slowtime) slowtime->SetActive(true);
    ShowText(5);
}
// Steps 7 and 8 switch no part on, so the text stands without any of the display objects.
void OldTutorialScript::Step7() { ShowText(6); }
void OldTutorialScript::Step8() { ShowText(7); }

void OldTutorialScript::Step9() {
    Time::timeScale = 1;
    PauseButtonScript::pause = false;
    ShowAll();
    PlayerPrefs::SetString("tutorialThree", "completed");
    Destroy(gameObject());
}

// The language is read once, when the panel first runs.
void OldTutorialScript::SetUpTutTexts() {
    // A missing or any other language value gives the English texts.
    if (PlayerPrefs::GetString("language") == "deutsch")
        SetUpGermanTutTexts();
    else
        SetUpEnglishTutTexts();
}

void OldTutorialScript::SetUpGermanTutTexts() {
    // The order is fixed by the steps: the first entry belongs to Step1, the eighth to Step8. The
    // English list must keep the same order.
    tutTexts = {
        "KLICKE AUF DEN BILDSCHIRM UM EINE KUGEL ZU SCHIESSEN. BEI JEDEM SCHUSS WIRD DIE ALTE KUGEL ZERSTOERT.",
        "DAS IST DIE KOMBO LEISTE. DU KANNST SIE AUFFUELLEN INDEM DU MEHRERE HIRNE HINTEREINANDER TRIFFST. WENN SIE VOLL IST KANNST DU EINE BESONDERE KUGEL SCHIESSEN.",
        "DIE LEVEL DIE DU IN MINDSMASHER ERREICHEN KANNST SIND UNBEGRENZT.",
        "HIER SIEHST DU WIEVIELE HIRNE DU TREFFEN MUSST UM DAS LEVEL ZU GEWINNEN.",
        "DAS SIND DEINE LEBEN. JEDES MAL WENN EIN HIRN DEN BILDSCHIRM VERLAESST VERLIERST DU EIN LEBEN.",
        "DAS SIND ITEMS DIE DU PER KLICK AKTIVIEREN KANNST. DU KANNST SIE IM SHOP KAUFEN.",
        "WENN DU DIESES TUTORIAL WIEDERHOLEN WILLST, KLICKE AUF DAS FRAGEZEICHEN IM MENU.",
        "DAS IST ALLES WAS DU WISSEN MUSST. VIEL SPASS BEIM SPIELEN :)",
    };
}

void OldTutorialScript::SetUpEnglishTutTexts() {
    tutTexts = {
        "TAP THE SCREEN TO SHOOT. EVERYTIME YOU SHOOT YOUR OLD BULLET WILL BE DESTROYED",
        "THIS IS THE COMBO BAR. YOU CAN FILL IT UP BY CRUSHING MULTIPLE BRAINS IN A ROW. IF IT'S FULL YOU CAN SHOOT A SPECIAL BULLET",
        "THIS IS YOUR CURRENT LEVEL. THE LEVELS THAT YOU CAN UNLOCK IN MINDSMASHER ARE UNLIMITED. YOU COULD REACH EVEN LEVEL 1,000,000.",
        "THIS SHOWS YOU HOW MANY BRAINS YOU HAVE TO CRUSH TO WIN THIS LEVEL AND HOW MANY BRAINS YOU ALREADY CRUSHED.",
        "THESE ARE YOUR LIFES. EACH TIME YOU MISS A BRAIN YOU LOSE A LIFE.",
        "THESE ARE SOME ITEMS, THAT YOU CAN USE BY CLICKING THEM. IF YOU WANT TO USE THEM YOU CAN BUY THEM AT THE SHOP.",
        "IF YOU WANT TO REPEAT THIS TUTORIAL JUST CLICK THE QUESTION BUTTON IN THE MENU",
        "THAT'S ALL YOU NEED TO KNOW. NOW YOU CAN START PLAYING. HAVE FUN :)",
    };
}
