/*
 * Builds the screens and notices that surround a scene's own content, along with the components
 * that drive them. A typical screen is a hidden ModalScreen with a Panel of translated labels and
 * buttons; it is stored in a field of the wallet, the manager or the pauser, and the buttons call
 * back into that same component. The driving component must therefore exist before its buttons are
 * made, and ExitQuestion also needs the wallet from WalletPopups. Notices are created after the
 * screens because later children of the canvas are drawn on top.
 */
#include "scenes/ShellParts.h"

#include "platform/UI.h"
#include "scenes/SceneParts.h"
#include "platform/Render.h"
#include "services/ShareAndRate.h"
#include "services/TapjoyAdsScript.h"
#include "platform/Config.h"
#include "services/AdsScript.h"
#include "shell/ExitScript.h"
#include "shell/PauseButtonScript.h"
#include "shell/UI_Manager.h"
#include "shell/SaveNoticeScript.h"
#include "shell/SoundButtonScript.h"
#include "shell/staticTapjoyAdsHelper.h"

using namespace engine;

namespace scene {
namespace {

// A close button's action: the wallet hides `screen`, with the button cue.
std::function<void()> HideOnClick(staticTapjoyAdsHelper* wallet, Image* screen) {
    // The closure lives in the button and may outlast both objects, so it keeps handles instead of
    // raw pointers; once the wallet is gone, a click does nothing.
    return [wallet = Ref<staticTapjoyAdsHelper>(wallet), screen = Ref<Image>(screen)] {
        if (wallet) wallet->HideScreen(screen.get());
    };
}

// A popup's close button sits this far above the panel's bottom edge, clear of its frame.
constexpr float kCloseButtonLift = 100;


}  // namespace

GameObject* Popup(GameObject* parent, staticTapjoyAdsHelper* wallet, Ref<Image>& slot, const std::string& name,
                  const Words& title, const Words& message, const Words& close, Vector2 size) {
    Image* screen = ModalScreen(parent, name);
    // The slot receives the full-screen image, not the panel, so showing or hiding it takes the
    // dimmed backdrop along.
    slot = screen;
    Image* panel = Panel(screen->gameObject(), name + " Panel", {0.5f, 0.52f}, size);
    // Titles run longer in German and Italian: one line shrinks before it wraps.
    Text* t = Label(panel->gameObject(), name + " Title", title, {0.5f, 0.84f}, {800, 150}, 72);
    t->color = kInk;
    // Label has just set 72, which becomes the ceiling, so the title may take any size from 72
    // down to 40.
    ShrinkToFit(t, 40);
    // Only the English version is tested. A popup without a message gets no label, which leaves
    // the middle of the panel free, as Earned needs for its amount.
    if (!message.en.empty())
        Label(panel->gameObject(), name + " Message", message, {0.5f, 0.58f}, {780, 220}, 46, false)->color = kInk;
    // Dividing by the panel's height turns the fixed lift into a fraction: 100 / 760 = 0.13 on the
    // default panel, 0.1 on one 1000 high. The button is 110 high, so its lower edge stays 45
    // units above the panel's either way. The height must not be zero.
    ScreenButton(panel->gameObject(), name + " OK", close, {0.5f, kCloseButtonLift / size.y}, HideOnClick(wallet, screen),
                 {400, 110});
    return panel->gameObject();
}

staticTapjoyAdsHelper* WalletPopups(GameObject* canvas) {
    // The offerwall's object: the first one stays for the run, so the
    // package's rewards reach whichever scene is open.
    GameObject::Create("Offerwall")->AddComponent<TapjoyAdsScript>();
    // One layer filling the canvas holds all five popups, so their positions are still fractions
    // of the whole canvas.
    GameObject* popups = GameObject::Create("Popups", canvas->transform());
    popups->AddComponent<RectTransform>()->Fill();
    // The wallet sits on the layer, which stays active here, and not on one of the popups, which
    // start inactive.
    auto* wallet = popups->AddComponent<staticTapjoyAdsHelper>();
    GameObject* np = Popup(popups, wallet, wallet->notEnoughGemsScreen, "Not Enough Coins",
                           {"NOT ENOUGH COINS", "NICHT GENUG COINS", "MONETE INSUFFICIENTI"},
                           {"YOU NEED MORE COINS FOR THIS.", "DAFÜR BRAUCHST DU MEHR COINS.", "TI SERVONO PIÙ MONETE."});
    // On the 760 high panel this centre is 258 units up, so the button's lower edge at 183 clears
    // the close button's top at 155.
    ScreenButton(np, "Not Enough Coins Free", {"FREE COINS", "GRATIS-COINS", "MONETE GRATIS"}, {0.5f, 0.34f},
                 Call(wallet, &staticTapjoyAdsHelper::ButtonFreeGems));
    // The panel is taller than the default to hold two more buttons: close covers 45 to 155 units
    // from the bottom, Offers 195 to 325 and Watch Video 335 to 465.
    GameObject* fp = Popup(popups, wallet, wallet->freeGemsScreen, "Free Coins", {"FREE COINS", "GRATIS-COINS", "MONETE GRATIS"},
                           {"WATCH A VIDEO OR TRY AN OFFER TO EARN COINS.",
                            "SIEH DIR EIN VIDEO AN ODER NIMM EIN ANGEBOT WAHR, UM COINS ZU VERDIENEN.",
                            "GUARDA UN VIDEO O PROVA UN'OFFERTA PER GUADAGNARE MONETE."},
                           {"CLOSE", "SCHLIESSEN", "CHIUDI"}, {900, 1000});
    ScreenButton(fp, "Watch Video", {"WATCH VIDEO", "VIDEO ANSEHEN", "GUARDA UN VIDEO"}, {0.5f, 0.4f},
                 [w = Call(wallet, &staticTapjoyAdsHelper::ButtonVideo)] {
                     // The wallet's own handler runs first and is skipped if the wallet is gone;
                     // ShowVideo is static and needs no wallet, so it is called in both cases.
                     w();
                     staticTapjoyAdsHelper::ShowVideo();
                 },
                 {560, 130});
    ScreenButton(fp, "Offers", {"OFFERS", "ANGEBOTE", "OFFERTE"}, {0.5f, 0.26f}, Call(wallet, &staticTapjoyAdsHelper::ButtonOffers),
                 {560, 130});
    GameObject* ep = Popup(popups, wallet, wallet->earnedScreen, "Earned", {"YOU EARNED", "DU ERHÄLTST", "HAI GUADAGNATO"}, {});
    // A plain string, so the number gets no Translator and a change of language leaves it alone;
    // the translated caption below is a separate label.
    wallet->earnedText = Label(ep, "Earned Amount", "0", {0.5f, 0.52f}, {500, 160}, 120);
    wallet->earnedText->color = {0.85f, 0.5f, 0.05f, 1};
    Label(ep, "Earned Caption", Words{"COINS!", "COINS!", "MONETE!"}, {0.5f, 0.34f}, {500, 80}, 56)->color = kInk;
    Popup(popups, wallet, wallet->outOfAdsScreen, "Out Of Ads", {"NO OFFERS RIGHT NOW", "IM MOMENT KEINE ANGEBOTE", "NESSUNA OFFERTA DISPONIBILE"},
          {"PLEASE TRY AGAIN LATER.", "BITTE VERSUCH ES SPÄTER NOCH EINMAL.", "RIPROVA PIÙ TARDI."});
    Popup(popups, wallet, wallet->errorScreen, "Error", {"SOMETHING WENT WRONG", "ETWAS IST SCHIEFGELAUFEN", "QUALCOSA È ANDATO STORTO"},
          {"PLEASE CHECK YOUR CONNECTION AND TRY AGAIN.", "BITTE PRÜF DEINE VERBINDUNG UND VERSUCH ES NOCH EINMAL.",
           "CONTROLLA LA CONNESSIONE E RIPROVA."});
    return wallet;
}

GameObject* CoinDisplay(GameObject* canvas, Vector2 at) {
    GameObject* coins = GameObject::Create("Coins", canvas->transform());
    coins->AddComponent<RectTransform>()->Place(at, {260, 70});
    Picture(coins, "Coin Icon", "coin", {0.12f, 0.5f}, {64, 64});
    // In the 260 wide box the icon ends near 63 and this label starts at 66, so the two do not
    // overlap.
    Text* coinLabel = Label(coins, "Coin Label", "0", {0.62f, 0.5f}, {190, 70}, 48);
    // Left-aligned, so a growing balance extends away from the icon and the first digit stays in
    // place.
    coinLabel->alignment = TextAnchor::MiddleLeft;
    coinLabel->color = kGold;
    ShrinkToFit(coinLabel, 20);  // a ten-digit balance still fits
    // The script goes on the label's own object, beside the Text that shows the balance.
    coinLabel->gameObject()->AddComponent<gemTextScript>();
    return coins;
}

Button* SoundButton(GameObject* parent, Vector2 at, Color ink) {
    GameObject* go = GameObject::Create("Sound Button", parent->transform());
    go->AddComponent<RectTransform>()->Place(at, {110, 110});
    auto* icon = go->AddComponent<Image>();
    icon->sprite = SpriteLibrary::Get("soundOn");
    // The tint belongs to the image and not to a sprite, so it holds for whichever of the two
    // pictures is shown.
    icon->color = ink;
    auto* b = go->AddComponent<Button>();
    auto* sound = go->AddComponent<SoundButtonScript>();
    // The script is given its button and both sprites before the click is connected, so its first
    // call finds them set.
    sound->sButton = b;
    sound->buttonOn = SpriteLibrary::Get("soundOn");
    sound->buttonOff = SpriteLibrary::Get("soundOff");
    b->onClick.AddListener(Call(sound, &SoundButtonScript::Sound));
    return b;
}

ExitScript* ExitQuestion(GameObject* canvas, staticTapjoyAdsHelper* wallet) {
    Image* screen = ModalScreen(canvas, "Exit Screen");
    GameObject* panel = Panel(screen->gameObject(), "Exit Panel", {0.5f, 0.5f}, {860, 640})->gameObject();
    Label(panel, "Exit Title", Words{"QUIT THE GAME?", "SPIEL BEENDEN?", "VUOI USCIRE DAL GIOCO?"}, {0.5f, 0.72f}, {780, 200}, 80)
        ->color = kInk;
    // Added to the canvas and not to the question itself, because the question starts inactive and
    // the back key has to be noticed while it is hidden.
    auto* exit = canvas->AddComponent<ExitScript>();
    exit->exitScreen = screen->gameObject();
    ScreenButton(panel, "Exit Yes", {"YES", "JA", "SÌ"}, {0.27f, 0.2f}, Call(exit, &ExitScript::Exit), {340, 140});
    // Closes through the wallet's HideScreen, just as the popups' close buttons do, so this screen
    // needs the wallet although it is not one of its slots.
    ScreenButton(panel, "Exit No", {"NO", "NEIN", "NO"}, {0.73f, 0.2f}, HideOnClick(wallet, screen), {340, 140});
    // Comes after both buttons, since a button added later would be left out of the shared size.
    SameSizeButtons(panel);
    return exit;
}

namespace {

// One row of a question: the button's object name, its words and the manager's method to run. The
// name is a bare pointer, which suits the string literals used below.
struct Answer {
    const char* name;
    Words words;
    void (UI_Manager::*op)();
};

// A question with three answers; each answers through the manager, then closes the question.
Image* Question(GameObject* canvas, UI_Manager* ui, const std::string& name, const Words& title, const Words& message,
                const Answer (&answers)[3]) {
    Image* screen = ModalScreen(canvas, name);
    GameObject* panel = Panel(screen->gameObject(), name + " Panel", {0.5f, 0.52f}, {900, 1020})->gameObject();
    Text* t = Label(panel, name + " Title", title, {0.5f, 0.85f}, {800, 150}, 72);
    t->color = kInk;
    ShrinkToFit(t, 40);
    Label(panel, name + " Message", message, {0.5f, 0.66f}, {780, 180}, 46, false)->color = kInk;
    // Row centres from top to bottom. On the 1020 high panel they lie at 469, 306 and 143 units,
    // 163 apart, which leaves about 33 between buttons 130 high.
    const float rows[3] = {0.46f, 0.3f, 0.14f};
    for (int i = 0; i < 3; ++i) {
        const Answer& a = answers[i];
        // The method pointer is copied out of the row because the answers are local arrays of the
        // caller and are gone by the time of a click; the manager and the screen are held as
        // handles.
        ScreenButton(panel, a.name, a.words, {0.5f, rows[i]},
                     [ui = Ref<UI_Manager>(ui), screen = Ref<Image>(screen), op = a.op] {
                         if (UI_Manager* m = ui.get()) {
                             (m->*op)();
                             m->HideScreen(screen.get());
                         }
                     },
                     {720, 130});
    }
    SameSizeButtons(panel);
    return screen;
}

}  // namespace

ShareAndRate* ShareAndRateScreens(GameObject* canvas, UI_Manager* ui) {
    // Placed on the manager's own object, so sharing and rating live as long as the manager does.
    auto* sar = ui->gameObject()->AddComponent<ShareAndRate>();
    // The array's order is the order of the rows from the top, and Question's parameter type
    // accepts exactly three entries.
    const Answer share[3] = {
        {"Share Question Share", {"SHARE", "TEILEN", "CONDIVIDI"}, &UI_Manager::Share},
        {"Share Question Later", {"LATER", "SPÄTER", "PIÙ TARDI"}, &UI_Manager::ShareLater},
        {"Share Question Never", {"DON'T ASK AGAIN", "NICHT MEHR FRAGEN", "NON CHIEDERE PIÙ"}, &UI_Manager::DontAskAgainShare},
    };
    ui->shareScreen = Question(canvas, ui, "Share Question", {"ENJOYING MINDSMASHER?", "GEFÄLLT DIR MINDSMASHER?", "TI PIACE MINDSMASHER?"},
                               {"SHARE IT WITH YOUR FRIENDS!", "TEILE ES MIT DEINEN FREUNDEN!", "CONDIVIDILO CON I TUOI AMICI!"}, share);
    const Answer rate[3] = {
        {"Rate Question Rate", {"RATE NOW", "JETZT BEWERTEN", "VALUTA ORA"}, &UI_Manager::Rate},
        {"Rate Question Later", {"LATER", "SPÄTER", "PIÙ TARDI"}, &UI_Manager::RateLater},
        {"Rate Question Never", {"DON'T ASK AGAIN", "NICHT MEHR FRAGEN", "NON CHIEDERE PIÙ"}, &UI_Manager::DontAskAgainRate},
    };
    ui->rateScreen = Question(canvas, ui, "Rate Question", {"RATE MINDSMASHER", "BEWERTE MINDSMASHER", "VALUTA MINDSMASHER"},
                              {"DO YOU LIKE THE GAME? TELL OTHERS IN THE STORE!", "GEFÄLLT DIR DAS SPIEL? SAG ES ANDEREN IM STORE!",
                               "TI PIACE IL GIOCO? DILLO AGLI ALTRI NELLO STORE!"},
                              rate);

    // Over every screen, letting presses through, like the save notice.
    Image* notice = Picture(canvas, "Link Copied Notice", "white", {0.5f, 0.5f}, {760, 130});
    // The white sprite has to stretch over the whole 760 x 130 strip instead of keeping its own
    // proportions.
    notice->preserveAspect = false;
    notice->color = {0.12f, 0.55f, 0.25f, 0.95f};
    Text* t = Label(notice->gameObject(), "Link Copied Label", Words{"LINK COPIED", "LINK KOPIERT", "LINK COPIATO"}, {0.5f, 0.5f},
                    {720, 110}, 56);
    t->color = kCream;
    ShrinkToFit(t, kMinCaptionSize);
    // Hidden once its label is in place; the object is then handed to ShareAndRate, which needs it
    // to show the notice.
    notice->gameObject()->SetActive(false);
    sar->copiedNotice = notice->gameObject();
    return sar;
}

void ShareAndRateButtons(GameObject* screen, UI_Manager* ui, float y) {
    // Starting the button names with the screen's name keeps them distinct when several screens in
    // a scene carry this pair.
    const std::string& name = screen->name();
    // The parent is the screen and not its panel, so the fractions span the full width: at 1080
    // units the buttons cover 102 to 482 and 598 to 978.
    ScreenButton(screen, name + " Share", {"SHARE", "TEILEN", "CONDIVIDI"}, {0.27f, y}, Call(ui, &UI_Manager::Share), {380, 110});
    ScreenButton(screen, name + " Rate", {"RATE", "BEWERTEN", "VALUTA"}, {0.73f, y}, Call(ui, &UI_Manager::Rate), {380, 110});
}

void SaveNotice(GameObject* canvas) {
    Image* banner = Picture(canvas, "Save Notice", "white", {0.5f, 0.86f}, {1000, 110});
    banner->preserveAspect = false;
    banner->color = {0.62f, 0.1f, 0.16f, 0.92f};
    Text* t = Label(banner->gameObject(), "Save Notice Label",
                    Words{"YOUR PROGRESS CANNOT BE SAVED RIGHT NOW", "DEIN FORTSCHRITT KANN GERADE NICHT GESPEICHERT WERDEN",
                          "I TUOI PROGRESSI NON POSSONO ESSERE SALVATI ORA"},
                    {0.5f, 0.5f}, {940, 100}, 40);
    t->color = kCream;
    // The German sentence has 53 characters against 39 in English but shares the same 940 wide
    // box, so the size may drop from 40 to the minimum.
    ShrinkToFit(t, kMinCaptionSize);
    banner->gameObject()->SetActive(false);
    // The script sits on the canvas because the banner itself is inactive until there is something
    // to report.
    canvas->AddComponent<SaveNoticeScript>()->notice = banner->gameObject();
}

// A question at most every three minutes of play, so a player is not asked after every game.
constexpr float kQuestionIntervalSeconds = 180;

void Adverts() {
    GameObject* go = GameObject::Create("Ads");
    auto* a = go->AddComponent<AdsScript>();
    a->applicationID = Config::Get("ads.application_id");
    a->bannerID = Config::Get("ads.banner_id");
    // The component's array decides how many keys are read: slot 0 takes ads.interstitial_0, slot
    // 1 ads.interstitial_1 and so on, so another slot needs another key.
    for (std::size_t i = 0; i < a->interstitialID.size(); ++i)
        a->interstitialID[i] = Config::Get("ads.interstitial_" + std::to_string(i));
    a->ShareOrRateScreenIntervalSeconds = kQuestionIntervalSeconds;
}

Image* PauseScreen(GameObject* canvas, PauseButtonScript* pauser) {
    Image* pauseScreen = ModalScreen(canvas, "Pause Screen");
    // The pauser keeps the screen's object, and the buttons below call the same pauser, so one
    // component both opens and leaves the pause.
    pauser->pauseScreen = pauseScreen->gameObject();
    GameObject* pp = Panel(pauseScreen->gameObject(), "Pause Panel", {0.5f, 0.5f}, {820, 860})->gameObject();
    Label(pp, "Pause Title", Words{"PAUSED", "PAUSE", "PAUSA"}, {0.5f, 0.85f}, {700, 130}, 90)->color = kInk;
    // These three use the default 600 x 150 size; on the 860 high panel their centres are 189
    // units apart, leaving gaps of about 39.
    ScreenButton(pp, "Resume", {"RESUME", "WEITER", "RIPRENDI"}, {0.5f, 0.6f}, Call(pauser, &PauseButtonScript::Resume));
    ScreenButton(pp, "Restart", {"RESTART", "NEUSTART", "RICOMINCIA"}, {0.5f, 0.38f}, Call(pauser, &PauseButtonScript::Restart));
    ScreenButton(pp, "Pause Menu", {"MENU", "MENÜ", "MENU"}, {0.5f, 0.16f}, Call(pauser, &PauseButtonScript::Menu));
    SameSizeButtons(pp);  // the panel's captions look alike in every language
    // SameSizeButtons would pass over this button in any case, because it has a picture and no
    // caption child.
    SoundButton(pp, {0.88f, 0.88f}, kInk);  // dark on the light panel
    return pauseScreen;
}

}  // namespace scene
