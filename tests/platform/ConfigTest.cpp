// The configuration file: only a regular file of sane size is read; anything
// else in its place is no configuration, and never hangs the start.
#include "platform/Config.h"

#include "platform/Log.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace engine;
namespace fs = std::filesystem;

class ConfigTest : public ::testing::Test {
protected:
    test_files::TempFolder tmp_{"mm-config"};
    const fs::path root_ = tmp_.path();
};

// What a child process found when it loaded `file`: 0 when Load gave false,
// the fallback and exactly one "no configuration" line; a load that hangs is
// ended by the alarm, a guard far beyond any real read of a small file.
int LoadInChild(const fs::path& file, const std::string& notice) {
    pid_t kid = ::fork();
    if (kid < 0) return -1;
    if (kid == 0) {
        ::alarm(60);
        std::vector<std::string> lines;
        Debug::SetEcho(false);
        Debug::SetSink([&lines](LogLevel, std::string_view line) { lines.emplace_back(line); });
        if (Config::Load(file)) ::_exit(10);
        if (Config::Get("gpgs.leaderboard_easy", "fallback") != "fallback") ::_exit(11);
        if (lines.size() != 1 || lines[0].find(notice) == std::string::npos) ::_exit(12);
        ::_exit(0);
    }
    int status = 0;
    if (::waitpid(kid, &status, 0) != kid) return -1;
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ConfigTest, OnlyARegularFileOfSaneSizeIsRead) {
    const fs::path folder = root_ / "folder.conf";
    fs::create_directories(folder);
    test_files::WriteAll(folder / "inside", "gpgs.leaderboard_easy = x\n");
    const fs::path fifo = root_ / "fifo.conf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path big = root_ / "big.conf";
    test_files::WriteAll(big, "gpgs.leaderboard_easy = big\n" + std::string(1 << 20, '#'));

    struct Case {
        const char* name;
        fs::path file;
    };
    const Case cases[] = {
        {"missing", root_ / "missing.conf"},
        {"a folder", folder},
        {"a FIFO with no writer", fifo},
        {"an endless device", "/dev/zero"},
        {"larger than 1 MiB", big},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int code = LoadInChild(c.file, "no configuration at " + c.file.string());
        EXPECT_EQ(code, 0) << (code == 128 + SIGALRM ? "the load hung" : code == 10 ? "it was read as a configuration"
                                                                                     : "wrong fallback or notice");
    }
}

TEST_F(ConfigTest, ARealFileUpToTheCapIsRead) {
    const fs::path file = root_ / "mindsmasher.conf";
    const std::string lines = "# ids\r\ngpgs.leaderboard_easy = G-easy\r\nlinks.social_page=https://example.invalid/a=b\n";
    test_files::WriteAll(file, lines + std::string((1 << 20) - lines.size() - 1, '#') + "\n");
    ASSERT_EQ(fs::file_size(file), 1u << 20);
    Debug::SetEcho(false);
    ASSERT_TRUE(Config::Load(file));
    Debug::SetEcho(true);
    EXPECT_EQ(Config::Get("gpgs.leaderboard_easy"), "G-easy");
    EXPECT_EQ(Config::Get("links.social_page"), "https://example.invalid/a=b");
    Config::Clear();
}

// Where a binary finds its configuration: beside it in the build folder, under
// ../share/mindsmasher once installed (wherever the prefix was moved), and the
// build folder's copy first when both are there.
TEST_F(ConfigTest, TheBinaryFindsItsConfigurationInTheBuildFolderOrItsInstalledPrefix) {
    const fs::path build = root_ / "build", prefix = root_ / "moved" / "prefix", both = root_ / "both";
    for (const fs::path& dir : {build, prefix / "bin", prefix / "share" / "mindsmasher", both / "bin",
                                both / "share" / "mindsmasher"})
        fs::create_directories(dir);
    test_files::WriteAll(build / "mindsmasher.conf", "");
    test_files::WriteAll(prefix / "share" / "mindsmasher" / "mindsmasher.conf", "");
    test_files::WriteAll(both / "bin" / "mindsmasher.conf", "");
    test_files::WriteAll(both / "share" / "mindsmasher" / "mindsmasher.conf", "");

    struct Case {
        const char* name;
        fs::path exe, expected;
    };
    const Case cases[] = {
        {"build folder", build / "mindsmasher", build / "mindsmasher.conf"},
        {"installed prefix", prefix / "bin" / "mindsmasher", prefix / "share" / "mindsmasher" / "mindsmasher.conf"},
        {"both", both / "bin" / "mindsmasher", both / "bin" / "mindsmasher.conf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Config::DefaultFileFor(c.exe), c.expected);
    }
    // With neither, the source tree's copy, never a path beside the binary.
    const fs::path bare = root_ / "bare" / "bin" / "mindsmasher";
    EXPECT_EQ(Config::DefaultFileFor(bare).parent_path().string().find(root_.string()), std::string::npos);
}

}  // namespace
