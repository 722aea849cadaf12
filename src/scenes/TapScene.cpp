// The tap mode, "Game": brains fall from the creator at the top, a press
// crushes them, a press beside every brain or a brain at the bottom line
// loses. From the back to the front: the field's picture, the background
// that takes the presses beside the brains, the item areas, the brains, the
// miss marker; on the canvas the running score, the item controls along the
// bottom, and the stop, save-me, not-enough-gems, game-over and pause screens.
#include <string>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Settings.h"
#include "platform/UI.h"
#include "scenes/SceneParts.h"
#include "scenes/ShellParts.h"
#include "shell/CommonButtonScript.h"
#include "shell/UI_Manager.h"
#include "shell/PauseButtonScript.h"
#include "shell/staticSoundScript.h"
#include "shell/staticTapjoyAdsHelper.h"
#include "shooter/FocusPauseScript.h"
#include "shooter/LevelScript.h"
#include "shooter/SimpleObjectPool.h"
#include "tapmode/BackgroundScript.h"
#include "tapmode/BrainCreatorScript.h"
#include "tapmode/BrainScriptOne.h"
#include "tapmode/GameManager.h"
#include "tapmode/TapLayout.h"
#include "tapmode/xScript.h"

using namespace engine;
using namespace tap_layout;
using scene::Call;
using scene::kCream;
using scene::kGold;
using scene::kInk;
using scene::ScreenButton;
using W = scene::Words;

namespace {

// The stop screen of a miss goes once the game goes on again (a save-me).
class HideWhenPlaying : public Component {
public:
    Ref<BrainCreatorScript> creator;
    void Update() override {
        if (BrainCreatorScript* c = creator.get(); c && !c->gameOver) gameObject()->SetActive(false);
    }
};

Prefab TapBrain() {
    return Prefab("Tap Brain", [](GameObject& go) {
        go.SetTag("brain");
        go.SetLayer(kBrainLayer);
        go.transform()->SetPosition({0, kParkedY, 0});
        auto* sr = go.AddComponent<SpriteRenderer>();
        sr->sprite = SpriteLibrary::Get("brain1");
        sr->sortingOrder = 3;
        const float scale = kBrainSize / sr->sprite->width();
        go.transform()->SetLocalScale({scale, scale, 1});
        auto* rb = go.AddComponent<Rigidbody2D>();
        rb->SetGravityScale(0);  // the creator sets the speed; nothing else moves it
        rb->SetFreezeRotation(true);
        auto* box = go.AddComponent<BoxCollider2D>();
        box->SetSize({sr->sprite->width(), sr->sprite->height()});
        box->SetIsTrigger(true);
        auto* brain = go.AddComponent<BrainScriptOne>();
        brain->sr = sr;
        brain->rb = rb;
        brain->normalSprite = sr->sprite;
        brain->crushedSprite = SpriteLibrary::Get("brainCrushed");
        brain->startScale = {scale, scale, 1};
    });
}

// An item's area: a trigger over the whole field, from above the creator
// to below the bottom line, tinted while it runs. It takes no presses.
GameObject* ItemArea(const std::string& name, const char* tag, Color tint) {
    GameObject* area = GameObject::Create(name);
    area->SetTag(tag);
    area->SetLayer(InputSystem::kIgnoreRaycastLayer);
    area->transform()->SetPosition({0, (kAreaTop + kAreaBottom) / 2, 1});
    area->transform()->SetLocalScale({2 * kHalfWidth + 1, kAreaTop - kAreaBottom, 1});
    area->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
    auto* sr = area->AddComponent<SpriteRenderer>();
    sr->sprite = SpriteLibrary::Get("white");
    sr->color = tint;
    sr->sortingOrder = -5;
    area->SetActive(false);
    return area;
}

Text* ItemControl(GameObject* canvas, const std::string& name, const char* icon, float x, GameManager* gm, void (GameManager::*use)()) {
    Button* b = scene::IconButton(canvas, name, icon, {x, kItemRow}, 150);
    b->onClick.AddListener(Call(gm, use));
    Text* count = scene::Label(b->gameObject(), name + " Count", "0", {0.8f, 0.16f}, {100, 64}, 46);
    count->color = Color::white();
    return count;
}

// A way out of the final screen: a pause that slipped in ends here, not in the next scene.
std::function<void()> Leave(std::function<void()> go) {
    return [go = std::move(go)] {
        PauseButtonScript::ClearPause();
        go();
    };
}

}  // namespace

void BuildGame() {
    Instantiate(SoundObjectPrefab());
    scene::Adverts();
    GameObject* level = GameObject::Create("Level");
    level->AddComponent<LevelScript>()->gameNum = 1;

    scene::MainCamera({0.10f, 0.08f, 0.20f, 1});
    scene::PlayFieldBackground();
    Physics2D::IgnoreLayerCollision(kBrainLayer, kBrainLayer);
    Physics2D::IgnoreLayerCollision(kBrainLayer, kBackgroundLayer);

    GameObject* managerObject = GameObject::Create("Game Manager");
    auto* gm = managerObject->AddComponent<GameManager>();

    // The background over the field's picture: clear while all goes well,
    // red after a miss. Presses beside every brain land on it.
    GameObject* bg = GameObject::Create("Background");
    bg->SetLayer(kBackgroundLayer);
    bg->transform()->SetPosition({0, 0, 2});
    bg->transform()->SetLocalScale({2 * kHalfWidth, 10, 1});
    auto* veil = bg->AddComponent<SpriteRenderer>();
    veil->sprite = SpriteLibrary::Get("white");
    veil->color = {1, 1, 1, 0};
    veil->sortingOrder = -8;
    bg->AddComponent<BoxCollider2D>();
    auto* background = bg->AddComponent<BackgroundScript>();
    background->gm = gm;
    gm->backgroundS = background;

    // The items' areas, each over the whole field: every brain in sight
    // when an item starts, and every one that falls while it runs.
    GameObject* bombArea = ItemArea("Bomb Area", "explosion", {1, 0.6f, 0.2f, 0.28f});
    gm->bomb = bombArea;
    auto* shake = bombArea->AddComponent<scene::ShakeOnEnable>();
    shake->seconds = scene::kBombShakeSeconds;
    shake->strength = scene::kBombShakeStrength;
    gm->slowmotion = ItemArea("Slow Motion Area", "slowmotion", {0.3f, 0.9f, 1, 0.18f});
    gm->bigbrains = ItemArea("Big Brains Area", "bigbrains", {1, 0.4f, 0.9f, 0.12f});

    // The bottom line: a brain that reaches it loses the game.
    GameObject* line = GameObject::Create("Bottom Line");
    line->SetTag("gameover");
    line->SetLayer(InputSystem::kIgnoreRaycastLayer);
    line->transform()->SetPosition({0, kBottomLineY - 0.5f, 0});
    line->transform()->SetLocalScale({2 * kHalfWidth + 2, 1, 1});
    line->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
    GameObject* stripe = GameObject::Create("Bottom Line Stripe");
    stripe->transform()->SetPosition({0, kBottomLineY, 0});
    stripe->transform()->SetLocalScale({2 * kHalfWidth, 0.05f, 1});
    auto* stripeSprite = stripe->AddComponent<SpriteRenderer>();
    stripeSprite->sprite = SpriteLibrary::Get("white");
    stripeSprite->color = {1, 0.3f, 0.4f, 0.7f};
    stripeSprite->sortingOrder = 1;

    // The miss marker: hidden until a miss shows it, black, where the press landed.
    GameObject* marker = GameObject::Create("Miss Marker");
    marker->SetLayer(InputSystem::kIgnoreRaycastLayer);  // a second quick press goes to the background
    marker->transform()->SetPosition({0, kParkedY, 2});
    auto* cross = marker->AddComponent<SpriteRenderer>();
    cross->sprite = SpriteLibrary::Get("cross");
    cross->color = {0, 0, 0, 0};
    cross->sortingOrder = 6;
    const float crossScale = 2 * kMarkerRadius / cross->sprite->width();
    marker->transform()->SetLocalScale({crossScale, crossScale, 1});
    auto* area = marker->AddComponent<CircleCollider2D>();
    area->SetRadius(kMarkerRadius / crossScale);
    area->SetIsTrigger(true);
    area->SetEnabled(false);
    auto* xs = marker->AddComponent<xScript>();
    xs->cc2d = area;
    background->x = cross;

    // The creator above the top edge, its (unseen) picture a brain's size, so
    // brains come in whole from the top and keep clear of the side edges.
    GameObject* creatorObject = GameObject::Create("Brain Creator");
    creatorObject->transform()->SetPosition({0, kCreatorY, 0});
    auto* creatorSprite = creatorObject->AddComponent<SpriteRenderer>();
    creatorSprite->sprite = SpriteLibrary::Get("brain1");
    creatorSprite->color = {1, 1, 1, 0};
    const float creatorScale = kBrainSize / creatorSprite->sprite->width();
    creatorObject->transform()->SetLocalScale({creatorScale, creatorScale, 1});
    auto* pool = creatorObject->AddComponent<SimpleObjectPool>();
    pool->prefab = TapBrain();
    auto* creator = creatorObject->AddComponent<BrainCreatorScript>();
    creator->gm = gm;
    creator->sop = pool;
    gm->bcs = creator;

    // The display.
    GameObject* canvas = scene::Canvas();
    scene::Translated(canvas);
    auto* nav = canvas->AddComponent<CommonButtonScript>();

    Text* missed = scene::Label(canvas, "Stop Screen", W{"MISSED!", "DANEBEN!", "MANCATO!"}, {0.5f, 0.6f}, {900, 200}, 130);
    missed->color = Color::white();
    missed->gameObject()->AddComponent<HideWhenPlaying>()->creator = creator;
    missed->gameObject()->SetActive(false);
    background->stopScreen = missed->gameObject();

    scene::TopBar(canvas, {0.12f, 0.07f, 0.22f, 0.78f});
    Text* score = scene::Label(canvas, "Game Score", W{"TAP THE BRAINS!", "TIPP DIE GEHIRNE AN!", "TOCCA I CERVELLI!"}, {0.44f, 0.962f},
                               {600, 100}, 60);
    score->color = kGold;
    scene::ShrinkToFit(score, 36);
    score->wrap = false;
    gm->gameScoreText = score;
    // The gems under the bar on the left, the coins on the right.
    scene::Picture(canvas, "Gem Icon", "gem", {0.06f, 0.905f}, {70, 70});
    Text* myGems = scene::Label(canvas, "My Gems", std::to_string(PlayerPrefs::GetInt("gems", 0)), {0.14f, 0.905f}, {120, 70}, 48);
    myGems->color = kCream;
    gm->myGemsText = myGems;
    scene::SoundButton(canvas, {0.78f, 0.962f});

    Button* pause = scene::IconButton(canvas, "Pause Button", "pauseIcon", {0.925f, 0.958f}, 120);
    auto* pauser = pause->gameObject()->AddComponent<PauseButtonScript>();
    pause->onClick.AddListener(Call(pauser, &PauseButtonScript::Pause));
    canvas->AddComponent<FocusPauseScript>()->pauseButton = pauser;

    // The items along the bottom, under the bottom line.
    Image* itemBar = scene::Picture(canvas, "Item Bar", "white", {0.5f, kItemRow}, {1080, 230});
    itemBar->preserveAspect = false;
    itemBar->color = {0.12f, 0.07f, 0.22f, 0.6f};
    itemBar->raycastTarget = true;  // a press between the controls is no press on the field
    gm->bombText = ItemControl(canvas, "Bomb Button", "bomb", 0.25f, gm, &GameManager::UseBomb);
    gm->slowmotionText = ItemControl(canvas, "Slow Motion Button", "slowTime", 0.5f, gm, &GameManager::UseSlowMotion);
    gm->bigbrainText = ItemControl(canvas, "Big Brains Button", "brain2", 0.75f, gm, &GameManager::UseBigBrains);
    gm->DeactivateOnGameOver = {pause->gameObject(), GameObject::Find("Bomb Button"), GameObject::Find("Slow Motion Button"),
                                GameObject::Find("Big Brains Button")};

    // Pause.
    scene::PauseScreen(canvas, pauser);

    // The save-me offer, paid in gems.
    Image* saveScreen = scene::ModalScreen(canvas, "Save Me Screen");
    gm->goScreen1 = saveScreen->gameObject();
    GameObject* sp = scene::Panel(saveScreen->gameObject(), "Save Me Panel", {0.5f, 0.5f}, {900, 900})->gameObject();
    Text* saveTitle = scene::Label(sp, "Save Me Title", W{"SAVE ME?", "WEITERSPIELEN?", "CONTINUARE?"}, {0.5f, 0.86f}, {800, 140}, 100);
    saveTitle->color = kInk;
    scene::ShrinkToFit(saveTitle, 60);
    scene::Label(sp, "Save Me Message", W{"KEEP YOUR SCORE AND PLAY ON", "BEHALTE DEINE PUNKTE UND SPIEL WEITER", "TIENI IL PUNTEGGIO E CONTINUA"},
                 {0.5f, 0.7f}, {780, 120}, 46, false)
        ->color = kInk;
    scene::Picture(sp, "Save Me Gem", "gem", {0.4f, 0.55f}, {100, 100});
    Text* price = scene::Label(sp, "Save Me Price", "1", {0.57f, 0.55f}, {200, 100}, 72);
    price->color = kInk;
    gm->priceText = price;
    ScreenButton(sp, "Save Me", {"PAY WITH GEMS", "MIT EDELSTEINEN ZAHLEN", "PAGA CON GEMME"}, {0.5f, 0.36f}, Call(gm, &GameManager::SaveMeGem));
    ScreenButton(sp, "No Thanks", {"NO THANKS", "NEIN DANKE", "NO GRAZIE"}, {0.5f, 0.14f}, Call(gm, &GameManager::RealGameOver));
    scene::SameSizeButtons(sp);

    // Too few gems: says so; closing it shows the offer again.
    Image* negs = scene::ModalScreen(canvas, "Not Enough Gems Screen");
    gm->notEnoughGemsScreen = negs->gameObject();
    GameObject* np = scene::Panel(negs->gameObject(), "Not Enough Gems Panel", {0.5f, 0.5f}, {860, 640})->gameObject();
    Text* negsTitle = scene::Label(np, "Not Enough Gems Title", W{"NOT ENOUGH GEMS", "NICHT GENUG EDELSTEINE", "GEMME INSUFFICIENTI"}, {0.5f, 0.78f},
                                   {780, 130}, 72);
    negsTitle->color = kInk;
    scene::ShrinkToFit(negsTitle, 44);
    scene::Label(np, "Not Enough Gems Message", W{"YOU HAVE TOO FEW GEMS FOR THIS SAVE.", "DU HAST ZU WENIG EDELSTEINE DAFÜR.", "HAI TROPPE POCHE GEMME PER QUESTO."},
                 {0.5f, 0.52f}, {760, 150}, 44, false)
        ->color = kInk;
    ScreenButton(np, "Not Enough Gems OK", {"OK", "OK", "OK"}, {0.5f, 0.2f}, [screen = Ref<GameObject>(negs->gameObject())] {
        staticSoundScript::PlayButtonSound();
        if (screen) screen->SetActive(false);
    });

    // The final game over.
    Image* goScreen = scene::ModalScreen(canvas, "Game Over Screen");
    gm->goScreen2 = goScreen->gameObject();
    GameObject* gp = scene::Panel(goScreen->gameObject(), "Game Over Panel", {0.5f, 0.5f}, {900, 1000})->gameObject();
    scene::Label(gp, "Game Over Title", W{"GAME OVER", "SPIEL VORBEI", "FINE PARTITA"}, {0.5f, 0.87f}, {800, 150}, 100)->color = kInk;
    Text* endScore = scene::Label(gp, "End Score", "", {0.5f, 0.7f}, {800, 110}, 72);
    endScore->color = {0.85f, 0.5f, 0.05f, 1};
    gm->scoreText = endScore;
    Text* endBest = scene::Label(gp, "End Highscore", "", {0.5f, 0.59f}, {800, 90}, 56);
    endBest->color = kInk;
    gm->highscoreText = endBest;
    GameObject* badge = scene::Picture(gp, "New Highscore", "white", {0.5f, 0.47f}, {700, 90})->gameObject();
    badge->GetComponent<Image>()->preserveAspect = false;
    badge->GetComponent<Image>()->color = {1, 0.3f, 0.45f, 1};
    scene::Label(badge, "New Highscore Label", W{"NEW HIGHSCORE!", "NEUER REKORD!", "NUOVO RECORD!"}, {0.5f, 0.5f}, {680, 80}, 56)->color =
        Color::white();
    badge->SetActive(false);
    gm->newHighscore = badge;
    ScreenButton(gp, "Play Again", {"PLAY AGAIN", "NOCHMAL", "GIOCA ANCORA"}, {0.5f, 0.3f}, Leave(Call(gm, &GameManager::Restart)));
    ScreenButton(gp, "Game Over Menu", {"MENU", "MENÜ", "MENU"}, {0.5f, 0.12f}, Leave(Call(nav, &CommonButtonScript::Menu)));
    scene::SameSizeButtons(gp);
    // The manager of share and rate under the panel, and of the questions.
    auto* ui = canvas->AddComponent<UI_Manager>();
    scene::ShareAndRateButtons(goScreen->gameObject(), ui, 0.195f);

    staticTapjoyAdsHelper* wallet = scene::WalletPopups(canvas);
    scene::ExitQuestion(canvas, wallet);
    scene::CoinDisplay(canvas, {0.86f, 0.905f});
    scene::ShareAndRateScreens(canvas, ui);
    scene::SaveNotice(canvas);
}
