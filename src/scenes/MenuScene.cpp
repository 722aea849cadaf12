// "Menu": the title screen. The three modes (the difficulty mode as two
// buttons, easy and hard), the shop and the help, offers and free coins,
// share and rate, one leaderboard per mode, the music and effects switches,
// the global sound button, the three languages and the maker's two pages.
// Brains drift down behind it all; the back key raises the exit question.
#include <cmath>
#include <string>
#include <vector>

#include "layout/Effects.h"
#include "platform/DetMath.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Render.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "scenes/ItemShopContent.h"
#include "scenes/SceneParts.h"
#include "services/GameCenterScript.h"
#include "services/GoogleServicesScript.h"
#include "scenes/ShellParts.h"
#include "shell/CommonButtonScript.h"
#include "shell/Translator.h"
#include "shell/UI_Manager.h"
#include "shell/staticSoundScript.h"
#include "shell/staticTapjoyAdsHelper.h"
#include "shop/WornItemScript.h"

using namespace engine;
using scene::Call;
using scene::kCream;
using scene::kGold;
using scene::kInk;
using W = scene::Words;

namespace {

// A brain of the title screen: falls slowly, sways and turns, and starts
// again above the top once it has left the bottom.
class DriftingBrain : public Component {
public:
    float speed = 0.6f;
    float phase = 0;
    void Update() override {
        Transform* t = transform();
        Vector3 p = t->position();
        p.y -= speed * Time::deltaTime;
        phase += Time::deltaTime;
        p.x += dmath::Sin(phase * 0.9f) * 0.25f * Time::deltaTime;
        if (p.y < -6) {
            p.y = 6;
            p.x = Random::Range(-2.4f, 2.4f);
        }
        t->SetPosition(p);
        t->SetLocalEulerAngles({0, 0, dmath::Sin(phase * 0.7f) * 20});
    }
};

void BrainRain() {
    for (int i = 0; i < 7; ++i) {
        GameObject* b = GameObject::Create("Drifting Brain " + std::to_string(i + 1));
        b->transform()->SetPosition({Random::Range(-2.4f, 2.4f), -5.5f + 1.8f * static_cast<float>(i), 1});
        const float scale = Random::Range(0.7f, 1.2f);
        b->transform()->SetLocalScale({scale, scale, 1});
        auto* sr = b->AddComponent<SpriteRenderer>();
        sr->sprite = SpriteLibrary::Get("brain" + std::to_string(i % 4 + 1));
        sr->color = {1, 1, 1, 0.55f};
        sr->sortingOrder = -5;
        auto* d = b->AddComponent<DriftingBrain>();
        d->speed = Random::Range(0.35f, 0.8f);
        d->phase = Random::Range(0.0f, 6.0f);
    }
}

// A tinted wide button for the modes.
Button* ModeButton(GameObject* parent, const std::string& name, const W& words, Vector2 at, Vector2 size, Color tint,
                   int fontSize = 64) {
    Button* b = scene::TextButton(parent, name, words, at, size, fontSize);
    auto* img = b->GetComponent<Image>();
    img->sprite = SpriteLibrary::Get("buttonLight");
    img->color = tint;
    scene::CaptionOf(b)->color = Color::white();
    return b;
}

// A round icon button with its caption under it; the caption may be as wide
// as the button's share of its row.
// A round button with its caption hanging just under it. A narrow caption
// may take two lines, so a long word wraps rather than shrinking out of sight.
Button* IconWithCaption(GameObject* parent, const std::string& name, const std::string& icon, const W& caption, Vector2 at,
                        float size, float captionWidth, int lines) {
    Button* b = scene::IconButton(parent, name, icon, at, size);
    constexpr float kLineHeight = 36, kGap = 6;
    const float height = kLineHeight * static_cast<float>(lines) + 10;
    Text* t = scene::Label(b->gameObject(), name + " Caption", caption, {0.5f, -(kGap + height / 2) / size}, {captionWidth, height}, 30);
    t->color = kCream;
    t->alignment = TextAnchor::UpperCenter;
    t->wrap = lines > 1;
    scene::ShrinkToFit(t, scene::kMinCaptionSize);
    return b;
}

Text* CaptionUnder(Button* b) {
    return b->transform()->Find(b->gameObject()->name() + " Caption")->gameObject()->GetComponent<Text>();
}

Text* Heading(GameObject* parent, const std::string& name, const W& words, Vector2 at) {
    Text* t = scene::Label(parent, name, words, at, {900, 64}, 40);
    t->color = kGold;
    return t;
}

}  // namespace

void BuildMenu() {
    Instantiate(SoundObjectPrefab());
    scene::Adverts();
    scene::MainCamera({0.10f, 0.08f, 0.20f, 1});
    // The field drifts down slowly behind the menu; its picture repeats after half its height.
    scene::PlayFieldBackground()->AddComponent<EndlessBackground>()->speed = 0.04f;
    BrainRain();

    GameObject* canvas = scene::Canvas();
    TranslatorParent* translated = scene::Translated(canvas);
    auto* ui = canvas->AddComponent<UI_Manager>();
    canvas->AddComponent<GoogleServicesScript>();
    canvas->AddComponent<GameCenterScript>();
    ui->targetFrameRate = 60;
    auto* nav = canvas->AddComponent<CommonButtonScript>();

    // A soft shade so the buttons read over the brains.
    Image* shade = scene::Picture(canvas, "Shade", "white", {0.5f, 0.5f}, {0, 0});
    shade->rectTransform()->Fill();
    shade->preserveAspect = false;
    shade->color = {0.08f, 0.04f, 0.16f, 0.35f};

    // Top bar: the global sound button and the maker's pages; the coins.
    scene::SoundButton(canvas, {0.075f, 0.958f});
    Button* games = scene::IconButton(canvas, "More Games", "gamesIcon", {0.19f, 0.958f}, 100);
    games->onClick.AddListener(Call(ui, &UI_Manager::QuorvelGames));
    Button* insta = scene::IconButton(canvas, "Follow Us", "cameraIcon", {0.29f, 0.958f}, 100);
    insta->onClick.AddListener(Call(ui, &UI_Manager::OpenInstaPage));

    // The title.
    // The title brain, wearing the named item selected in the item shop.
    constexpr float kMascot = 250;
    Image* mascot = scene::Picture(canvas, "Title Brain", "brain1", {0.5f, 0.865f}, {kMascot, kMascot});
    auto* wear = mascot->gameObject()->AddComponent<WornItemScript>();
    for (const item_shop::NamedItem& item : item_shop::kNamedItems) {
        Image* worn = scene::Picture(mascot->gameObject(), std::string("Worn ") + item.name, item.sprite, item_shop::kWornAnchor,
                                     item_shop::WornSize(kMascot));
        worn->gameObject()->SetActive(false);
        wear->items.push_back({item.name, worn->gameObject()});
    }
    // The name in gold over its own dark copy, a little lower right.
    const struct {
        const char* name;
        Vector2 at;
        Color ink;
    } titleLayers[] = {{"Title Shadow", {0.503f, 0.758f}, {0.1f, 0.03f, 0.15f, 0.85f}}, {"Title", {0.5f, 0.762f}, kGold}};
    for (const auto& layer : titleLayers) {
        Text* t = scene::Label(canvas, layer.name, W{"MINDSMASHER", "MINDSMASHER", "MINDSMASHER"}, layer.at, {1000, 180}, 150);
        t->color = layer.ink;
        scene::ShrinkToFit(t, 10);
    }
    scene::Label(canvas, "Tagline", W{"CRUSH THEM ALL!", "ZERQUETSCH SIE ALLE!", "SCHIACCIALI TUTTI!"}, {0.5f, 0.715f}, {900, 60}, 44, false)
        ->color = kCream;

    // The modes.
    Button* level = ModeButton(canvas, "Level Mode", {"LEVEL MODE", "LEVEL-MODUS", "MODALITÀ LIVELLI"}, {0.5f, 0.635f}, {820, 170},
                               {0.35f, 0.85f, 0.35f, 1}, 70);
    // The main way in breathes, to draw the eye.
    auto* breathe = level->gameObject()->AddComponent<ScaleAnimScript>();
    breathe->speed = 0.9f;
    breathe->startScale = {1, 1, 1};
    breathe->endScale = {1.05f, 1.05f, 1};
    level->onClick.AddListener([ui = Ref<UI_Manager>(ui)] {
        if (ui) ui->Play("GameThree");
    });
    Heading(canvas, "Difficulty Heading", {"DIFFICULTY MODE", "SCHWIERIGKEITSMODUS", "MODALITÀ DIFFICOLTÀ"}, {0.5f, 0.565f});
    const struct {
        const char* name;
        const char* mode;
        W words;
        Vector2 at;
        Color tint;
    } difficulties[] = {
        {"Easy", "easy", {"EASY", "LEICHT", "FACILE"}, {0.29f, 0.51f}, {0.3f, 0.8f, 1, 1}},
        {"Hard", "hard", {"HARD", "SCHWER", "DIFFICILE"}, {0.71f, 0.51f}, {1, 0.35f, 0.4f, 1}},
    };
    std::vector<Text*> difficultyCaptions;
    for (const auto& d : difficulties) {
        Button* b = ModeButton(canvas, d.name, d.words, d.at, {400, 150}, d.tint);
        Text* label = scene::CaptionOf(b);
        difficultyCaptions.push_back(label);
        b->onClick.AddListener([ui = Ref<UI_Manager>(ui), label = Ref<Text>(label), mode = std::string(d.mode)] {
            if (!ui) return;
            ui->SetModeName(label.get());
            ui->PlayMode(mode);
        });
    }
    scene::SameSize(canvas, difficultyCaptions, 64);
    Button* tap = ModeButton(canvas, "Tap Mode", {"TAP MODE", "TIPP-MODUS", "MODALITÀ TAP"}, {0.5f, 0.425f}, {820, 150},
                             {0.7f, 0.5f, 1, 1}, 64);
    tap->onClick.AddListener(Call(nav, &CommonButtonScript::Play));

    // The shop, help, offers, free coins, share and rate.
    const struct {
        const char* name;
        const char* icon;
        W caption;
        float x;
        void (UI_Manager::*op)();
    } actions[] = {
        {"Shop", "cartIcon", {"SHOP", "SHOP", "NEGOZIO"}, 0.1f, &UI_Manager::Shop},
        {"Help", "helpIcon", {"HELP", "HILFE", "AIUTO"}, 0.26f, &UI_Manager::TutorialThree},
        {"Offers", "giftIcon", {"OFFERS", "ANGEBOTE", "OFFERTE"}, 0.42f, &UI_Manager::ShowOffers},
        {"Free Coins", "coin", {"FREE COINS", "GRATIS-\nCOINS", "MONETE GRATIS"}, 0.58f, &UI_Manager::ShowFreeGemsScreen},
        {"Share", "shareIcon", {"SHARE", "TEILEN", "CONDIVIDI"}, 0.74f, &UI_Manager::Share},
        {"Rate", "starIcon", {"RATE", "BEWERTEN", "VALUTACI"}, 0.9f, &UI_Manager::Rate},
    };
    std::vector<Text*> actionCaptions;
    for (const auto& a : actions) {
        Button* b = IconWithCaption(canvas, a.name, a.icon, a.caption, {a.x, 0.33f}, 130, 158, 2);
        b->onClick.AddListener(Call(ui, a.op));
        actionCaptions.push_back(CaptionUnder(b));
    }
    // A row of round buttons reads as one set: their captions share a size.
    scene::SameSize(canvas, actionCaptions, 30);

    // One board per mode.
    Heading(canvas, "Leaderboards Heading", {"LEADERBOARDS", "BESTENLISTEN", "CLASSIFICHE"}, {0.5f, 0.236f});
    const struct {
        const char* name;
        int gameNum;
        W caption;
        float x;
    } boards[] = {
        {"Level Board", 0, {"LEVELS", "LEVEL", "LIVELLI"}, 0.25f},
        {"Difficulty Board", 2, {"DIFFICULTY", "SCHWIERIGKEIT", "DIFFICOLTÀ"}, 0.5f},
        {"Tap Board", 1, {"TAP MODE", "TIPP-MODUS", "MODALITÀ TAP"}, 0.75f},
    };
    std::vector<Text*> boardCaptions;
    for (const auto& b : boards) {
        Button* board = IconWithCaption(canvas, b.name, "trophyIcon", b.caption, {b.x, 0.185f}, 110, 250, 1);
        board->onClick.AddListener([ui = Ref<UI_Manager>(ui), n = b.gameNum] {
            if (ui) ui->ShowLeaderboard(n);
        });
        boardCaptions.push_back(CaptionUnder(board));
    }
    scene::SameSize(canvas, boardCaptions, 30);

    // The music and effects switches; their labels are built by the manager.
    Button* music = scene::TextButton(canvas, "Music Switch", "MUSIC: ON", {0.3f, 0.095f}, {400, 100}, 44);
    music->onClick.AddListener(Call(ui, &UI_Manager::MusicButton));
    Button* sfx = scene::TextButton(canvas, "Sfx Switch", "SFX: ON", {0.7f, 0.095f}, {400, 100}, 44);
    sfx->onClick.AddListener(Call(ui, &UI_Manager::SfxButton));
    ui->musicButton = music;
    ui->sfxButton = sfx;

    // The languages, each in its own words.
    const struct {
        const char* name;
        const char* word;
        const char* label;
        float x;
    } languages[] = {
        {"English", "english", "ENGLISH", 0.21f},
        {"Deutsch", "deutsch", "DEUTSCH", 0.5f},
        {"Italiano", "italiano", "ITALIANO", 0.79f},
    };
    std::vector<Text*> languageCaptions;
    for (const auto& l : languages) {
        Button* b = scene::TextButton(canvas, l.name, W{l.label, l.label, l.label}, {l.x, 0.032f}, {290, 86}, 38);
        languageCaptions.push_back(scene::CaptionOf(b));
        b->GetComponent<Image>()->sprite = SpriteLibrary::Get("buttonLight");
        scene::CaptionOf(b)->color = kInk;
        auto* lb = b->gameObject()->AddComponent<LanguageButton>();
        lb->thisLanguage = l.word;
        lb->tp = translated;
        lb->ui_m = ui;
        b->onClick.AddListener(Call(lb, &LanguageButton::ChangeLanguage));
    }

    scene::SameSize(canvas, languageCaptions, 38);

    // The loading screen of a mode, the wallet's popups, the exit question and the coins.
    Image* loading = scene::Screen(canvas, "Loading Screen", {0.06f, 0.03f, 0.12f, 0.92f});
    scene::Label(loading->gameObject(), "Loading Label", W{"LOADING...", "LADEN...", "CARICAMENTO..."}, {0.5f, 0.5f}, {800, 140}, 80)
        ->color = kGold;
    ui->loadingScreen = loading;
    staticTapjoyAdsHelper* wallet = scene::WalletPopups(canvas);
    scene::ExitQuestion(canvas, wallet);
    scene::CoinDisplay(canvas, {0.84f, 0.958f});
    scene::ShareAndRateScreens(canvas, ui);
    scene::SaveNotice(canvas);
}
