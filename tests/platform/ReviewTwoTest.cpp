// Faults found by reading the drawing, sound and settings code: each test pins one down.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Render.h"
#include "platform/Screen.h"
#include "platform/sdl/Frontend.h"
#include "platform/sdl/SdlDraw.h"
#include "support/SceneHarness.h"

using namespace engine;

namespace {

// Draws the current frame with the software renderer and gives the pixel at the centre.
std::vector<std::uint8_t> CentrePixel(SceneHarness& h) {
    const int w = Screen::width(), ht = Screen::height();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, ht, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    std::vector<std::uint8_t> rgba;
    {
        sdl::SceneRenderer scene(r);
        const SDL_Rect view{0, 0, w, ht};
        scene.Draw(h.engine(), view);
        scene.Read(view, rgba);
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
    const size_t at = (static_cast<size_t>(ht / 2) * w + w / 2) * 4;
    return {rgba.begin() + static_cast<std::ptrdiff_t>(at), rgba.begin() + static_cast<std::ptrdiff_t>(at + 3)};
}

// A turned sprite blown up far past the screen still draws, in its colour,
// without the software renderer making a copy of the whole of it.
TEST(ReviewTwo, HugeTurnedSpriteDraws) {
    SceneHarness h(1, 270, 480);
    h.AddCameraAndCanvas();
    Texture t;
    t.name = "reviewBox";
    t.width = t.height = 4;
    t.rgba.assign(4 * 4 * 4, 255);
    TextureLibrary::Add(t);
    Sprite s;
    s.name = "reviewBox";
    GameObject* go = GameObject::Create("Big");
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = SpriteLibrary::Add(s);
    sr->color = {1, 0.5f, 0, 1};
    go->transform()->SetEulerAngles({0, 0, 30});
    h.Frames(1);
    for (float scale : {2.0f, 5000.0f}) {
        go->transform()->SetLocalScale({scale, scale, 1});
        EXPECT_EQ(CentrePixel(h), (std::vector<std::uint8_t>{255, 128, 0})) << "scale " << scale;
    }
}

// A source the game paused (or that was switched off) stays paused on the
// sound device when the player turns the sound back on.
TEST(ReviewTwo, ListenerChangeLeavesPausedSourcesPaused) {
    SceneHarness h;
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(frontend::OpenAudio());
    // The mixer marks a pause with the tick count, so a pause at tick 0 would not hold.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    AudioClip c;
    c.name = "loop";
    c.samples.assign(44100, 0.1f);
    auto* music = GameObject::Create("music")->AddComponent<AudioSource>();
    music->clip = std::make_shared<const AudioClip>(c);
    music->loop = true;
    music->Play();
    ASSERT_TRUE(music->isPlaying());
    music->Pause();
    AudioListener::SetVolume(0);
    AudioListener::SetVolume(1);
    EXPECT_FALSE(music->isPlaying());
    AudioListener::SetPause(true);
    AudioListener::SetPause(false);
    EXPECT_FALSE(music->isPlaying());
    music->UnPause();
    EXPECT_TRUE(music->isPlaying());
    frontend::CloseAudio();
}

}  // namespace
