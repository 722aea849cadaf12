#pragma once
// Screens every scene of the game carries: the wallet's five popups, the coin
// display, the exit question of the back key and the notice that progress
// cannot be saved.
#include "platform/Math.h"
#include "platform/Object.h"
#include "scenes/SceneParts.h"

namespace engine {
class Button;
class Image;
}

class staticTapjoyAdsHelper;
class ExitScript;
class ShareAndRate;
class UI_Manager;
class PauseButtonScript;

namespace scene {

// The wallet with its popups (not enough coins, free coins, earned, out of
// ads, error) on their own layer of `canvas`, over the scene's screens.
staticTapjoyAdsHelper* WalletPopups(engine::GameObject* canvas);
// One popup on `parent`, put in its wallet slot: a title, a message and a
// button at the bottom ("<name> OK") that the wallet closes it with.
// Returns the panel.
engine::GameObject* Popup(engine::GameObject* parent, staticTapjoyAdsHelper* wallet, engine::Ref<engine::Image>& slot,
                          const std::string& name, const Words& title, const Words& message,
                          const Words& close = {"OK", "OK", "OK"}, engine::Vector2 size = {900, 760});
// The coin icon and the balance label, at a screen fraction of `canvas`.
engine::GameObject* CoinDisplay(engine::GameObject* canvas, engine::Vector2 at);
// The global sound button (all sound on or off), 110 canvas units across;
// `ink` tints its white picture, dark for a light panel.
engine::Button* SoundButton(engine::GameObject* parent, engine::Vector2 at, engine::Color ink = engine::Color::white());
// The exit question ("YES" quits, "NO" closes it) and the back key that raises it.
ExitScript* ExitQuestion(engine::GameObject* canvas, staticTapjoyAdsHelper* wallet);
// What sharing and rating need in a scene with the manager `ui` (on
// `canvas`): the share and rate questions with their answers, each closed
// with the manager's HideScreen, and the "LINK COPIED" notice over every
// screen. Made just before SaveNotice.
ShareAndRate* ShareAndRateScreens(engine::GameObject* canvas, UI_Manager* ui);
// SHARE and RATE side by side at height `y` (a screen fraction) of `screen`,
// under an end screen's panel.
void ShareAndRateButtons(engine::GameObject* screen, UI_Manager* ui, float y);
// The banner that tells the player once when saving stops working; made
// last, so it shows over every screen, and lets presses through.
void SaveNotice(engine::GameObject* canvas);
// The advert component every scene carries, with the ids of the
// configuration; the first one made keeps the adverts for the whole run.
void Adverts();
// The pause screen of a game: RESUME, RESTART and MENU through `pauser`,
// with the sound switch; the pauser shows it.
engine::Image* PauseScreen(engine::GameObject* canvas, PauseButtonScript* pauser);

}  // namespace scene
