// The shops: "Shop", the hub with one button per shop (and the developer
// settings when the configuration switches them on), and the three shops
// where coins buy cannons, skills and items, cannon upgrades and game
// upgrades. Each is a ShopScreen with its offers; the prices are in
// ShopPrices.h, kept together for tuning.
#include <string>
#include <vector>

#include "platform/Render.h"
#include "platform/UI.h"
#include "scenes/SceneParts.h"
#include "scenes/ShopPrices.h"
#include "scenes/ShopParts.h"
#include "shell/LoadScenes.h"
#include "shop/CannonButtonScript.h"
#include "shop/CannonLooks.h"
#include "shop/CannonSkillScript.h"
#include "shop/DeveloperSettingsScript.h"
#include "shop/InfoScript.h"
#include "shop/UpgradeScripts.h"

using namespace engine;
using scene::Call;
using scene::kCream;
using scene::kGold;
using scene::kInk;
using W = scene::Words;


namespace {

const W kBuy{"BUY", "KAUFEN", "COMPRA"};

// Gives a label placed with a plain text its three versions.
Text* Say(Text* label, const W& words) {
    // Returns the label it was given, so a label can be built with a plain text and translated in
    // one expression, as the "YOU HAVE:" labels of the item rows are.
    scene::Translate(label, words);
    return label;
}

}  // namespace

// ---------------------------------------------------------------- the hub

namespace {

// Builds the two number fields, the reset button and a message line, and hands the fields and the
// message to one DeveloperSettingsScript on the panel. It is placed for the bottom of the hub, so
// the shop buttons above must leave room for it.
void DeveloperPanel(const scene::ShopFrame& shop) {
    GameObject* panel = scene::Panel(shop.content, "Developer Settings", {0.5f, 0.125f}, {980, 390})->gameObject();
    Text* head = scene::Label(panel, "Developer Title", W{"DEVELOPER SETTINGS", "ENTWICKLER-EINSTELLUNGEN", "IMPOSTAZIONI SVILUPPATORE"},
                              {0.5f, 0.87f}, {900, 60}, 40);
    head->color = kInk;
    scene::ShrinkToFit(head, scene::kMinCaptionSize);
    auto* dev = panel->AddComponent<DeveloperSettingsScript>();
    // The name does more than label the object: the end of the loop compares it with "Coin Input"
    // to pick the script's CoinInput, and anything else goes to LevelInput. Renaming the first row
    // or adding a third would therefore overwrite LevelInput.
    const struct {
        const char* name;
        W label;
        float x;
    } fields[] = {
        {"Coin Input", {"COINS", "COINS", "MONETE"}, 0.2f},
        {"Level Input", {"LEVEL", "LEVEL", "LIVELLO"}, 0.53f},
    };
    for (const auto& f : fields) {
        Text* caption = scene::Label(panel, std::string(f.name) + " Caption", f.label, {f.x, 0.66f}, {300, 50}, 34);
        caption->color = kInk;
        GameObject* go = GameObject::Create(f.name, panel->transform());
        go->AddComponent<RectTransform>()->Place({f.x, 0.45f}, {300, 100});
        // The field's own object carries the bar picture, sliced so its border keeps its shape
        // when stretched to 300 by 100. The typed text needs a child object of its own, made
        // below.
        auto* back = go->AddComponent<Image>();
        back->sprite = SpriteLibrary::Get("barBack");
        back->type = Image::Type::Sliced;
        auto* field = go->AddComponent<InputField>();
        field->characterLimit = 12;
        Text* t = scene::Label(go, std::string(f.name) + " Text", "", {0.5f, 0.5f}, {270, 90}, 44);
        t->color = kCream;
        // The input field shows what is typed through this label, so the label has to exist before
        // it can be linked here.
        field->textComponent = t;
        (std::string(f.name) == "Coin Input" ? dev->CoinInput : dev->LevelInput) = field;
    }
    scene::ScreenButton(panel, "Developer Reset", {"RESET", "RESET", "AZZERA"}, {0.84f, 0.45f}, Call(dev, &DeveloperSettingsScript::ResetAll),
                        {260, 110});
    Text* message = scene::Label(panel, "Developer Message", "", {0.5f, 0.17f}, {920, 60}, 32, false);
    message->color = kInk;
    scene::ShrinkToFit(message, scene::kMinCaptionSize);
    // The hint is only the first text of this line; the script gets the same label below and can
    // replace it.
    Say(message, {"TYPE A NUMBER, THEN PRESS ENTER.", "ZAHL EINGEBEN, DANN ENTER DRÜCKEN.", "SCRIVI UN NUMERO, POI PREMI INVIO."});
    dev->message = message;
}

}  // namespace

// The hub has no offers of its own: it only uses the content layer for a column of buttons that
// load the other shops. Its back leads to the menu, while the shops themselves lead back here.
void BuildShop() {
    scene::ShopFrame shop = scene::ShopScreen({"SHOP", "SHOP", "NEGOZIO"}, "Menu");
    // Read once, because both the spacing of the buttons and the panel at the end depend on it and
    // must agree.
    const bool developer = DeveloperSettingsScript::Enabled();
    const struct {
        const char* name;
        const char* scene;
        const char* icon;
        W words;
    } shops[] = {
        {"Cannon Skills Shop", "CannonSkillsShop", "cannon", {"CANNONS & SKILLS", "KANONEN & SKILLS", "CANNONI E ABILITÀ"}},
        {"Cannon Upgrade Shop", "CannonUpgradeShop", "bullet", {"CANNON UPGRADES", "KANONEN-UPGRADES", "POTENZIAMENTI CANNONE"}},
        {"Game Upgrade Shop", "GameUpgradeShop", "brain1", {"GAME UPGRADES", "SPIEL-UPGRADES", "POTENZIAMENTI GIOCO"}},
        {"Item Shop", "ItemShop", "coin", {"BULLETS & ITEMS", "KUGELN & ITEMS", "PROIETTILI E OGGETTI"}},
    };
    // The developer panel takes the bottom of the screen when it is there.
    const float top = 0.74f, step = developer ? 0.125f : 0.14f;
    // With the developer panel the four buttons stand at 0.74, 0.615, 0.49 and 0.365; without it
    // they spread out to 0.74, 0.6, 0.46 and 0.32. A fifth button would come down to 0.24 and run
    // into the panel, whose centre is at 0.125.
    float y = top;
    for (const auto& s : shops) {
        Button* b = scene::TextButton(shop.content, s.name, s.words, {0.5f, y}, {860, 190}, 60);
        // The table is gone once this function returns, so the listener keeps its own string with
        // the scene's name.
        b->onClick.AddListener([to = std::string(s.scene)] { LoadScenes::LoadScene(to); });
        scene::Picture(b->gameObject(), std::string(s.name) + " Icon", s.icon, {0.1f, 0.5f}, {120, 120});
        // The caption keeps clear of the icon.
        auto* rt = scene::CaptionOf(b)->rectTransform();
        // On a caption stretched over its 860 wide button this leaves 860 - 234 = 626. Moving it
        // right by 85, half of the 170, takes that whole share from the left: the text starts at
        // 202 and ends 32 before the right edge, while the icon ends at 86 + 60 = 146.
        rt->sizeDelta = {-64 - 170, -8};
        rt->anchoredPosition = {85, 0};
        y -= step;
    }
    if (developer) DeveloperPanel(shop);
}

// ---------------------------------------------------------------- cannons, skills and items

void BuildCannonSkillsShop() {
    // Three sections from top to bottom: cannons as a line of free tiles, then skills and items as
    // priced rows. Every script made here gets the same shop.info, so all of them share one info
    // panel.
    scene::ShopFrame shop = scene::ShopScreen({"CANNONS & SKILLS", "KANONEN & SKILLS", "CANNONI E ABILITÀ"}, "Shop");
    // A locked cannon's description is what the panel says as the scene sets it.
    Say(shop.info->selectedInfoText.get(), {"REACH THE LEVEL UNDER THIS CANNON TO UNLOCK IT. WIN LEVELS IN THE LEVEL MODE OR BUY ONE IN THE GAME UPGRADES.",
                                            "ERREICHE DAS LEVEL UNTER DIESER KANONE, UM SIE FREIZUSCHALTEN. GEWINNE LEVEL IM LEVEL-MODUS ODER KAUF EINS BEI DEN SPIEL-UPGRADES.",
                                            "RAGGIUNGI IL LIVELLO SOTTO QUESTO CANNONE PER SBLOCCARLO. VINCI LIVELLI NELLA MODALITÀ LIVELLI O COMPRANE UNO TRA I POTENZIAMENTI GIOCO."});

    scene::ShopHeading(shop, "Cannons Heading", {"CANNONS", "KANONEN", "CANNONI"}, 0.84f);
    // What the panel says about each cannon once it is unlocked.
    const W descriptions[] = {
        {"THE BLUE CANNON WITH GOLD HOOPS: YOUR FIRST.", "DIE BLAUE KANONE MIT GOLDRINGEN: DEINE ERSTE.", "IL CANNONE BLU CON ANELLI D'ORO: IL TUO PRIMO."},
        {"THE RED CANNON WITH A WIDE SILVER MUZZLE.", "DIE ROTE KANONE MIT BREITER SILBERMÜNDUNG.", "IL CANNONE ROSSO CON LA BOCCA LARGA D'ARGENTO."},
        {"THE GREEN CANNON WITH A STAR AND WOODEN HOOPS.", "DIE GRÜNE KANONE MIT STERN UND HOLZRINGEN.", "IL CANNONE VERDE CON STELLA E ANELLI DI LEGNO."},
        {"THE GOLDEN CANNON WITH RED HOOPS AND A STAR.", "DIE GOLDENE KANONE MIT ROTEN RINGEN UND STERN.", "IL CANNONE D'ORO CON ANELLI ROSSI E STELLA."},
        {"THE NIGHT CANNON WITH SPIKES AND GLOWING RINGS.", "DIE NACHTKANONE MIT STACHELN UND LEUCHTRINGEN.", "IL CANNONE NOTTURNO CON SPUNTONI E ANELLI LUMINOSI."},
    };
    // Begins with a space in each language because it is joined straight onto the end of a
    // cannon's description.
    const W lookOnly{" EVERY CANNON SHOOTS THE SAME; THE CHOSEN ONE IS THE ONE YOU SEE IN THE GAME.",
                     " JEDE KANONE SCHIESST GLEICH; DIE GEWÄHLTE SIEHST DU IM SPIEL.",
                     " OGNI CANNONE SPARA ALLO STESSO MODO; QUELLO SCELTO È QUELLO CHE VEDI IN PARTITA."};
    // Collects the scripts while the tiles are made, so that each can be given the full set
    // afterwards.
    std::vector<Ref<CannonButtonScript>> all;
    const auto& looks = cannon_looks::All();
    // One index picks the look, its description and its column, so both lists must keep the same
    // order and a new look needs a new description. The columns run 0.1, 0.3, 0.5, 0.7, 0.9, which
    // five tiles fill from edge to edge.
    for (size_t i = 0; i < looks.size(); ++i) {
        const cannon_looks::Look& look = looks[i];
        const std::string n = std::to_string(i + 1);
        const W& d = descriptions[i];
        // The price of -1 asks for a tile without a price tag, and that is what makes its detail
        // line exist; the cannon script is given that line below. The tile starts with the locked
        // picture, and the real one is passed separately as cannonImage.
        scene::OfferParts tile = scene::OfferTile(shop, "Cannon " + n, "cannonLocked", {"CANNON " + n, "KANONE " + n, "CANNONE " + n},
                                                  {d.en + lookOnly.en, d.de + lookOnly.de, d.it + lookOnly.it}, -1,
                                                  {0.1f + 0.2f * static_cast<float>(i), 0.737f}, {200, 320});
        // Sits on the picture's object, which is also the tile's button.
        auto* c = tile.button->gameObject()->AddComponent<CannonButtonScript>();
        c->neededLevel = look.neededLevel;
        c->cannonName = look.name;
        c->text = tile.detail;
        c->InfoText = tile.description;
        c->cannonImage = SpriteLibrary::Get(look.sprite);
        c->infoScript = shop.info;
        // OfferTile binds nothing to its button, so this is the only listener set on the tile
        // here. The press goes to the cannon script and not to the plain info script that the tile
        // also carries.
        tile.button->onClick.AddListener(Call(c, &CannonButtonScript::ShowInfoScreen));
        all.push_back(c);
    }
    // Needs a loop of its own: inside the first one the list is still growing, and the first
    // cannon would know only itself. Each script's list includes the script itself.
    for (auto& c : all) c->allCannons = all;

    // `name` only names the objects on screen, while `key` is what the script receives as
    // skillName. Changing a name is therefore a matter of layout, but a key has to match whatever
    // else uses that skill.
    const struct {
        const char* name;
        const char* key;
        const char* sprite;
        Color tint;
        int price;
        W title, detail, description;
    } skills[] = {
        {"Turn Cannon", "turnCannon", "cannonBase", Color::white(), shop_prices::kTurnCannon,
         {"TURN CANNON", "DREHKANONE", "CANNONE ROTANTE"},
         {"SWINGS BY ITSELF", "SCHWENKT VON SELBST", "OSCILLA DA SOLO"},
         {"YOUR CANNON SWINGS FROM SIDE TO SIDE ON ITS OWN, SWEEPING THE WHOLE FIELD.",
          "DEINE KANONE SCHWENKT VON SELBST HIN UND HER UND DECKT DAS GANZE FELD AB.",
          "IL TUO CANNONE OSCILLA DA SOLO DA UN LATO ALL'ALTRO E COPRE TUTTO IL CAMPO."}},
        {"Help Line", "helpLine", "dot", {0.3f, 0.5f, 1, 1}, shop_prices::kHelpLine,
         {"AIM LINE", "ZIELLINIE", "LINEA DI MIRA"},
         {"SEE WHERE YOU AIM", "SIEH, WOHIN DU ZIELST", "VEDI DOVE MIRI"},
         {"A LINE FROM THE MUZZLE SHOWS WHERE YOUR NEXT SHOT WILL FLY.",
          "EINE LINIE AUS DER MÜNDUNG ZEIGT, WOHIN DEIN NÄCHSTER SCHUSS FLIEGT.",
          "UNA LINEA DALLA BOCCA DEL CANNONE MOSTRA DOVE VOLERÀ IL PROSSIMO COLPO."}},
        {"Bouncy Projectile", "bouncyProjectile", "bullet", {0.3f, 0.85f, 1, 1}, shop_prices::kBouncyProjectile,
         {"BOUNCY BULLETS", "FLUMMI-KUGELN", "PROIETTILI RIMBALZANTI"},
         {"TWICE THE BOUNCES", "DOPPELT SO VIELE ABPRALLER", "IL DOPPIO DEI RIMBALZI"},
         {"EVERY BULLET BOUNCES OFF THE WALLS TWICE AS OFTEN BEFORE IT GOES.",
          "JEDE KUGEL PRALLT DOPPELT SO OFT VON DEN WÄNDEN AB, BEVOR SIE VERSCHWINDET.",
          "OGNI PROIETTILE RIMBALZA SUI MURI IL DOPPIO DELLE VOLTE PRIMA DI SPARIRE."}},
        {"Bigger Projectile", "biggerProjectile", "bullet", {1, 0.75f, 0.3f, 1}, shop_prices::kBiggerProjectile,
         {"BIG BULLETS", "GROSSE KUGELN", "PROIETTILI GRANDI"},
         {"EVERY SHOT IS BIGGER", "JEDER SCHUSS IST GRÖSSER", "OGNI COLPO È PIÙ GRANDE"},
         {"YOUR NORMAL SHOTS ARE BIG BULLETS THAT CRUSH MORE BRAINS ON THEIR WAY.",
          "DEINE NORMALEN SCHÜSSE SIND GROSSE KUGELN, DIE MEHR HIRNE ZERQUETSCHEN.",
          "I TUOI COLPI NORMALI SONO PROIETTILI GRANDI CHE SCHIACCIANO PIÙ CERVELLI."}},
    };
    // The fixed heights of this scene depend on each other: the skill rows below this heading
    // stand at 0.565, 0.478, 0.391 and 0.304, and the items heading follows at 0.235. Another
    // skill would land at 0.217, on top of it.
    scene::ShopHeading(shop, "Skills Heading", {"SKILLS", "SKILLS", "ABILITÀ"}, 0.627f);
    float y = 0.565f;
    for (const auto& s : skills) {
        // Rows here are 160 high, less than the standard 180, to fit six of them under the
        // cannons. That gives a picture of 120 and a button of 110.
        scene::OfferParts row = scene::OfferRow(shop, s.name, s.sprite, s.title, s.description, s.price, kBuy, y, 160);
        Say(row.detail, s.detail);
        // Two of the skills use the same bullet sprite, so the tint is what tells their pictures
        // apart.
        row.picture->color = s.tint;
        // The script joins the info script on the picture's object. The row has already bound a
        // press on the picture to the info panel, so the picture explains and only the separate
        // button buys.
        auto* skill = row.picture->gameObject()->AddComponent<CannonSkillScript>();
        // The tag was made from the same table entry, so the price shown and the price the script
        // holds cannot drift apart.
        skill->price = s.price;
        skill->skillName = s.key;
        skill->InfoText = row.description;
        skill->priceBox = row.priceTag;
        skill->infoScript = shop.info;
        row.button->onClick.AddListener(Call(skill, &CannonSkillScript::BuyMe));
        y -= 0.087f;
    }

    // Items have no detail text in the table, because their second line shows a count. Their key
    // goes to itemname where a skill's goes to skillName.
    const struct {
        const char* name;
        const char* key;
        const char* sprite;
        int price;
        W title, description;
    } items[] = {
        {"Bomb", "bombs", "bomb", shop_prices::kBomb, {"BOMB", "BOMBE", "BOMBA"},
         {"ONE BOMB CRUSHES EVERY BRAIN ON THE SCREEN. USE IT IN A CANNON GAME OR IN THE TAP MODE.",
          "EINE BOMBE ZERQUETSCHT JEDES HIRN AUF DEM BILDSCHIRM. NUTZE SIE IN EINEM KANONENSPIEL ODER IM TIPP-MODUS.",
          "UNA BOMBA SCHIACCIA OGNI CERVELLO SULLO SCHERMO. USALA IN UNA PARTITA COL CANNONE O NELLA MODALITÀ TAP."}},
        {"Slow Time", "slowtimes", "slowTime", shop_prices::kSlowTime, {"SLOW TIME", "ZEITLUPE", "RALLENTATORE"},
         {"THE HOURGLASS SLOWS THE BRAINS THAT FALL INTO ITS AREA FOR A WHILE.",
          "DIE SANDUHR BREMST EINE WEILE DIE HIRNE, DIE IN IHREN BEREICH FALLEN.",
          "LA CLESSIDRA RALLENTA PER UN PO' I CERVELLI CHE CADONO NELLA SUA ZONA."}},
    };
    scene::ShopHeading(shop, "Items Heading", {"ITEMS", "ITEMS", "OGGETTI"}, 0.235f);
    // Starts the row position again under the new heading; the two items come to 0.172 and 0.085.
    y = 0.172f;
    for (const auto& it : items) {
        scene::OfferParts row = scene::OfferRow(shop, it.name, it.sprite, it.title, it.description, it.price, kBuy, y, 160);
        // "YOU HAVE: " and the count, the count in its own label.
        Text* have = Say(scene::Label(row.root, std::string(it.name) + " Have", "", {0.3f, 0.3f}, {210, 56}, 36, false),
                         {"YOU HAVE:", "DU HAST:", "NE HAI:"});
        // The script is given only the count label, so it can write a bare number and the
        // translated words beside it stay untouched.
        have->color = kInk;
        have->alignment = TextAnchor::MiddleLeft;
        scene::ShrinkToFit(have, scene::kMinCaptionSize);
        // In a row 980 wide the words cover 189 to 399 and the count 420 to 560, just short of the
        // price tag, which starts near 577. Widening either label uses up those small gaps.
        Text* count = scene::Label(row.root, std::string(it.name) + " Count", "0", {0.5f, 0.3f}, {140, 56}, 40);  // clear of "YOU HAVE:" on a small screen too
        count->color = kInk;
        count->alignment = TextAnchor::MiddleLeft;
        // The row's own detail line spans about 182 to 572, the same place as the two labels
        // above, so it is switched off.
        row.detail->gameObject()->SetActive(false);
        // The same script class serves skills and items. What differs is the wiring: here itemname
        // and itemAmountText are set, skillName is left alone, and the button calls BuyItem and
        // not BuyMe.
        auto* item = row.picture->gameObject()->AddComponent<CannonSkillScript>();
        item->price = it.price;
        item->itemname = it.key;
        item->InfoText = row.description;
        item->itemAmountText = count;
        // The script gets the whole tag, coin and digits together, and not just the price label.
        item->priceBox = row.priceTag;
        item->infoScript = shop.info;
        row.button->onClick.AddListener(Call(item, &CannonSkillScript::BuyItem));
        y -= 0.087f;
    }
}

// ---------------------------------------------------------------- upgrades

namespace {

// An offer row together with the hidden text that says its value has reached the limit. The
// upgrade scripts take both.
struct UpgradeRow {
    scene::OfferParts offer;
    Text* warning;
};

UpgradeRow Upgrade(const scene::ShopFrame& shop, const std::string& name, const char* sprite, const W& title, const W& description,
                   const W& warning, int price, float y) {
    // The warning starts as null because its label is parented to the row, which has to be built
    // first. At a height of 200 the picture is 160, and the button stops at its cap of 120.
    UpgradeRow r{scene::OfferRow(shop, name, sprite, title, description, price, kBuy, y, 200), nullptr};
    r.warning = scene::HiddenText(r.offer.root, name + " Limit", warning);
    return r;
}

// Placed by its centre in the content layer, so like the offers it lies under any open popup. The
// y passed in must leave half of its 260 units free above and below.
Text* Note(const scene::ShopFrame& shop, const W& words, float y) {
    Text* t = scene::Label(shop.content, "Note", words, {0.5f, y}, {940, 260}, 40, false);
    t->color = kCream;
    scene::ShrinkToFit(t, scene::kMinCaptionSize);
    return t;
}

}  // namespace

void BuildCannonUpgradeShop() {
    scene::ShopFrame shop = scene::ShopScreen({"CANNON UPGRADES", "KANONEN-UPGRADES", "POTENZIAMENTI CANNONE"}, "Shop");
    // One script on the content object serves both rows, so each row's parts go into separate
    // fields and each button calls its own method.
    auto* up = shop.content->AddComponent<BuyUpgradeScript>();
    // These are the same constants that are passed to the rows for their tags. Change the constant
    // and both follow; a number typed in one place only would make the tag and the script
    // disagree.
    up->shootspeedPrice = shop_prices::kShootSpeedStep;
    up->loadtimePrice = shop_prices::kLoadTimeStep;

    // The last text is the limit warning, not part of the description. It is kept in a hidden
    // label of its own, so the script can use either one.
    UpgradeRow speed = Upgrade(shop, "Shoot Speed", "bullet", {"SHOOT SPEED", "SCHUSSKRAFT", "POTENZA DI TIRO"},
                               {"RAISES YOUR CANNON'S SHOOT SPEED RATING BY 100, UP TO 1550. IN A GAME, SHOTS FLY AS FAST AS THE LEVEL SETS.",
                                "HEBT DIE SCHUSSKRAFT-WERTUNG DEINER KANONE UM 100, BIS 1550. IM SPIEL FLIEGEN SCHÜSSE SO SCHNELL, WIE DAS LEVEL ES VORGIBT.",
                                "ALZA DI 100 IL VALORE DI POTENZA DEL TUO CANNONE, FINO A 1550. IN PARTITA I COLPI VOLANO VELOCI QUANTO IL LIVELLO STABILISCE."},
                               {"YOUR SHOOT SPEED IS AT ITS MAXIMUM.", "DEINE SCHUSSKRAFT IST AM MAXIMUM.", "LA TUA POTENZA DI TIRO È AL MASSIMO."},
                               shop_prices::kShootSpeedStep, 0.7f);
    UpgradeRow load = Upgrade(shop, "Load Time", "slowTime", {"LOAD TIME", "LADEZEIT", "TEMPO DI RICARICA"},
                              {"YOUR CANNON RELOADS 0.1 SECONDS FASTER, DOWN TO 0.2 SECONDS. EVERY GAME IN THE CANNON MODES USES IT.",
                               "DEINE KANONE LÄDT 0,1 SEKUNDEN SCHNELLER NACH, BIS 0,2 SEKUNDEN. JEDES SPIEL IN DEN KANONEN-MODI NUTZT DAS.",
                               "IL TUO CANNONE RICARICA 0,1 SECONDI PIÙ IN FRETTA, FINO A 0,2 SECONDI. OGNI PARTITA COL CANNONE LO USA."},
                              {"YOUR LOAD TIME IS AT ITS MINIMUM.", "DEINE LADEZEIT IST AM MINIMUM.", "IL TUO TEMPO DI RICARICA È AL MINIMO."},
                              shop_prices::kLoadTimeStep, 0.55f);
    // The detail lines are empty until the script fills them. These six lines form two groups of
    // value line, limit text and info script, and all three in a group must come from the same
    // row, or one upgrade would report through the other's.
    up->shootspeedText = speed.offer.detail;
    up->shootSpeedBorderText = speed.warning;
    up->shootSpeed = speed.offer.info;
    up->loadtimeText = load.offer.detail;
    up->loadTimeBorderText = load.warning;
    up->loadTime = load.offer.info;
    // Each button is bound to a method without arguments, so the method itself stands for the
    // upgrade; swapping these two lines would make each button buy the other row's step.
    speed.offer.button->onClick.AddListener(Call(up, &BuyUpgradeScript::BuyShootSpeed));
    load.offer.button->onClick.AddListener(Call(up, &BuyUpgradeScript::BuyLoadTimeDecrease));
    Note(shop, {"PRESS A PICTURE TO READ WHAT IT DOES.", "DRÜCK AUF EIN BILD, UM ZU LESEN, WAS ES TUT.",
                "PREMI UN'IMMAGINE PER LEGGERE COSA FA."},
         0.38f);
}

void BuildGameUpgradeShop() {
    scene::ShopFrame shop = scene::ShopScreen({"GAME UPGRADES", "SPIEL-UPGRADES", "POTENZIAMENTI GIOCO"}, "Shop");
    // Has the same shape as the cannon upgrades with a script of its own: prices first, then the
    // rows, then their labels and buttons.
    auto* up = shop.content->AddComponent<GameUpgradeScript>();
    up->brainspeedPrice = shop_prices::kBrainSpeedStep;
    up->levelPrice = shop_prices::kLevel;

    UpgradeRow brain = Upgrade(shop, "Brain Speed", "brain2", {"BRAIN SPEED", "HIRN-TEMPO", "VELOCITÀ CERVELLI"},
                               {"LOWERS YOUR BRAIN SPEED RATING BY 10, DOWN TO 30. IN A GAME, BRAINS FALL AS FAST AS THE LEVEL SETS.",
                                "SENKT DEINE HIRN-TEMPO-WERTUNG UM 10, BIS 30. IM SPIEL FALLEN HIRNE SO SCHNELL, WIE DAS LEVEL ES VORGIBT.",
                                "ABBASSA DI 10 IL VALORE DI VELOCITÀ DEI CERVELLI, FINO A 30. IN PARTITA CADONO VELOCI QUANTO IL LIVELLO STABILISCE."},
                               {"YOUR BRAIN SPEED IS AT ITS MINIMUM.", "DEIN HIRN-TEMPO IST AM MINIMUM.", "LA VELOCITÀ DEI CERVELLI È AL MINIMO."},
                               shop_prices::kBrainSpeedStep, 0.7f);
    // Uses the plain row and not Upgrade, since a level comes with no limit text to store. The
    // height of 200 is passed by hand so that it matches the brain speed row above.
    scene::OfferParts level = scene::OfferRow(shop, "Level", "starIcon", {"ONE LEVEL", "EIN LEVEL", "UN LIVELLO"},
                                              {"SKIP AHEAD ONE LEVEL: THE LEVEL MODE PLAYS IT NEXT, AND HIGHER LEVELS UNLOCK CANNONS.",
                                               "SPRING EIN LEVEL WEITER: DER LEVEL-MODUS SPIELT ES ALS NÄCHSTES, UND HÖHERE LEVEL SCHALTEN KANONEN FREI.",
                                               "SALTA AVANTI DI UN LIVELLO: LA MODALITÀ LIVELLI LO GIOCA SUBITO, E I LIVELLI PIÙ ALTI SBLOCCANO CANNONI."},
                                              shop_prices::kLevel, kBuy, 0.55f, 200);
    // Tints the star gold; the sprite is drawn as it is unless a colour is set here.
    level.picture->color = kGold;
    up->brainspeedText = brain.offer.detail;
    up->brainSpeedBorderReached = brain.warning;
    // Despite its name this field takes the info script of the brain speed picture, not the shared
    // shop.info that the cannon and skill scripts get under the same name.
    up->infoScript = brain.offer.info;
    // The level row hands over only its value line; it has no limit text or info script to pass
    // on.
    up->levelText = level.detail;
    brain.offer.button->onClick.AddListener(Call(up, &GameUpgradeScript::BuyBrainSpeed));
    level.button->onClick.AddListener(Call(up, &GameUpgradeScript::BuyLevel));
    // Explains a press that has no button of its own: OfferRow made both pictures open the info
    // panel, and nothing else on the screen says so.
    Note(shop, {"PRESS A PICTURE TO READ WHAT IT DOES.", "DRÜCK AUF EIN BILD, UM ZU LESEN, WAS ES TUT.",
                "PREMI UN'IMMAGINE PER LEGGERE COSA FA."},
         0.38f);
}
