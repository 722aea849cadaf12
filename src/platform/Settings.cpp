/*
 * Keeps typed values by key in a sorted in-memory list backed by a tab-separated text file, and
 * runs the command line tool that lists, reads and sets them. A setter changes memory first; Save
 * then passes the change to LockedUpdate, which locks the folder, reads the file again, puts the
 * change over it and replaces it atomically. The merged result becomes the new memory. Keys whose
 * write failed are remembered and go along with a later write, while a refusal ends writing for
 * that store. The PlayerPrefs functions forward to the store last given to Use.
 */
#include "platform/Settings.h"

#include "platform/Compat.h"
#include "platform/DataFiles.h"
#include "platform/Log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string_view>

#include <pwd.h>
#include <unistd.h>

namespace engine {
namespace fs = std::filesystem;

namespace {

using Entries = std::vector<std::pair<std::string, SettingValue>>;

// Parse compares the whole first line with this, so changing it makes every existing file count as
// damaged.
constexpr std::string_view kHeader = "# mindsmasher settings 1";
constexpr const char* kFileName = "settings.txt";
// Far beyond any real settings file; a bigger one is not ours and is left alone.
constexpr std::size_t kMaxFileBytes = 16u << 20;

// ---- in-memory entries (sorted by key) -------------------------------------

const SettingValue* Find(const Entries& entries, const std::string& key) {
    // Binary search, so the list must be sorted by key. The pointer returned leads into the list
    // and does not survive an insertion or a replacement of it.
    auto it = std::lower_bound(entries.begin(), entries.end(), key,
                               [](const auto& e, const std::string& k) { return e.first < k; });
    // lower_bound stops at the first key not less than the wanted one, which may be a different
    // key or the end.
    return it != entries.end() && it->first == key ? &it->second : nullptr;
}

// Returns false if the key was already there (its value is replaced).
bool Put(Entries& entries, const std::string& key, const SettingValue& value) {
    auto it = std::lower_bound(entries.begin(), entries.end(), key,
                               [](const auto& e, const std::string& k) { return e.first < k; });
    if (it != entries.end() && it->first == key) {
        it->second = value;
        return false;
    }
    // Inserting at the lower bound keeps the list sorted and free of repeated keys, which Find
    // relies on.
    entries.insert(it, {key, value});
    return true;
}

// ---- text form of values ---------------------------------------------------

std::string IntText(std::int32_t v) {
    // The longest value, -2147483648, takes 11 characters, so to_chars cannot run out of room and
    // its error code needs no check.
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Leaves `out` untouched on failure. Infinity and NaN are refused even if the parser accepts them,
// because the file holds finite numbers only.
bool ParseFiniteFloat(std::string_view s, float& out) {
    if (s.empty()) return false;
    float v = 0.0f;
    if (!compat::ParseFloat(s, v) || !std::isfinite(v)) return false;
    out = v;
    return true;
}


// These words are part of the file format: ParseEntry compares against the same ones.
const char* KindWord(SettingKind k) {
    switch (k) {
        case SettingKind::Int: return "int";
        case SettingKind::Float: return "float";
        case SettingKind::Text: return "text";
    }
    return "text";
}

// Writes the header, then one line per entry: kind, tab, key, tab, value, newline. Keys and texts
// are escaped because ParseEntry takes exactly two raw tabs per line. Every line gets its newline,
// the last one too, since Parse treats a missing one as a sign of a cut write.
std::string Serialize(const Entries& entries) {
    std::string out(kHeader);
    out += '\n';
    for (const auto& [key, v] : entries) {
        out += KindWord(v.kind);
        out += '\t';
        out += files::EscapeField(key);
        out += '\t';
        switch (v.kind) {
            case SettingKind::Int: out += IntText(v.i); break;
            case SettingKind::Float: out += compat::FloatText(v.f); break;
            case SettingKind::Text: out += files::EscapeField(v.s); break;
        }
        out += '\n';
    }
    return out;
}

// Splits at exactly two tabs. In "int\tcoins\t25" they stand at 3 and 9, so the kind is the first
// 3 characters, the key is the 5 from position 4 and the value starts at 10. On false, `key` and
// `value` may already be changed and must not be used.
bool ParseEntry(std::string_view line, std::string& key, SettingValue& value) {
    std::size_t t1 = line.find('\t');
    if (t1 == std::string_view::npos) return false;
    std::size_t t2 = line.find('\t', t1 + 1);
    if (t2 == std::string_view::npos || line.find('\t', t2 + 1) != std::string_view::npos) return false;
    std::string_view kind = line.substr(0, t1);
    std::string_view rawKey = line.substr(t1 + 1, t2 - t1 - 1);
    std::string_view rawValue = line.substr(t2 + 1);
    if (!files::UnescapeField(rawKey, key)) return false;
    // The caller reuses one object for all lines; without the reset an int entry could carry the
    // text of an earlier line.
    value = SettingValue{};
    if (kind == "int") {
        value.kind = SettingKind::Int;
        return files::ParseInteger(rawValue, value.i);
    }
    if (kind == "float") {
        value.kind = SettingKind::Float;
        return ParseFiniteFloat(rawValue, value.f);
    }
    if (kind == "text") {
        value.kind = SettingKind::Text;
        return files::UnescapeField(rawValue, value.s);
    }
    return false;
}

// ---- reading the file ------------------------------------------------------

struct Snapshot {
    // Damaged means the bytes were read but some cannot be used, so the file may be rewritten once
    // they are kept aside. Unreadable means there are no bytes to keep, so the file must not be
    // replaced. Missing is the normal state before the first write.
    enum class State { Missing, Clean, Damaged, Unreadable } state = State::Missing;
    Entries entries;     // the readable entries
    std::string raw;     // the bytes as read, kept aside when damaged
    std::string damage;  // what is wrong with a damaged file
    std::string why;     // why an unreadable file could not be read
};

// Fills entries, damage and state from `raw`. The collected lines are views into `raw`, so it must
// not change while this runs. For the header followed by a=1 and a=2, the result is a=2 with the
// damage "unreadable lines: 1 of 2".
void Parse(Snapshot& snap) {
    std::string_view text = snap.raw;
    std::vector<std::string_view> lines;
    bool cutShort = false;
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        if (nl == std::string_view::npos) {
            lines.push_back(text);  // no final newline: the write may have been cut short
            cutShort = true;
            break;
        }
        std::string_view line = text.substr(0, nl);
        // CRLF reads as LF: we write LF only, and a CR inside a field is written
        // escaped, so a raw CR right before the line end is never data.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        text.remove_prefix(nl + 1);
    }

    bool header = !lines.empty() && lines.front() == kHeader;
    // Without the header the first line is tried as an entry too, so a file that lost only its
    // header still gives all its values.
    std::size_t first = header ? 1 : 0;  // a foreign file still gives what it can
    int bad = 0;
    std::string key;
    SettingValue value;
    Entries read;
    for (std::size_t i = first; i < lines.size(); ++i) {
        if (ParseEntry(lines[i], key, value)) read.emplace_back(key, value);
        else ++bad;
    }
    // Sorted once rather than inserted one by one: a big file in reverse
    // order would shift every entry along for each line.
    std::stable_sort(read.begin(), read.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The stable sort leaves equal keys in file order, so the last of a run is the latest line and
    // is the one kept. The result has strictly rising keys, as Find and Put need. Looking one
    // ahead also means an entry already moved from is not read again.
    for (std::size_t i = 0; i < read.size(); ++i) {
        // A repeated key loses its earlier line, so it counts as unusable.
        if (i + 1 < read.size() && read[i + 1].first == read[i].first) ++bad;
        else snap.entries.push_back(std::move(read[i]));
    }

    std::vector<std::string> problems;
    // An empty file has no header either; the else reports just the first cause.
    if (lines.empty())
        problems.push_back("the file is empty");
    else if (!header)
        problems.push_back("no '" + std::string(kHeader) + "' header");
    if (bad > 0)
        problems.push_back("unreadable lines: " + std::to_string(bad) + " of " + std::to_string(lines.size() - first));
    // A cut line can still parse, such as 250 cut down to 25, so the file counts as damaged even
    // when no line was bad.
    if (cutShort) problems.push_back("the last line has no line end");
    for (std::size_t i = 0; i < problems.size(); ++i) snap.damage += (i ? "; " : "") + problems[i];
    snap.state = problems.empty() ? Snapshot::State::Clean : Snapshot::State::Damaged;
}

Snapshot ReadSnapshot(const fs::path& file) {
    Snapshot snap;
    files::ReadResult r = files::ReadWhole(file, kMaxFileBytes);
    // The snapshot starts as Missing with no entries, so it can be returned as it is.
    if (r.state == files::ReadResult::State::Missing) return snap;
    if (r.state == files::ReadResult::State::Unreadable) {
        snap.state = Snapshot::State::Unreadable;
        snap.why = std::move(r.why);
        return snap;
    }
    // The bytes must be in the snapshot before Parse runs, because it works on views of them.
    snap.raw = std::move(r.bytes);
    Parse(snap);
    return snap;
}

// One read-modify-write of the file under the folder lock: what the disk
// holds, with `changes` put over it. With no changes it only mends a damaged
// file. `keptAside` is the damaged bytes already copied aside, so a retry
// after a failed write does not copy them again.
struct Outcome {
    enum class Result {
        Done,     // written (or nothing to write)
        Failed,   // not written this time; a later change tries again
        Refused,  // must not be written: that would lose data
    } result = Result::Done;
    bool haveEntries = false;  // `entries` is what the disk holds (plus the changes)
    Entries entries;
    std::string why;  // why a write failed
    std::string log;  // at most one line to log whatever happens next
};

std::string NotSaving(const fs::path& file, const std::string& why) {
    return "settings: cannot save to " + file.string() + " (" + why +
           "); nothing is being saved for now: values are kept in memory and each new change tries again";
}

std::string UnreadableLine(const fs::path& file, const std::string& why) {
    return "settings: cannot read " + file.string() + " (" + why +
           "); it is left untouched, settings are kept in memory only and nothing is saved";
}

// The order carries the guarantee: lock, read, merge, keep damaged bytes aside, replace. Reading
// before taking the lock could lose what another process wrote in between. The lock object lives
// until the function returns, so it spans both the read and the replacement.
Outcome LockedUpdate(const fs::path& dir, const fs::path& file, const Entries& changes,
                     std::optional<std::string>& keptAside) {
    Outcome out;
    std::string why;
    files::FolderLock lock;
    // The folder comes first because the lock file lives in it. If that fails the lock is not
    // tried, and `why` keeps the first reason.
    bool locked = files::MakeFolder(dir, why) && lock.Acquire(dir / files::kFolderLockName, why);
    // Changes cannot be merged without the lock. `haveEntries` stays false here, so the caller
    // keeps its own memory. A call with no changes goes on, since it can still read.
    if (!locked && !changes.empty()) {
        out.result = Outcome::Result::Failed;
        out.why = why;
        return out;
    }
    Snapshot snap = ReadSnapshot(file);
    if (snap.state == Snapshot::State::Unreadable) {
        out.result = Outcome::Result::Refused;
        out.log = UnreadableLine(file, snap.why);
        return out;
    }
    out.haveEntries = true;
    out.entries = std::move(snap.entries);
    // The changes win, and other keys keep the disk's values. If the disk holds coins=10 and
    // another process added lang=de, a change coins=12 gives coins=12 and lang=de.
    for (const auto& [key, value] : changes) Put(out.entries, key, value);
    if (!locked) {
        // A repair that cannot take the lock must not touch the file.
        if (snap.state == Snapshot::State::Damaged) {
            out.result = Outcome::Result::Refused;
            out.log = "settings: " + file.string() + " is damaged (" + snap.damage + "); it cannot be repaired (" +
                      why + "), so it is left as it is; the readable entries are used and nothing is saved";
        }
        return out;
    }

    if (snap.state == Snapshot::State::Damaged) {
        // An empty optional differs from any string, so the first damage seen is always copied. If
        // the file is later damaged in another way, its bytes differ and it is copied again.
        if (keptAside != snap.raw) {
            const std::string damageLine = "settings: " + file.string() + " is damaged (" + snap.damage + "); ";
            fs::path aside;
            if (!files::KeepAside(file, snap.raw, aside, why)) {
                // Writing now would drop the unreadable lines for good.
                out.result = Outcome::Result::Refused;
                out.log = damageLine + "the original could not be kept aside (" + why +
                          "), so it is left as it is; the readable entries are used and nothing is saved";
                return out;
            }
            // Remembered only after the copy succeeded, and before the write, so it still holds
            // when the write fails.
            keptAside = std::move(snap.raw);
            out.log = damageLine + "the original was kept as " + aside.string() + " and the readable entries are used";
        }
    } else if (changes.empty()) {
        return out;  // nothing to repair
    }

    // Reached with changes, or with none when a damaged file is being mended. On failure the
    // merged entries are still handed back, so memory has them.
    if (!files::ReplaceAtomically(file, Serialize(out.entries), why)) {
        out.result = Outcome::Result::Failed;
        out.why = why;
    }
    return out;
}

}  // namespace

// ---- SettingsStore ---------------------------------------------------------

SettingsStore::SettingsStore(std::filesystem::path dataDir, Access access)
    : dir_(std::move(dataDir)), access_(access) {
    // The path stays empty when there is no file to work on.
    if (!dir_.empty() && access_ != Access::InMemory) file_ = dir_ / kFileName;
    // Set before Load, so that a StopSaving call there finds saving already off and a read-only
    // store counts no failures.
    if (access_ == Access::ReadOnly) {
        saving_ = false;
        refused_ = true;
    }
    Load();
}

// Counts the step from working to failing, not each failed write: three failures in a row count
// one, and a failure after a success counts the next.
void SettingsStore::StopSaving() {
    if (!saving_) return;
    saving_ = false;
    ++savingFailures_;
}

void SettingsStore::Load() {
    if (access_ == Access::InMemory) {
        // Refusing makes Write stop after memory, while `saving_` stays true so the store looks
        // like one that works.
        refused_ = true;
        return;
    }
    if (dir_.empty()) {
        refused_ = true;  // a store with no folder lives in memory only
        StopSaving();
        return;
    }
    // Read without the folder lock; a repair does not build on this copy but reads the file again
    // under the lock.
    Snapshot snap = ReadSnapshot(file_);
    switch (snap.state) {
        case Snapshot::State::Missing: return;
        case Snapshot::State::Clean: entries_ = std::move(snap.entries); return;
        case Snapshot::State::Unreadable:
            unreadable_ = true;
            refused_ = true;
            StopSaving();
            Debug::LogWarning(access_ == Access::ReadOnly
                                  ? "settings: cannot read " + file_.string() + " (" + snap.why + ")"
                                  : UnreadableLine(file_, snap.why));
            return;
        case Snapshot::State::Damaged: break;
    }
    // Taken before the repair, so the readable entries are in use even if Save brings none back.
    entries_ = std::move(snap.entries);
    if (access_ == Access::ReadOnly) {
        Debug::LogWarning("settings: " + file_.string() + " is damaged (" + snap.damage +
                          "); the readable entries are used, and the file is left as it is until the next change "
                          "mends it");
        return;
    }
    Save({});  // mends it: the original kept aside, then the readable entries written
}

// `changes` must include every key in `unsaved_`, because success clears that set. Write and
// EndBatch add them, and Load calls this before anything can be unsaved. An empty list asks for a
// repair only.
void SettingsStore::Save(const std::vector<std::pair<std::string, SettingValue>>& changes) {
    Outcome o = LockedUpdate(dir_, file_, changes, keptAside_);
    if (o.haveEntries) entries_ = std::move(o.entries);  // picks up what other processes wrote meanwhile
    std::string line = std::move(o.log);
    bool backAgain = false;
    switch (o.result) {
        case Outcome::Result::Done:
            keptAside_.reset();  // the file on disk is clean now
            unsaved_.clear();
            // Must be worked out before `saving_` is set, or the return to working order would
            // never be logged.
            backAgain = !saving_;
            saving_ = true;
            break;
        case Outcome::Result::Failed:
            // Only keys are kept; the next write looks up their values in memory, so it sends the
            // newest ones.
            for (const auto& change : changes) unsaved_.insert(change.first);
            // One line per episode, not one per change.
            if (saving_)
                line = line.empty() ? NotSaving(file_, o.why) : line + "; but nothing can be saved for now (" + o.why + ")";
            // Comes after the test of `saving_` above, which is what limits the warning to the
            // first failure.
            StopSaving();
            break;
        case Outcome::Result::Refused:
            // Nothing sets this back, so the store stays in memory for the rest of its life.
            refused_ = true;
            StopSaving();
            break;
    }
    if (!line.empty()) Debug::LogWarning(line);
    if (backAgain) Debug::Log("settings: saving to " + file_.string() + " works again; the values kept in memory are saved");
}

// Memory changes first, so reads see the new value even if the disk is refused or failing. The
// result tells whether saving works; inside a batch that is the state before the batch is written.
bool SettingsStore::Write(const std::string& key, const SettingValue& value) {
    Put(entries_, key, value);
    if (refused_) return false;
    if (batching_ > 0) {
        batched_.insert(key);
        return saving_;
    }
    // Whatever failed to reach the disk goes with this change, our values winning.
    std::vector<std::pair<std::string, SettingValue>> changes;
    // If coins failed earlier and level is set now, both are sent. The key being set is skipped
    // here because its new value is added below.
    for (const std::string& k : unsaved_)
        if (const SettingValue* v = Find(entries_, k); v && k != key) changes.emplace_back(k, *v);
    changes.emplace_back(key, value);
    Save(changes);
    return saving_;
}

int SettingsStore::GetInt(const std::string& key, int defaultValue) const {
    const SettingValue* v = Find(entries_, key);
    // Kinds are not converted: a key stored as the text "5" gives the default here.
    return v && v->kind == SettingKind::Int ? v->i : defaultValue;
}

float SettingsStore::GetFloat(const std::string& key, float defaultValue) const {
    const SettingValue* v = Find(entries_, key);
    return v && v->kind == SettingKind::Float ? v->f : defaultValue;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    const SettingValue* v = Find(entries_, key);
    return v && v->kind == SettingKind::Text ? v->s : defaultValue;
}

void SettingsStore::SetInt(const std::string& key, int value) {
    SettingValue v;
    v.kind = SettingKind::Int;
    v.i = value;
    Write(key, v);
}

void SettingsStore::SetFloat(const std::string& key, float value) {
    if (!std::isfinite(value)) {
        // The file holds finite numbers only; storing this would damage it.
        Debug::LogWarning("settings: SetFloat(\"" + files::Printable(key, false) +
                          "\") was given a value that is not a finite number; the stored value is kept");
        return;
    }
    SettingValue v;
    v.kind = SettingKind::Float;
    v.f = value;
    Write(key, v);
}

void SettingsStore::SetString(const std::string& key, const std::string& value) {
    SettingValue v;
    v.kind = SettingKind::Text;
    v.s = value;
    Write(key, v);
}

// Returns a copy, so later writes do not disturb a caller that is looping over it.
std::vector<std::pair<std::string, SettingValue>> SettingsStore::Entries() const { return entries_; }

void SettingsStore::EndBatch() {
    // An inner end only lowers the count (2 to 1), and an end without a begin does nothing.
    if (batching_ <= 0 || --batching_ > 0) return;
    std::set<std::string> keys = std::move(batched_);
    // A moved-from set has no guaranteed content, so it is cleared before the next batch uses it.
    batched_.clear();
    // A batch that changed nothing writes nothing, not even keys left from an earlier failure.
    if (keys.empty() || refused_) return;
    keys.insert(unsaved_.begin(), unsaved_.end());
    std::vector<std::pair<std::string, SettingValue>> changes;
    // Values are looked up now, so a key set three times in the batch is written once, with its
    // last value.
    for (const std::string& k : keys)
        if (const SettingValue* v = Find(entries_, k)) changes.emplace_back(k, *v);
    Save(changes);
}

// ---- PlayerPrefs -----------------------------------------------------------

namespace {
// Returns a reference to the pointer, so that Use can assign through it.
SettingsStore*& CurrentStore() {
    static SettingsStore* store = nullptr;
    return store;
}
SettingsStore& MemoryStore() {
    // With an empty path, Load turns saving off at once. Until a store is installed, SavingFailed
    // is therefore true and SavingFailures is 1.
    static SettingsStore store{std::filesystem::path{}};
    return store;
}
}  // namespace

// The store is not owned and must stay alive until another one is set; null goes back to the
// memory store. A Batch keeps the pointer it took at its start, so the store must outlive that
// too.
void PlayerPrefs::Use(SettingsStore* store) { CurrentStore() = store; }
SettingsStore* PlayerPrefs::Store() { return CurrentStore() ? CurrentStore() : &MemoryStore(); }

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) { return Store()->GetInt(key, defaultValue); }
void PlayerPrefs::SetInt(const std::string& key, int value) { Store()->SetInt(key, value); }
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    return Store()->GetFloat(key, defaultValue);
}
void PlayerPrefs::SetFloat(const std::string& key, float value) { Store()->SetFloat(key, value); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Store()->GetString(key, defaultValue);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Store()->SetString(key, value); }
bool PlayerPrefs::SavingFailed() { return !Store()->saving(); }
std::uint64_t PlayerPrefs::SavingFailures() { return Store()->savingFailures(); }

// ---- data folder -----------------------------------------------------------

std::filesystem::path DefaultDataDir() {
    const char* own = std::getenv("MINDSMASHER_DATA_DIR");
    // Used exactly as given, with no subfolder added, unlike the two choices below.
    if (own && *own) return own;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return fs::path(xdg) / "mindsmasher";  // relative values are ignored
    const char* home = std::getenv("HOME");
    std::string homeDir = home && *home ? home : "";
    if (homeDir.empty()) {
        // getpwuid points at shared storage that a later call may overwrite, so the folder is
        // copied into a string at once.
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) homeDir = pw->pw_dir;
    }
    if (homeDir.empty()) return {};  // no home at all: the store keeps settings in memory
    return fs::path(homeDir) / ".local" / "share" / "mindsmasher";
}

// ---- `mindsmasher settings` ------------------------------------------------

namespace {

constexpr const char* kUsage =
    "usage: mindsmasher settings list | get KEY | set KEY VALUE [--int|--float|--text] [--data-dir DIR]\n"
    "exit codes: 0 done, 1 not saved (or not read), 2 bad arguments, 3 get: no such key";

std::string EntryLine(const std::string& key, const SettingValue& v) {
    std::string value;
    switch (v.kind) {
        case SettingKind::Int: value = IntText(v.i); break;
        case SettingKind::Float: value = compat::FloatText(v.f); break;
        case SettingKind::Text: value = files::Printable(v.s, true); break;
    }
    return files::Printable(key, false) + " = " + value + " (" + KindWord(v.kind) + ")";
}

// Returns the exit code for bad arguments, so a caller can print and leave in one statement.
int Usage(std::ostream& err, const std::string& problem = {}) {
    if (!problem.empty()) err << "mindsmasher settings: " << problem << '\n';
    err << kUsage << '\n';
    return 2;
}

// A value or option that does not fit a key's own kind: one line, nothing stored.
int Refuse(std::ostream& err, const std::string& problem) {
    err << "mindsmasher settings: " << problem << '\n';
    return 2;
}

// An optional sign and digits, nothing else.
bool LooksInteger(std::string_view s) {
    // "+12" passes; "", "+" and "-" do not. The range is not checked, so 99999999999 passes and
    // ParseInteger has to decide.
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view DropPlus(std::string_view s) {
    // "+5" becomes "5". "+-5" is left whole, since dropping the plus would turn it into a valid
    // -5, and a lone "+" stays too.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
    return s;
}

// An empty result also serves as the test for an unknown option.
std::optional<SettingKind> OptionKind(const std::string& option) {
    if (option == "--int") return SettingKind::Int;
    if (option == "--float") return SettingKind::Float;
    if (option == "--text") return SettingKind::Text;
    return std::nullopt;
}

const char* KindName(SettingKind k) {
    switch (k) {
        case SettingKind::Int: return "an integer";
        case SettingKind::Float: return "a float";
        case SettingKind::Text: return "a text";
    }
    return "a text";
}

// Reads `text` as a value of `kind`; false with the reason in `problem`.
bool ReadAsKind(std::string_view text, SettingKind kind, SettingValue& v, std::string& problem) {
    const std::string shown = text.empty() ? "\"\"" : files::Printable(text, false);
    v.kind = kind;
    switch (kind) {
        case SettingKind::Int:
            // The shape is tested before the size so each gets its own message. The caller puts
            // the key's kind in front, as in "coins is an integer; 12x is not".
            if (!LooksInteger(text)) problem = shown + " is not";
            else if (!files::ParseInteger(DropPlus(text), v.i)) problem = shown + " does not fit 32 bits";
            break;
        case SettingKind::Float:
            if (!ParseFiniteFloat(DropPlus(text), v.f)) problem = shown + " is not a finite number";
            break;
        case SettingKind::Text: v.s = text; break;
    }
    return problem.empty();
}

}  // namespace

// Sorts all arguments into words and options first, then runs the command. Options are only
// collected at this stage, because whether one is allowed depends on the command.
int RunSettingsCommand(const std::vector<std::string>& args, const std::filesystem::path& dataDir,
                       std::ostream& out, std::ostream& err, std::span<const SettingKey> knownKeys) {
    // Options anywhere, "--" ends them; the first word is the command.
    std::vector<std::string> words;
    std::vector<std::string> options;
    fs::path dir = dataDir;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!optionsEnded && a == "--") {
            // Later arguments are plain words, so `set name -- --int` stores the text "--int".
            optionsEnded = true;
        } else if (!optionsEnded && (a == "--data-dir" || a.rfind("--data-dir=", 0) == 0)) {
            if (a == "--data-dir" && i + 1 == args.size()) return Usage(err, "--data-dir needs a folder");
            // The separate form takes the next argument whatever it looks like. The joined form
            // splits at the first '=', so a folder name may contain more of them.
            const std::string value = a == "--data-dir" ? args[++i] : a.substr(a.find('=') + 1);
            // An unset variable in a script must not fall back to the player's own store.
            if (value.empty()) return Usage(err, "--data-dir wants a folder, not an empty name");
            dir = value;
        } else if (!optionsEnded && a.size() > 2 && a.compare(0, 2, "--") == 0) {
            // Two dashes are needed to be an option, so -5 remains a word and can be given as a
            // value.
            options.push_back(a);
        } else {
            words.push_back(a);
        }
    }
    if (words.empty()) return Usage(err);
    const std::string command = words.front();
    words.erase(words.begin());

    if (command == "list") {
        if (!words.empty()) return Usage(err, "list takes no arguments");
        if (!options.empty()) return Usage(err, "unknown option " + options[0]);
        // Opened read-only, so listing never writes or mends the file.
        SettingsStore store(dir, SettingsStore::Access::ReadOnly);
        if (store.unreadable()) return 1;  // the warning above says why
        for (const auto& [key, v] : store.Entries()) out << EntryLine(key, v) << '\n';
        return 0;
    }

    if (command == "get") {
        if (!options.empty()) return Usage(err, "unknown option " + options[0]);
        if (words.size() != 1) return Usage(err, "get takes one KEY");
        SettingsStore store(dir, SettingsStore::Access::ReadOnly);
        if (store.unreadable()) return 1;
        // Searches the entries instead of calling a getter, because a getter needs the kind in
        // advance and cannot tell a missing key from its default.
        for (const auto& [key, v] : store.Entries()) {
            if (key != words[0]) continue;
            switch (v.kind) {
                case SettingKind::Int: out << IntText(v.i) << '\n'; break;
                case SettingKind::Float: out << compat::FloatText(v.f) << '\n'; break;
                // Texts are printed raw, so a script gets the stored value rather than the escaped
                // form that list shows.
                case SettingKind::Text: out << v.s << '\n'; break;
            }
            return 0;
        }
        err << "mindsmasher settings: no setting named " << files::Printable(words[0], true) << '\n';
        return 3;
    }

    if (command == "set") {
        std::string kind;
        for (const std::string& o : options) {
            if (!OptionKind(o)) return Usage(err, "unknown option " + o);
            // Repeating the same option is accepted; two different ones are not.
            if (!kind.empty() && kind != o) return Usage(err, "give at most one of --int, --float, --text");
            kind = o;
        }
        if (words.size() != 2) return Usage(err, "set takes a KEY and a VALUE");
        const std::string& key = words[0];
        const std::string& text = words[1];

        SettingValue v;
        const auto known =
            std::find_if(knownKeys.begin(), knownKeys.end(), [&key](const SettingKey& k) { return k.name == key; });
        if (known != knownKeys.end()) {
            // The game reads this key as its one kind: a value stored as another would be lost on it.
            const std::string what = files::Printable(key, false) + " is " + KindName(known->kind);
            // `kind` passed the option check above, so the optional holds a value here.
            if (!kind.empty() && *OptionKind(kind) != known->kind) return Refuse(err, what + "; it takes no " + kind);
            std::string problem;
            if (!ReadAsKind(text, known->kind, v, problem)) return Refuse(err, what + "; " + problem);
        } else {
            // Tries integer, then float, then text. 99999999999 looks like an integer, so it is
            // reported below as too big instead of quietly becoming a float.
            if (kind.empty()) kind = LooksInteger(text) ? "--int" : ParseFiniteFloat(DropPlus(text), v.f) ? "--float" : "--text";
            if (kind == "--int") {
                if (!LooksInteger(text)) return Usage(err, files::Printable(text, true) + " is not a whole number");
                if (!files::ParseInteger(DropPlus(text), v.i))
                    return Usage(err, files::Printable(text, true) + " does not fit a 32-bit integer; use --float or --text");
                v.kind = SettingKind::Int;
            } else if (kind == "--float") {
                if (!ParseFiniteFloat(DropPlus(text), v.f))
                    return Usage(err, files::Printable(text, true) + " is not a finite number that fits a 32-bit float");
                v.kind = SettingKind::Float;
            } else {
                v.kind = SettingKind::Text;
                v.s = text;
            }
        }

        // Opened only once the arguments are accepted, because opening for writing can already
        // mend a damaged file.
        SettingsStore store(dir);
        switch (v.kind) {
            case SettingKind::Int: store.SetInt(key, v.i); break;
            case SettingKind::Float: store.SetFloat(key, v.f); break;
            case SettingKind::Text: store.SetString(key, v.s); break;
        }
        // The setters return nothing, so this is how a failed or refused write is noticed.
        if (!store.saving()) {
            err << "mindsmasher settings: nothing was saved; " << store.file().string()
                << " cannot be written (see the warning above)\n";
            return 1;
        }
        out << EntryLine(key, v) << '\n';
        return 0;
    }

    return Usage(err, "unknown command " + files::Printable(command, true));
}

}  // namespace engine
