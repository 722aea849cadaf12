// What the recording output keeps about sources.
#include <gtest/gtest.h>

#include "platform/Audio.h"
#include "support/SceneHarness.h"

using namespace engine;

namespace {

// Checks what the recording output reports as sources play, end and are destroyed. Clips are made
// here from a constant sample at 44100 a second, so their length is exact: 0.5 s is 22050 samples.
// Both tests call SetOutput(nullptr) before they use the recording.
AudioClipRef clip(const char* name, float seconds) {
    AudioClip c;
    c.name = name;
    c.samples.assign(static_cast<size_t>(seconds * 44100), 0.1f);
    return std::make_shared<const AudioClip>(c);
}

TEST(Audio, ASourceThatGoesAwayLeavesNothingBehind) {
    SceneHarness h;
    Audio::SetOutput(nullptr);
    GameObject* go;
    {
        // The object must be switched off before the scope closes, or it would be woken.
        BuildScope scope(h.engine());
        go = GameObject::Create("music");
        go->SetActive(false);  // never woken: no OnDestroy will come
    }
    auto* src = go->AddComponent<AudioSource>();
    src->clip = clip("loop", 2);
    src->loop = true;
    src->Play();
    ASSERT_EQ(Audio::recording()->playingNow().size(), 1u);
    Destroy(go);
    // Destruction is completed by the frame, so the list is checked after it.
    h.Frames(1);
    EXPECT_TRUE(Audio::recording()->playingNow().empty());
    Audio::SetOutput(nullptr);  // a hand-over must not reach the freed source
}

TEST(Audio, OneShotsAndPlayingStateFollowTheClock) {
    SceneHarness h;
    Audio::SetOutput(nullptr);
    auto* src = GameObject::Create("sfx")->AddComponent<AudioSource>();
    src->clip = clip("crushS", 0.5f);
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    h.Seconds(0.6f);
    EXPECT_FALSE(src->isPlaying()) << "a clip that is not looping ends";
    src->SetVolume(0.5f);
    AudioListener::SetVolume(0.5f);
    src->PlayOneShot(clip("clickS", 0.1f), 0.8f);
    const AudioRecord& last = Audio::recording()->records.back();
    EXPECT_EQ(last.action, "oneshot");
    // Source volume, shot scale and listener volume multiply: 0.5 * 0.8 * 0.5 = 0.2.
    EXPECT_NEAR(last.volume, 0.5f * 0.8f * 0.5f, 1e-6);
    AudioListener::SetVolume(1);
}

}  // namespace
