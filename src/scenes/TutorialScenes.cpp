// "TutorialTwo": the difficulty mode's first-start tutorial. A closed box
// (walls, ceiling and a floor) in which one endless bullet bounces round a
// diamond; six brains wait on that diamond until the brain stage. The energy
// bar refills itself here. A dark overlay over everything takes the presses
// and carries the texts; a cross above it leads back to the menu.
#include <iterator>
#include <string>

#include "layout/Effects.h"

#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/UI.h"
#include "scenes/SceneParts.h"
#include "scenes/ShellParts.h"
#include "scenes/ShooterLayout.h"
#include "scenes/ShooterParts.h"
#include "shell/CommonButtonScript.h"
#include "shell/staticSoundScript.h"
#include "shell/staticTapjoyAdsHelper.h"
#include "shop/CannonLooks.h"
#include "shooter/BrainScript.h"
#include "shooter/ComboBar.h"
#include "shooter/ComboScript.h"
#include "shooter/LevelScript.h"
#include "shooter/ProjectileScript.h"
#include "tutorial/TutorialScript.h"

using namespace engine;
using namespace shooter_layout;
using namespace shooter_parts;
using scene::Call;
using scene::kCream;
using W = scene::Words;

namespace {

constexpr float kFloorTop = -3.0f;
constexpr float kInnerWall = kHalfWidth - kWallInset;  // inner face of a side wall
constexpr float kBulletSpeed = 3.2f;                  // doubled while attacking

// The bullet's diamond: from the middle of the floor to the middle of the
// right wall, the ceiling and the left wall, and back. In a lossless box this
// path repeats, so the brains on it are always met again.
struct Diamond {
    float halfWidth = kInnerWall - kBulletRadius;
    float bottom = kFloorTop + kBulletRadius, top = kCeilingY - kBulletRadius;
    float midY() const { return (bottom + top) / 2; }
    // A point at fraction t (0..1) of side k (0 floor to right wall, then anticlockwise).
    Vector3 At(int side, float t) const {
        const Vector2 corners[5] = {{0, bottom}, {halfWidth, midY()}, {0, top}, {-halfWidth, midY()}, {0, bottom}};
        const Vector2 a = corners[side], b = corners[side + 1];
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 0};
    }
    Vector2 Heading() const { return Vector2{halfWidth, midY() - bottom}.normalized() * kBulletSpeed; }
};

const W kTexts[] = {
    {"YOUR BULLET IS ALREADY FLYING. IT BOUNCES OFF THE WALLS, BUT IT ONLY CRUSHES BRAINS WHILE IT ATTACKS. TAP TO GO ON.",
     "DEINE KUGEL FLIEGT SCHON. SIE PRALLT VON DEN WÄNDEN AB, ZERQUETSCHT HIRNE ABER NUR, WÄHREND SIE ANGREIFT. TIPPE, UM WEITERZUMACHEN.",
     "IL TUO PROIETTILE STA GIÀ VOLANDO. RIMBALZA SULLE PARETI, MA SCHIACCIA I CERVELLI SOLO MENTRE ATTACCA. TOCCA PER CONTINUARE."},
    {"HOLD THE SCREEN TO ATTACK: THE BULLET FLIES TWICE AS FAST AND CRUSHES EVERY BRAIN IT MEETS. LET GO TO STOP. TRY IT NOW!",
     "HALTE DEN BILDSCHIRM GEDRÜCKT, UM ANZUGREIFEN: DIE KUGEL FLIEGT DOPPELT SO SCHNELL UND ZERQUETSCHT JEDES HIRN, DAS SIE TRIFFT. LASS LOS, UM AUFZUHÖREN. PROBIER ES JETZT!",
     "TIENI PREMUTO LO SCHERMO PER ATTACCARE: IL PROIETTILE VOLA DUE VOLTE PIÙ VELOCE E SCHIACCIA OGNI CERVELLO CHE INCONTRA. LASCIA PER FERMARTI. PROVA ORA!"},
    {"ATTACKING USES THE ENERGY BAR AT THE BOTTOM, AND EVERY CRUSHED BRAIN FILLS IT UP AGAIN. NOW CRUSH SIX BRAINS: TAP, THEN HOLD WHILE THE BULLET FLIES THROUGH THEM.",
     "ANGREIFEN VERBRAUCHT DIE ENERGIE IN DER LEISTE UNTEN, UND JEDES ZERQUETSCHTE HIRN FÜLLT SIE WIEDER AUF. ZERQUETSCHE JETZT SECHS HIRNE: TIPPE UND HALTE, WÄHREND DIE KUGEL DURCH SIE FLIEGT.",
     "ATTACCARE CONSUMA LA BARRA DELL'ENERGIA IN BASSO, E OGNI CERVELLO SCHIACCIATO LA RIEMPIE DI NUOVO. ORA SCHIACCIA SEI CERVELLI: TOCCA, POI TIENI PREMUTO MENTRE IL PROIETTILE LI ATTRAVERSA."},
    {"WELL DONE! IN THE REAL GAME YOU LOSE WHEN THE ENERGY RUNS OUT, SO ONLY ATTACK WHEN A BRAIN IS IN THE WAY.",
     "GUT GEMACHT! IM ECHTEN SPIEL VERLIERST DU, WENN DIE ENERGIE AUSGEHT. GREIF ALSO NUR AN, WENN EIN HIRN IM WEG IST.",
     "BEN FATTO! NEL GIOCO VERO PERDI QUANDO L'ENERGIA FINISCE, QUINDI ATTACCA SOLO QUANDO UN CERVELLO È SULLA STRADA."},
    {"IN THE GAME, HOLDING THE FIELD ALSO AIMS THE CANNON. THE ARROWS MOVE IT, AND FIRE SHOOTS A NEW BULLET IN PLACE OF THE OLD ONE.",
     "IM SPIEL RICHTET DAS HALTEN AUCH DIE KANONE AUS. DIE PFEILE BEWEGEN SIE, UND FEUER SCHIESST EINE NEUE KUGEL STATT DER ALTEN.",
     "NEL GIOCO, TENERE PREMUTO IL CAMPO PUNTA ANCHE IL CANNONE. LE FRECCE LO SPOSTANO E SPARA LANCIA UN NUOVO PROIETTILE AL POSTO DEL VECCHIO."},
    {"ON HARD, ATTACKING DRAINS YOUR ENERGY THREE TIMES AS FAST, AND YOUR BEST SCORE IS KEPT APART FROM EASY. TAP TO PLAY!",
     "AUF SCHWER VERBRAUCHT ANGREIFEN DREIMAL SO VIEL ENERGIE, UND DEIN REKORD WIRD GETRENNT VON LEICHT GEZÄHLT. TIPPE ZUM SPIELEN!",
     "A DIFFICILE, ATTACCARE CONSUMA L'ENERGIA TRE VOLTE PIÙ IN FRETTA E IL TUO RECORD È SEPARATO DA QUELLO FACILE. TOCCA PER GIOCARE!"},
    // The game starts as the counter reaches the number of texts, so this last one stays hidden.
    {"LOADING...", "LADEN...", "CARICAMENTO..."},
};

// The text that ends the tutorial with a tap, the last one shown.
constexpr int kLastTap = static_cast<int>(std::size(kTexts)) - 2;
// The text on aiming by holding, which a sweeping dot goes with.
constexpr int kAimText = 4;

// Shows an object exactly while a text is in view.
class ShowWithText : public Component {
public:
    Ref<GameObject> text, shown;
    void LateUpdate() override {
        GameObject* t = text.get();
        GameObject* s = shown.get();
        if (!t || !s) return;
        const bool on = t->activeInHierarchy();
        if (s->activeSelf() != on) s->SetActive(on);
    }
};

// The six brains, on the diamond's four sides.
const struct {
    int side;
    float t;
} kBrainSpots[] = {{0, 0.35f}, {0, 0.75f}, {1, 0.5f}, {2, 0.3f}, {2, 0.7f}, {3, 0.5f}};

void BuildBox() {
    Arena();
    HardLook();
    // The bullet bounces off an unturned box: one turned a quarter turn lies a
    // hair off level, and over some minutes that hair steers the bullet off
    // its diamond and away from the brains.
    const Vector3 floorAt{0, kFloorTop - kWallThickness / 2, 0};
    Wall("Floor", floorAt, {2 * kInnerWall, kWallThickness}, false);
    // The wall picture stands upright; the floor shows one turned on its side.
    GameObject* look = GameObject::Create("Floor Picture");
    look->transform()->SetPosition(floorAt);
    look->transform()->SetLocalEulerAngles({0, 0, 90});
    auto* picture = look->AddComponent<SpriteRenderer>();
    picture->sprite = SpriteLibrary::Get("wall");
    picture->sortingOrder = 1;
    look->transform()->SetLocalScale({kWallThickness / picture->sprite->width(), 2 * kInnerWall / picture->sprite->height(), 1});

    // The cannon under the floor, for show: the game's own comes with the real mode.
    GameObject* cannon = GameObject::Create("Cannon");
    cannon->transform()->SetPosition({0, kCannonY, 0});
    auto* base = cannon->AddComponent<SpriteRenderer>();
    base->sprite = SpriteLibrary::Get("cannonBase");
    base->sortingOrder = 7;
    auto* barrel = GameObject::Create("Barrel", cannon->transform())->AddComponent<SpriteRenderer>();
    barrel->sprite = SpriteLibrary::Get(cannon_looks::ChosenSprite());
    barrel->sortingOrder = 6;
}

ProjectileScript* BuildBullet(const Diamond& d, ComboScript* meter, ComboBar* bar) {
    GameObject* go = Instantiate(BulletTemplate(false), d.At(0, 0.1f));
    go->SetName("Tutorial Bullet");
    auto* bullet = go->GetComponent<ProjectileScript>();
    bullet->endlessBounce = true;
    bullet->cs = meter;
    go->GetComponent<CircleCollider2D>()->SetIsTrigger(false);  // no housing to leave here
    go->GetComponent<Rigidbody2D>()->SetVelocity(d.Heading());
    bar->ps = bullet;
    return bullet;
}

GameObject* BuildBrains(const Diamond& d, TutorialScript* tutorial) {
    GameObject* brains = GameObject::Create("Tutorial Brains");
    int n = 0;
    for (const auto& spot : kBrainSpots) {
        GameObject* b = Instantiate(BrainTemplate(n % 4 + 1), d.At(spot.side, spot.t));
        b->SetName("Tutorial Brain " + std::to_string(++n));
        b->transform()->SetParent(brains->transform(), true);
        b->GetComponent<Rigidbody2D>()->SetGravityScale(0);  // they wait on the bullet's path
        auto* brain = b->GetComponent<BrainScript>();
        brain->tutBrain = true;
        brain->tutScript = tutorial;
    }
    brains->SetActive(false);
    return brains;
}

}  // namespace

void BuildTutorialTwo() {
    Instantiate(SoundObjectPrefab());
    scene::Adverts();
    auto* level = GameObject::Create("Level")->AddComponent<LevelScript>();
    level->pGameThree = false;
    level->gameNum = 2;
    BuildBox();

    GameObject* canvas = scene::Canvas();
    scene::Translated(canvas);
    auto* nav = canvas->AddComponent<CommonButtonScript>();

    ComboScript* meter = ComboLabel(canvas);  // pops at each hit

    // The energy bar starts part full, so the first attack shows it draining.
    Slider* energy = scene::Bar(canvas, "Energy Bar", {0.5f, 0.022f}, {860, 46}, 100, 60, {0.3f, 0.95f, 0.55f, 1});
    BarCaption(energy, W{"ENERGY", "ENERGIE", "ENERGIA"});
    auto* bar = energy->gameObject()->AddComponent<ComboBar>();
    bar->image = energy->fillRect->GetComponent<Image>();
    bar->tutorial = true;
    meter->cb = bar;

    const Diamond d;
    BuildBullet(d, meter, bar);

    // The overlay over everything, with the texts on it.
    Image* overlay = scene::Screen(canvas, "Tutorial Overlay", {0, 0, 0, 0.5f});
    overlay->gameObject()->SetActive(true);
    auto* tutorial = overlay->gameObject()->AddComponent<TutorialScript>();
    tutorial->cb = bar;
    tutorial->brains = BuildBrains(d, tutorial);
    int n = 0;
    for (const W& words : kTexts) {
        Text* t = scene::Label(overlay->gameObject(), "Tutorial Text " + std::to_string(n), words, {0.5f, 0.55f}, {900, 640}, 64);
        t->color = kCream;
        scene::ShrinkToFit(t, 40);
        if (n == 0 || n == kLastTap) {
            // The texts that wait for a tap glow softly, so the player sees it is their turn.
            auto* glow = t->gameObject()->AddComponent<ColorAnimScript>();
            glow->startColor = kCream;
            glow->endColor = scene::kGold;
            glow->speed = 1.2f;
        }
        t->gameObject()->SetActive(n++ == 0);
        tutorial->allTexts.push_back(t);
    }
    // While the aiming text shows, a dot sweeps over the field at the pace the
    // cannon turns: holding where it goes is what turns the cannon.
    GameObject* hint = GameObject::Create("Aim Hint");
    auto* dot = hint->AddComponent<SpriteRenderer>();
    dot->sprite = SpriteLibrary::Get("dot");
    dot->color = scene::kGold;
    dot->sortingOrder = 20;
    hint->transform()->SetLocalScale({3, 3, 1});
    auto* beat = hint->AddComponent<ScaleAnimScript>();  // a press that pulses as it goes
    beat->startScale = {2.6f, 2.6f, 1};
    beat->endScale = {3.6f, 3.6f, 1};
    beat->speed = 3;
    auto* sweep = hint->AddComponent<VibrateScript>();
    sweep->pauseable = true;
    sweep->startPos0To1 = {0.2f, 0.27f};
    sweep->endPos0To1 = {0.8f, 0.27f};
    hint->SetActive(false);
    auto* withText = overlay->gameObject()->AddComponent<ShowWithText>();
    withText->text = tutorial->allTexts[kAimText]->gameObject();
    withText->shown = hint;

    auto* presses = overlay->gameObject()->AddComponent<EventTrigger>();
    presses->pointerDown.AddListener(scene::OnPointer(tutorial, &TutorialScript::OnOverlayPress));
    presses->pointerUp.AddListener(scene::OnPointer(tutorial, &TutorialScript::OnOverlayRelease));

    // Leaving early keeps the tutorial for next time.
    Button* leave = scene::IconButton(canvas, "Tutorial Menu", "cross", {0.91f, 0.955f}, 110);
    leave->onClick.AddListener(Call(nav, &CommonButtonScript::Menu));

    staticTapjoyAdsHelper* wallet = scene::WalletPopups(canvas);
    scene::ExitQuestion(canvas, wallet);
    scene::SaveNotice(canvas);
}
