#include "services/LeaderboardPanel.h"

#include <string>

#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/UI.h"
#include "scenes/SceneParts.h"
#include "services/GPGSIds.h"
#include "services/GameCenterScript.h"
#include "shell/staticSoundScript.h"

using namespace engine;
using engine::packages::BoardEntry;
using engine::packages::BoardView;

namespace {

constexpr Color kInk{0.18f, 0.10f, 0.28f, 1};
constexpr Color kRowTint{0.18f, 0.10f, 0.28f, 0.07f};
constexpr Color kLockedInk{0.18f, 0.10f, 0.28f, 0.5f};

enum Language { English, German, Italian };

Language StoredLanguage() {
    const std::string word = PlayerPrefs::GetString("language");
    return word == "deutsch" ? German : word == "italiano" ? Italian : English;
}

// One text in the three languages.
struct Words {
    const char* in[3];
    std::string operator()(Language l) const { return in[l]; }
};

constexpr Words kLeaderboard{{"LEADERBOARD", "BESTENLISTE", "CLASSIFICA"}};
constexpr Words kAchievements{{"ACHIEVEMENTS", "ERFOLGE", "OBIETTIVI"}};
constexpr Words kClose{{"CLOSE", "SCHLIESSEN", "CHIUDI"}};
constexpr Words kYou{{"YOU", "DU", "TU"}};
constexpr Words kNoScores{{"NO SCORES YET", "NOCH KEINE PUNKTE", "ANCORA NESSUN PUNTEGGIO"}};
constexpr Words kLocked{{"LOCKED", "GESPERRT", "BLOCCATO"}};
// In the order of ModeBoard.
constexpr Words kBoardNames[] = {
    {{"TAP MODE", "TIPP-MODUS", "MODALITÀ TAP"}},
    {{"DIFFICULTY: EASY", "SCHWIERIGKEIT: LEICHT", "DIFFICOLTÀ: FACILE"}},
    {{"DIFFICULTY: HARD", "SCHWIERIGKEIT: SCHWER", "DIFFICOLTÀ: DIFFICILE"}},
    {{"LEVEL MODE", "LEVEL-MODUS", "MODALITÀ LIVELLI"}},
};
constexpr Words kAchievementNames[] = {
    {{"NEWBIE", "NEULING", "PRINCIPIANTE"}},
    {{"ADVANCED", "FORTGESCHRITTEN", "AVANZATO"}},
    {{"INCREDIBLE", "UNGLAUBLICH", "INCREDIBILE"}},
    {{"ENCYCLOPEDIA", "ENZYKLOPÄDIE", "ENCICLOPEDIA"}},
    {{"MASTER OF MEMORY", "GEDÄCHTNISMEISTER", "MAESTRO DELLA MEMORIA"}},
};

// The board's name, when the id is one of the game's boards on either path.
std::string BoardName(const std::string& id, Language l) {
    const ConfigId ids[][2] = {{GPGSIds::leaderboard_leaderboard, GameCenterIds::lbID1},
                               {GPGSIds::leaderboard_easy, GameCenterIds::lbID2},
                               {GPGSIds::leaderboard_hard, GameCenterIds::lbID3},
                               {GPGSIds::leaderboard_highscore, GameCenterIds::lbID4}};
    for (int b = 0; b < 4; ++b)
        for (const ConfigId& known : ids[b])
            if (known.value() == id) return kBoardNames[b](l);
    return {};
}

// Only one of the screens is open at a time.
Ref<GameObject>& OpenCanvas() {
    static Ref<GameObject> open;
    return open;
}

// Its own canvas over everything, a dimmed screen that takes every press,
// and a framed panel with a title and a CLOSE button. Returns the panel.
GameObject* OpenFrame(const std::string& prefix, const std::string& title, Language l) {
    if (GameObject* old = OpenCanvas().get()) Destroy(old);
    GameObject* canvas = scene::Canvas();
    canvas->SetName(prefix + " Canvas");
    canvas->GetComponent<Canvas>()->sortingOrder = LeaderboardPanel::kSortingOrder;
    OpenCanvas() = canvas;

    Image* screen = scene::Screen(canvas, prefix + " Screen");
    GameObject* panel = scene::Panel(screen->gameObject(), prefix + " Panel", {0.5f, 0.5f}, {960, 1600})->gameObject();
    scene::Label(panel, prefix + " Title", title, {0.5f, 0.935f}, {880, 120}, 80)->color = kInk;
    Button* close = scene::TextButton(panel, prefix + " Close", kClose(l), {0.5f, 0.07f}, {460, 130}, 56);
    close->onClick.AddListener([canvas = Ref<GameObject>(canvas)] {
        staticSoundScript::PlayButtonSound();
        if (GameObject* c = canvas.get()) Destroy(c);
    });
    screen->gameObject()->SetActive(true);
    return panel;
}

Text* Cell(GameObject* row, const std::string& name, const std::string& text, float x, float width, TextAnchor align,
           Color ink) {
    Text* t = scene::Label(row, name, text, {x, 0.5f}, {width, 70}, 44);
    t->alignment = align;
    t->color = ink;
    t->resizeTextForBestFit = true;
    t->resizeTextMaxSize = 44;
    t->resizeTextMinSize = 20;
    return t;
}

GameObject* Row(GameObject* panel, const std::string& name, float y, Color tint) {
    GameObject* row = GameObject::Create(name, panel->transform());
    row->AddComponent<RectTransform>()->Place({0.5f, y}, {880, 82});
    Image* back = row->AddComponent<Image>();
    back->sprite = SpriteLibrary::Get("white");
    back->color = tint;
    back->raycastTarget = false;
    return row;
}

void EntryRow(GameObject* panel, const std::string& name, float y, const BoardEntry& e, Language l) {
    GameObject* row = Row(panel, name, y, e.isPlayer ? LeaderboardPanel::kHighlight : kRowTint);
    Cell(row, name + " Rank", std::to_string(e.rank) + ".", 0.09f, 130, TextAnchor::MiddleRight, kInk);
    Cell(row, name + " Name", e.isPlayer ? kYou(l) : e.name, 0.47f, 480, TextAnchor::MiddleLeft, kInk);
    Cell(row, name + " Score", std::to_string(e.score), 0.84f, 240, TextAnchor::MiddleRight, kInk);
}

}  // namespace

engine::packages::BoardScreens LeaderboardPanel::Screens() { return {&LeaderboardPanel::ShowBoard, &LeaderboardPanel::ShowAchievements}; }

void LeaderboardPanel::ShowBoard(const BoardView& view) {
    const Language l = StoredLanguage();
    GameObject* panel = OpenFrame("Leaderboard", kLeaderboard(l), l);
    scene::Label(panel, "Leaderboard Board Name", BoardName(view.board, l), {0.5f, 0.87f}, {880, 70}, 46)->color = kInk;

    constexpr float kTop = 0.80f, kStep = 0.056f;
    for (std::size_t i = 0; i < view.top.size(); ++i)
        EntryRow(panel, "Leaderboard Row " + std::to_string(i + 1), kTop - kStep * static_cast<float>(i), view.top[i], l);
    if (view.top.empty())
        scene::Label(panel, "Leaderboard Empty", kNoScores(l), {0.5f, 0.6f}, {880, 80}, 48, false)->color = kInk;

    // Ranked below the list: shown under it, with its rank.
    if (view.own && static_cast<std::size_t>(view.own->rank) > view.top.size()) {
        scene::Label(panel, "Leaderboard Gap", "...", {0.5f, kTop - kStep * 10 + 0.01f}, {880, 50}, 44)->color = kInk;
        EntryRow(panel, "Leaderboard Own Row", kTop - kStep * 11, *view.own, l);
    }
}

void LeaderboardPanel::ShowAchievements() {
    const Language l = StoredLanguage();
    GameObject* panel = OpenFrame("Achievements", kAchievements(l), l);
    // The game unlocks none of them.
    for (int i = 0; i < 5; ++i) {
        const std::string name = "Achievement " + std::to_string(i + 1);
        GameObject* row = Row(panel, name, 0.78f - 0.12f * static_cast<float>(i), kRowTint);
        row->GetComponent<RectTransform>()->sizeDelta = {880, 150};
        Cell(row, name + " Name", kAchievementNames[i](l), 0.36f, 560, TextAnchor::MiddleLeft, kLockedInk);
        Cell(row, name + " State", kLocked(l), 0.83f, 260, TextAnchor::MiddleRight, kLockedInk);
    }
}
