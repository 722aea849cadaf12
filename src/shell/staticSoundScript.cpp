/*
 * Keeps one pair of audio sources playing across scenes and lets other scripts reach them through
 * static functions. The first instance to wake copies its sources and clips into shared statics,
 * applies the stored volume switches and starts the standard loop; a later copy destroys itself
 * before touching any of that. Cue and music calls look up the shared source at the moment of the
 * call, so they do nothing before that first wake or after the live instance is destroyed.
 */
#include "shell/staticSoundScript.h"

#include <string>
#include <utility>

#include "platform/Log.h"
#include "platform/Settings.h"

using namespace engine;

namespace {

void playCue(const AudioClipRef& clip) {
    if (AudioSource* s = staticSoundScript::sfx.get()) s->PlayOneShot(clip);
}

// A switch is on only when it holds exactly 1; absent reads as on.
float switchVolume(const char* key) { return PlayerPrefs::GetInt(key, 1) == 1 ? 1.0f : 0.0f; }

// The clip goes on before Play, which starts whatever the source holds at that moment. With
// stopFirst the old track is ended first; StartMusic passes false, the two loop switches pass
// true.
void putLoopOn(const AudioClipRef& loop, bool stopFirst) {
    AudioSource* m = staticSoundScript::music.get();
    if (!m) return;
    if (stopFirst) m->Stop();
    m->clip = loop;
    m->Play();
}

}  // namespace

void staticSoundScript::Awake() {
    // Without the early return a copy would point the shared handles at its own sources, which go
    // away with it, leaving later calls nothing to play on.
    if (me) {
        Destroy(gameObject());
        return;
    }
    me = this;
    DontDestroyOnLoad(gameObject());

    music = pmusic;
    sfx = psfx;
    STclickS = clickS;
    STcrushS = crushS;
    STexplosionS = explosionS;
    STshootS = shootS;
    STbuyS = buyS;
    STgameoverS = gameoverS;
    STwinS = winS;
    STloselifeS = loselifeS;
    STstandardML = standardMusicLoop;
    STgameML = gameMusicLoop;

    const std::pair<const char*, const AudioClipRef*> clips[] = {
        {"standardMusicLoop", &standardMusicLoop}, {"gameMusicLoop", &gameMusicLoop}, {"clickS", &clickS},
        {"crushS", &crushS}, {"explosionS", &explosionS}, {"shootS", &shootS}, {"buyS", &buyS},
        {"gameoverS", &gameoverS}, {"winS", &winS}, {"loselifeS", &loselifeS}};
    for (const auto& [field, clip] : clips)
        if (!*clip) Debug::Log(std::string("sound: no clip for ") + field + "; it stays silent");
    if (!music || !sfx) Debug::Log("sound: the sound object lacks a music or effects source; those sounds stay silent");

    // Both calls read the statics filled above. Volumes are set before the loop starts, so
    // switched-off music is not heard for a moment; the loop still runs at volume 0, and raising
    // the volume later is enough to hear it.
    ApplyStoredSwitches();
    StartMusic();
}

void staticSoundScript::OnDestroy() {
    if (me.get() != this) return;  // a copy going away leaves the live one alone
    me = nullptr;
    music = nullptr;
    sfx = nullptr;
    STclickS = STcrushS = STexplosionS = STshootS = STbuyS = STgameoverS = STwinS = STloselifeS = nullptr;
    STstandardML = STgameML = nullptr;
}

void staticSoundScript::ApplyStoredSwitches() {
    if (AudioSource* m = music.get()) m->SetVolume(switchVolume("music"));
    if (AudioSource* s = sfx.get()) s->SetVolume(switchVolume("sfx"));
    // The listener's volume covers both sources. Only a stored 0 mutes here, while the lines above
    // need exactly 1: a stored 2 silences the music but leaves the listener as it was.
    if (PlayerPrefs::GetInt("sound", 1) == 0) AudioListener::SetVolume(0);
}

void staticSoundScript::PlayButtonSound() { playCue(STclickS); }
void staticSoundScript::PlayCrushSound() { playCue(STcrushS); }
void staticSoundScript::PlayExplosionSound() { playCue(STexplosionS); }
void staticSoundScript::PlayShootSound() { playCue(STshootS); }
void staticSoundScript::PlayBuySound() { playCue(STbuyS); }
void staticSoundScript::PlayGameOverSound() { playCue(STgameoverS); }
void staticSoundScript::PlayLoseLifeSound() { playCue(STloselifeS); }
void staticSoundScript::PlayWinSound() { playCue(STwinS); }

void staticSoundScript::StartMusic() { putLoopOn(STstandardML, false); }
void staticSoundScript::StandardMusic() { putLoopOn(STstandardML, true); }
void staticSoundScript::GameMusic() { putLoopOn(STgameML, true); }

// Changes the live source only. Nothing is stored, so the next sound object to take over goes by
// the stored switch again.
void staticSoundScript::SetMusicVolumeTo(float volume) {
    if (AudioSource* m = music.get()) m->SetVolume(volume);
}
void staticSoundScript::SetSfxVolumeTo(float volume) {
    if (AudioSource* s = sfx.get()) s->SetVolume(volume);
}

void staticSoundScript::StartMusicIfNotPlaying() {
    AudioSource* m = music.get();
    if (m && !m->isPlaying()) m->Play();
}
void staticSoundScript::PauseMusic() {
    if (AudioSource* m = music.get()) m->Pause();
}
void staticSoundScript::ResumeMusic() {
    if (AudioSource* m = music.get()) m->UnPause();
}
void staticSoundScript::StopMusic() {
    if (AudioSource* m = music.get()) m->Stop();
}

Prefab SoundObjectPrefab() {
    return Prefab("Sound", [](GameObject& go) {
        // Both sources sit on children of the sound object, so they outlive scene loads and are
        // destroyed together with it.
        AudioSource* musicSource = GameObject::Create("music", go.transform())->AddComponent<AudioSource>();
        musicSource->loop = true;
        AudioSource* sfxSource = GameObject::Create("sfx", go.transform())->AddComponent<AudioSource>();

        auto* s = go.AddComponent<staticSoundScript>();
        s->pmusic = musicSource;
        s->psfx = sfxSource;
        s->standardMusicLoop = AudioLibrary::Get("standardMusicLoop");
        s->gameMusicLoop = AudioLibrary::Get("gameMusicLoop");
        s->clickS = AudioLibrary::Get("clickS");
        s->crushS = AudioLibrary::Get("crushS");
        s->explosionS = AudioLibrary::Get("explosionS");
        s->shootS = AudioLibrary::Get("shootS");
        s->buyS = AudioLibrary::Get("buyS");
        s->gameoverS = AudioLibrary::Get("gameoverS");
        s->winS = AudioLibrary::Get("winS");
        s->loselifeS = AudioLibrary::Get("loselifeS");
    });
}
