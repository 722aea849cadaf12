// The sound board scene: every cue button plays its own clip, and the
// switches there work as in the menu.
#include <gtest/gtest.h>

#include "platform/Audio.h"
#include "platform/Settings.h"
#include "support/FakeAudio.h"
#include "support/SceneHarness.h"

using namespace engine;

namespace {

// Drives the sound board scene by clicking its named buttons and reads the outcome from the audio
// recording, the stored settings, the label text and the listener volume. Clips are faked and the
// audio output is reset before the scene loads. The two switches are pressed after the cue loop,
// so the loop's volume checks run before either of them can silence a cue.
TEST(SoundCheck, EachButtonPlaysItsCueAndTheSwitchesWork) {
    test_audio::FakeGameClips();
    Audio::SetOutput(nullptr);
    SceneHarness h;
    ASSERT_TRUE(h.Load("SoundCheck"));
    h.Frames(2);
    auto& records = Audio::recording()->records;
    const std::pair<const char*, const char*> table[] = {{"Click", "clickS"},         {"Crush", "crushS"}, {"Explosion", "explosionS"},
                                                         {"Shoot", "shootS"},         {"Buy", "buyS"},     {"GameOver", "gameoverS"},
                                                         {"Win", "winS"},             {"LoseLife", "loselifeS"}};
    for (const auto& [buttonName, clip] : table) {
        ASSERT_TRUE(h.Click(buttonName)) << buttonName;
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.back().action, "oneshot") << buttonName;
        EXPECT_EQ(records.back().clip, clip) << buttonName;
        EXPECT_GT(records.back().volume, 0) << buttonName;
    }
    EXPECT_EQ(h.LabelText("Music Label"), "MUSIC: ON");
    ASSERT_TRUE(h.Click("Music"));
    EXPECT_EQ(h.LabelText("Music Label"), "MUSIC: OFF");
    EXPECT_EQ(h.store().GetInt("music", 1), 0);
    ASSERT_TRUE(h.Click("Sound Button"));
    EXPECT_EQ(h.store().GetInt("sound", 1), 0);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
    // The listener volume belongs to the process, not to the scene, so the mute left by the last
    // click is undone here for whatever test runs next.
    AudioListener::SetVolume(1);
}

}  // namespace
