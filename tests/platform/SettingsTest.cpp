/*
 * Checks saved settings from the values in memory down to the bytes and permissions on disk, along
 * with the global access point, the command-line tool, the default folder and the compression
 * helpers. Most tests write through one store and then open a second on the same folder, because
 * only a fresh store shows what reached the disk. The fixture gives each test its own temporary
 * folder and collects log lines, so a test can demand silence or exactly one message. Entries are
 * compared as strings, which keeps kind, key, exact value and order in one check. Damage, missing
 * rights and killed writers are produced for real in that folder.
 */
#include "platform/Settings.h"

#include "platform/DataFiles.h"
#include "platform/Log.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <pwd.h>
#include <zlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace engine;
using namespace std::string_literals;
namespace fs = std::filesystem;

using test_files::ReadAll;
using test_files::WriteAll;

// Gives the permission bits of the path itself, without following a link. A path that cannot be
// looked up gives 0, which fails a comparison with 0600 or 0700 instead of passing by chance.
unsigned ModeOf(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// "kind key value", floats by their bits so -0 and round-trip errors show.
std::string Describe(const std::string& key, const SettingValue& v) {
    switch (v.kind) {
        case SettingKind::Int: return "int " + key + " " + std::to_string(v.i);
        // Equality on floats would hide the sign of zero: 0.0f and -0.0f compare equal, but their
        // bits are 0 and 2147483648.
        case SettingKind::Float: return "float " + key + " bits:" + std::to_string(std::bit_cast<std::uint32_t>(v.f));
        case SettingKind::Text: return "text " + key + " " + v.s;
    }
    // Reached only when kind is none of the three above.
    return {};
}

// Keeps the order of Entries(), so comparing two of these lists checks the order of the keys as
// well as their values.
std::vector<std::string> Describe(const SettingsStore& s) {
    std::vector<std::string> out;
    for (const auto& [k, v] : s.Entries()) out.push_back(Describe(k, v));
    return out;
}

// These three fill the fields in the order kind, int, float, text and leave the two that do not
// belong to the kind at zero or empty.
SettingValue Int(int i) { return {SettingKind::Int, i, 0.0f, {}}; }
SettingValue Float(float f) { return {SettingKind::Float, 0, f, {}}; }
SettingValue Text(std::string s) { return {SettingKind::Text, 0, 0.0f, std::move(s)}; }

// Picks the typed setter that matches the value's kind, so a table of mixed values can be written
// in one loop.
void Store(SettingsStore& s, const std::string& key, const SettingValue& v) {
    switch (v.kind) {
        case SettingKind::Int: s.SetInt(key, v.i); break;
        case SettingKind::Float: s.SetFloat(key, v.f); break;
        case SettingKind::Text: s.SetString(key, v.s); break;
    }
}

std::vector<fs::path> KeptAside(const fs::path& dir) { return test_files::KeptAside(dir, "settings.txt"); }

// root_ is a fresh temporary folder and dir_ a path below it that SetUp does not create, so a test
// also sees whether and when the store makes its own folder. Tests with several cases put a folder
// for each under root_.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/mm-settings-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        dir_ = root_ / "data";
        Debug::SetEcho(false);
        // The sink holds this and fills logs_, so TearDown must take it out before the fixture is
        // destroyed.
        Debug::SetSink([this](LogLevel, std::string_view line) { logs_.emplace_back(line); });
    }
    void TearDown() override {
        Debug::SetSink({});
        Debug::SetEcho(true);
        // Stores are locals of the test bodies and are already gone here. Dropping the pointer
        // keeps the next test from reaching a dead store.
        PlayerPrefs::Use(nullptr);
        // Undo any chmod a test made so the folder can be removed.
        std::error_code ec;
        // A folder gets its rights back before increment tries to descend into it, so one left at
        // 0500 or without read permission can still be walked and emptied. Links are skipped
        // because permissions() would change their target. The error_code forms keep the clean-up
        // from throwing.
        for (auto it = fs::recursive_directory_iterator(root_, ec); it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_directory(ec) && !it->is_symlink(ec)) fs::permissions(it->path(), fs::perms::owner_all, ec);
        fs::remove_all(root_, ec);
    }

    fs::path root_;
    fs::path dir_;
    std::vector<std::string> logs_;
};

TEST_F(SettingsTest, DefaultsAndKinds) {
    SettingsStore s(dir_);
    EXPECT_EQ(s.GetInt("absent"), 0);
    EXPECT_EQ(s.GetInt("absent", 7), 7);
    EXPECT_EQ(s.GetFloat("absent"), 0.0f);
    EXPECT_EQ(s.GetFloat("absent", 2.5f), 2.5f);
    EXPECT_EQ(s.GetString("absent"), "");
    EXPECT_EQ(s.GetString("absent", "d"), "d");

    // A key stored as one kind reads as absent through the others; a write replaces the kind.
    s.SetInt("k", 5);
    EXPECT_EQ(s.GetInt("k", 1), 5);
    // No conversion takes place: the stored 5 is not read as 5.0f, the caller gets its own
    // default.
    EXPECT_EQ(s.GetFloat("k", 1.5f), 1.5f);
    EXPECT_EQ(s.GetString("k", "d"), "d");
    s.SetString("k", "five");
    EXPECT_EQ(s.GetInt("k", 1), 1);
    EXPECT_EQ(s.GetString("k"), "five");
    s.SetFloat("k", 0.25f);
    EXPECT_EQ(s.GetFloat("k"), 0.25f);
    EXPECT_EQ(s.GetString("k", "d"), "d");
    EXPECT_EQ(s.GetFloat("K", 9.0f), 9.0f);  // keys are case-sensitive

    // A non-finite float would make the file unreadable: refused, earlier value kept.
    s.SetFloat("k", std::numeric_limits<float>::quiet_NaN());
    s.SetFloat("k", std::numeric_limits<float>::infinity());
    EXPECT_EQ(s.GetFloat("k"), 0.25f);
    // One line for each refused write. The count is still 2 after the reopen below, which shows
    // that the file holds nothing the reader objects to.
    EXPECT_EQ(logs_.size(), 2u);
    SettingsStore again(dir_);
    EXPECT_EQ(again.GetFloat("k"), 0.25f);
    EXPECT_EQ(logs_.size(), 2u);
    EXPECT_TRUE(again.saving());
}

// Values that belong together (a reward marked paid and the coins it paid)
// reach the disk in one write or not at all.
TEST_F(SettingsTest, ABatchReachesTheDiskInOneWriteWhenItEnds) {
    SettingsStore s(dir_);
    s.SetInt("coins", 10);
    {
        PlayerPrefs::Use(&s);
        // Batches nest, and only the end of the outermost one writes. When inner ends, both values
        // exist in memory alone, so the store opened inside the block still reads 10 and no paid;
        // the one opened after the block reads 60 and 1.
        PlayerPrefs::Batch outer;
        PlayerPrefs::SetInt("coins", 60);
        {
            PlayerPrefs::Batch inner;
            PlayerPrefs::SetInt("paid", 1);
        }
        EXPECT_EQ(s.GetInt("coins"), 60) << "read back at once";
        SettingsStore disk(dir_);
        EXPECT_EQ(disk.GetInt("coins"), 10) << "nothing on disk before the outer batch ends";
        EXPECT_EQ(disk.GetInt("paid", -1), -1);
    }
    SettingsStore disk(dir_);
    EXPECT_EQ(disk.GetInt("coins"), 60);
    EXPECT_EQ(disk.GetInt("paid"), 1);
    s.SetInt("after", 2);
    EXPECT_EQ(SettingsStore(dir_).GetInt("after"), 2) << "writes go straight to disk again";
}

TEST_F(SettingsTest, EveryKindSurvivesANewStore) {
    // The keys and texts are picked to upset a file of tab-separated lines: tabs, line ends,
    // backslashes before a separator, an empty key and a key that looks like the header. The first
    // two rows write one key with two kinds, so the later must replace the earlier, while Coins
    // differs from coins by case alone.
    const std::vector<std::pair<std::string, SettingValue>> writes = {
        {"coins", Text("replaced below")},
        {"coins", Int(120)},
        {"Coins", Int(-1)},
        {"", Int(0)},
        {"min", Int(INT32_MIN)},
        {"max", Int(INT32_MAX)},
        {"with space", Float(0.1f)},
        {"tab\there", Float(-0.0f)},
        {"new\nline", Float(std::numeric_limits<float>::denorm_min())},
        {"cr\rhere", Float(FLT_MAX)},
        {"back\\slash", Float(-FLT_MIN)},
        {"trailing\\", Float(1.0f / 3.0f)},
        {"literal \\n and \\t", Text("literal \\n and \\t")},
        {"ünïcødé ✓", Text("ünïcødé ✓")},
        {"# mindsmasher settings 1", Text("")},
        {"\x01\x7f", Text("multi\nline\ttext\r\\ end")},
        {"name", Text(" leading and trailing ")},
    };
    // A map keeps the last value for a key and sorts by key, the two things also asked of the
    // store, so its contents can be compared directly with Entries().
    std::map<std::string, SettingValue> expected;
    {
        SettingsStore s(dir_);
        for (const auto& [k, v] : writes) {
            Store(s, k, v);
            expected[k] = v;
        }
        EXPECT_TRUE(s.saving());
    }
    std::vector<std::string> want;
    for (const auto& [k, v] : expected) want.push_back(Describe(k, v));

    SettingsStore reread(dir_);
    EXPECT_EQ(Describe(reread), want);  // also checks Entries() is sorted by key
    EXPECT_TRUE(logs_.empty());

    // Nothing a key or text holds may break a line: header plus one line per entry.
    std::string file = ReadAll(reread.file());
    // rfind with position 0 can match only at the very start, which makes this a test for the
    // file's first line.
    EXPECT_EQ(file.rfind("# mindsmasher settings 1\n", 0), 0u);
    // The 17 writes name 16 different keys, since coins comes twice, so the file must hold 16 + 1
    // = 17 line ends. A raw newline from a key or a text would raise the count.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), static_cast<long>(expected.size() + 1));
}

TEST_F(SettingsTest, FileAndFolderAreUserOnly) {
    // With a umask of 0 the modes seen below are just those the store asked for. The umask belongs
    // to the whole process, so nothing may return from this test before it is restored, or later
    // tests would create files with it.
    mode_t old = ::umask(0);  // the store must not rely on a strict umask
    fs::path nested = root_ / "a" / "b" / "data";
    {
        SettingsStore s(nested);
        EXPECT_FALSE(fs::exists(nested));  // reading alone makes nothing
        s.SetInt("x", 1);
        EXPECT_EQ(ModeOf(nested), 0700u);
        EXPECT_EQ(ModeOf(s.file()), 0600u);

        ::chmod(s.file().c_str(), 0644);  // loosened by hand: the next write tightens it
        s.SetInt("x", 2);
        EXPECT_EQ(ModeOf(s.file()), 0600u);
    }
    ::umask(old);
    EXPECT_EQ(SettingsStore(nested).GetInt("x"), 2);
}

TEST_F(SettingsTest, StaleTempFileIsHarmless) {
    fs::create_directories(dir_);
    WriteAll(dir_ / "settings.txt", "# mindsmasher settings 1\nint\tkept\t4\n");
    // The leftover is cut off in the middle of an entry and made read-only below. A store that
    // read it would lose kept, and one that opened it for writing in place would be refused, at
    // least for an ordinary user.
    WriteAll(dir_ / "settings.txt.tmp", "# mindsmasher settings 1\nint\tkept\t");  // a killed writer's leftover
    ::chmod((dir_ / "settings.txt.tmp").c_str(), 0400);
    {
        SettingsStore s(dir_);
        EXPECT_EQ(s.GetInt("kept"), 4);
        s.SetInt("added", 5);
        EXPECT_TRUE(s.saving());
    }
    SettingsStore reread(dir_);
    EXPECT_EQ(reread.GetInt("kept"), 4);
    EXPECT_EQ(reread.GetInt("added"), 5);
    EXPECT_TRUE(logs_.empty());
}

TEST_F(SettingsTest, DamagedFileKeepsReadableEntriesAndTheOriginal) {
    const std::string H = "# mindsmasher settings 1\n";
    // entries is what must still be readable from contents, in key order, and logHas is a piece of
    // the single log line the damage must cause.
    struct Case {
        const char* name;
        std::string contents;
        std::vector<std::string> entries;
        const char* logHas;
    };
    // In "unreadable lines: N of M" a correct header is not counted, while a wrong one is: the
    // newer format gives 1 of 2 and still yields its entry. An empty line counts as unreadable,
    // and so does the earlier of two lines with one key. A last line without its line end keeps
    // its value but is still damage. One CR before a line end is allowed; a second one, or one
    // inside the line, spoils that line.
    const std::vector<Case> cases = {
        {"empty file", "", {}, "empty"},
        {"foreign file", "[video]\nwidth=800\n", {}, "unreadable lines: 2 of 2"},
        {"our lines without the header", "int\tcoins\t5\n", {"int coins 5"}, "header"},
        {"newer format", "# mindsmasher settings 2\nint\ta\t1\n", {"int a 1"}, "unreadable lines: 1 of 2"},
        {"garbage between entries", H + "int\ta\t1\nthis is not an entry\ntext\tb\tok\n", {"int a 1", "text b ok"},
         "unreadable lines: 1 of 3"},
        {"binary junk", H + "\0\xff\xfe\x01\t\t\x80junk\n"s + "int\ta\t1\n" + "\0\0\0"s + "\n", {"int a 1"},
         "unreadable lines: 2 of 3"},
        {"bad escapes", H + "text\tk\\q\tv\ntext\tk2\tv\\\ntext\tok\tfine\\tx\n", {"text ok fine\tx"},
         "unreadable lines: 2 of 3"},
        {"integers out of range or malformed",
         H + "int\tbig\t2147483648\nint\tsmall\t-2147483649\nint\thuge\t99999999999999999999999999\n"
             "int\tplus\t+1\nint\tspace\t 1\nint\tfrac\t1.0\nint\tnone\t\nint\tmax\t2147483647\n"
             "int\tmin\t-2147483648\n",
         {"int max 2147483647", "int min -2147483648"}, "unreadable lines: 7 of 9"},
        {"floats non-finite or malformed",
         H + "float\ta\tnan\nfloat\tb\tinf\nfloat\tc\t1e999\nfloat\td\tabc\nfloat\te\t\nfloat\tf\t1.5x\n"
             "float\tg\t0.5\n",
         {"float g bits:" + std::to_string(std::bit_cast<std::uint32_t>(0.5f))}, "unreadable lines: 6 of 7"},
        {"unknown kind and wrong field counts", H + "bool\ta\ttrue\nint\tb\nint\tc\t1\t2\n\nint\td\t4\n",
         {"int d 4"}, "unreadable lines: 4 of 5"},
        {"cut short", H + "int\ta\t1\nint\tb\t2", {"int a 1", "int b 2"}, "line end"},
        {"a CR that is not a line end", H + "int\ta\t1\r\r\nint\tb\t2\rint\tc\t3\n" + "int\td\t4\n",
         {"int d 4"}, "unreadable lines: 2 of 3"},
        {"repeated key", H + "int\ta\t1\nint\ta\t2\n", {"int a 2"}, "unreadable lines: 1 of 2"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // Each case has its own folder, so the copies kept aside can be counted for that case
        // alone.
        fs::path dir = root_ / ("case" + std::to_string(i));
        fs::create_directories(dir);
        WriteAll(dir / "settings.txt", c.contents);
        logs_.clear();

        SettingsStore s(dir);
        EXPECT_EQ(Describe(s), c.entries);
        EXPECT_TRUE(s.saving());
        std::vector<fs::path> aside = KeptAside(dir);
        // Damage leads to exactly one copy with the original bytes, unchanged even where lines
        // could be read, and the store goes on saving.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadAll(aside[0]), c.contents);
        ASSERT_EQ(logs_.size(), 1u);
        // The one line has to name both the settings file and the copy, so the player can find
        // what was set aside.
        EXPECT_NE(logs_[0].find(s.file().string()), std::string::npos) << logs_[0];
        EXPECT_NE(logs_[0].find(aside[0].string()), std::string::npos) << logs_[0];
        EXPECT_NE(logs_[0].find(c.logHas), std::string::npos) << logs_[0];

        // Repaired on the spot: the next start finds a clean file, and writes go on.
        s.SetInt("after", 1);
        SettingsStore reread(dir);
        std::vector<std::string> want = c.entries;
        want.push_back("int after 1");
        // The store orders by key, but these strings begin with the kind, so the comparison starts
        // after the first space. Comparing whole strings would put "float g ..." before "int after
        // 1", although after sorts before g.
        std::sort(want.begin(), want.end(), [](const std::string& a, const std::string& b) {
            return a.substr(a.find(' ') + 1) < b.substr(b.find(' ') + 1);
        });
        EXPECT_EQ(Describe(reread), want);
        EXPECT_EQ(logs_.size(), 1u);
        EXPECT_EQ(KeptAside(dir).size(), 1u);
    }
}

// A CRLF copy of the store (an editor on another system, a copy through a
// mail or a share) holds the very same values: read as it is, not kept aside.
TEST_F(SettingsTest, CrlfLineEndsReadLikeLf) {
    {
        SettingsStore s(dir_);
        s.SetInt("coins", 120);
        s.SetFloat("shootWaitTime", 0.35f);
        s.SetString("language", "deutsch");
        // Both the key and the text end in a CR of their own. The text's stands at the end of its
        // line, where a raw one could not be told from the CR of a CRLF, so it must come back
        // intact from both forms of the file.
        s.SetString("cr at the end\r", "text ending in CR\r");
        s.SetString("empty", "");
    }
    // The expected values are read back from the LF file, so the two forms are compared with each
    // other and not with a list written here.
    const std::vector<std::string> want = Describe(SettingsStore(dir_));
    std::string crlf;
    // Puts a CR before each line end and copies all other characters as they are.
    for (char c : ReadAll(dir_ / "settings.txt")) crlf += c == '\n' ? "\r\n" : std::string(1, c);
    WriteAll(dir_ / "settings.txt", crlf);

    SettingsStore s(dir_);
    EXPECT_EQ(Describe(s), want);
    EXPECT_TRUE(logs_.empty()) << ::testing::PrintToString(logs_);
    EXPECT_TRUE(KeptAside(dir_).empty());
    EXPECT_EQ(ReadAll(dir_ / "settings.txt"), crlf);  // opening alone rewrites nothing

    s.SetInt("bombs", 2);  // the next write is the store's own, LF only
    const std::string after = ReadAll(dir_ / "settings.txt");
    EXPECT_EQ(after.find("\r\n"), std::string::npos) << after;
    std::vector<std::string> withBombs = want;
    withBombs.insert(withBombs.begin(), "int bombs 2");
    std::sort(withBombs.begin(), withBombs.end(), [](const std::string& a, const std::string& b) {
        return a.substr(a.find(' ') + 1) < b.substr(b.find(' ') + 1);
    });
    EXPECT_EQ(Describe(SettingsStore(dir_)), withBombs);
}

// A big file in reverse key order (one the size cap lets through) must load in
// a moment, not shift every entry along once per line: that stalls the start for minutes.
TEST_F(SettingsTest, ManyEntriesInReverseOrderLoadAtOnce) {
    // Inserting each line at the front of a sorted array would move all the entries before it:
    // about 200000 * 200000 / 2, or 20 billion moves.
    constexpr int kCount = 200000;
    std::string file = "# mindsmasher settings 1\n";
    char line[32];
    // The numbers are padded to seven digits so that text order equals number order and the file
    // really runs backwards. snprintf returns the length without the final zero, which is just
    // what append needs; the longest line has 20 characters and fits the buffer.
    for (int i = kCount; i > 0; --i) file.append(line, std::snprintf(line, sizeof line, "int\tk%07d\t%d\n", i, i));
    file += "int\tk0000001\t-1\n";  // a repeat: the later line wins
    fs::create_directories(dir_);
    WriteAll(dir_ / "settings.txt", file);
    SettingsStore s(dir_);
    EXPECT_EQ(s.Entries().size(), static_cast<std::size_t>(kCount));
    EXPECT_EQ(s.GetInt("k0000001"), -1);
    EXPECT_EQ(s.GetInt("k0200000"), 200000);
    // The repeated key counts as damage, so the original is kept aside, while the number of
    // entries stays at 200000.
    EXPECT_EQ(KeptAside(dir_).size(), 1u);
}

TEST_F(SettingsTest, KeptAsideCopiesAreNeverOverwritten) {
    fs::create_directories(dir_);
    const std::vector<std::string> damages = {"first junk\n", "second junk\n", "third junk\n"};
    for (const std::string& junk : damages) {
        // Each turn damages the file that the store of the turn before had mended, which makes
        // three separate incidents in one folder.
        WriteAll(dir_ / "settings.txt", junk);
        SettingsStore s(dir_);
    }
    // Usually within one second, so the names collide unless the store avoids it.
    std::vector<std::string> kept;
    // Compares the contents and not the names, which the store chooses. Sorting removes any
    // dependence on the order in which the folder lists them.
    for (const fs::path& p : KeptAside(dir_)) kept.push_back(ReadAll(p));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first junk\n", "second junk\n", "third junk\n"}));
    EXPECT_EQ(logs_.size(), 3u);
}

TEST_F(SettingsTest, UnreadableFileIsNeverOverwritten) {
    // Each make builds one kind of settings.txt that exists but cannot be read as a file. The
    // lambdas capture nothing, so they fit a plain function pointer.
    struct Case {
        const char* name;
        void (*make)(const fs::path& file);
    };
    const Case cases[] = {
        {"a folder",
         [](const fs::path& f) {
             fs::create_directory(f);
             WriteAll(f / "inside", "x");
         }},
        {"a symlink loop", [](const fs::path& f) { fs::create_symlink(f.filename(), f); }},
        {"no read permission",
         [](const fs::path& f) {
             WriteAll(f, "# mindsmasher settings 1\nint\ta\t1\n");
             ::chmod(f.c_str(), 0200);
         }},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        fs::path dir = root_ / ("case" + std::to_string(i));
        fs::create_directories(dir);
        fs::path file = dir / "settings.txt";
        c.make(file);
        std::error_code ec;
        // A user such as root can read a file of mode 0200, and then the case proves nothing. The
        // folder and the link loop are not regular files, so they run for anyone.
        if (fs::is_regular_file(file, ec) && ::access(file.c_str(), R_OK) == 0) {
            std::cout << "skipping '" << c.name << "': permissions do not stop this user\n";
            continue;
        }
        // symlink_status looks at the link itself; following it would only report the loop.
        auto before = fs::symlink_status(file).type();
        logs_.clear();

        SettingsStore s(dir);
        // Something is there but its contents are unknown, so writing could destroy settings. The
        // store therefore refuses to save from the moment it opens and serves values from memory.
        EXPECT_FALSE(s.saving());
        s.SetInt("a", 2);
        s.SetString("b", "kept in memory");
        EXPECT_EQ(s.GetInt("a"), 2);
        EXPECT_EQ(s.GetString("b"), "kept in memory");
        // The line comes from opening the store; the two writes after it must not add more.
        ASSERT_EQ(logs_.size(), 1u);
        EXPECT_NE(logs_[0].find(file.string()), std::string::npos) << logs_[0];
        EXPECT_EQ(fs::symlink_status(file).type(), before);
        // The folder must still hold its own file, so it was neither emptied nor replaced.
        if (before == fs::file_type::directory) {
            EXPECT_EQ(ReadAll(file / "inside"), "x");
        }
        if (before == fs::file_type::regular) {
            ::chmod(file.c_str(), 0600);
            EXPECT_EQ(ReadAll(file), "# mindsmasher settings 1\nint\ta\t1\n");
        }
    }
}

TEST_F(SettingsTest, UnwritableFolderKeepsValuesInMemoryAndLogsOnce) {
    struct Case {
        const char* name;
        fs::path dir;
    };
    // A path through a regular file stops mkdir even for root; chmod 0500 does not.
    WriteAll(root_ / "plain-file", "not a folder");
    fs::create_directories(root_ / "read-only");
    WriteAll(root_ / "read-only" / "settings.txt", "# mindsmasher settings 1\nint\tstored\t3\n");
    ::chmod((root_ / "read-only").c_str(), 0500);
    const Case cases[] = {
        {"path through a regular file", root_ / "plain-file" / "data"},
        {"read-only folder", root_ / "read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mode 0500 does not stop root from writing, so the case is left out when the folder
        // turns out to be writable. The path through a plain file is no folder and is tried for
        // any user.
        if (fs::is_directory(c.dir) && ::access(c.dir.c_str(), W_OK) == 0) {
            std::cout << "skipping '" << c.name << "': permissions do not stop this user\n";
            continue;
        }
        std::string fileBefore = ReadAll(c.dir / "settings.txt");
        logs_.clear();

        SettingsStore s(c.dir);
        EXPECT_TRUE(logs_.empty());  // reading is fine; the trouble shows on the first write
        // Four writes fail here, yet one log line is expected in all, and memory keeps the last
        // value of each key.
        for (int i = 1; i <= 3; ++i) s.SetInt("coins", i);
        s.SetString("name", "ABC");
        EXPECT_FALSE(s.saving());
        EXPECT_EQ(s.GetInt("coins"), 3);
        EXPECT_EQ(s.GetString("name"), "ABC");
        ASSERT_EQ(logs_.size(), 1u);
        EXPECT_NE(logs_[0].find("nothing is being saved"), std::string::npos) << logs_[0];
        EXPECT_EQ(ReadAll(c.dir / "settings.txt"), fileBefore);
    }
    // A folder of mode 0500 can still be read, so the stored value is available although nothing
    // can be written.
    EXPECT_EQ(SettingsStore(root_ / "read-only").GetInt("stored"), 3);
}

// A full disk or a folder that is briefly out of reach must not stop saving
// for the rest of the run. Both ways of breaking the folder stop root too.
TEST_F(SettingsTest, SavingResumesOnceTheFolderWorksAgain) {
    // breakIt makes writing into dir fail and mend takes that back, leaving an earlier
    // settings.txt as it was. The first moves the whole folder away and back, the second only
    // blocks the name of the temporary file.
    struct Case {
        const char* name;
        void (*breakIt)(const fs::path& dir);
        void (*mend)(const fs::path& dir);
    };
    const Case cases[] = {
        {"the folder replaced by a file",
         [](const fs::path& dir) {
             fs::rename(dir, dir.string() + ".away");
             WriteAll(dir, "not a folder");
         },
         [](const fs::path& dir) {
             fs::remove(dir);
             fs::rename(dir.string() + ".away", dir);
         }},
        {"a folder where the temporary file goes",
         [](const fs::path& dir) { fs::create_directories(dir / "settings.txt.tmp" / "inside"); },
         [](const fs::path& dir) { fs::remove_all(dir / "settings.txt.tmp"); }},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const fs::path dir = root_ / ("case" + std::to_string(i));
        logs_.clear();

        SettingsStore s(dir);
        // PlayerPrefs answers SavingFailed and SavingFailures for the store in use, so s has to be
        // chosen before they say anything about it.
        PlayerPrefs::Use(&s);
        s.SetInt("coins", 10);
        s.SetString("language", "english");
        ASSERT_TRUE(s.saving());
        EXPECT_FALSE(PlayerPrefs::SavingFailed());
        // The first case ends with a count of 2, so this asks that the count start again for the
        // store of the second case.
        EXPECT_EQ(PlayerPrefs::SavingFailures(), 0u);

        c.breakIt(dir);
        s.SetInt("coins", 20);
        s.SetInt("bombs", 3);
        EXPECT_FALSE(s.saving());
        EXPECT_TRUE(PlayerPrefs::SavingFailed());
        // Two writes have failed, but the count goes up once for each run of failures and not for
        // each write.
        EXPECT_EQ(PlayerPrefs::SavingFailures(), 1u);
        EXPECT_EQ(s.GetInt("coins"), 20);
        ASSERT_EQ(logs_.size(), 1u) << "one line for the whole episode: " << ::testing::PrintToString(logs_);
        EXPECT_NE(logs_[0].find(s.file().string()), std::string::npos) << logs_[0];

        c.mend(dir);
        {
            // Another game on the folder writes once it works again.
            SettingsStore other(dir);
            // These writes reach the disk while s still holds its own changes in memory: coins 20
            // and bombs 3, both set after the folder broke.
            other.SetInt("gems", 7);
            other.SetInt("coins", 99);
            other.SetString("language", "deutsch");
        }
        // This write brings both sides together. coins stays 20, since s changed it while it could
        // not save; language becomes deutsch, since s last wrote it before the trouble; gems 7 is
        // taken over, and bombs 3 and slowtimes 1 are added.
        s.SetInt("slowtimes", 1);
        EXPECT_TRUE(s.saving());
        EXPECT_FALSE(PlayerPrefs::SavingFailed());
        // The second line reports the recovery, so an episode leaves one line when it starts and
        // one when it ends.
        ASSERT_EQ(logs_.size(), 2u) << ::testing::PrintToString(logs_);
        EXPECT_NE(logs_[1].find(s.file().string()), std::string::npos) << logs_[1];

        // Everything held in memory reached the disk, not only the last change;
        // a key this store changed while not saving keeps this store's value.
        EXPECT_EQ(Describe(SettingsStore(dir)),
                  (std::vector<std::string>{"int bombs 3", "int coins 20", "int gems 7", "text language deutsch",
                                            "int slowtimes 1"}));
        // The merge works in both directions: s now also holds in memory what the other store had
        // written.
        EXPECT_EQ(Describe(s), Describe(SettingsStore(dir)));

        c.breakIt(dir);  // a second episode is a new one to tell the player about
        s.SetInt("coins", 21);
        EXPECT_EQ(PlayerPrefs::SavingFailures(), 2u);
        c.mend(dir);
        // s is destroyed at the end of this turn, so PlayerPrefs must let go of it first.
        PlayerPrefs::Use(nullptr);
    }
}

// A damaged file kept aside whose mended copy could not be written: the
// retries mend it later without piling up copies of the same damage.
TEST_F(SettingsTest, ADamagedFileIsKeptAsideOnceThoughItsRepairWaits) {
    fs::create_directories(dir_ / "settings.txt.tmp");  // no temporary file can be made
    const std::string damaged = "# mindsmasher settings 1\nint\tcoins\t5\njunk\n";
    WriteAll(dir_ / "settings.txt", damaged);

    SettingsStore s(dir_);
    // Opening already tries to write the mended file. The copy of the damage succeeds and the
    // write does not, which is the state this test is about.
    EXPECT_FALSE(s.saving());
    ASSERT_EQ(KeptAside(dir_).size(), 1u);
    // Each of these writes tries to save again and fails. None may copy the damaged file a second
    // time, and the original must stay as it is.
    s.SetInt("bombs", 2);
    s.SetInt("bombs", 1);
    EXPECT_EQ(KeptAside(dir_).size(), 1u);
    EXPECT_EQ(ReadAll(dir_ / "settings.txt"), damaged);
    // The failed repair and the place of the copy are told in a single line, and the two writes
    // after it are silent.
    ASSERT_EQ(logs_.size(), 1u) << ::testing::PrintToString(logs_);
    EXPECT_NE(logs_[0].find("kept as"), std::string::npos) << logs_[0];

    fs::remove(dir_ / "settings.txt.tmp");
    // With the obstacle gone, an ordinary write also does the overdue repair: coins 5 comes from
    // the damaged file, bombs 1 is the last value held in memory, and gems 4 is the new one.
    s.SetInt("gems", 4);
    EXPECT_TRUE(s.saving());
    EXPECT_EQ(KeptAside(dir_).size(), 1u);
    EXPECT_EQ(ReadAll(KeptAside(dir_)[0]), damaged);
    EXPECT_EQ(Describe(SettingsStore(dir_)), (std::vector<std::string>{"int bombs 1", "int coins 5", "int gems 4"}));
    EXPECT_EQ(logs_.size(), 2u) << ::testing::PrintToString(logs_);
}

TEST_F(SettingsTest, ConcurrentWritersKeepEachOthersChanges) {
    {
        SettingsStore a(dir_);
        SettingsStore b(dir_);
        a.SetInt("a", 1);
        b.SetInt("b", 2);  // b never saw "a"; writing must not drop it
        // Here a reads the file again under the lock before it writes, and so learns of b's key.
        a.SetInt("c", 3);
        b.SetString("d", "x");
        EXPECT_EQ(a.GetInt("b"), 2);  // a's view picked up b's change on its own write
    }

    // Two processes hammering the same folder: each write is read-modify-write under the lock.
    constexpr int kWrites = 40;
    pid_t kids[2];
    for (int p = 0; p < 2; ++p) {
        kids[p] = ::fork();
        ASSERT_GE(kids[p], 0);
        // The child opens its own store and leaves through _exit, so it runs none of the parent's
        // clean-up, such as the TearDown that would delete the folder. Its exit code is the only
        // result it hands back.
        if (kids[p] == 0) {
            SettingsStore s(dir_);
            // The two processes use different keys, 40 each. If one wrote back a stale copy of the
            // file, a key of the other would be missing and read as -1 below.
            for (int k = 0; k < kWrites; ++k) s.SetInt("p" + std::to_string(p) + "-" + std::to_string(k), k);
            ::_exit(s.saving() ? 0 : 1);
        }
    }
    // Both writers must have ended before the file is read again, otherwise a missing key could
    // simply be one not yet written.
    for (pid_t kid : kids) {
        int status = 0;
        ASSERT_EQ(::waitpid(kid, &status, 0), kid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    SettingsStore reread(dir_);
    EXPECT_EQ(reread.GetInt("a"), 1);
    EXPECT_EQ(reread.GetInt("b"), 2);
    EXPECT_EQ(reread.GetInt("c"), 3);
    EXPECT_EQ(reread.GetString("d"), "x");
    for (int p = 0; p < 2; ++p)
        for (int k = 0; k < kWrites; ++k)
            EXPECT_EQ(reread.GetInt("p" + std::to_string(p) + "-" + std::to_string(k), -1), k) << p << "-" << k;
    EXPECT_TRUE(logs_.empty());
}

TEST_F(SettingsTest, SigkillNeverLeavesAHalfWrittenStore) {
    // The text also serves as a check of its own: after each kill it must come back whole, so a
    // cut-off file cannot go unnoticed.
    const std::string pad(64 * 1024, 'p');  // a big file keeps the kill likely to land mid-write
    {
        SettingsStore s(dir_);
        s.SetString("pad", pad);
    }
    std::random_device rd;
    const unsigned seed = rd();
    // The seed is shown with any failure, so the same random choices can be used again, though the
    // exact moment of a kill still varies.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    // The children inherit this. Writing to a pipe without a reader then returns an error, which
    // they answer with _exit(1), instead of ending them by a signal.
    std::signal(SIGPIPE, SIG_IGN);

    // Carried across the rounds, as the counter is: each new child goes on from the number it
    // finds in the file.
    int lastAck = 0;
    for (int round = 0; round < 30; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t kid = ::fork();
        ASSERT_GE(kid, 0);
        if (kid == 0) {
            ::close(fds[0]);
            SettingsStore s(dir_);
            for (int v = s.GetInt("counter") + 1;; ++v) {
                s.SetInt("counter", v);
                // The number is sent only after SetInt has returned and the store still reports
                // saving, so each one the parent reads stands for a value that must be on disk.
                if (!s.saving() || ::write(fds[1], &v, sizeof v) != sizeof v) ::_exit(1);
            }
        }
        ::close(fds[1]);
        const int acksBeforeKill = std::uniform_int_distribution<int>(1, 10)(rng);
        int v = 0;
        // read blocks until the child reports, so at least one write is complete before the kill,
        // and lastAck moves on in each round.
        for (int n = 0; n < acksBeforeKill && ::read(fds[0], &v, sizeof v) == sizeof v; ++n) lastAck = v;
        // Lands the kill at a random point of the next write cycle, not always at its start.
        ::usleep(std::uniform_int_distribution<unsigned>(0, 2000)(rng));
        ::kill(kid, SIGKILL);
        int status = 0;
        // The parent has closed its own write end, so once the child is dead the loop below takes
        // what is left in the pipe and then sees the end of the data instead of waiting forever.
        ASSERT_EQ(::waitpid(kid, &status, 0), kid);
        while (::read(fds[0], &v, sizeof v) == sizeof v) lastAck = v;  // acks sent just before the kill
        ::close(fds[0]);
        // A child that ended by itself had failed to save or to report, and then the round says
        // nothing about a kill.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;

        SettingsStore after(dir_);
        // A half-written file would be treated as damage, which shows as a log line and a copy
        // kept aside. Neither may appear.
        EXPECT_TRUE(logs_.empty()) << ::testing::PrintToString(logs_);
        EXPECT_TRUE(KeptAside(dir_).empty());
        const int stored = after.GetInt("counter");
        // If the last number read was 7, the file may hold 7, or 8 when the kill came between the
        // save and the report. A 6 would mean that a finished write was lost.
        EXPECT_GE(stored, lastAck) << "round " << round;
        EXPECT_LE(stored, lastAck + 1) << "round " << round;  // at most the one in flight
        EXPECT_EQ(after.GetString("pad"), pad);
        if (HasFailure()) break;
    }
    EXPECT_GT(lastAck, 0);
}

// Exit codes: 0 for success, 2 for wrong usage or a value that cannot be taken, 3 for a key that
// does not exist. Failures print to err alone and successes to out alone.
TEST_F(SettingsTest, SettingsCommand) {
    const std::string usage = "usage: mindsmasher settings list | get KEY | set KEY VALUE [--int|--float|--text]";
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string out;
        std::string errHas;
    };
    // Without a kind option the value decides: a whole number becomes an int, a finite decimal
    // number a float, anything else a text, including inf and 1e999. A whole number beyond 32 bits
    // is refused and not turned into a float. An option forces the kind, may stand before, between
    // or after the words, and may replace the kind a key had. get prints a text raw, while list
    // quotes and escapes it.
    const std::vector<Case> cases = {
        {{}, 2, "", usage},
        {{"frobnicate"}, 2, "", usage},
        {{"list", "extra"}, 2, "", usage},
        {{"list", "--int"}, 2, "", usage},
        {{"get"}, 2, "", usage},
        {{"get", "a", "b"}, 2, "", usage},
        {{"set", "coins"}, 2, "", usage},
        {{"set", "a", "b", "c"}, 2, "", usage},
        {{"set", "k", "1", "--bool"}, 2, "", usage},
        {{"set", "k", "1", "--int", "--text"}, 2, "", usage},
        {{"list"}, 0, "coins = 120 (int)\nname = \"A\\nB\" (text)\nvol = 0.5 (float)\n", ""},
        {{"get", "coins"}, 0, "120\n", ""},
        {{"get", "vol"}, 0, "0.5\n", ""},
        {{"get", "name"}, 0, "A\nB\n", ""},
        {{"get", "Coins"}, 3, "", "Coins"},
        {{"set", "coins", "121"}, 0, "coins = 121 (int)\n", ""},
        {{"set", "k", "-2147483648"}, 0, "k = -2147483648 (int)\n", ""},
        {{"set", "k", "+7"}, 0, "k = 7 (int)\n", ""},
        {{"set", "k", "2147483648"}, 2, "", "32-bit"},
        {{"set", "k", "0.1"}, 0, "k = 0.1 (float)\n", ""},
        {{"set", "k", "-1e3"}, 0, "k = -1000 (float)\n", ""},
        {{"set", "k", "inf"}, 0, "k = \"inf\" (text)\n", ""},
        {{"set", "k", "1e999"}, 0, "k = \"1e999\" (text)\n", ""},
        {{"set", "k", "12abc"}, 0, "k = \"12abc\" (text)\n", ""},
        {{"set", "k", ""}, 0, "k = \"\" (text)\n", ""},
        {{"set", "--text", "k", "007"}, 0, "k = \"007\" (text)\n", ""},
        {{"set", "k", "--float", "5"}, 0, "k = 5 (float)\n", ""},
        {{"set", "vol", "5", "--int"}, 0, "vol = 5 (int)\n", ""},
        {{"set", "k", "1.5", "--int"}, 2, "", "whole number"},
        {{"set", "k", "9999999999", "--int"}, 2, "", "32-bit"},
        {{"set", "k", "abc", "--float"}, 2, "", "number"},
        {{"set", "k", "nan", "--float"}, 2, "", "number"},
        {{"set", "k", "1e39", "--float"}, 2, "", "number"},
        {{"set", "line\nkey", "a\"b\tc"}, 0, "line\\nkey = \"a\\\"b\\tc\" (text)\n", ""},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        std::string words;
        for (const auto& a : c.args) words += " [" + a + "]";
        SCOPED_TRACE("settings" + words);
        fs::path dir = root_ / ("case" + std::to_string(i));
        {
            // Each case starts from the same three entries in its own folder, so a successful set
            // cannot affect the cases after it.
            SettingsStore seed(dir);
            seed.SetInt("coins", 120);
            seed.SetFloat("vol", 0.5f);
            seed.SetString("name", "A\nB");
        }
        const std::string fileBefore = ReadAll(dir / "settings.txt");
        std::ostringstream out, err;
        EXPECT_EQ(RunSettingsCommand(c.args, dir, out, err), c.code);
        EXPECT_EQ(out.str(), c.out);
        if (c.errHas.empty()) {
            EXPECT_EQ(err.str(), "");
        } else {
            EXPECT_NE(err.str().find(c.errHas), std::string::npos) << err.str();
        }

        // set reports the new entry in the form list uses, so its output must turn up word for
        // word in a fresh listing.
        if (c.code == 0 && c.args[0] == "set") {
            std::ostringstream listed, listErr;
            RunSettingsCommand({"list"}, dir, listed, listErr);
            EXPECT_NE(listed.str().find(c.out), std::string::npos) << listed.str();
        } else {
            EXPECT_EQ(ReadAll(dir / "settings.txt"), fileBefore);  // only a good `set` writes
        }
    }
    EXPECT_TRUE(logs_.empty());

    // An empty store lists nothing, and listing makes no folder.
    std::ostringstream out, err;
    EXPECT_EQ(RunSettingsCommand({"list"}, root_ / "none", out, err), 0);
    EXPECT_EQ(out.str() + err.str(), "");
    EXPECT_FALSE(fs::exists(root_ / "none"));
}

// Looking at the store must not change it: a damaged file is reported and
// left for the next real write to keep aside and mend.
TEST_F(SettingsTest, ListAndGetNeverWrite) {
    fs::create_directories(dir_);
    // Damaged in two ways, by a line that is no entry and by a missing last line end. Both good
    // entries must still be listed.
    const std::string damaged = "# mindsmasher settings 1\nint\tcoins\t5\nnot an entry\ntext\tmode\teasy";
    WriteAll(dir_ / "settings.txt", damaged);
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string out;
    };
    const Case cases[] = {
        {{"list"}, 0, "coins = 5 (int)\nmode = \"easy\" (text)\n"},
        {{"get", "coins"}, 0, "5\n"},
        {{"get", "level"}, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        // Each command opens the store anew and so reports the damage anew: one line for each
        // case.
        logs_.clear();
        std::ostringstream out, err;
        EXPECT_EQ(RunSettingsCommand(c.args, dir_, out, err), c.code);
        EXPECT_EQ(out.str(), c.out);
        ASSERT_EQ(logs_.size(), 1u) << ::testing::PrintToString(logs_);
        EXPECT_NE(logs_[0].find("damaged"), std::string::npos) << logs_[0];
        EXPECT_EQ(ReadAll(dir_ / "settings.txt"), damaged);
        EXPECT_TRUE(KeptAside(dir_).empty());
        // A count of 1 means that the folder holds settings.txt alone, with no temporary file,
        // lock file or copy beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << "nothing else made";
    }
}

// A key of the game is stored as the kind the game reads; no value or option
// of another kind gets past, and a refused `set` writes nothing.
TEST_F(SettingsTest, SetGivesAKnownKeyItsOwnKind) {
    // Handed to the command as its last argument. A key in this table takes its kind from here and
    // not from the look of the value: 1 is stored as a float for shootWaitTime, and 0.5 as a text
    // for mode.
    constexpr SettingKey keys[] = {
        {"level", SettingKind::Int}, {"shootWaitTime", SettingKind::Float}, {"mode", SettingKind::Text}};
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string out;
        std::string err;
    };
    // A value that does not fit is refused and not converted: 5.0 is no integer here, although it
    // has no fraction. An option is accepted only if it names the key's own kind.
    const std::vector<Case> cases = {
        {{"set", "level", "5.0"}, 2, "", "level is an integer; 5.0 is not\n"},
        {{"set", "level", ""}, 2, "", "level is an integer; \"\" is not\n"},
        {{"set", "level", "-2147483649"}, 2, "", "level is an integer; -2147483649 does not fit 32 bits\n"},
        {{"set", "level", "7", "--text"}, 2, "", "level is an integer; it takes no --text\n"},
        {{"set", "shootWaitTime", "inf"}, 2, "", "shootWaitTime is a float; inf is not a finite number\n"},
        {{"set", "shootWaitTime", "1e39"}, 2, "", "shootWaitTime is a float; 1e39 is not a finite number\n"},
        {{"set", "shootWaitTime", "0.3", "--int"}, 2, "", "shootWaitTime is a float; it takes no --int\n"},
        {{"set", "mode", "hard", "--float"}, 2, "", "mode is a text; it takes no --float\n"},
        {{"set", "level", "-3", "--int"}, 0, "level = -3 (int)\n", ""},
        {{"set", "shootWaitTime", "1"}, 0, "shootWaitTime = 1 (float)\n", ""},
        {{"set", "shootWaitTime", "+2", "--float"}, 0, "shootWaitTime = 2 (float)\n", ""},
        {{"set", "mode", "0.5"}, 0, "mode = \"0.5\" (text)\n", ""},
        {{"set", "mode", "", "--text"}, 0, "mode = \"\" (text)\n", ""},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.args[1] + " " + c.args[2]);
        const fs::path dir = root_ / ("case" + std::to_string(i));
        // The temporary store saves at once and is gone at the end of the line, which leaves a
        // file to compare with after a refused set.
        SettingsStore(dir).SetInt("coins", 1);
        const std::string before = ReadAll(dir / "settings.txt");
        std::ostringstream out, err;
        EXPECT_EQ(RunSettingsCommand(c.args, dir, out, err, keys), c.code);
        EXPECT_EQ(out.str(), c.out);
        EXPECT_EQ(err.str(), c.err.empty() ? "" : "mindsmasher settings: " + c.err);
        if (c.code != 0) {
            EXPECT_EQ(ReadAll(dir / "settings.txt"), before);
        }
    }
}

TEST_F(SettingsTest, SettingsCommandSaysWhenNothingWasSaved) {
    // Two ways to fail: below a plain file no folder can be made, and a folder named settings.txt
    // cannot be read as a file.
    WriteAll(root_ / "plain-file", "x");
    fs::create_directories(root_ / "folder-as-file" / "settings.txt");
    for (const fs::path& dir : {root_ / "plain-file" / "data", root_ / "folder-as-file"}) {
        SCOPED_TRACE(dir.string());
        std::ostringstream out, err;
        EXPECT_EQ(RunSettingsCommand({"set", "coins", "5"}, dir, out, err), 1);
        // The usual "coins = 5 (int)" must not be printed when the value did not reach the disk.
        EXPECT_EQ(out.str(), "");
        EXPECT_NE(err.str().find("nothing was saved"), std::string::npos) << err.str();
    }
    // A store that cannot be read has no "no such key": its keys are unknown.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"list"}, {"get", "coins"}}) {
        std::ostringstream out, err;
        // The code is 1 and not the 3 of a missing key, because the contents could not be read at
        // all.
        EXPECT_EQ(RunSettingsCommand(args, root_ / "folder-as-file", out, err), 1) << args[0];
        EXPECT_EQ(out.str(), "");
    }
    EXPECT_TRUE(fs::is_directory(root_ / "folder-as-file" / "settings.txt"));
}

TEST_F(SettingsTest, DefaultDataDirFollowsTheEnvironment) {
    const passwd* pw = ::getpwuid(::getuid());
    ASSERT_NE(pw, nullptr);
    // Copied into a string straight away, because getpwuid returns a pointer to storage that a
    // later call may overwrite.
    const std::string fromPasswd = std::string(pw->pw_dir) + "/.local/share/mindsmasher";
    struct Case {
        std::optional<std::string> own, xdg, home;
        std::string expected;
    };
    // The order is the program's own variable, then XDG_DATA_HOME, then HOME, then the user
    // database. An empty variable counts as not set, and a relative XDG path is passed over in
    // favour of HOME. The program's own variable is used as it stands, while the others get a
    // subfolder added.
    const std::vector<Case> cases = {
        {"/games/mm", "/xdg", "/home/u", "/games/mm"},
        {"", "/xdg", "/home/u", "/xdg/mindsmasher"},
        {std::nullopt, "/xdg", "/home/u", "/xdg/mindsmasher"},
        {std::nullopt, "relative/xdg", "/home/u", "/home/u/.local/share/mindsmasher"},
        {std::nullopt, "", "/home/u", "/home/u/.local/share/mindsmasher"},
        {std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share/mindsmasher"},
        {std::nullopt, std::nullopt, std::nullopt, fromPasswd},
    };
    // Keeps two states apart that the code must treat alike: nullopt removes the variable, and an
    // empty string sets it to nothing.
    auto put = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            ::setenv(name, v->c_str(), 1);
        else
            ::unsetenv(name);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        put("MINDSMASHER_DATA_DIR", c.own);
        put("XDG_DATA_HOME", c.xdg);
        put("HOME", c.home);
        EXPECT_EQ(DefaultDataDir(), fs::path(c.expected));
    }
}

TEST_F(SettingsTest, PlayerPrefsUsesTheChosenStoreElseMemory) {
    // With no store chosen nothing touches the disk, not even the working folder.
    const fs::path cwd = fs::current_path();
    // The test moves into an empty folder, so a file made under a relative path would show up in
    // the is_empty check.
    fs::create_directories(root_ / "cwd");
    fs::current_path(root_ / "cwd");
    PlayerPrefs::SetInt("a", 3);
    PlayerPrefs::SetString("t", "mem");
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 3);
    EXPECT_EQ(PlayerPrefs::GetString("t"), "mem");
    EXPECT_EQ(PlayerPrefs::GetFloat("a", 1.5f), 1.5f);
    // Goes back before anything else, as TearDown removes the folder that was the working folder
    // until here.
    fs::current_path(cwd);
    EXPECT_TRUE(fs::is_empty(root_ / "cwd"));

    SettingsStore s(dir_);
    PlayerPrefs::Use(&s);
    EXPECT_EQ(PlayerPrefs::Store(), &s);
    // The values set in memory are not carried over into the chosen store, so a, which is 3 there,
    // is absent here.
    EXPECT_EQ(PlayerPrefs::GetInt("a", -1), -1);
    PlayerPrefs::SetFloat("vol", 0.75f);
    EXPECT_EQ(SettingsStore(dir_).GetFloat("vol"), 0.75f);

    PlayerPrefs::Use(nullptr);
    // The memory values have survived the switch, and vol, written to the store on disk, has not
    // come along.
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 3);
    EXPECT_EQ(PlayerPrefs::GetFloat("vol", -1.0f), -1.0f);
}

TEST(ZlibTest, CompressAndUncompressRoundTrip) {
    const std::string text = "SCORE: 1234\n" + std::string(5000, 'x') + "END";
    // compressBound gives the largest size the packed data can take, so compress2 cannot run out
    // of room. packedSize goes in as the space available and comes back as the bytes used.
    std::vector<Bytef> packed(compressBound(text.size()));
    uLongf packedSize = packed.size();
    ASSERT_EQ(compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(text.data()), text.size(), 9), Z_OK);
    EXPECT_LT(packedSize, text.size());
    std::string back(text.size(), '\0');
    uLongf backSize = back.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(back.data()), &backSize, packed.data(), packedSize), Z_OK);
    EXPECT_EQ(backSize, text.size());
    EXPECT_EQ(back, text);
}

TEST(InflateTest, RoundTripsWithinTheCap) {
    std::string noise;
    std::mt19937 rng(7);
    for (int i = 0; i < 300000; ++i) noise += static_cast<char>(rng());
    // The cases cover nothing at all, a single byte, zero bytes inside the data, a long run that
    // packs well and noise that hardly packs. The length 3 is given because a literal alone would
    // stop at its first zero.
    const std::string cases[] = {"", "a", std::string("\0\xff\0", 3), std::string(200000, 'r'), noise};
    for (const std::string& data : cases) {
        const std::string stream = engine::files::Deflate(data);
        ASSERT_FALSE(stream.empty());
        std::string out = "old";
        // A cap equal to the size of the data must be enough, and so must one byte more. Starting
        // out with "old" shows that the result replaces what was there and is not added to it.
        EXPECT_TRUE(engine::files::Inflate(stream, data.size(), out)) << data.size();
        // Compared inside EXPECT_TRUE, so a failure prints the size and not up to 300000 bytes of
        // data.
        EXPECT_TRUE(out == data) << data.size();
        out = "old";
        EXPECT_TRUE(engine::files::Inflate(stream, data.size() + 1, out)) << data.size();
        EXPECT_TRUE(out == data) << data.size();
    }
}

TEST(InflateTest, RefusesWhatIsNotOneWholeStreamWithinTheCap) {
    // Varied text: in a run of one letter a flipped distance could copy the same bytes.
    std::string data = "SCORE: 42 ";
    std::mt19937 rng(11);
    for (int i = 0; i < 100000; ++i) data += static_cast<char>('A' + rng() % 20);
    const std::string good = engine::files::Deflate(data);
    // Makes sure that the middle byte changed below lies in the packed data, after the two header
    // bytes and before the four check bytes at the end.
    ASSERT_GT(good.size(), 12u);
    std::string flipped = good;
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x55);
    std::string badCheck = good;
    badCheck.back() = static_cast<char>(badCheck.back() ^ 1);  // the adler32 at the end
    // Where the stream is at fault the cap leaves room for the data, so only the stream can cause
    // the refusal; two streams get room for both. In the last three cases the stream is whole and
    // the cap alone is too small.
    struct Case {
        const char* what;
        std::string stream;
        std::size_t cap;
    } cases[] = {
        {"empty", "", 1000},
        {"not zlib", "SCORE: 42", 1000},
        {"flipped byte", flipped, data.size()},
        {"wrong check", badCheck, data.size()},
        {"cut short", good.substr(0, good.size() - 1), data.size()},
        {"header only", good.substr(0, 2), data.size()},
        {"bytes after it", good + "x", data.size()},
        {"two streams", good + good, 2 * data.size()},
        {"one byte past the cap", good, data.size() - 1},
        {"far past the cap", good, 10},
        {"zero cap", good, 0},
    };
    for (const Case& c : cases) {
        std::string out = "old";
        EXPECT_FALSE(engine::files::Inflate(c.stream, c.cap, out)) << c.what;
        // A refused stream must leave the caller's string as it was, even if much of it had
        // already been unpacked.
        EXPECT_TRUE(out == "old") << c.what;
    }
}

TEST(InflateTest, ASmallStreamOfManyMegabytesStopsAtTheCap) {
    // 64 MiB of zeros deflates to some 64 KiB: a stream a thousand times its size.
    z_stream zs{};
    ASSERT_EQ(deflateInit(&zs, 9), Z_OK);
    const std::vector<Bytef> zeros(1 << 20, 0);
    std::string stream;
    std::vector<Bytef> buf(1 << 16);
    for (int i = 0; i <= 64; ++i) {
        // Turns 0 to 63 each feed 1 MiB of zeros. Turn 64 adds no input and only asks zlib to
        // finish the stream.
        const bool last = i == 64;
        zs.next_in = const_cast<Bytef*>(zeros.data());
        zs.avail_in = last ? 0 : static_cast<uInt>(zeros.size());
        // A completely filled buffer may mean that more output is waiting, so deflate is called
        // again until it leaves some room.
        do {
            zs.next_out = buf.data();
            zs.avail_out = static_cast<uInt>(buf.size());
            // Only a stream error counts as failure. When the output has just filled the buffer,
            // the extra call may find nothing to do and report so, which is harmless.
            ASSERT_NE(deflate(&zs, last ? Z_FINISH : Z_NO_FLUSH), Z_STREAM_ERROR);
            stream.append(reinterpret_cast<const char*>(buf.data()), buf.size() - zs.avail_out);
        } while (zs.avail_out == 0);
    }
    deflateEnd(&zs);
    // Below 128 KiB for 64 MiB of data, so the stream unpacks to more than 512 times its size.
    ASSERT_LT(stream.size(), 128u << 10);
    std::string out;
    // The cap is 1 MiB, one part in 64 of the data. The call must refuse the stream and hand back
    // nothing of what it had unpacked.
    EXPECT_FALSE(engine::files::Inflate(stream, 1 << 20, out));
    EXPECT_TRUE(out.empty());
}

}  // namespace
