#include "platform/Settings.h"

#include "platform/DataFiles.h"
#include "platform/Log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string_view>

#include <pwd.h>
#include <unistd.h>

namespace engine {
namespace fs = std::filesystem;

namespace {

using Entries = std::vector<std::pair<std::string, SettingValue>>;

constexpr std::string_view kHeader = "# mindsmasher settings 1";
constexpr const char* kFileName = "settings.txt";
// Far beyond any real settings file; a bigger one is not ours and is left alone.
constexpr std::size_t kMaxFileBytes = 16u << 20;

// ---- in-memory entries (sorted by key) -------------------------------------

const SettingValue* Find(const Entries& entries, const std::string& key) {
    auto it = std::lower_bound(entries.begin(), entries.end(), key,
                               [](const auto& e, const std::string& k) { return e.first < k; });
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
    entries.insert(it, {key, value});
    return true;
}

// ---- text form of values ---------------------------------------------------

std::string IntText(std::int32_t v) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Shortest form that reads back to the very same float.
std::string FloatText(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

bool ParseFiniteFloat(std::string_view s, float& out) {
    if (s.empty()) return false;
    float v = 0.0f;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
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

const char* KindWord(SettingKind k) {
    switch (k) {
        case SettingKind::Int: return "int";
        case SettingKind::Float: return "float";
        case SettingKind::Text: return "text";
    }
    return "text";
}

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
            case SettingKind::Float: out += FloatText(v.f); break;
            case SettingKind::Text: out += files::EscapeField(v.s); break;
        }
        out += '\n';
    }
    return out;
}

bool ParseEntry(std::string_view line, std::string& key, SettingValue& value) {
    std::size_t t1 = line.find('\t');
    if (t1 == std::string_view::npos) return false;
    std::size_t t2 = line.find('\t', t1 + 1);
    if (t2 == std::string_view::npos || line.find('\t', t2 + 1) != std::string_view::npos) return false;
    std::string_view kind = line.substr(0, t1);
    std::string_view rawKey = line.substr(t1 + 1, t2 - t1 - 1);
    std::string_view rawValue = line.substr(t2 + 1);
    if (!files::UnescapeField(rawKey, key)) return false;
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
    enum class State { Missing, Clean, Damaged, Unreadable } state = State::Missing;
    Entries entries;     // the readable entries
    std::string raw;     // the bytes as read, kept aside when damaged
    std::string damage;  // what is wrong with a damaged file
    std::string why;     // why an unreadable file could not be read
};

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
        lines.push_back(text.substr(0, nl));
        text.remove_prefix(nl + 1);
    }

    bool header = !lines.empty() && lines.front() == kHeader;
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
    for (std::size_t i = 0; i < read.size(); ++i) {
        // A repeated key loses its earlier line, so it counts as unusable.
        if (i + 1 < read.size() && read[i + 1].first == read[i].first) ++bad;
        else snap.entries.push_back(std::move(read[i]));
    }

    std::vector<std::string> problems;
    if (lines.empty())
        problems.push_back("the file is empty");
    else if (!header)
        problems.push_back("no '" + std::string(kHeader) + "' header");
    if (bad > 0)
        problems.push_back("unreadable lines: " + std::to_string(bad) + " of " + std::to_string(lines.size() - first));
    if (cutShort) problems.push_back("the last line has no line end");
    for (std::size_t i = 0; i < problems.size(); ++i) snap.damage += (i ? "; " : "") + problems[i];
    snap.state = problems.empty() ? Snapshot::State::Clean : Snapshot::State::Damaged;
}

Snapshot ReadSnapshot(const fs::path& file) {
    Snapshot snap;
    files::ReadResult r = files::ReadWhole(file, kMaxFileBytes);
    if (r.state == files::ReadResult::State::Missing) return snap;
    if (r.state == files::ReadResult::State::Unreadable) {
        snap.state = Snapshot::State::Unreadable;
        snap.why = std::move(r.why);
        return snap;
    }
    snap.raw = std::move(r.bytes);
    Parse(snap);
    return snap;
}

// One read-modify-write of the file under the folder lock. With no key it only
// repairs a damaged file.
struct Outcome {
    bool stopSaving = false;   // the file must not be written again this session
    bool haveEntries = false;  // `entries` is what the disk holds (plus the change)
    Entries entries;
    std::string log;  // at most one line for the store to log
};

std::string NotSaving(const fs::path& file, const std::string& why) {
    return "settings: cannot save to " + file.string() + " (" + why +
           "); nothing is being saved from now on, values are kept in memory only";
}

std::string UnreadableLine(const fs::path& file, const std::string& why) {
    return "settings: cannot read " + file.string() + " (" + why +
           "); it is left untouched, settings are kept in memory only and nothing is saved";
}

Outcome LockedUpdate(const fs::path& dir, const fs::path& file, const std::string* key, const SettingValue* value) {
    Outcome out;
    std::string why;
    files::FolderLock lock;
    bool locked = files::MakeFolder(dir, why) && lock.Acquire(dir / files::kFolderLockName, why);
    if (!locked && key) {
        out.stopSaving = true;
        out.log = NotSaving(file, why);
        return out;
    }
    Snapshot snap = ReadSnapshot(file);
    if (snap.state == Snapshot::State::Unreadable) {
        out.stopSaving = true;
        out.log = UnreadableLine(file, snap.why);
        return out;
    }
    out.haveEntries = true;
    out.entries = std::move(snap.entries);
    if (key) Put(out.entries, *key, *value);
    if (!locked) {
        // A repair that cannot take the lock must not touch the file.
        if (snap.state == Snapshot::State::Damaged) {
            out.stopSaving = true;
            out.log = "settings: " + file.string() + " is damaged (" + snap.damage + "); it cannot be repaired (" +
                      why + "), so it is left as it is; the readable entries are used and nothing is saved";
        }
        return out;
    }

    std::string damageLine;
    if (snap.state == Snapshot::State::Damaged) {
        damageLine = "settings: " + file.string() + " is damaged (" + snap.damage + "); ";
        fs::path aside;
        if (!files::KeepAside(file, snap.raw, aside, why)) {
            // Writing now would drop the unreadable lines for good.
            out.stopSaving = true;
            out.log = damageLine + "the original could not be kept aside (" + why +
                      "), so it is left as it is; the readable entries are used and nothing is saved";
            return out;
        }
        damageLine += "the original was kept as " + aside.string() + " and the readable entries are used";
    } else if (!key) {
        return out;  // nothing to repair
    }

    if (!files::ReplaceAtomically(file, Serialize(out.entries), why)) {
        out.stopSaving = true;
        out.log = damageLine.empty() ? NotSaving(file, why)
                                     : damageLine + "; but nothing can be saved (" + why + ")";
        return out;
    }
    out.log = damageLine;
    return out;
}

}  // namespace

// ---- SettingsStore ---------------------------------------------------------

SettingsStore::SettingsStore(std::filesystem::path dataDir) : dir_(std::move(dataDir)) {
    if (!dir_.empty()) file_ = dir_ / kFileName;
    Load();
}

void SettingsStore::Load() {
    if (dir_.empty()) {
        saving_ = false;  // a store with no folder lives in memory only
        return;
    }
    Snapshot snap = ReadSnapshot(file_);
    switch (snap.state) {
        case Snapshot::State::Missing: return;
        case Snapshot::State::Clean: entries_ = std::move(snap.entries); return;
        case Snapshot::State::Unreadable:
            saving_ = false;
            Debug::LogWarning(UnreadableLine(file_, snap.why));
            return;
        case Snapshot::State::Damaged: break;
    }
    // Repair under the lock: keep the original aside, then write the readable entries.
    Outcome o = LockedUpdate(dir_, file_, nullptr, nullptr);
    entries_ = o.haveEntries ? std::move(o.entries) : std::move(snap.entries);
    if (o.stopSaving) saving_ = false;
    if (!o.log.empty()) Debug::LogWarning(o.log);
}

bool SettingsStore::Write(const std::string& key, const SettingValue& value) {
    if (!saving_) {
        Put(entries_, key, value);
        return false;
    }
    Outcome o = LockedUpdate(dir_, file_, &key, &value);
    if (o.haveEntries) {
        entries_ = std::move(o.entries);  // picks up what other processes wrote meanwhile
    } else {
        Put(entries_, key, value);
    }
    if (o.stopSaving) saving_ = false;
    if (!o.log.empty()) Debug::LogWarning(o.log);
    return saving_;
}

int SettingsStore::GetInt(const std::string& key, int defaultValue) const {
    const SettingValue* v = Find(entries_, key);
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
        Debug::LogWarning("settings: SetFloat(\"" + Printable(key, false) +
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

std::vector<std::pair<std::string, SettingValue>> SettingsStore::Entries() const { return entries_; }

// ---- PlayerPrefs -----------------------------------------------------------

namespace {
SettingsStore*& CurrentStore() {
    static SettingsStore* store = nullptr;
    return store;
}
SettingsStore& MemoryStore() {
    static SettingsStore store{std::filesystem::path{}};
    return store;
}
}  // namespace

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

// ---- data folder -----------------------------------------------------------

std::filesystem::path DefaultDataDir() {
    const char* own = std::getenv("MINDSMASHER_DATA_DIR");
    if (own && *own) return own;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return fs::path(xdg) / "mindsmasher";  // relative values are ignored
    const char* home = std::getenv("HOME");
    std::string homeDir = home && *home ? home : "";
    if (homeDir.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) homeDir = pw->pw_dir;
    }
    if (homeDir.empty()) return {};  // no home at all: the store keeps settings in memory
    return fs::path(homeDir) / ".local" / "share" / "mindsmasher";
}

// ---- `mindsmasher settings` ------------------------------------------------

namespace {

constexpr const char* kUsage = "usage: mindsmasher settings list | get KEY | set KEY VALUE [--int|--float|--text]";

std::string EntryLine(const std::string& key, const SettingValue& v) {
    std::string value;
    switch (v.kind) {
        case SettingKind::Int: value = IntText(v.i); break;
        case SettingKind::Float: value = FloatText(v.f); break;
        case SettingKind::Text: value = Printable(v.s, true); break;
    }
    return Printable(key, false) + " = " + value + " (" + KindWord(v.kind) + ")";
}

int Usage(std::ostream& err, const std::string& problem = {}) {
    if (!problem.empty()) err << "mindsmasher settings: " << problem << '\n';
    err << kUsage << '\n';
    return 2;
}

// An optional sign and digits, nothing else.
bool LooksInteger(std::string_view s) {
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view DropPlus(std::string_view s) {
    if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
    return s;
}

}  // namespace

int RunSettingsCommand(const std::vector<std::string>& args, const std::filesystem::path& dataDir,
                       std::ostream& out, std::ostream& err) {
    if (args.empty()) return Usage(err);
    const std::string& command = args[0];

    // Words after the command: options anywhere, "--" ends them.
    std::vector<std::string> words;
    std::vector<std::string> options;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && a.size() > 2 && a.compare(0, 2, "--") == 0) {
            options.push_back(a);
        } else {
            words.push_back(a);
        }
    }

    if (command == "list") {
        if (!words.empty()) return Usage(err, "list takes no arguments");
        if (!options.empty()) return Usage(err, "unknown option " + options[0]);
        SettingsStore store(dataDir);
        for (const auto& [key, v] : store.Entries()) out << EntryLine(key, v) << '\n';
        return 0;
    }

    if (command == "get") {
        if (!options.empty()) return Usage(err, "unknown option " + options[0]);
        if (words.size() != 1) return Usage(err, "get takes one KEY");
        SettingsStore store(dataDir);
        for (const auto& [key, v] : store.Entries()) {
            if (key != words[0]) continue;
            switch (v.kind) {
                case SettingKind::Int: out << IntText(v.i) << '\n'; break;
                case SettingKind::Float: out << FloatText(v.f) << '\n'; break;
                case SettingKind::Text: out << v.s << '\n'; break;
            }
            return 0;
        }
        err << "mindsmasher settings: no setting named " << Printable(words[0], true) << '\n';
        return 1;
    }

    if (command == "set") {
        std::string kind;
        for (const std::string& o : options) {
            if (o != "--int" && o != "--float" && o != "--text") return Usage(err, "unknown option " + o);
            if (!kind.empty() && kind != o) return Usage(err, "give at most one of --int, --float, --text");
            kind = o;
        }
        if (words.size() != 2) return Usage(err, "set takes a KEY and a VALUE");
        const std::string& key = words[0];
        const std::string& text = words[1];

        SettingValue v;
        if (kind.empty()) kind = LooksInteger(text) ? "--int" : ParseFiniteFloat(DropPlus(text), v.f) ? "--float" : "--text";
        if (kind == "--int") {
            if (!LooksInteger(text)) return Usage(err, Printable(text, true) + " is not a whole number");
            if (!files::ParseInteger(DropPlus(text), v.i))
                return Usage(err, Printable(text, true) + " does not fit a 32-bit integer; use --float or --text");
            v.kind = SettingKind::Int;
        } else if (kind == "--float") {
            if (!ParseFiniteFloat(DropPlus(text), v.f))
                return Usage(err, Printable(text, true) + " is not a finite number that fits a 32-bit float");
            v.kind = SettingKind::Float;
        } else {
            v.kind = SettingKind::Text;
            v.s = text;
        }

        SettingsStore store(dataDir);
        bool saved = store.saving();
        if (saved) {
            switch (v.kind) {
                case SettingKind::Int: store.SetInt(key, v.i); break;
                case SettingKind::Float: store.SetFloat(key, v.f); break;
                case SettingKind::Text: store.SetString(key, v.s); break;
            }
            saved = store.saving();
        }
        if (!saved) {
            err << "mindsmasher settings: nothing was saved; " << store.file().string()
                << " cannot be written (see the warning above)\n";
            return 1;
        }
        out << EntryLine(key, v) << '\n';
        return 0;
    }

    return Usage(err, "unknown command " + Printable(command, true));
}

}  // namespace engine
