#include "services/LeaderboardPanel.h"

#include <algorithm>
#include <string>

#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/Replay.h"
#include "platform/Render.h"
#include "platform/UI.h"
#include "scenes/SceneParts.h"
#include "services/ModeBoards.h"
#include "shell/staticSoundScript.h"

using namespace engine;
using engine::packages::BoardEntry;
using engine::packages::BoardView;

namespace {

using scene::kInk;
using W = scene::Words;
constexpr Color kRowTint{0.18f, 0.10f, 0.28f, 0.07f};
constexpr Color kLockedInk{0.18f, 0.10f, 0.28f, 0.5f};

const W kLeaderboard{"LEADERBOARD", "BESTENLISTE", "CLASSIFICA"};
const W kAchievements{"ACHIEVEMENTS", "ERFOLGE", "OBIETTIVI"};
const W kClose{"CLOSE", "SCHLIESSEN", "CHIUDI"};
const W kWatch{"WATCH", "ANSEHEN", "GUARDA"};
const W kYou{"YOU", "DU", "TU"};
const W kNoScores{"NO SCORES YET", "NOCH KEINE PUNKTE", "ANCORA NESSUN PUNTEGGIO"};
const W kLocked{"LOCKED", "GESPERRT", "BLOCCATO"};
// The word is the same in the three languages.
const W kOffline{"OFFLINE", "OFFLINE", "OFFLINE"};
const W kName{"NAME", "NAME", "NOME"};
const W kYourName{"YOUR NAME", "DEIN NAME", "IL TUO NOME"};
const W kSave{"SAVE", "SPEICHERN", "SALVA"};
// As long as the board server takes.
constexpr int kLongestName = 16;
constexpr Color kOfflineInk{0.75f, 0.12f, 0.12f, 1};
// In the order of ModeBoard.
const W kBoardNames[] = {
    {"TAP MODE", "TIPP-MODUS", "MODALITÀ TAP"},
    {"DIFFICULTY: EASY", "SCHWIERIGKEIT: LEICHT", "DIFFICOLTÀ: FACILE"},
    {"DIFFICULTY: HARD", "SCHWIERIGKEIT: SCHWER", "DIFFICOLTÀ: DIFFICILE"},
    {"LEVEL MODE", "LEVEL-MODUS", "MODALITÀ LIVELLI"},
};
const W kAchievementNames[] = {
    {"NEWBIE", "NEULING", "PRINCIPIANTE"},
    {"ADVANCED", "FORTGESCHRITTEN", "AVANZATO"},
    {"INCREDIBLE", "UNGLAUBLICH", "INCREDIBILE"},
    {"ENCYCLOPEDIA", "ENZYKLOPÄDIE", "ENCICLOPEDIA"},
    {"MASTER OF MEMORY", "GEDÄCHTNISMEISTER", "MAESTRO DELLA MEMORIA"},
};

// Which of the game's boards the id is, on either path; -1 for none.
int BoardIndex(const std::string& id) {
    for (int b = 0; b < 4; ++b)
        if (kGoogleBoardIds[b].value() == id || kGameCenterBoardIds[b].value() == id) return b;
    return -1;
}

W BoardName(const std::string& id) {
    const int b = BoardIndex(id);
    return b >= 0 ? kBoardNames[b] : W{};
}

// Only one of the screens is open at a time.
Ref<GameObject>& OpenCanvas() {
    static Ref<GameObject> open;
    return open;
}
// The board the board screen shows, while it is open.
std::string& ShownBoard() {
    static std::string board;
    return board;
}

template <class Content>
Text* Cell(GameObject* row, const std::string& name, const Content& text, float x, float width, TextAnchor align, Color ink,
           float height = 70) {
    Text* t = scene::Label(row, name, text, {x, 0.5f}, {width, height}, 44);
    t->alignment = align;
    t->color = ink;
    scene::ShrinkToFit(t, 20);
    return t;
}

GameObject* Row(GameObject* panel, const std::string& name, float y, Color tint, float height = 82) {
    Image* back = scene::Picture(panel, name, "white", {0.5f, y}, {880, height});
    back->preserveAspect = false;
    back->color = tint;
    return back->gameObject();
}

// Where a row's cells go: with a WATCH at its end, the others make room.
struct Columns {
    float rank, rankWidth, name, nameWidth, score, scoreWidth;
};
constexpr Columns kPlainColumns{0.09f, 130, 0.47f, 480, 0.84f, 240};
constexpr Columns kWatchColumns{0.08f, 120, 0.37f, 340, 0.66f, 160};

void EntryRow(GameObject* panel, const std::string& name, float y, const BoardEntry& e, const BoardView& view, bool watchable,
              float height = 82) {
    GameObject* row = Row(panel, name, y, e.isPlayer ? LeaderboardPanel::kHighlight : kRowTint, height);
    const Columns& c = watchable ? kWatchColumns : kPlainColumns;
    const float h = std::min(70.0f, height - 8);
    Cell(row, name + " Rank", std::to_string(e.rank) + ".", c.rank, c.rankWidth, TextAnchor::MiddleRight, kInk, h);
    if (e.isPlayer && e.name.empty()) Cell(row, name + " Name", kYou, c.name, c.nameWidth, TextAnchor::MiddleLeft, kInk, h);
    else Cell(row, name + " Name", e.name, c.name, c.nameWidth, TextAnchor::MiddleLeft, kInk, h);
    Cell(row, name + " Score", std::to_string(e.score), c.score, c.scoreWidth, TextAnchor::MiddleRight, kInk, h);
    if (!watchable || e.replay.empty()) return;
    Button* watch = scene::TextButton(row, name + " Watch", kWatch, {0.885f, 0.5f}, {170, height - 14}, 30);
    watch->onClick.AddListener([play = view.watch, replay = e.replay] {
        staticSoundScript::PlayButtonSound();
        play(replay);
    });
}

// The player's name on the board: typed in a field, taken or refused by the
// platform; either way out leads back to the board.
void OpenNameScreen(const BoardView& view) {
    BuildScope scope(*Engine::current());
    auto back = [refresh = view.refresh] {
        if (refresh) refresh();
    };
    GameObject* panel = LeaderboardPanel::OpenFrame("Name", kYourName, back, {960, 900});
    GameObject* go = GameObject::Create("Name Field", panel->transform());
    go->AddComponent<RectTransform>()->Place({0.5f, 0.62f}, {760, 120});
    auto* fieldBack = go->AddComponent<Image>();
    fieldBack->sprite = SpriteLibrary::Get("barBack");
    fieldBack->type = Image::Type::Sliced;
    auto* field = go->AddComponent<InputField>();
    field->characterLimit = kLongestName;
    Text* typed = scene::Label(go, "Name Field Text", "", {0.5f, 0.5f}, {720, 100}, 48);
    typed->color = scene::kCream;
    field->textComponent = typed;
    field->SetText(view.playerName);
    Text* problem = scene::Label(panel, "Name Problem", "", {0.5f, 0.42f}, {880, 60}, 32, false);
    problem->color = kOfflineInk;
    scene::ShrinkToFit(problem, 20);
    Button* save = scene::TextButton(panel, "Name Save", kSave, {0.27f, 112 / 900.0f}, {400, 130}, 56);
    save->onClick.AddListener([rename = view.rename, field = Ref<InputField>(field), problem = Ref<Text>(problem), back] {
        staticSoundScript::PlayButtonSound();
        InputField* f = field.get();
        if (!f || !rename) return;
        rename(f->text(), [problem, back](const std::string& why) {
            Text* p = problem.get();
            if (!p || p->gameObject()->destroyed()) return;  // the screen was left meanwhile
            if (why.empty()) back();
            else p->text = why;
        });
    });
    Button* close = panel->transform()->Find("Name Close")->gameObject()->GetComponent<Button>();
    close->GetComponent<RectTransform>()->Place({0.73f, 112 / 900.0f}, {400, 130});
    scene::SameSize(panel, {scene::CaptionOf(save), scene::CaptionOf(close)}, 56);
}

}  // namespace

// Its own canvas over everything, in the stored language, a dimmed screen
// that takes every press, and a framed panel with a title and a CLOSE
// button. Built inside the caller's build scope, so the canvas picks up
// every text of the panel when it wakes.
GameObject* LeaderboardPanel::OpenFrame(const std::string& prefix, const W& title, std::function<void()> closed, Vector2 size) {
    if (GameObject* old = OpenCanvas().get()) Destroy(old);
    GameObject* canvas = scene::Canvas();
    scene::Translated(canvas);
    canvas->SetName(prefix + " Canvas");
    canvas->GetComponent<Canvas>()->sortingOrder = LeaderboardPanel::kSortingOrder;
    OpenCanvas() = canvas;

    Image* screen = scene::ModalScreen(canvas, prefix + " Screen");
    GameObject* panel = scene::Panel(screen->gameObject(), prefix + " Panel", {0.5f, 0.5f}, size)->gameObject();
    scene::Label(panel, prefix + " Title", title, {0.5f, 1 - 104 / size.y}, {880, 120}, 80)->color = kInk;
    Button* close = scene::TextButton(panel, prefix + " Close", kClose, {0.5f, 112 / size.y}, {460, 130}, 56);
    close->onClick.AddListener([canvas = Ref<GameObject>(canvas), closed = std::move(closed)] {
        staticSoundScript::PlayButtonSound();
        GameObject* c = canvas.get();
        if (!c) return;
        Destroy(c);
        if (closed) closed();
    });
    screen->gameObject()->SetActive(true);
    return panel;
}

void LeaderboardPanel::CloseFrame(const std::string& prefix) {
    GameObject* c = OpenCanvas().get();
    if (c && c->name() == prefix + " Canvas") Destroy(c);
}

engine::packages::BoardScreens LeaderboardPanel::Screens() {
    return {&LeaderboardPanel::ShowBoard, &LeaderboardPanel::ShowAchievements, &LeaderboardPanel::ShowingBoard};
}

bool LeaderboardPanel::ShowingBoard(const std::string& board) {
    GameObject* c = OpenCanvas().get();
    return c && !c->destroyed() && c->name() == "Leaderboard Canvas" && ShownBoard() == board;
}

void LeaderboardPanel::ShowBoard(const BoardView& view) {
    BuildScope scope(*Engine::current());
    GameObject* panel = OpenFrame("Leaderboard", kLeaderboard);
    ShownBoard() = view.board;
    // The offline mark goes at the end of the board's name, which makes room
    // for it: above, it would run into the title in every language.
    Text* boardName = scene::Label(panel, "Leaderboard Board Name", BoardName(view.board), {0.5f, 0.87f}, {view.offline ? 560.0f : 880.0f, 70}, 46);
    boardName->color = kInk;
    if (view.offline) {
        scene::ShrinkToFit(boardName, 28);
        Text* mark = scene::Label(panel, "Leaderboard Offline", kOffline, {0.88f, 0.87f}, {180, 60}, 32);
        mark->color = kOfflineInk;
        scene::ShrinkToFit(mark, 24);
    }

    // Not in the list: shown under it with its rank, among its neighbours when there are any.
    const bool listed = std::any_of(view.top.begin(), view.top.end(), [](const BoardEntry& e) { return e.isPlayer; });
    std::vector<BoardEntry> below;
    if (view.own && !listed) {
        below = view.neighbours;
        if (std::none_of(below.begin(), below.end(), [](const BoardEntry& e) { return e.isPlayer; })) below = {*view.own};
        // Five rows at most, the player's in the middle of them.
        constexpr std::ptrdiff_t kMostBelow = 5;
        if (static_cast<std::ptrdiff_t>(below.size()) > kMostBelow) {
            const auto own = std::find_if(below.begin(), below.end(), [](const BoardEntry& e) { return e.isPlayer; }) - below.begin();
            const auto from = std::clamp<std::ptrdiff_t>(own - kMostBelow / 2, 0, static_cast<std::ptrdiff_t>(below.size()) - kMostBelow);
            below = std::vector<BoardEntry>(below.begin() + from, below.begin() + from + kMostBelow);
        }
    }
    const bool watchable = view.watch && (std::any_of(view.top.begin(), view.top.end(), [](const BoardEntry& e) { return !e.replay.empty(); }) ||
                                          std::any_of(below.begin(), below.end(), [](const BoardEntry& e) { return !e.replay.empty(); }));

    // Rows as the local board has them, closer together when more must fit above CLOSE.
    constexpr float kTop = 0.80f, kBottom = 0.18f;
    const std::size_t slots = view.top.size() + (below.empty() ? 0 : 1 + below.size());
    const float step = slots > 12 ? (kTop - kBottom) / static_cast<float>(slots - 1) : 0.056f;
    const float height = std::min(82.0f, step * 1600 - 8);
    for (std::size_t i = 0; i < view.top.size(); ++i)
        EntryRow(panel, "Leaderboard Row " + std::to_string(i + 1), kTop - step * static_cast<float>(i), view.top[i], view, watchable, height);
    if (view.top.empty())
        scene::Label(panel, "Leaderboard Empty", kNoScores, {0.5f, 0.6f}, {880, 80}, 48, false)->color = kInk;

    if (!below.empty()) {
        const float gap = kTop - step * static_cast<float>(std::max<std::size_t>(view.top.size(), 10));
        scene::Label(panel, "Leaderboard Gap", "...", {0.5f, gap + 0.01f}, {880, 50}, 44)->color = kInk;
        for (std::size_t i = 0; i < below.size(); ++i) {
            // Alone, it is the player's own line.
            const bool own = below[i].isPlayer || below.size() == 1;
            const std::string name = own ? "Leaderboard Own Row" : "Leaderboard Neighbour " + std::to_string(i + 1);
            EntryRow(panel, name, gap - step * static_cast<float>(i + 1), below[i], view, watchable, height);
        }
    }

    // Along the bottom: the player's own best game of this board's mode when
    // there is one to play, their name when the board has names, and CLOSE.
    std::vector<Button*> buttons;
    const int b = BoardIndex(view.board);
    const std::string best = b >= 0 ? replay::WatchableBestGame(kBoardModes[b]) : std::string();
    if (!best.empty()) {
        Button* watch = scene::TextButton(panel, "Leaderboard Watch", kWatch, {0.27f, 112 / 1600.0f}, {400, 130}, 56);
        watch->onClick.AddListener([best] {
            staticSoundScript::PlayButtonSound();
            replay::RequestWatch(best);
        });
        buttons.push_back(watch);
    }
    if (view.rename) {
        Button* name = scene::TextButton(panel, "Leaderboard Name", kName, {0.5f, 112 / 1600.0f}, {400, 130}, 56);
        name->onClick.AddListener([view] {
            staticSoundScript::PlayButtonSound();
            OpenNameScreen(view);
        });
        buttons.push_back(name);
    }
    if (buttons.empty()) return;
    // Side by side with CLOSE, one caption size for all.
    buttons.push_back(panel->transform()->Find("Leaderboard Close")->gameObject()->GetComponent<Button>());
    const float width = buttons.size() == 2 ? 400.0f : 280.0f;
    std::vector<Text*> captions;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const float x = buttons.size() == 2 ? 0.27f + 0.46f * static_cast<float>(i) : 0.18f + 0.32f * static_cast<float>(i);
        buttons[i]->gameObject()->GetComponent<RectTransform>()->Place({x, 112 / 1600.0f}, {width, 130});
        captions.push_back(scene::CaptionOf(buttons[i]));
    }
    scene::SameSize(panel, captions, 56);
}

void LeaderboardPanel::ShowAchievements() {
    BuildScope scope(*Engine::current());
    GameObject* panel = OpenFrame("Achievements", kAchievements);
    // The game unlocks none of them.
    for (int i = 0; i < 5; ++i) {
        const std::string name = "Achievement " + std::to_string(i + 1);
        GameObject* row = Row(panel, name, 0.78f - 0.12f * static_cast<float>(i), kRowTint, 150);
        Cell(row, name + " Name", kAchievementNames[i], 0.36f, 560, TextAnchor::MiddleLeft, kLockedInk);
        Cell(row, name + " State", kLocked, 0.83f, 260, TextAnchor::MiddleRight, kLockedInk);
    }
}
