// The local event tracker: one JSON object a line in the data folder, capped
// and rotated, and a write that fails never stops the game.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/packages/EventTracker.h"
#include "support/FileBytes.h"

using namespace engine;
using engine::packages::EventTracker;
using engine::packages::LocalEventTracker;
namespace fs = std::filesystem;

namespace {

// Runs the local event tracker against a fresh temporary folder and checks what reaches the disk.
// The fixture points the tracker at that folder and collects log lines, events go in through the
// active tracker, and this helper splits the resulting file into lines for the checks. The tests
// cover the text of a line, file rights, rotation at a small cap, recovery after failed writes,
// and a substitute tracker. Tracker and log sink are process-wide, so both are put back after each
// test.
std::vector<std::string> Lines(const fs::path& file) {
    std::istringstream in(test_files::ReadAll(file));
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class EventFile : public ::testing::Test {
protected:
    // mkdtemp writes the chosen name over the X's in place, so the template has to be a writable
    // array and not a literal. Reset comes before UseFolder, so each test begins from the
    // tracker's reset state with its own folder.
    void SetUp() override {
        char tmpl[] = "/tmp/mm-events-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        Debug::SetSink([this](LogLevel, std::string_view line) { log.emplace_back(line); });
        EventTracker::Reset();
        tracker().UseFolder(dir);
    }
    // The sink captures this fixture, so it has to be taken out before the fixture goes away.
    // Owner rights are restored first because remove_all cannot empty a folder it may not enter;
    // the error_code overloads keep a failed cleanup from throwing.
    void TearDown() override {
        EventTracker::Reset();
        Debug::SetSink(nullptr);
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    static LocalEventTracker& tracker() { return LocalEventTracker::Instance(); }
    // Goes through Active() and not tracker(), so an installed substitute gets the event as well.
    // The number lands in both the last text parameter and the value, which lets a test recognise
    // an event in the file.
    void Track(int i) { EventTracker::Active().TrackEvent("", "Sharing", "Later", std::to_string(i), i); }
    fs::path file() const { return dir / LocalEventTracker::kFileName; }
    fs::path old() const { return dir / LocalEventTracker::kOldFileName; }

    fs::path dir;
    std::vector<std::string> log;
};

TEST(EventLine, IsOneJsonObjectWithEveryFieldEscaped) {
    EXPECT_EQ(LocalEventTracker::Line("", "Rating", "", "MainMenu", 0, 1766650000),
              "{\"time\":1766650000,\"category\":\"\",\"name\":\"Rating\",\"parameter1\":\"\",\"parameter2\":\"MainMenu\",\"value\":0}\n");
    // A quote or a line end in a field must not end the string or the line.
    EXPECT_EQ(LocalEventTracker::Line("a\"b", "x\ny", "\\", "\t", -9223372036854775807LL - 1, 0),
              "{\"time\":0,\"category\":\"a\\\"b\",\"name\":\"x\\ny\",\"parameter1\":\"\\\\\",\"parameter2\":\"\\t\","
              "\"value\":-9223372036854775808}\n");
}

TEST_F(EventFile, AppendsOneLineAnEventToAUserOnlyFile) {
    Track(1);
    Track(2);
    const auto lines = Lines(file());
    ASSERT_EQ(lines.size(), 2u);
    // The closing brace is part of the pattern, so a value of 1 cannot be mistaken for 10 or 15.
    EXPECT_NE(lines[0].find("\"parameter2\":\"1\",\"value\":1}"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\"parameter2\":\"2\",\"value\":2}"), std::string::npos) << lines[1];
    struct stat st {};
    ASSERT_EQ(::stat(file().c_str(), &st), 0);
    // The mask drops the file type bits of st_mode; 0600 leaves reading and writing to the owner
    // alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(log.empty());
}

TEST_F(EventFile, AFullFileBecomesTheOldOneAndTheNewestEventsStay) {
    const std::size_t line = LocalEventTracker::Line("", "Sharing", "Later", "10", 10, 0).size() + 6;  // a time of ten digits
    // A cap of a few lines makes thirty events rotate the file several times, so an older old file
    // has to be replaced along the way.
    tracker().SetCap(5 * line);
    for (int i = 10; i < 40; ++i) Track(i);
    const auto now = Lines(file()), before = Lines(old());
    ASSERT_FALSE(now.empty());
    ASSERT_FALSE(before.empty());
    EXPECT_LE(fs::file_size(file()), 5 * line);
    EXPECT_LE(fs::file_size(old()), 5 * line);
    // The newest event ends the current file, the ones just before it end the old one.
    EXPECT_NE(now.back().find("\"value\":39}"), std::string::npos);
    // The values run without gaps up to 39, so the line count gives the first one in the current
    // file. With three lines they are 37, 38 and 39, first is 37, and the old file has to end on
    // 36; any other ending means an event was lost or doubled at the rotation.
    const int first = 40 - static_cast<int>(now.size());
    EXPECT_NE(before.back().find("\"value\":" + std::to_string(first - 1) + "}"), std::string::npos) << before.back();
    // Two files and no more.
    int files = 0;
    // rfind with position 0 is a starts-with test, so a further file with the same prefix would be
    // counted too.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("events", 0) == 0) ++files;
    EXPECT_EQ(files, 2);
}

TEST_F(EventFile, TheCapIsAQuarterMebibyte) { EXPECT_EQ(LocalEventTracker::kMaxFileBytes, 256u * 1024u); }

TEST_F(EventFile, AFailingWriteLogsOnceAndTheGameGoesOn) {
    // Something that is not a file where the events go: never written through, never hung on.
    struct Case {
        const char* what;
        void (*make)(const fs::path&);
    } cases[] = {
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }},
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        {"a link", [](const fs::path& f) { fs::create_symlink("/dev/null", f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        tracker().Reset();
        tracker().UseFolder(dir);
        c.make(file());
        Track(1);
        Track(2);
        // Two failed events give one message: the tracker reports the change to failing, not each
        // failure.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("events: cannot write"), std::string::npos) << log[0];
        std::error_code ec;
        fs::remove_all(file(), ec);
        Track(3);
        ASSERT_EQ(log.size(), 2u);
        EXPECT_NE(log[1].find("works again"), std::string::npos) << log[1];
        // One line means that just event 3 was written; the two that failed are dropped, not kept
        // for later.
        EXPECT_EQ(Lines(file()).size(), 1u);
        // The next case makes its obstacle at this same path, which has to be free by then.
        fs::remove(file(), ec);
    }
}

TEST_F(EventFile, AnInstalledTrackerGetsTheEventsInstead) {
    struct Recorder : EventTracker {
        std::vector<std::string> names;
        void TrackEvent(const std::string&, const std::string& name, const std::string&, const std::string&, std::int64_t) override {
            names.push_back(name);
        }
    } recorder;
    EventTracker::Use(&recorder);
    Track(1);
    EXPECT_EQ(recorder.names, std::vector<std::string>{"Sharing"});
    // SetUp gave the local tracker a usable folder, so a missing file shows that it was bypassed
    // and not merely unable to write.
    EXPECT_FALSE(fs::exists(file()));
}

}  // namespace
