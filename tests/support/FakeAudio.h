#pragma once
// Sound in tests: clips under the game's names (so every cue of the sound
// object has something to play) and counts of the cues the recording output heard.
#include <string>

#include "platform/Audio.h"

namespace test_audio {

inline void FakeGameClips() {
    for (const char* n : {"standardMusicLoop", "gameMusicLoop", "clickS", "crushS", "explosionS", "shootS", "buyS", "gameoverS",
                          "winS", "loselifeS"}) {
        engine::AudioClip c;
        c.name = n;
        c.samples.assign(4410, 0.2f);
        engine::AudioLibrary::Add(c);
    }
}

// How often a cue (a one-shot of that clip) has sounded so far; every cue with an empty name.
inline int Cues(const std::string& clip = "") {
    int n = 0;
    if (const engine::RecordingAudio* rec = engine::Audio::recording())
        for (const auto& r : rec->records) n += r.action == "oneshot" && (clip.empty() || r.clip == clip);
    return n;
}

}  // namespace test_audio
