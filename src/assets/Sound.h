#pragma once
// The synthesised cues and music loops (listed in Assets.h).
namespace assets {

constexpr int kCueRate = 44100;
// The loops are soft synth parts with little above 10 kHz, and half the rate
// halves the biggest start-up cost.
constexpr int kMusicRate = 22050;

// Synthesises every clip and adds it to the audio library.
void GenerateSounds();
// The same in two steps: every clip named, silent (a scene can be built and
// shown), then synthesised into those very clips, before any sound device
// plays them.
void NameSounds();
void FillSounds();
// One silent clip synthesised, so the work can be spread over frames; false
// once none is left.
bool FillNextSound();

}  // namespace assets
