// The recorded games kept in the repository still play back to the same end.
// A change that alters play makes this fail: when that is meant, re-record
// them with scripts/record-fixtures.sh and say so in the commit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/Spawn.h"

namespace {
namespace fs = std::filesystem;

std::vector<fs::path> Fixtures() {
    std::vector<fs::path> files;
    for (const auto& f : fs::directory_iterator(fs::path(MM_SOURCE_DIR) / "tests/fixtures/replays"))
        if (f.path().extension() == ".mmr") files.push_back(f.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(ReplayFixtureTest, EveryKeptGamePlaysBackToItsEnd) {
    const std::vector<fs::path> files = Fixtures();
    ASSERT_GE(files.size(), 4u) << "a fixture of each mode";
    const fs::path scratch = fs::temp_directory_path() / ("mm-fixtures-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    std::vector<test_spawn::Job> jobs;
    for (const fs::path& f : files) jobs.push_back({{"--headless", "--replay", f.string()}, std::nullopt});
    const std::vector<test_spawn::Ended> ended = test_spawn::RunJobs(jobs, scratch);
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(ended[i].code, 0) << files[i].filename() << ": " << ended[i].err;
        EXPECT_NE(ended[i].out.find("\"replayOk\":true"), std::string::npos)
            << files[i].filename() << " no longer plays back as recorded: " << ended[i].out;
    }
    fs::remove_all(scratch);
}

}  // namespace
