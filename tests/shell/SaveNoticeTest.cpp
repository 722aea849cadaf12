// When saving stops working the player is told on screen, once each time,
// and what changed meanwhile reaches the disk once it works again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Settings.h"
#include "support/SceneHarness.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// A folder replaced by a file stops every write, as root too.
void BreakFolder(const fs::path& dir) {
    fs::rename(dir, dir.string() + ".away");
    std::ofstream(dir) << "not a folder";
}
void MendFolder(const fs::path& dir) {
    fs::remove(dir);
    fs::rename(dir.string() + ".away", dir);
}

TEST(SaveNotice, ThePlayerIsToldOnceEachTimeSavingStops) {
    SceneHarness h;
    ASSERT_TRUE(h.Load("Menu"));
    h.Frames(2);
    EXPECT_FALSE(h.Showing("Save Notice"));

    BreakFolder(h.dataDir());
    ASSERT_TRUE(h.Click("Music Switch"));
    h.Frames(1);
    EXPECT_TRUE(h.Showing("Save Notice"));
    EXPECT_EQ(h.LabelText("Save Notice Label"), "YOUR PROGRESS CANNOT BE SAVED RIGHT NOW");
    h.Seconds(6);
    EXPECT_FALSE(h.Showing("Save Notice")) << "it goes after a few seconds";
    ASSERT_TRUE(h.Click("Sfx Switch"));
    h.Frames(1);
    EXPECT_FALSE(h.Showing("Save Notice")) << "told once, not at every change";

    // Working again: the next change saves what was kept in memory as well.
    MendFolder(h.dataDir());
    ASSERT_TRUE(h.Click("Music Switch"));
    h.Frames(1);
    EXPECT_FALSE(PlayerPrefs::SavingFailed());
    SettingsStore disk(h.dataDir());
    EXPECT_EQ(disk.GetInt("music", -1), 1);
    EXPECT_EQ(disk.GetInt("sfx", -1), 0);

    // A new failure is told again, in whatever scene it happens.
    ASSERT_TRUE(h.Load("GameThree"));
    h.Frames(2);
    BreakFolder(h.dataDir());
    h.store().SetInt("coins", 7);
    h.Frames(1);
    EXPECT_TRUE(h.Showing("Save Notice"));
    MendFolder(h.dataDir());
}

}  // namespace
