#pragma once
// The one sound object of the run: a looping music source and an effects
// source on which every short cue is played. Any script plays a cue through
// the static operations below, without a reference to the sound object, and
// they do nothing while there is no sound object (or no clip for the cue).
#include "platform/Audio.h"
#include "platform/Object.h"

class staticSoundScript : public engine::Component {
public:
    // Set on the object (SoundObjectPrefab fills them).
    engine::Ref<engine::AudioSource> pmusic;
    engine::Ref<engine::AudioSource> psfx;
    engine::AudioClipRef standardMusicLoop, gameMusicLoop;
    engine::AudioClipRef clickS, crushS, explosionS, shootS, buyS, gameoverS, winS, loselifeS;

    // Shared by every script. Handles, so a destroyed source is simply absent.
    inline static engine::Ref<engine::AudioSource> music;
    inline static engine::Ref<engine::AudioSource> sfx;
    inline static engine::AudioClipRef STclickS, STcrushS, STexplosionS, STshootS, STbuyS, STgameoverS, STwinS, STloselifeS;
    inline static engine::AudioClipRef STstandardML, STgameML;
    inline static engine::Ref<staticSoundScript> me;  // the live instance; empty before the first wakes

    // Keep-first: the first sound object survives scene loads, later copies remove themselves.
    void Awake() override;
    // Clears the shared state when the live instance goes, so a new one can take over.
    void OnDestroy() override;

    // Cues: one-shots on the effects source, over whatever is still sounding.
    static void PlayButtonSound();
    static void PlayCrushSound();
    static void PlayExplosionSound();
    static void PlayShootSound();
    static void PlayBuySound();
    static void PlayGameOverSound();
    static void PlayLoseLifeSound();
    static void PlayWinSound();

    // Puts the standard loop on the music source and starts it.
    static void StartMusic();
    // Stop, put the standard (or game) loop on, start from the beginning.
    static void StandardMusic();
    static void GameMusic();
    static void SetMusicVolumeTo(float volume);
    static void SetSfxVolumeTo(float volume);

    // The shared music source, safe without a sound object. Starting when not
    // playing (stopped or paused) begins the track again; the menu manager and
    // the shooter's boundary call it when they start, after the end-of-game stop.
    static void StartMusicIfNotPlaying();
    static void PauseMusic();
    static void ResumeMusic();
    static void StopMusic();

private:
    // The stored "music", "sfx" and "sound" switches, applied as the sound
    // object wakes so a switched-off sound stays off from the first scene on.
    static void ApplyStoredSwitches();
};

// The sound object every scene carries: "Sound" with the script, and child
// objects "music" (looping source) and "sfx" (effects source). The clips come
// from AudioLibrary under the field names ("standardMusicLoop", "clickS", ...);
// a missing one leaves its field empty and its cue silent.
engine::Prefab SoundObjectPrefab();
