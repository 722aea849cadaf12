// Every kind of bad input the command line and the data folder can bring,
// run through the real binary: each gets one clear line saying what is
// wrong, its documented exit code, and leaves the stored files as they were.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/Settings.h"
#include "support/FileBytes.h"
#include "support/Spawn.h"

namespace {
namespace fs = std::filesystem;

// What the data folder holds, to tell whether a run changed anything.
std::map<std::string, std::string> Contents(const fs::path& dir) {
    // A map sorted by name makes two listings comparable with ==, whatever order the folder yields
    // its entries in. Modes and times are left out, so a changed right alone does not count as a
    // change.
    std::map<std::string, std::string> out;
    // With an error code, a folder that cannot be opened gives an empty map instead of an
    // exception.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (name == "settings.lock") continue;  // empty, and made by any writer that takes its turn
        // symlink_status looks at the entry itself. A status that followed links would call a link
        // to a plain file "file" and hide that a run had swapped one for the other.
        const fs::file_status st = fs::symlink_status(e.path());
        // The target is kept as text and not opened, so a link to /dev/zero can be compared
        // without reading a device that has no end.
        if (fs::is_symlink(st)) out[name] = "link to " + fs::read_symlink(e.path()).string();
        else if (fs::is_regular_file(st)) out[name] = "file " + test_files::ReadAll(e.path());
        else if (fs::is_directory(st)) out[name] = "folder";
        else out[name] = "special";
    }
    return out;
}

// The lines that speak to the player: the program's own, not the game's log.
std::vector<std::string> Messages(const std::string& err) {
    std::vector<std::string> out;
    std::istringstream in(err);
    for (std::string l; std::getline(in, l);) {
        // The 9 characters of "warning: " go first, so that "warning: settings: ..." passes the
        // same test as a line that starts with "settings: ".
        if (l.rfind("warning: ", 0) == 0) l.erase(0, 9);
        // rfind with position 0 matches only at the start of the line; a log line that names the
        // program further in is not counted.
        if (l.rfind("mindsmasher", 0) == 0 || l.rfind("settings: ", 0) == 0) out.push_back(l);
    }
    return out;
}

// Gives each test a fresh folder under /tmp and removes it afterwards, so no test sees files left
// by another.
class BadInput : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/mm-bad-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root_ = tmpl;
    }
    void TearDown() override {
        // Errors land in ec and are dropped: a folder that is not there must not make the cleanup
        // throw.
        std::error_code ec;
        fs::permissions(root_ / "data", fs::perms::owner_all, ec);
        fs::remove_all(root_, ec);
    }
    fs::path root_;
};

// One row of the table: a command line, what has to be in place before it runs, and how it must
// end. The fields after says have defaults, so a row names only what it needs.
struct Case {
    const char* what;
    std::vector<std::string> args;  // "{dir}" is the data folder, "{root}" the test's own folder
    int code;
    // When empty, the run must print no message line at all; the exit code is still checked.
    std::string says;  // the one message line has this
    // Runs after the store is filled and before the snapshot, so whatever it breaks on purpose
    // belongs to the state the run must leave alone.
    std::function<void(const fs::path& dir, const fs::path& root)> prepare = {};
    // Extra environment for the run, each as NAME=value.
    std::vector<std::string> env = {};
    bool meaninglessForRoot = false;  // root reads and writes whatever the modes say
};

// Puts the real paths into an argument, for the table is written before any case has its folder.
// In row 3, "{root}/none.txt" becomes the test's folder plus "/3/none.txt".
std::string Fill(std::string s, const fs::path& dir, const fs::path& root) {
    // Each search starts again from the front, so every occurrence is replaced. The loop ends
    // because the paths put in do not contain the placeholders themselves.
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"{dir}", dir.string()}, {"{root}", root.string()}})
        for (std::size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, from.size(), to);
    return s;
}

// Clears the name before make runs, since making a link, a FIFO or a folder fails to give the
// wanted kind where a file already stands. make has to create the new entry itself.
void Replace(const fs::path& file, const std::function<void()>& make) {
    // remove takes away the entry itself; for a link that is the link and not its target.
    fs::remove(file);
    make();
}

// Each row gets its own folder with a filled store, is spoiled by its prepare step, runs the
// binary once, and is then judged on exit code, message lines and an unchanged store.
TEST_F(BadInput, EachSaysWhatIsWrongExitsAsDocumentedAndLeavesTheStore) {
    const std::string run = "--headless";
    // Turns a function that makes one odd file into a prepare step that puts it in place of
    // settings.txt.
    const auto settingsIs = [](std::function<void(const fs::path&)> make) {
        // The outer lambda keeps its own copy of make, because it is called long after settingsIs
        // has returned. The inner one may refer to it, as Replace calls it at once.
        return [make](const fs::path& dir, const fs::path&) { Replace(dir / "settings.txt", [&] { make(dir / "settings.txt"); }); };
    };
    // A row's position also names its folder, so adding a row in the middle renumbers the folders
    // after it but changes nothing else.
    const std::vector<Case> cases = {
        // numbers out of range, non-numbers, empty and huge values
        {"frames below 0", {run, "--frames", "-1"}, 2, "--frames wants a whole number"},
        {"frames not a number", {run, "--frames", "ten"}, 2, "--frames wants a whole number"},
        {"frames beyond 64 bits", {run, "--frames", "99999999999999999999999"}, 2, "--frames wants a whole number"},
        {"frames empty", {run, "--frames", ""}, 2, "--frames wants a whole number"},
        {"frames with a line break", {run, "--frames", "1\n2"}, 2, "--frames wants a whole number of frames, not \"1\\n2\""},
        {"seed huge", {run, "--seed", std::string(100000, '7')}, 2, "(100000 bytes)"},
        {"frames missing", {run, "--frames"}, 2, "--frames needs a value"},
        {"seconds not finite", {run, "--seconds", "nan"}, 2, "--seconds wants a number"},
        {"seconds infinite", {run, "--seconds", "inf"}, 2, "--seconds wants a number"},
        {"seconds beyond a double", {run, "--seconds", "1e400"}, 2, "--seconds wants a number"},
        {"seconds beyond a year", {run, "--seconds", "40000000"}, 2, "--seconds wants a number"},
        {"seconds with a tail", {run, "--seconds", "1s"}, 2, "--seconds wants a number"},
        {"frames and seconds", {run, "--frames", "1", "--seconds", "1"}, 2, "not both"},
        {"seed below 0", {run, "--seed", "-1"}, 2, "--seed wants a whole number"},
        {"seed beyond 64 bits", {run, "--seed", "18446744073709551616"}, 2, "--seed wants a whole number"},
        {"size too small", {run, "--size", "15x16"}, 2, "--size wants WIDTHxHEIGHT"},
        {"size too big", {run, "--size", "16x16385"}, 2, "--size wants WIDTHxHEIGHT"},
        {"size beyond an int", {run, "--size", "99999999999x16"}, 2, "--size wants WIDTHxHEIGHT"},
        {"size not numbers", {run, "--size", "wide"}, 2, "--size wants WIDTHxHEIGHT"},
        {"size empty", {run, "--size", ""}, 2, "--size wants WIDTHxHEIGHT"},
        {"scene empty", {run, "--scene", ""}, 2, "--scene wants a scene name"},
        {"scene unknown", {run, "--scene", "Nowhere"}, 2, "no scene named \"Nowhere\""},
        {"scene huge", {run, "--scene", std::string(100000, 'S')}, 2, "no scene named"},
        {"data folder empty", {run, "--data-dir", ""}, 2, "--data-dir wants a folder"},
        {"screenshot name empty", {run, "--screenshot", ""}, 2, "--screenshot wants a file name"},
        {"script name empty", {run, "--script", ""}, 2, "--script wants a file name"},
        {"unknown option", {run, "--fast"}, 2, "unknown option \"--fast\""},
        {"settings: int key given text", {"settings", "set", "level", "five"}, 2, "level is an integer"},
        {"settings: int key given a float", {"settings", "set", "level", "5.0"}, 2, "level is an integer"},
        {"settings: int key beyond 32 bits", {"settings", "set", "coins", "2147483648"}, 2, "does not fit 32 bits"},
        {"settings: int key empty", {"settings", "set", "coins", ""}, 2, "coins is an integer"},
        {"settings: float key not finite", {"settings", "set", "shootWaitTime", "nan"}, 2, "not a finite number"},
        {"settings: float key beyond a float", {"settings", "set", "shootWaitTime", "1e39"}, 2, "not a finite number"},
        {"settings: kind against the key", {"settings", "set", "coins", "1", "--float"}, 2, "it takes no --float"},
        {"settings: two kinds", {"settings", "set", "k", "1", "--int", "--text"}, 2, "at most one of"},
        {"settings: other key beyond 32 bits", {"settings", "set", "k", "99999999999", "--int"}, 2, "does not fit a 32-bit"},
        {"settings: unknown command", {"settings", "drop", "coins"}, 2, "unknown command"},
        {"settings: get without a key", {"settings", "get"}, 2, "get takes one KEY"},
        {"settings: get a key not stored", {"settings", "get", "nothing"}, 3, "no setting named"},
        {"settings: data folder empty", {"settings", "--data-dir=", "list"}, 2, "not an empty name"},
        // the files a run reads, wrong in every way
        {"script missing", {run, "--script", "{root}/none.txt"}, 2, "no such script file"},
        {"script a folder", {run, "--script", "{root}"}, 2, "not a plain file"},
        {"script a device", {run, "--script", "/dev/zero"}, 2, "not a plain file"},
        {"script empty device", {run, "--script", "/dev/null"}, 2, "not a plain file"},
        {"screenshot onto a FIFO", {run, "--frames", "1", "--screenshot", "{root}/fifo.png"}, 1, "is not a regular file",
         [](const fs::path&, const fs::path& root) { ASSERT_EQ(::mkfifo((root / "fifo.png").c_str(), 0600), 0); }},
        {"screenshot onto a folder", {run, "--frames", "1", "--screenshot", "{root}"}, 1, "is a folder"},
        {"screenshot in a read-only folder", {run, "--frames", "1", "--screenshot", "{root}/ro/shot.png"}, 1, "could not be saved",
         [](const fs::path&, const fs::path& root) {
             // The folder must exist before its rights are cut, and the loop gives them back after
             // the run so that it can be deleted.
             fs::create_directory(root / "ro");
             // Read and execute let the folder be entered and listed, while creating a file in it
             // is refused.
             fs::permissions(root / "ro", fs::perms::owner_read | fs::perms::owner_exec);
         },
         {}, true},
        // the stored files wrong in every way: the game plays on without
        // touching them, the settings command says it cannot read them
        {"settings file a folder", {"settings", "list"}, 1, "it is a folder", settingsIs([](const fs::path& f) { fs::create_directory(f); })},
        {"settings file a link to /dev/zero", {"settings", "get", "coins"}, 1, "not a regular file",
         settingsIs([](const fs::path& f) { fs::create_symlink("/dev/zero", f); })},
        {"settings file a link to /dev/null", {"settings", "list"}, 1, "not a regular file",
         settingsIs([](const fs::path& f) { fs::create_symlink("/dev/null", f); })},
        {"settings file a link to /dev/full: the game", {run, "--frames", "2"}, 0, "cannot read",
         settingsIs([](const fs::path& f) { fs::create_symlink("/dev/full", f); })},
        {"settings file a FIFO", {"settings", "list"}, 1, "not a regular file",
         settingsIs([](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); })},
        {"settings file a dangling link", {"settings", "list"}, 0, "",
         settingsIs([](const fs::path& f) { fs::create_symlink("/nonexistent/settings.txt", f); })},
        {"settings file too big", {"settings", "list"}, 1, "larger than",
         settingsIs([](const fs::path& f) { test_files::WriteAll(f, ""); fs::resize_file(f, 17u << 20); })},
        {"settings file too big: the game", {run, "--frames", "2"}, 0, "cannot read",
         settingsIs([](const fs::path& f) { test_files::WriteAll(f, ""); fs::resize_file(f, 17u << 20); })},
        {"settings file damaged: list only reports it", {"settings", "list"}, 0, "is damaged",
         settingsIs([](const fs::path& f) { test_files::WriteAll(f, "# mindsmasher settings 1\nint\tcoins\t12x\n"); })},
        {"settings file unreadable", {"settings", "list"}, 1, "Permission denied",
         settingsIs([](const fs::path& f) { test_files::WriteAll(f, "x"); fs::permissions(f, fs::perms::none); }), {}, true},
        {"data folder read-only", {"settings", "set", "coins", "1"}, 1, "Permission denied",
         [](const fs::path& dir, const fs::path&) { fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec); }, {}, true},
        {"data folder a file", {"settings", "set", "coins", "1", "--data-dir", "{root}/plain"}, 1, "is not a folder",
         [](const fs::path&, const fs::path& root) { test_files::WriteAll(root / "plain", "x"); }},
        {"data folder a device", {"settings", "set", "coins", "1", "--data-dir", "/dev/null"}, 1, "is not a folder"},
        {"data folder a link to a device", {"settings", "set", "coins", "1", "--data-dir", "{root}/dev"}, 1, "is not a folder",
         [](const fs::path&, const fs::path& root) { fs::create_symlink("/dev/zero", root / "dev"); }},
        {"configuration a device", {run, "--frames", "2"}, 0, "", {}, {"MINDSMASHER_CONFIG=/dev/zero"}},
        {"configuration a folder", {run, "--frames", "2"}, 0, "", {}, {"MINDSMASHER_CONFIG=/tmp"}},
    };

    // The effective user is the one the kernel checks file rights against, so it decides whether
    // the rows about rights can fail as intended.
    const bool root = ::geteuid() == 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.meaninglessForRoot && root) {
            std::cout << "skipped as root (it reads and writes whatever the modes say): " << c.what << "\n";
            continue;
        }
        // c refers to the element inside the vector, so the distance from data() is its index: the
        // first row works in "0", the second in "1". A folder for each row keeps one row's damage
        // away from the next.
        const fs::path caseRoot = root_ / std::to_string(&c - cases.data());
        const fs::path dir = caseRoot / "data";
        fs::create_directories(dir);
        {
            // The braces end this store before prepare replaces its file and before the binary
            // opens the same folder.
            engine::SettingsStore store(dir);
            // Known values for the run to endanger: the rows that set coins to 1 must leave this
            // 77 in place.
            store.SetInt("coins", 77);
            store.SetInt("level", 5);
            store.SetString("language", "english");  // a first start would store the machine's
        }
        // Rows without a prepare step hold an empty function, and calling that would throw.
        if (c.prepare) c.prepare(dir, caseRoot);
        // An ASSERT inside a prepare lambda returns only from the lambda. Without this check, the
        // row would run on with its FIFO missing.
        if (::testing::Test::HasFatalFailure()) return;
        // Taken after prepare, so a link or a damaged file put there on purpose has to survive the
        // run as it is.
        const auto before = Contents(dir);
        std::vector<std::string> args;
        for (const std::string& a : c.args) args.push_back(Fill(a, dir, caseRoot));
        // A settings row that names its own data folder, as two words or as "--data-dir=", keeps
        // it; adding another would hide the value under test. The others get the row's folder.
        if (args.front() == "settings" && std::find(args.begin(), args.end(), "--data-dir") == args.end() &&
            std::none_of(args.begin(), args.end(), [](const std::string& a) { return a.rfind("--data-dir=", 0) == 0; })) {
            // Added at the end, because "settings" has to stay the first word.
            args.push_back("--data-dir");
            args.push_back(dir.string());
        } else if (args.front() != "settings") {
            // Added in front, so that the row's last word stays last. With "--frames" and no
            // value, an option added behind it would stand where the value is missing.
            args.insert(args.begin(), {"--data-dir", dir.string()});
        }
        const auto ended = test_spawn::RunOne({args, std::nullopt, c.env}, caseRoot);
        EXPECT_EQ(ended.code, c.code) << ended.err;
        const auto messages = Messages(ended.err);
        // The quiet rows, such as a dangling settings link, are held to saying nothing, which a
        // search for an empty text could not check.
        if (c.says.empty()) {
            EXPECT_TRUE(messages.empty()) << ended.err;
        } else {
            // One line says it; a store that cannot save also logs its one
            // line of why, which the command's own line points to.
            ASSERT_GE(messages.size(), 1u) << ended.err;
            // The limit is two lines only when the last one contains "see the warning above";
            // otherwise a second line fails the row.
            ASSERT_LE(messages.size(), messages.back().find("see the warning above") != std::string::npos ? 2u : 1u)
                << ended.err;
            // Where there are two lines the first holds the reason, so the row's text is looked
            // for there.
            EXPECT_NE(messages.front().find(c.says), std::string::npos) << ended.err;
            // The rows that pass 100000 characters as a seed or a scene name are the ones that
            // would break this bound.
            EXPECT_LE(messages.front().size(), 400u) << "a message a player can read, not all of a huge value";
        }
        // Compares names, kinds, bytes and link targets. A leftover temporary file fails here just
        // as a changed value does.
        EXPECT_EQ(Contents(dir), before) << "the store changed";
        // Gives the rights back so that TearDown can delete what lies inside. Only some rows have
        // an "ro" folder, and the error code swallows its absence in the rest.
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::permissions(caseRoot / "ro", fs::perms::owner_all, ec);
        // exists only asks for the status. Opening the FIFO to look at it would wait for a writer.
        if (fs::exists(caseRoot / "fifo.png")) {
            // Saving by renaming a finished file over the name would leave a plain file here, even
            // if the run reported an error.
            EXPECT_TRUE(fs::is_fifo(fs::symlink_status(caseRoot / "fifo.png"))) << "the FIFO was replaced";
        }
    }
}

// A full disk: a 64 KiB file system of the test's own, mounted in a user
// and mount namespace (no root needed where the kernel allows them), filled
// to the last byte. The write is refused with its one line and exit code 1,
// and the store keeps what it held.
TEST_F(BadInput, AFullDiskSavesNothingAndKeepsTheStore) {
    const fs::path mnt = root_ / "small";
    // The folder must exist before the script runs, for a file system can only be mounted on
    // something that is there.
    fs::create_directory(mnt);
    // Tries the same mount in a namespace that ends with its shell, so nothing stays mounted. -U
    // and -r make the caller root inside a new user namespace, and -m gives it mounts of its own.
    const std::string probe = "unshare -Urm sh -c 'mount -t tmpfs -o size=64k none " + mnt.string() + "' 2>/dev/null";
    if (std::system(probe.c_str()) != 0)
        GTEST_SKIP() << "no small file system to fill: unshare -Urm (user and mount namespaces) is not allowed here";
    const std::string bin = MM_BINARY;
    // Not created here: the first save in the script has to make it inside the mounted file
    // system.
    const std::string d = mnt.string() + "/data";
    // One shell does every step, because the mount can be seen only inside its namespace and is
    // gone when the shell ends. Results go to root_, outside the small file system, where there is
    // still room for them and where the test can read them later. Codes 9 and 8 tell a failed
    // mount from a failed first save. The cat is meant to fail once the space runs out, so its
    // result is not checked.
    const std::string script =
        "mount -t tmpfs -o size=64k none " + mnt.string() + " || exit 9\n" +
        bin + " settings set coins 77 --data-dir " + d + " >/dev/null 2>&1 || exit 8\n" +
        "cat /dev/zero > " + mnt.string() + "/fill 2>/dev/null\n" +
        "cp " + d + "/settings.txt " + root_.string() + "/before\n" +
        bin + " settings set coins 78 --data-dir " + d + " >/dev/null 2>" + root_.string() + "/set.err\n" +
        "echo $? > " + root_.string() + "/set.code\n" +
        bin + " --headless --frames 2 --data-dir " + d + " >/dev/null 2>" + root_.string() + "/run.err\n" +
        "echo $? > " + root_.string() + "/run.code\n" +
        "cp " + d + "/settings.txt " + root_.string() + "/after\n" +
        "ls " + d + " > " + root_.string() + "/listing\n";
    // Written beside the mount point and not in it, since mounting covers whatever the folder
    // held.
    test_files::WriteAll(root_ / "full.sh", script);
    // The shell returns the result of its last command, the ls. The refused save does not show
    // here; its code is in set.code.
    ASSERT_EQ(std::system(("unshare -Urm sh " + (root_ / "full.sh").string()).c_str()), 0);
    const std::string setErr = test_files::ReadAll(root_ / "set.err");
    // echo ends the number with a line break, hence "1\n".
    EXPECT_EQ(test_files::ReadAll(root_ / "set.code"), "1\n") << setErr;
    const auto messages = Messages(setErr);
    ASSERT_EQ(messages.size(), 2u) << setErr;  // the store's why, then the command's line pointing to it
    // The system's own text for a full disk, which shows the save failed for the intended reason
    // and not for another.
    EXPECT_NE(messages[0].find("No space left on device"), std::string::npos) << setErr;
    // A full disk stops the settings command, but the game itself still has to run and end
    // normally.
    EXPECT_EQ(test_files::ReadAll(root_ / "run.code"), "0\n") << test_files::ReadAll(root_ / "run.err");
    EXPECT_EQ(test_files::ReadAll(root_ / "after"), test_files::ReadAll(root_ / "before"));
    // Two copies that both lacked the value would also be equal, so this makes sure the first save
    // really stored 77.
    EXPECT_NE(test_files::ReadAll(root_ / "before").find("coins\t77"), std::string::npos);
    // ls sorts by name and writes one name to a line when its output is a file, so the whole
    // listing can be compared as text.
    EXPECT_EQ(test_files::ReadAll(root_ / "listing"), "settings.lock\nsettings.txt\n") << "no temporary file left";
}

}  // namespace
