#pragma once
// The offerwall package's event tracking: analytics events of the game (what
// a player answered to the share and rate questions, say), each a category,
// a name, two parameters and a 64-bit value.
//
// Game code calls EventTracker::Active() only. A phone build installs its
// package's tracker there; the desktop and browser builds use the local one,
// which appends each event to a file in the data folder. Events carry what
// the game passes and the time, nothing that names or traces the player.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine::packages {

class EventTracker {
public:
    EventTracker() = default;
    EventTracker(const EventTracker&) = delete;
    EventTracker& operator=(const EventTracker&) = delete;
    virtual ~EventTracker() = default;

    virtual void TrackEvent(const std::string& category, const std::string& name, const std::string& parameter1,
                            const std::string& parameter2, std::int64_t value) = 0;

    // The tracker the game reports to: the installed one, else the local one.
    static EventTracker& Active();
    // A build installs its package's tracker here; null: the local one. It must outlive its use.
    static void Use(EventTracker* tracker);
    // Back to how a process starts (the local tracker, its folder forgotten), as tests need.
    static void Reset();
};

// The local tracker: one JSON object a line in <data dir>/events.jsonl.
// A file that would grow past kMaxFileBytes is first moved to
// events.jsonl.1 (replacing the one there), so the two take at most twice
// the cap. A write that fails drops the event with one log line per
// episode; the game goes on.
class LocalEventTracker final : public EventTracker {
public:
    static constexpr const char* kFileName = "events.jsonl";
    static constexpr const char* kOldFileName = "events.jsonl.1";
    static constexpr std::size_t kMaxFileBytes = 256 * 1024;

    static LocalEventTracker& Instance();

    void TrackEvent(const std::string& category, const std::string& name, const std::string& parameter1,
                    const std::string& parameter2, std::int64_t value) override;

    // The line written for an event at `unixSeconds`, with its line end.
    static std::string Line(const std::string& category, const std::string& name, const std::string& parameter1,
                            const std::string& parameter2, std::int64_t value, std::int64_t unixSeconds);

    // The folder written to; empty: the stored settings' folder.
    void UseFolder(std::filesystem::path dir) { folder_ = std::move(dir); }
    // A smaller cap (tests); 0 restores kMaxFileBytes.
    void SetCap(std::size_t bytes) { cap_ = bytes ? bytes : kMaxFileBytes; }
    void Reset();

private:
    std::filesystem::path Folder() const;
    bool Append(const std::filesystem::path& dir, const std::string& line, std::string& why);

    std::filesystem::path folder_;
    std::size_t cap_ = kMaxFileBytes;
    bool failing_ = false;  // the last write failed and was logged
};

}  // namespace engine::packages
