/*
 * Chooses the tracker that receives game events and, when none is installed, appends each event as
 * a JSON line to a file. TrackEvent finds the folder, stamps the time and hands the finished line
 * to Append, which takes the folder's lock, moves a full file aside and writes. Failures come back
 * as a bool with a reason text and end in TrackEvent, which drops the event and logs.
 */
#include "platform/packages/EventTracker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>

#include "platform/DataFiles.h"
#include "platform/Log.h"
#include "platform/RunReport.h"
#include "platform/Settings.h"

namespace engine::packages {
namespace fs = std::filesystem;

namespace {

EventTracker*& installed() {
    static EventTracker* t = nullptr;
    return t;
}

// Reads errno, so call it straight after the failing call, before anything such as close can
// overwrite it.
std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// write may take only part of the data, so the loop goes on from what is done: 40 of 100 bytes
// taken leaves 60 for the next call. An interrupted call is tried again, and a return of 0 counts
// as failure so the loop cannot spin.
bool WriteAll(int fd, const std::string& data, std::string& why) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why = n < 0 ? Errno("write") : "write: nothing written";
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Opens the events file for appending: a regular file only, never through a
// link, and never hanging on a FIFO put in its place.
int OpenForAppend(const fs::path& file, std::string& why) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0) {
        why = Errno("open");
        return -1;
    }
    struct stat st {};
    // A FIFO that has a reader still opens, so the kind is checked on the open descriptor, which
    // cannot be swapped as a path could.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "not a regular file";
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

EventTracker& EventTracker::Active() {
    EventTracker* t = installed();
    return t ? *t : LocalEventTracker::Instance();
}

void EventTracker::Use(EventTracker* tracker) { installed() = tracker; }

void EventTracker::Reset() {
    installed() = nullptr;
    LocalEventTracker::Instance().Reset();
}

LocalEventTracker& LocalEventTracker::Instance() {
    static LocalEventTracker local;
    return local;
}

void LocalEventTracker::Reset() {
    folder_.clear();
    cap_ = kMaxFileBytes;
    failing_ = false;
}

std::string LocalEventTracker::Line(const std::string& category, const std::string& name, const std::string& parameter1,
                                    const std::string& parameter2, std::int64_t value, std::int64_t unixSeconds) {
    return "{\"time\":" + std::to_string(unixSeconds) + ",\"category\":" + RunReport::Quote(category) +
           ",\"name\":" + RunReport::Quote(name) + ",\"parameter1\":" + RunReport::Quote(parameter1) +
           ",\"parameter2\":" + RunReport::Quote(parameter2) + ",\"value\":" + std::to_string(value) + "}\n";
}

fs::path LocalEventTracker::Folder() const {
    if (!folder_.empty()) return folder_;
    const SettingsStore* store = PlayerPrefs::Store();
    return store ? store->file().parent_path() : fs::path();
}

bool LocalEventTracker::Append(const fs::path& dir, const std::string& line, std::string& why) {
    files::FolderLock lock;
    if (!files::MakeFolder(dir, why) || !lock.Acquire(dir / files::kFolderLockName, why)) return false;
    const fs::path file = dir / kFileName;
    int fd = OpenForAppend(file, why);
    if (fd < 0) return false;
    // With a cap of 262144, a file of 262100 bytes takes a 44-byte line as it is, but a 45-byte
    // one moves it aside first. An empty file stays, since moving it would make no room.
    struct stat st {};
    ::fstat(fd, &st);
    // Full: the file becomes the old one and a new one starts, so the newest
    // events are always kept and the folder never holds more than two caps.
    if (st.st_size > 0 && static_cast<std::uint64_t>(st.st_size) + line.size() > cap_) {
        ::close(fd);
        std::error_code ec;
        fs::rename(file, dir / kOldFileName, ec);
        if (ec) {
            why = "rotate: " + ec.message();
            return false;
        }
        // The old descriptor would follow the renamed file, so the name is opened anew, which
        // creates an empty file.
        fd = OpenForAppend(file, why);
        if (fd < 0) return false;
    }
    const bool ok = WriteAll(fd, line, why);
    ::close(fd);
    return ok;
}

void LocalEventTracker::TrackEvent(const std::string& category, const std::string& name, const std::string& parameter1,
                                   const std::string& parameter2, std::int64_t value) {
    const fs::path dir = Folder();
    std::string why;
    if (dir.empty()) why = "no data folder";
    else if (Append(dir, Line(category, name, parameter1, parameter2, value, static_cast<std::int64_t>(std::time(nullptr))), why)) {
        if (failing_) Debug::Log("events: writing " + (dir / kFileName).string() + " works again");
        failing_ = false;
        return;
    }
    // Only the first failure in a row is logged: three failed events and then a good one give two
    // log lines, this and the one above.
    if (!failing_) Debug::Log("events: cannot write " + (dir / kFileName).string() + " (" + why + "); events are dropped until it works");
    failing_ = true;
}

}  // namespace engine::packages
