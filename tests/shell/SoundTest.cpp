// The sound object, the cues, the music and effects switches and the global
// sound button, read through what the recording audio output was asked to do.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/UI.h"
#include "shell/SoundButtonScript.h"
#include "shell/UI_Manager.h"
#include "shell/staticSoundScript.h"
#include "support/SceneHarness.h"

using namespace engine;

namespace {

// Builds two small scenes by hand, a menu with switches and a game scene without them, and checks
// the sound code against the list of records kept by the audio output. The fixture fills the clip
// library, unmutes the listener and registers both scenes; a test then loads a scene, calls the
// static cue and music functions or a button handler, and looks up the resulting records by action
// and source. The sound object's static references outlive a scene load, so several tests load
// scenes in sequence to see what carries over. Tests that count records clear the list first where
// earlier ones would blur the count.
const char* const kClipNames[] = {"standardMusicLoop", "gameMusicLoop", "clickS", "crushS",   "explosionS",
                                  "shootS",            "buyS",          "gameoverS", "winS", "loselifeS"};

// Two sprites from here are equal only if they are the same object, because the references compare
// by pointer. That is why the on and off pictures are made once and shared by the builder and the
// checks.
SpriteRef picture(const char* name) {
    Sprite s;
    s.name = name;
    return std::make_shared<const Sprite>(s);
}
const SpriteRef kOn = picture("soundOn");
const SpriteRef kOff = picture("soundOff");

// The tests find these objects by name: "Music" gives an object "Music Button" with a child "Music
// Label". Changing either suffix breaks the lookups.
Button* makeSwitch(const std::string& name) {
    GameObject* go = GameObject::Create(name + " Button");
    go->AddComponent<Image>();
    Button* b = go->AddComponent<Button>();
    GameObject::Create(name + " Label", go->transform())->AddComponent<Text>();
    return b;
}

// The picture starts as the "on" one whatever is stored, so a test that expects the "off" picture
// proves that the script replaced it.
SoundButtonScript* makeSoundButton() {
    GameObject* go = GameObject::Create("Sound Button");
    go->AddComponent<Image>()->sprite = kOn;
    auto* sbs = go->AddComponent<SoundButtonScript>();
    sbs->sButton = go->AddComponent<Button>();
    sbs->buttonOn = kOn;
    sbs->buttonOff = kOff;
    return sbs;
}

// A menu with both switches, the global sound button and a manager.
void buildMenu() {
    Instantiate(SoundObjectPrefab());
    makeSoundButton();
    auto* ui = GameObject::Create("Menu Manager")->AddComponent<UI_Manager>();
    ui->musicButton = makeSwitch("Music");
    ui->sfxButton = makeSwitch("Sfx");
}

// A game scene: its own copy of the sound object and a manager without switches.
void buildGame() {
    Instantiate(SoundObjectPrefab());
    GameObject::Create("Game Manager")->AddComponent<UI_Manager>();
}

// Returns the live list, not a copy: it grows while a test runs, and clearing it here clears what
// the audio output has recorded.
std::vector<AudioRecord>& records() { return Audio::recording()->records; }

// Searches from the newest record backwards and gives null when nothing matches, so callers assert
// on the result first. The pointer leads into the vector and must not be kept across another sound
// or a clear.
const AudioRecord* last(const std::string& action, const std::string& source) {
    for (auto it = records().rbegin(); it != records().rend(); ++it)
        if (it->action == action && it->source == source) return &*it;
    return nullptr;
}

// Counts since the last clear, over however many scene loads lie in between.
long count(const std::string& action, const std::string& source) {
    return std::count_if(records().begin(), records().end(),
                         [&](const AudioRecord& r) { return r.action == action && r.source == source; });
}

class Sound : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(Audio::recording(), nullptr);
        // The library outlasts a single test, and one test below empties it on purpose, so it is
        // refilled from nothing each time.
        AudioLibrary::Clear();
        for (const char* n : kClipNames) {
            AudioClip c;
            c.name = n;
            c.samples.assign(4410, 0.0f);  // 0.1 s
            AudioLibrary::Add(c);
        }
        AudioListener::SetVolume(1);  // a process-wide setting: start each test unmuted
        SceneManager::Register("SoundMenu", buildMenu);
        SceneManager::Register("SoundGame", buildGame);
        // Cleared last, so that a test starts with an empty list whatever the setup or an earlier
        // test recorded.
        records().clear();
    }
    // The two frames let the new scene's objects start before anything is checked. A failed
    // assertion in here leaves this helper only; the calling test goes on.
    void Load(const std::string& scene) {
        ASSERT_TRUE(h.Load(scene));
        h.Frames(2);
    }
    UI_Manager* menu() const { return h.Find("Menu Manager")->GetComponent<UI_Manager>(); }
    Image* image(const std::string& name) const { return h.Find(name)->GetComponent<Image>(); }

    SceneHarness h;
};

TEST_F(Sound, FirstSoundObjectSurvivesLoadsAndLaterCopiesDoNotRestartTheMusic) {
    Load("SoundMenu");
    // Kept as a raw pointer purely to compare identity after the later loads.
    staticSoundScript* keeper = staticSoundScript::me.get();
    ASSERT_NE(keeper, nullptr);
    ASSERT_TRUE(staticSoundScript::music);
    EXPECT_TRUE(staticSoundScript::music->isPlaying());
    EXPECT_EQ(staticSoundScript::music->clip->name, "standardMusicLoop");
    EXPECT_TRUE(staticSoundScript::music->loop);

    Load("SoundGame");
    Load("SoundMenu");
    EXPECT_EQ(staticSoundScript::me.get(), keeper);
    EXPECT_TRUE(staticSoundScript::music->isPlaying());
    // The list has not been cleared since the setup, so the single "play" covers all three loads.
    EXPECT_EQ(count("play", "music"), 1) << "the copies neither restart nor replace the music";
    // The engine's list can still hold objects already marked as destroyed, so those are left out
    // of the count.
    const auto sounds = std::count_if(h.engine().objects().begin(), h.engine().objects().end(),
                                      [](const auto& o) { return !o->destroyed() && o->name() == "Sound"; });
    EXPECT_EQ(sounds, 1);
}

TEST_F(Sound, CuesAreOneShotsOnTheEffectsSource) {
    Load("SoundGame");
    // Drops the record of the music starting with the scene; otherwise the size check at the end
    // would be off by it.
    records().clear();
    const struct {
        void (*cue)();
        const char* clip;
    } cues[] = {
        {staticSoundScript::PlayButtonSound, "clickS"},      {staticSoundScript::PlayCrushSound, "crushS"},
        {staticSoundScript::PlayExplosionSound, "explosionS"}, {staticSoundScript::PlayShootSound, "shootS"},
        {staticSoundScript::PlayBuySound, "buyS"},           {staticSoundScript::PlayGameOverSound, "gameoverS"},
        {staticSoundScript::PlayLoseLifeSound, "loselifeS"}, {staticSoundScript::PlayWinSound, "winS"},
    };
    for (const auto& c : cues) {
        c.cue();
        ASSERT_FALSE(records().empty()) << c.clip;
        const AudioRecord& r = records().back();
        EXPECT_EQ(r.action, "oneshot") << c.clip;
        EXPECT_EQ(r.source, "sfx") << c.clip;
        EXPECT_EQ(r.clip, c.clip);
        EXPECT_FLOAT_EQ(r.volume, 1);
    }
    // Eight cues must leave exactly eight records. A stop or a restart of the music would add a
    // ninth even though each cue by itself looked right.
    EXPECT_EQ(records().size(), std::size(cues)) << "nothing stopped or restarted under the cues";
    EXPECT_TRUE(staticSoundScript::music->isPlaying());
}

TEST_F(Sound, CuesAndMusicAreSilentWithoutASoundObjectOrAClip) {
    // No scene has been loaded yet, so there is no sound object: these calls must return quietly
    // instead of reaching for a source.
    staticSoundScript::PlayButtonSound();
    staticSoundScript::StartMusic();
    staticSoundScript::StartMusicIfNotPlaying();
    staticSoundScript::GameMusic();
    staticSoundScript::SetSfxVolumeTo(0.5f);
    EXPECT_TRUE(records().empty());

    // Second case: the sound object exists but its clips cannot be found. Clearing has to come
    // before the load, which is when the object looks for them.
    AudioLibrary::Clear();  // every clip missing
    Load("SoundGame");
    staticSoundScript::PlayWinSound();
    staticSoundScript::StandardMusic();
    EXPECT_EQ(count("oneshot", "sfx"), 0);
    EXPECT_EQ(count("play", "music"), 0);
    // A missing clip is silent to the player but leaves a line in the log naming it.
    EXPECT_TRUE(h.Logged("sound: no clip for winS"));
}

TEST_F(Sound, ADestroyedSoundObjectLeavesNoSourceBehindAndANewOneTakesOver) {
    Load("SoundGame");
    Destroy(staticSoundScript::me->gameObject());
    // One frame lets the destruction take effect before the static references are read.
    h.Frames(1);
    EXPECT_FALSE(staticSoundScript::me);
    EXPECT_FALSE(staticSoundScript::music);
    // The cached clip has to go along with the sources, or a later cue would still find something
    // to play.
    EXPECT_EQ(staticSoundScript::STclickS, nullptr);
    records().clear();
    staticSoundScript::PlayButtonSound();
    staticSoundScript::StopMusic();
    EXPECT_TRUE(records().empty());

    // With the old object gone, a new copy is no longer surplus: it becomes the keeper and starts
    // the music itself.
    Instantiate(SoundObjectPrefab());
    h.Frames(1);
    ASSERT_TRUE(staticSoundScript::music);
    EXPECT_TRUE(staticSoundScript::music->isPlaying());
}

TEST_F(Sound, FreshStoreHasBothSwitchesOnAndOpaque) {
    Load("SoundMenu");
    EXPECT_EQ(h.LabelText("Music Label"), "MUSIC: ON");
    EXPECT_EQ(h.LabelText("Sfx Label"), "SFX: ON");
    EXPECT_FLOAT_EQ(image("Music Button")->color.a, 1);
    EXPECT_FLOAT_EQ(image("Sfx Button")->color.a, 1);
    EXPECT_FLOAT_EQ(staticSoundScript::music->volume(), 1);
    EXPECT_FLOAT_EQ(staticSoundScript::sfx->volume(), 1);
}

TEST_F(Sound, TogglingASwitchStoresAndAppliesItThenPlaysTheButtonCue) {
    Load("SoundMenu");
    // Each row holds the address of the static source reference, not the source, so it is followed
    // only when the check runs, after the scene has filled it in.
    const struct {
        const char* key;
        void (UI_Manager::*click)();
        const char* button;
        const char* label;
        Ref<AudioSource>* source;
        std::string onLabel, offLabel;
        float cueWhenOff;  // the cue follows the change: silent once the effects are off
    } rows[] = {
        {"music", &UI_Manager::MusicButton, "Music Button", "Music Label", &staticSoundScript::music, "MUSIC: ON", "MUSIC: OFF", 1},
        {"sfx", &UI_Manager::SfxButton, "Sfx Button", "Sfx Label", &staticSoundScript::sfx, "SFX: ON", "SFX: OFF", 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.key);
        (menu()->*r.click)();
        // The fallback -1 is neither of the two stored values, so reading 0 also proves that the
        // key was written.
        EXPECT_EQ(h.store().GetInt(r.key, -1), 0);
        EXPECT_FLOAT_EQ(image(r.button)->color.a, 0.5f);
        EXPECT_FLOAT_EQ((*r.source)->volume(), 0);
        EXPECT_EQ(h.LabelText(r.label), r.offLabel);
        ASSERT_NE(last("oneshot", "sfx"), nullptr);
        EXPECT_EQ(last("oneshot", "sfx")->clip, "clickS");
        // The cue goes through the effects source after the switch has been applied. With the
        // music off it still plays at 1; with the effects off it is recorded at 0. Playing it
        // before the change would give 1 in both rows.
        EXPECT_FLOAT_EQ(last("oneshot", "sfx")->volume, r.cueWhenOff);

        (menu()->*r.click)();
        EXPECT_EQ(h.store().GetInt(r.key, -1), 1);
        EXPECT_FLOAT_EQ(image(r.button)->color.a, 1);
        EXPECT_FLOAT_EQ((*r.source)->volume(), 1);
        EXPECT_EQ(h.LabelText(r.label), r.onLabel);
        EXPECT_FLOAT_EQ(last("oneshot", "sfx")->volume, 1);
    }
}

TEST_F(Sound, LanguageChangeRelabelsBothSwitchesWithoutChangingThem) {
    // Stored before the load so that the effects start switched off; each language then has to
    // show one "on" and one "off" text.
    h.store().SetInt("sfx", 0);
    Load("SoundMenu");
    const struct {
        const char* language;
        const char* music;
        const char* sfx;
    } rows[] = {
        {"deutsch", "MUSIK: AN", "SFX: AUS"},
        {"italiano", "MUSICA: acceso", "SFX: spento"},
        {"english", "MUSIC: ON", "SFX: OFF"},
        {"klingon", "MUSIC: ON", "SFX: OFF"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.language);
        // Writing the language alone changes no label: the call below re-reads it. The unknown
        // "klingon" falls back to the English texts.
        h.store().SetString("language", r.language);
        menu()->SetUpSoundButtons();
        EXPECT_EQ(h.LabelText("Music Label"), r.music);
        EXPECT_EQ(h.LabelText("Sfx Label"), r.sfx);
        EXPECT_EQ(h.store().GetInt("sfx", -1), 0);
        EXPECT_FLOAT_EQ(staticSoundScript::sfx->volume(), 0);
        EXPECT_FLOAT_EQ(staticSoundScript::music->volume(), 1);
    }
}

TEST_F(Sound, GlobalSoundButtonBringsBackAStoredMuteAtStart) {
    Load("SoundGame");
    const struct {
        int stored;  // -1: absent; the rows run in this order so "absent" comes first
        float listener;
        const SpriteRef& shown;
    } rows[] = {{-1, 1, kOn}, {1, 1, kOn}, {0, 0, kOff}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.stored);
        if (r.stored >= 0) h.store().SetInt("sound", r.stored);
        // Reset for each row, so that a volume of 0 can only come from the new button reading the
        // stored mute.
        AudioListener::SetVolume(1);
        // Each row adds one more object with the same name, so the checks go through this pointer
        // rather than a lookup by name.
        auto* sbs = makeSoundButton();
        h.Frames(1);
        EXPECT_FLOAT_EQ(AudioListener::volume(), r.listener);
        EXPECT_EQ(sbs->sButton->GetComponent<Image>()->sprite, r.shown);
    }
}

TEST_F(Sound, GlobalSoundButtonMutesAndUnmutesEverything) {
    Load("SoundMenu");
    auto* button = h.Find("Sound Button")->GetComponent<SoundButtonScript>();
    records().clear();

    button->Sound();
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
    EXPECT_EQ(h.store().GetInt("sound", -1), 0);
    EXPECT_EQ(image("Sound Button")->sprite, kOff);
    // Muting plays no cue at all, not even a silent one, while unmuting plays one at full volume.
    // The list was cleared above, so zero means none since the press.
    EXPECT_EQ(count("oneshot", "sfx"), 0);

    button->Sound();
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
    EXPECT_EQ(h.store().GetInt("sound", -1), 1);
    EXPECT_EQ(image("Sound Button")->sprite, kOn);
    ASSERT_NE(last("oneshot", "sfx"), nullptr);
    EXPECT_EQ(last("oneshot", "sfx")->clip, "clickS");
    EXPECT_FLOAT_EQ(last("oneshot", "sfx")->volume, 1);
}

TEST_F(Sound, MusicSwitchedOffStartsAgainSilentlyBackInTheMenu) {
    Load("SoundMenu");
    menu()->MusicButton();
    Load("SoundGame");
    // Stopping makes the next menu load start the music anew; music still playing would be left
    // alone and give no "play" record to check.
    staticSoundScript::StopMusic();  // the end of the game
    EXPECT_FALSE(staticSoundScript::music->isPlaying());
    records().clear();

    Load("SoundMenu");
    EXPECT_TRUE(staticSoundScript::music->isPlaying());
    ASSERT_NE(last("play", "music"), nullptr);
    // The volume is the one at the moment of starting, so 0 shows that the stored switch was
    // applied before the music began and not shortly after.
    EXPECT_FLOAT_EQ(last("play", "music")->volume, 0);
    EXPECT_EQ(h.LabelText("Music Label"), "MUSIC: OFF");
}

TEST_F(Sound, GlobalMuteWithTheMusicSwitchOnIsSilentThroughout) {
    h.store().SetInt("sound", 0);
    Load("SoundMenu");
    staticSoundScript::PlayButtonSound();
    // Pressed twice so that the switch ends where it began; both presses also ask for a cue, which
    // adds records to check.
    menu()->SfxButton();
    menu()->SfxButton();
    long heard = 0;
    for (const AudioRecord& r : records())
        if (r.action == "play" || r.action == "oneshot" || r.action == "resume") {
            EXPECT_FLOAT_EQ(r.volume, 0) << r.action << " " << r.clip;
            ++heard;
        }
    // Guards the loop above, which would pass on an empty list without having checked a single
    // sound.
    EXPECT_GT(heard, 0);
    EXPECT_EQ(h.LabelText("Music Label"), "MUSIC: ON");
}

// The stored switches hold from the sound object's waking, not only once the
// menu has been seen: a run that opens on another scene stays quiet too.
TEST_F(Sound, StoredSwitchesHoldBeforeTheMenuIsSeen) {
    h.store().SetInt("music", 0);
    h.store().SetInt("sfx", 0);
    Load("SoundGame");
    // The game scene has no switches and the menu was never loaded, so the volume can only come
    // from the sound object reading the store itself.
    ASSERT_NE(last("play", "music"), nullptr);
    EXPECT_FLOAT_EQ(last("play", "music")->volume, 0);
    staticSoundScript::PlayCrushSound();
    EXPECT_FLOAT_EQ(last("oneshot", "sfx")->volume, 0);
}

}  // namespace
