#include "assets/Assets.h"

#include "assets/Art.h"
#include "assets/Sound.h"

namespace {
bool generated = false;
}  // namespace

void GenerateAssets() {
    if (generated) return;
    RegenerateAssets();
}

void RegenerateAssets() {
    assets::GenerateArt();
    assets::GenerateSounds();
    generated = true;
}

int MusicSampleRate() { return assets::kMusicRate; }
