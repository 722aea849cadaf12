#pragma once
// Small files of the data folder that must survive a crash or a power cut:
// read whole with a size cap, replaced atomically (temporary file, fsync,
// rename, folder fsync), a damaged original kept aside before it is
// rewritten, and an advisory folder lock. Used by the stored settings and the
// local leaderboards. Every failure comes back as a reason in `why`.
#include <charconv>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine::files {

struct ReadResult {
    enum class State { Missing, Read, Unreadable } state = State::Missing;
    std::string bytes;  // the whole file, when read
    std::string why;    // why it could not be read
};

// Reads a regular file of at most `maxBytes`. A missing file (or folder) is
// Missing; a folder, a FIFO or a bigger file in its place is Unreadable.
ReadResult ReadWhole(const std::filesystem::path& file, std::size_t maxBytes);

// Makes the folder and any missing parents, user-only.
bool MakeFolder(const std::filesystem::path& dir, std::string& why);

// The file is either wholly the old or wholly the new contents, whenever the
// process dies. Goes through "<file>.tmp" beside it; the caller must be the
// only writer of that file (hold the folder lock when others may write).
bool ReplaceAtomically(const std::filesystem::path& file, std::string_view data, std::string& why);

// Removes the file for good (a missing one is fine): gone after a crash
// too, and from the browser's storage.
bool RemoveFile(const std::filesystem::path& file, std::string& why);

// Copies a damaged file's bytes next to it as "<file>.damaged-<time>[-n]",
// under a name never used before; `aside` is the name taken.
bool KeepAside(const std::filesystem::path& file, std::string_view raw, std::filesystem::path& aside, std::string& why);

// The data folder's lock file: every writer of the folder's files takes it
// for its read-modify-write, so two games (or a game and `mindsmasher
// settings`) take turns.
constexpr const char* kFolderLockName = "settings.lock";

// An advisory lock on a lock file, held until destruction.
class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool Acquire(const std::filesystem::path& lockFile, std::string& why);

private:
    int fd_ = -1;
};

// Escaping for one field of a tab-separated line: only what would break the
// line or field structure (backslash, tab, CR, LF).
std::string EscapeField(std::string_view s);
// False for a field we would never have written.
bool UnescapeField(std::string_view s, std::string& out);
// Display escaping for messages: nothing a terminal would act on, so a value
// holding a newline cannot pass for another line. `quoted` also escapes '"'
// and puts the text in quotes.
std::string Printable(std::string_view s, bool quoted);

// A zlib stream (deflate with its adler32 check) of `data`; empty only when
// zlib runs out of memory, which Inflate then refuses.
std::string Deflate(std::string_view data);
// The bytes a whole zlib stream holds, when they are at most `maxSize`: a
// stream that is damaged, cut short, followed by other bytes or that would
// grow past the cap is refused and `out` left alone. The cap is kept while
// inflating, so a small hostile stream never takes more memory than it.
bool Inflate(std::string_view stream, std::size_t maxSize, std::string& out);

// A decimal integer that is the whole text: no spaces, no '+', nothing after
// it, and in range. `out` is left alone otherwise.
template <class Int>
bool ParseInteger(std::string_view s, Int& out) {
    Int v{};
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    out = v;
    return true;
}

}  // namespace engine::files
