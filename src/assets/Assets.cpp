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

bool FinishAssetsStep() {
    if (generated) return false;
    if (assets::FillNextSound()) return true;
    generated = true;
    return false;
}

int MusicSampleRate() { return assets::kMusicRate; }
