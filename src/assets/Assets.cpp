/*
 * Fills the libraries in one go or in steps. The stepwise start leaves the shared flag unset until
 * FinishAssetsStep() finds no sound left to fill. RegenerateAssets() ignores that flag but sets
 * it.
 */
#include "assets/Assets.h"

#include <system_error>
#include <thread>

#include "assets/Art.h"
#include "assets/Sound.h"
#include "platform/Compat.h"

namespace {
bool generated = false;
}  // namespace

void GenerateAssets() {
    if (generated) return;
    RegenerateAssets();
}

void RegenerateAssets() {
    // Sounds and pictures fill different libraries: the sounds are made
    // beside the pictures, off the start-up's longest path.
    std::thread sounds;
    if constexpr (engine::compat::kThreads) {
        try {
            sounds = std::thread(assets::GenerateSounds);
        } catch (const std::system_error&) {
        }
    }
    // Declared after the thread, so it is destroyed first and joins on every way out, even when
    // GenerateArt() throws; destroying a joinable std::thread would end the program.
    struct Join {
        std::thread& t;
        ~Join() { if (t.joinable()) t.join(); }
    } join{sounds};
    const bool apart = sounds.joinable();
    assets::GenerateArt();
    if (!apart) assets::GenerateSounds();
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
