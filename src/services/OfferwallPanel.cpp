/*
 * Builds the three screens an offerwall package reaches through Screens(): the list of challenges,
 * a timed clip and the notice that no clip is left. Each one opens a build scope, takes its panel
 * from LeaderboardPanel::OpenFrame and fills it with the scene helpers. The clip also puts a
 * script on its panel, which counts real time and reports through a single callback: true at the
 * end, false when the player closes it early.
 */
#include "services/OfferwallPanel.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "platform/DetMath.h"
#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "services/LeaderboardPanel.h"

using namespace engine;
using engine::packages::ChallengeView;
using scene::kGold;
using scene::kInk;
using W = scene::Words;

namespace {

// Each entry holds the English, German and Italian wording, in that order.
const W kOffers{"OFFERS", "ANGEBOTE", "OFFERTE"};
const W kIntro{"COMPLETE A CHALLENGE TO EARN COINS", "MEISTERE EINE HERAUSFORDERUNG FÜR COINS",
               "COMPLETA UNA SFIDA PER GUADAGNARE MONETE"};
const W kDone{"DONE", "ERLEDIGT", "FATTO"};
const W kDaily{"DAILY", "TÄGLICH", "OGNI GIORNO"};
const W kVideo{"VIDEO", "VIDEO", "VIDEO"};
const W kWatch{"WATCH TO THE END TO EARN COINS", "SIEH BIS ZUM ENDE ZU, UM COINS ZU VERDIENEN",
               "GUARDA FINO ALLA FINE PER GUADAGNARE MONETE"};
const W kNoMore{"NO MORE VIDEOS", "KEINE VIDEOS MEHR", "NIENTE PIÙ VIDEO"};
const W kNoMoreText{"YOU HAVE WATCHED ALL OF TODAY'S VIDEOS. COME BACK TOMORROW!",
                    "DU HAST ALLE VIDEOS VON HEUTE GESEHEN. KOMM MORGEN WIEDER!",
                    "HAI GUARDATO TUTTI I VIDEO DI OGGI. TORNA DOMANI!"};
const W kClipTitle{"MINDSMASHER", "MINDSMASHER", "MINDSMASHER"};
const W kClipLine{"CRUSH THEM ALL!", "ZERQUETSCH SIE ALLE!", "SCHIACCIALI TUTTI!"};
constexpr Color kRowTint{0.18f, 0.10f, 0.28f, 0.07f};
constexpr Color kDoneTint{0.35f, 0.85f, 0.35f, 0.25f};
constexpr Color kBarFill{0.35f, 0.8f, 0.35f, 1};

void OfferRow(GameObject* panel, const ChallengeView& c, float y) {
    const std::string name = "Offer " + c.id;
    Image* back = scene::Picture(panel, name, "white", {0.5f, y}, {880, 150});
    // Lets the picture stretch to the full 880 by 150 of the row instead of keeping its own
    // proportions.
    back->preserveAspect = false;
    back->color = c.done ? kDoneTint : kRowTint;
    GameObject* row = back->gameObject();
    Text* title = scene::Label(row, name + " Name", OfferwallPanel::ChallengeName(c.id), {0.36f, 0.72f}, {580, 60}, 40);
    title->alignment = TextAnchor::MiddleLeft;
    title->color = kInk;
    scene::ShrinkToFit(title, scene::kMinCaptionSize);
    scene::Bar(row, name + " Bar", {0.27f, 0.3f}, {400, 36}, static_cast<float>(c.goal), static_cast<float>(c.progress), kBarFill);
    // A finished challenge shows the word for done in place of the count; an open one with
    // progress 2 and goal 3 shows "2/3".
    if (c.done) {
        scene::Label(row, name + " Progress", kDone, {0.6f, 0.3f}, {200, 50}, 34)->color = kInk;
    } else {
        scene::Label(row, name + " Progress", std::to_string(c.progress) + "/" + std::to_string(c.goal), {0.6f, 0.3f}, {200, 50}, 34)
            ->color = kInk;
    }
    if (c.daily) {
        Text* d = scene::Label(row, name + " Daily", kDaily, {0.84f, 0.78f}, {220, 40}, 28);
        d->color = {0.6f, 0.3f, 0.8f, 1};
        scene::ShrinkToFit(d, 18);
    }
    scene::Picture(row, name + " Coin", "coin", {0.76f, 0.38f}, {56, 56});
    Text* reward = scene::Label(row, name + " Reward", "+" + std::to_string(c.reward), {0.88f, 0.38f}, {150, 70}, 48);
    reward->color = {0.85f, 0.5f, 0.05f, 1};
    reward->alignment = TextAnchor::MiddleLeft;
}

void ShowOffers(const std::vector<ChallengeView>& offers, std::function<void()> closed) {
    // The scope has to be open before OpenFrame and stay open while the rows are added, so it is
    // the first local and ends with the function.
    BuildScope scope(*Engine::current());
    GameObject* panel = LeaderboardPanel::OpenFrame("Offers", kOffers, std::move(closed));
    Text* intro = scene::Label(panel, "Offers Intro", kIntro, {0.5f, 0.875f}, {860, 60}, 38, false);
    intro->color = kInk;
    scene::ShrinkToFit(intro, scene::kMinCaptionSize);
    // Row centres go down the panel by a tenth of its height: the first is at 0.79, the third at
    // 0.59, the seventh at 0.19. On the default panel height of 1600 a step is 160, which leaves
    // 10 between rows 150 high.
    constexpr float kTop = 0.79f, kStep = 0.1f;
    for (std::size_t i = 0; i < offers.size(); ++i) OfferRow(panel, offers[i], kTop - kStep * static_cast<float>(i));
}

// The house clip: the menu's brain bouncing over the panel while the seconds
// count down, on the real clock so a frozen game still plays it. It has no
// skip: only its end pays.
class HouseClipScript : public Component {
public:
    float seconds = 5;
    Ref<RectTransform> brain;
    Ref<Text> countdown;
    std::function<void(bool)> finished;

    void Update() override {
        played_ += Time::unscaledDeltaTime;
        if (RectTransform* b = brain.get()) {
            const float t = played_ * 2.2f;
            // Sideways the brain swings between 0.2 and 0.8 of the stage. The absolute value of
            // the sine folds the lower half of the wave up, so the height stays between 0.48 and
            // 0.66 and turns sharply at the bottom like a bounce.
            b->Place({0.5f + 0.3f * dmath::Sin(t * 0.9f), 0.48f + 0.18f * std::fabs(dmath::Sin(t * 1.7f))}, {220, 220});
        }
        // Rounds up, so 5 seconds with 1.2 played shows 4, and the number reaches 0 only when the
        // time is up. A late frame would give a negative number, which is shown as 0.
        const int left = static_cast<int>(std::ceil(seconds - played_));
        if (Text* c = countdown.get()) c->text = std::to_string(left > 0 ? left : 0);
        if (played_ >= seconds && !done_) {
            done_ = true;
            // The callback is moved to a local first, so calling it needs nothing from this
            // component once its frame is closed. CloseFrame does not run the frame's own close
            // callback, so Abandon is not called from here. The frame goes before the result is
            // reported, which leaves the callback free to open another screen.
            auto f = std::move(finished);
            LeaderboardPanel::CloseFrame("Video");
            if (f) f(true);
        }
    }
    // Closed before the end.
    void Abandon() {
        // Together with the same flag in Update this gives one result per clip: whichever of the
        // end and the close comes first sets it, and the other does nothing.
        if (done_) return;
        done_ = true;
        if (auto f = std::move(finished)) f(false);
    }

private:
    float played_ = 0;
    bool done_ = false;
};

void PlayClip(float seconds, std::function<void(bool)> finished) {
    BuildScope scope(*Engine::current());
    // The close callback must be handed to OpenFrame before the script exists, because the script
    // sits on the panel OpenFrame returns. Both sides share this holder, which is filled in last.
    // Until then, or once the script is gone, the Ref gives null and closing reports nothing.
    auto clip = std::make_shared<Ref<HouseClipScript>>();
    GameObject* panel = LeaderboardPanel::OpenFrame(
        "Video", kVideo,
        [clip] {
            if (HouseClipScript* c = clip->get()) c->Abandon();
        },
        {960, 1300});
    Image* stage = scene::Picture(panel, "Video Stage", "white", {0.5f, 0.53f}, {860, 700});
    stage->preserveAspect = false;
    stage->color = {0.10f, 0.08f, 0.20f, 1};
    Text* title = scene::Label(stage->gameObject(), "Video Title", kClipTitle, {0.5f, 0.88f}, {800, 120}, 90);
    title->color = kGold;
    scene::Label(stage->gameObject(), "Video Line", kClipLine, {0.5f, 0.1f}, {800, 70}, 44)->color = scene::kCream;
    Image* brain = scene::Picture(stage->gameObject(), "Video Brain", "brain1", {0.5f, 0.5f}, {220, 220});
    // Rounded up as in Update, so the text is already right before the script's first frame.
    Text* countdown = scene::Label(panel, "Video Countdown", std::to_string(static_cast<int>(std::ceil(seconds))), {0.5f, 0.195f},
                                   {200, 90}, 72);
    countdown->color = kInk;
    Text* watch = scene::Label(panel, "Video Hint", kWatch, {0.5f, 0.84f}, {860, 60}, 36, false);
    watch->color = kInk;
    scene::ShrinkToFit(watch, scene::kMinCaptionSize);
    auto* script = panel->AddComponent<HouseClipScript>();
    script->seconds = seconds;
    script->brain = brain->rectTransform();
    script->countdown = countdown;
    script->finished = std::move(finished);
    *clip = script;
}

void RefuseClip() {
    BuildScope scope(*Engine::current());
    // The empty callback means that closing this notice reports nothing back.
    GameObject* panel = LeaderboardPanel::OpenFrame("Video Refused", kNoMore, {}, {900, 760});
    Text* t = scene::Label(panel, "Video Refused Message", kNoMoreText, {0.5f, 0.56f}, {780, 260}, 46, false);
    t->color = kInk;
    t->wrap = true;
}

}  // namespace

W OfferwallPanel::ChallengeName(const std::string& id) {
    static const struct {
        const char* id;
        W words;
    } names[] = {
        {"winLevel3", {"WIN LEVEL 3", "GEWINNE LEVEL 3", "VINCI IL LIVELLO 3"}},
        {"winLevel10", {"WIN LEVEL 10", "GEWINNE LEVEL 10", "VINCI IL LIVELLO 10"}},
        {"easyScore100", {"SCORE 100 IN EASY", "100 PUNKTE IN LEICHT", "100 PUNTI IN FACILE"}},
        {"hardScore100", {"SCORE 100 IN HARD", "100 PUNKTE IN SCHWER", "100 PUNTI IN DIFFICILE"}},
        {"tapBrains50", {"50 BRAINS IN ONE TAP GAME", "50 GEHIRNE IN EINEM TIPP-SPIEL", "50 CERVELLI IN UNA PARTITA TAP"}},
        {"dailyGames3", {"FINISH 3 GAMES TODAY", "BEENDE HEUTE 3 SPIELE", "FINISCI 3 PARTITE OGGI"}},
        {"firstSkill", {"BUY YOUR FIRST SKILL", "KAUFE DEINEN ERSTEN SKILL", "COMPRA LA TUA PRIMA ABILITÀ"}},
    };
    // A linear search is enough for so short a table. The ids must match those in the
    // ChallengeView exactly, including case.
    for (const auto& n : names)
        if (id == n.id) return n.words;
    // An id without an entry is shown as it is in all three languages, so a new challenge still
    // gets a visible title.
    return {id, id, id};
}

engine::packages::OfferScreens OfferwallPanel::Screens() { return {&ShowOffers, &PlayClip, &RefuseClip}; }
