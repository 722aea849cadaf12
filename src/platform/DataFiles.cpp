#include "platform/DataFiles.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <system_error>

#include <zlib.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserStorage.h"
#endif

namespace engine::files {
namespace fs = std::filesystem;

namespace {
std::string ErrnoText(int e) { return std::generic_category().message(e); }
}  // namespace

// ---- reading ---------------------------------------------------------------

ReadResult ReadWhole(const fs::path& file, std::size_t maxBytes) {
    ReadResult r;
    // O_NONBLOCK: a FIFO in place of the file must not hang the game.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return r;  // nothing stored yet
        r.state = ReadResult::State::Unreadable;
        r.why = ErrnoText(errno);
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        r.state = ReadResult::State::Unreadable;
        r.why = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
        ::close(fd);
        return r;
    }
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            r.state = ReadResult::State::Unreadable;
            r.why = ErrnoText(errno);
            ::close(fd);
            return r;
        }
        if (n == 0) break;
        r.bytes.append(buf, static_cast<std::size_t>(n));
        if (r.bytes.size() > maxBytes) {
            r.state = ReadResult::State::Unreadable;
            r.why = "it is larger than " + std::to_string(maxBytes >> 20) + " MiB";
            r.bytes.clear();
            ::close(fd);
            return r;
        }
    }
    ::close(fd);
    r.state = ReadResult::State::Read;
    return r;
}

// ---- writing ---------------------------------------------------------------

namespace {

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool SyncFolder(const fs::path& dir, std::string& why) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        why = "open " + dir.string() + ": " + ErrnoText(errno);
        return false;
    }
    // Some file systems cannot sync a folder; the rename itself is still atomic there.
    bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    if (!ok) why = "fsync " + dir.string() + ": " + ErrnoText(errno);
    ::close(fd);
    return ok;
}

// Creates the file (which must not exist) with exactly the given bytes, synced.
// `exists` tells a name already taken apart from other failures.
bool CreateSynced(const fs::path& path, std::string_view data, std::string& why, bool* exists = nullptr) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        int e = errno;
        if (exists) *exists = e == EEXIST;
        why = "create " + path.string() + ": " + ErrnoText(e);
        return false;
    }
    if (exists) *exists = false;
    bool ok = ::fchmod(fd, 0600) == 0 && WriteAll(fd, data) && ::fsync(fd) == 0;
    if (!ok) why = "write " + path.string() + ": " + ErrnoText(errno);
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = "close " + path.string() + ": " + ErrnoText(errno);
    }
    if (!ok) ::unlink(path.c_str());
    return ok;
}

// The folder a file lives in; a bare file name lives in the working folder.
fs::path FolderOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

// The browser build's file system is memory: a written file is only saved
// once the page's storage has it too.
bool KeepOutsideMemory([[maybe_unused]] const fs::path& file, [[maybe_unused]] std::string& why) {
#ifdef __EMSCRIPTEN__
    return web::KeepFile(file, why);
#else
    return true;
#endif
}

}  // namespace

bool ReplaceAtomically(const fs::path& file, std::string_view data, std::string& why) {
    const fs::path dir = FolderOf(file);
    const fs::path tmp = file.string() + ".tmp";
    // A device, a FIFO or a folder at the name is not ours to replace: a
    // rename would put our file in place of, say, /dev/full. A link is
    // replaced itself, never written through.
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        why = file.string() + (S_ISDIR(st.st_mode) ? " is a folder" : " is not a regular file");
        return false;
    }
    // Only the one writer touches the temp file, so one left by a killed process is simply dropped.
    if (::unlink(tmp.c_str()) != 0 && errno != ENOENT) {
        why = "remove " + tmp.string() + ": " + ErrnoText(errno);
        return false;
    }
    if (!CreateSynced(tmp, data, why)) return false;
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        why = "rename to " + file.string() + ": " + ErrnoText(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    return SyncFolder(dir, why) && KeepOutsideMemory(file, why);
}

bool RemoveFile(const fs::path& file, std::string& why) {
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) {
        why = "remove " + file.string() + ": " + ErrnoText(errno);
        return false;
    }
#ifdef __EMSCRIPTEN__
    web::ForgetFile(file);
#endif
    return SyncFolder(FolderOf(file), why);
}

bool KeepAside(const fs::path& file, std::string_view raw, fs::path& aside, std::string& why) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string base = file.string() + ".damaged-" + stamp;
    for (int n = 1; n <= 1000; ++n) {
        aside = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        bool taken = false;
        if (CreateSynced(aside, raw, why, &taken))
            return SyncFolder(FolderOf(file), why) && KeepOutsideMemory(aside, why);
        if (!taken) return false;
    }
    why = "too many kept-aside copies named " + base;
    return false;
}

bool MakeFolder(const fs::path& dir, std::string& why) {
    fs::path partial;
    for (const fs::path& part : dir) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) == 0) {
            ::chmod(partial.c_str(), 0700);  // the umask must not loosen or break it
        } else if (int e = errno; e != EEXIST) {
            struct stat st {};
            if (::stat(partial.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
            why = "mkdir " + partial.string() + ": " + ErrnoText(e);
            return false;
        }
    }
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        why = dir.string() + " is not a folder";
        return false;
    }
    return true;
}

// ---- the folder lock -------------------------------------------------------

bool FolderLock::Acquire(const fs::path& lockFile, std::string& why) {
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        why = "open " + lockFile.string() + ": " + ErrnoText(errno);
        return false;
    }
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        why = "lock " + lockFile.string() + ": " + ErrnoText(errno);
        return false;
    }
    return true;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

// ---- fields ----------------------------------------------------------------

std::string EscapeField(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            default: out += c;
        }
    }
    return out;
}

bool UnescapeField(std::string_view s, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\r') return false;  // a raw CR is never written by us
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == s.size()) return false;
        switch (s[i]) {
            case '\\': out += '\\'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'n': out += '\n'; break;
            default: return false;
        }
    }
    return true;
}

// Display escaping for the command line: nothing a terminal would act on,
// so a key holding a newline cannot pass for another entry.
std::string Printable(std::string_view s, bool quoted) {
    std::string out;
    for (unsigned char c : s) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            case '"':
                out += quoted ? "\\\"" : "\"";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\x%02x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return quoted ? "\"" + out + "\"" : out;
}

// ---- compression -----------------------------------------------------------

std::string Deflate(std::string_view data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                  static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

bool Inflate(std::string_view stream, std::size_t maxSize, std::string& out) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return false;
    struct End {
        z_stream& zs;
        ~End() { inflateEnd(&zs); }
    } end{zs};

    constexpr std::size_t kChunk = 64 * 1024;  // the output grows by this, never by what the stream claims
    const char* next = stream.data();
    std::size_t left = stream.size();
    std::string bytes;
    std::size_t produced = 0;
    for (;;) {
        if (zs.avail_in == 0 && left > 0) {
            const auto n = static_cast<uInt>(std::min<std::size_t>(left, UINT_MAX));
            zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(next));
            zs.avail_in = n;
            next += n;
            left -= n;
        }
        // At the cap, one spare byte tells a stream that ends here from one that goes on.
        const std::size_t room = maxSize - produced;
        char spare = 0;
        if (room == 0) {
            zs.next_out = reinterpret_cast<Bytef*>(&spare);
            zs.avail_out = 1;
        } else {
            const std::size_t window = std::min(room, kChunk);
            bytes.resize(produced + window);
            zs.next_out = reinterpret_cast<Bytef*>(bytes.data() + produced);
            zs.avail_out = static_cast<uInt>(window);
        }
        const uInt before = zs.avail_out;
        const int ret = inflate(&zs, Z_NO_FLUSH);
        const std::size_t got = before - zs.avail_out;
        if (room == 0 && got > 0) return false;  // more than the cap
        produced += got;
        if (ret == Z_STREAM_END) break;
        // Z_BUF_ERROR here means the input ran out before the stream's end.
        if (ret != Z_OK) return false;
    }
    if (zs.avail_in != 0 || left != 0) return false;  // bytes after the stream
    bytes.resize(produced);
    out = std::move(bytes);
    return true;
}

}  // namespace engine::files
