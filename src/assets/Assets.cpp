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

void GenerateAssetsForFirstFrame() {
    if (generated) return;
    assets::GenerateArt();
    assets::NameSounds();
}

void FinishAssets() {
    if (generated) return;
    assets::FillSounds();
    generated = true;
}

int MusicSampleRate() { return assets::kMusicRate; }
