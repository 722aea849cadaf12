#include "platform/packages/LocalGameServices.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/Config.h"
#include "platform/DataFiles.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Settings.h"

namespace engine::packages {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHeader = "# mindsmasher leaderboards 1";
// A few boards take a few dozen bytes; anything near this is not ours.
constexpr std::size_t kMaxFileBytes = 1u << 20;
constexpr const char* kRivalsKey = "local.rivals.";

std::string_view Trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Keeps the better of the board's best and `score`; false when the best stands.
bool Raise(std::map<std::string, std::int64_t>& best, const std::string& board, std::int64_t score) {
    auto [it, added] = best.try_emplace(board, score);
    if (added) return true;
    if (score <= it->second) return false;
    it->second = score;
    return true;
}

struct Parsed {
    std::map<std::string, std::int64_t> best;
    std::string damage;  // empty when the file is clean
};

Parsed Parse(std::string_view text) {
    Parsed p;
    int lines = 0, bad = 0;
    bool header = false, cutShort = false;
    std::string board;
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        cutShort = nl == std::string_view::npos;  // the write may have been cut short
        std::string_view line = text.substr(0, nl);
        text.remove_prefix(cutShort ? text.size() : nl + 1);
        // CRLF reads as LF: a board name's CR is written escaped, never raw.
        if (!cutShort && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (lines++ == 0 && line == kHeader) {
            header = true;
            continue;
        }
        std::size_t tab = line.find('\t');
        std::int64_t score = 0;
        if (tab == std::string_view::npos || !files::UnescapeField(line.substr(0, tab), board) || board.empty() ||
            !files::ParseInteger(line.substr(tab + 1), score)) {
            ++bad;
            continue;
        }
        // A board written twice is not our doing; its best line stands.
        if (p.best.contains(board)) ++bad;
        Raise(p.best, board, score);
    }
    std::string problems;
    auto add = [&problems](const std::string& what) { problems += (problems.empty() ? "" : "; ") + what; };
    if (lines == 0) add("the file is empty");
    else if (!header) add("no '" + std::string(kHeader) + "' header");
    if (bad > 0) add("unreadable lines: " + std::to_string(bad));
    if (cutShort) add("the last line has no line end");
    p.damage = problems;
    return p;
}

std::string Serialize(const std::map<std::string, std::int64_t>& best) {
    std::string out(kHeader);
    out += '\n';
    for (const auto& [board, score] : best) {
        out += files::EscapeField(board);
        out += '\t';
        out += std::to_string(score);
        out += '\n';
    }
    return out;
}

std::string UnreadableLine(const fs::path& file, const std::string& why) {
    return "leaderboards: cannot read " + file.string() + " (" + why +
           "); it is left untouched and scores are kept for this run only";
}

std::string NotSavingLine(const fs::path& file, const std::string& why) {
    return "leaderboards: cannot save to " + file.string() + " (" + why + "); scores are kept in memory for now";
}

}  // namespace

void Reply(const SocialPlatform::Answer& done, bool success) {
    if (!done) return;
    Engine* engine = Engine::current();
    if (!engine) {
        Debug::LogWarning("game services: no running game to answer; the answer is dropped");
        return;
    }
    engine->Post([done, success] { done(success); });
}

// ---- LocalBoardFile --------------------------------------------------------

LocalBoardFile::LocalBoardFile(fs::path dataDir, const std::string& fileName) : dir_(std::move(dataDir)) {
    if (!dir_.empty()) file_ = dir_ / fileName;
    Load();
}

void LocalBoardFile::Load() {
    if (dir_.empty()) {
        saving_ = false;  // no folder: this run's scores only
        refused_ = true;
        return;
    }
    files::ReadResult r = files::ReadWhole(file_, kMaxFileBytes);
    if (r.state == files::ReadResult::State::Missing) return;
    if (r.state == files::ReadResult::State::Unreadable) {
        saving_ = false;
        refused_ = true;
        Debug::LogWarning(UnreadableLine(file_, r.why));
        return;
    }
    Parsed p = Parse(r.bytes);
    best_ = std::move(p.best);
    // A damaged file is repaired at once: kept aside, then rewritten clean.
    if (!p.damage.empty()) Save();
}

std::optional<std::int64_t> LocalBoardFile::Best(const std::string& board) const {
    auto it = best_.find(board);
    if (it == best_.end()) return std::nullopt;
    return it->second;
}

bool LocalBoardFile::Keep(const std::string& board, std::int64_t score) {
    if (!Raise(best_, board, score)) return saving_;  // a lower score never lowers the best
    return Save();
}

bool LocalBoardFile::Save() {
    if (refused_) return false;
    std::string why;
    // Not written this time (a full disk, say): the next better score tries
    // again with every best held, and the line is logged once until then.
    const auto fail = [this](const std::string& line) {
        if (saving_) Debug::LogWarning(line + "; the next new best tries again");
        saving_ = false;
        return false;
    };
    // Writing would lose what is there: never again this run.
    const auto refuse = [this](const std::string& line) {
        saving_ = false;
        refused_ = true;
        Debug::LogWarning(line);
        return false;
    };
    files::FolderLock lock;
    if (!files::MakeFolder(dir_, why) || !lock.Acquire(dir_ / files::kFolderLockName, why))
        return fail(NotSavingLine(file_, why));

    // Read again under the lock: another game on this folder may have written
    // since, and its bests must stay.
    files::ReadResult r = files::ReadWhole(file_, kMaxFileBytes);
    if (r.state == files::ReadResult::State::Unreadable) return refuse(UnreadableLine(file_, r.why));
    std::string repaired;
    if (r.state == files::ReadResult::State::Read) {
        Parsed p = Parse(r.bytes);
        for (const auto& [board, score] : p.best) Raise(best_, board, score);
        if (!p.damage.empty()) {
            // Kept aside before the readable scores are written back, so nothing is lost for good.
            repaired = "leaderboards: " + file_.string() + " is damaged (" + p.damage + "); ";
            fs::path aside;
            if (!files::KeepAside(file_, r.bytes, aside, why))
                return refuse(repaired + "it could not be kept aside (" + why +
                            "), so it is left as it is; its readable scores are used for this run only");
            repaired += "the original was kept as " + aside.string();
        }
    }
    if (!files::ReplaceAtomically(file_, Serialize(best_), why))
        return fail(repaired.empty() ? NotSavingLine(file_, why) : repaired + " but nothing can be saved (" + why + ")");
    if (!repaired.empty()) Debug::LogWarning(repaired + " and its readable scores are used");
    if (!saving_) Debug::Log("leaderboards: saving to " + file_.string() + " works again");
    saving_ = true;
    return true;
}

// ---- house rivals ----------------------------------------------------------

std::vector<BoardEntry> HouseRivals(const std::string& board) {
    std::vector<BoardEntry> rivals;
    const std::string list = Config::Get(kRivalsKey + board);
    std::string_view rest = list;
    int bad = 0;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = Trim(rest.substr(0, comma));
        rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 1);
        if (item.empty()) continue;
        // "NAME SCORE": the last word is the score, the name may have spaces.
        const std::size_t space = item.find_last_of(" \t");
        BoardEntry e;
        if (space == std::string_view::npos || !files::ParseInteger(item.substr(space + 1), e.score)) {
            ++bad;
            continue;
        }
        e.name = std::string(Trim(item.substr(0, space)));
        rivals.push_back(std::move(e));
    }
    if (bad > 0) Debug::Log("leaderboards: " + std::to_string(bad) + " house rival(s) in the configuration could not be read");
    std::stable_sort(rivals.begin(), rivals.end(), [](const BoardEntry& a, const BoardEntry& b) { return a.score > b.score; });
    return rivals;
}

// ---- LocalGameServices -----------------------------------------------------

LocalGameServices& LocalGameServices::Instance() {
    static LocalGameServices local;
    return local;
}

void LocalGameServices::Reset() {
    authenticated_ = false;
    signInWorks_ = true;
    screens_ = {};
    boards_.reset();
}

LocalBoardFile& LocalGameServices::boards() {
    // The settings' folder; a store without one keeps this run's scores only.
    const fs::path dir = PlayerPrefs::Store()->file().parent_path();
    if (!boards_ || boards_->folder() != dir) boards_.emplace(dir);
    return *boards_;
}

void LocalGameServices::Authenticate(Answer done) {
    // Signed in (or out) when the answer arrives, as with a real service.
    const bool works = signInWorks_;
    Reply(
        [this, works, done = std::move(done)](bool) {
            authenticated_ = works;
            if (done) done(works);
        },
        works);
}

void LocalGameServices::ReportScore(std::int64_t score, const std::string& board, Answer done) {
    if (!CanKeepScore(board, authenticated_)) {
        Reply(done, false);
        return;
    }
    Reply(done, boards().Keep(board, score));
}

BoardView LocalGameServices::Board(const std::string& board) {
    BoardView view;
    view.board = board;
    std::vector<BoardEntry> all = HouseRivals(board);
    if (auto best = boards().Best(board)) {
        BoardEntry own;
        own.score = *best;
        own.isPlayer = true;
        // Equal scores share a rank; the player is listed first among them,
        // so a score that earns a place in the list is never cut from it.
        auto at = std::lower_bound(all.begin(), all.end(), own.score,
                                   [](const BoardEntry& e, std::int64_t s) { return e.score > s; });
        all.insert(at, own);
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        const bool tied = i > 0 && all[i].score == all[i - 1].score;
        all[i].rank = tied ? all[i - 1].rank : static_cast<int>(i + 1);
        if (all[i].isPlayer) view.own = all[i];
    }
    if (all.size() > kTopEntries) all.resize(kTopEntries);
    view.top = std::move(all);
    return view;
}

bool CanKeepScore(const std::string& board, bool signedIn) {
    if (board.empty()) {
        Debug::Log("leaderboards: a score was reported without a board; it is not kept");
        return false;
    }
    if (!signedIn) {
        Debug::Log("leaderboards: a score was reported before the player signed in; it is not kept");
        return false;
    }
    return true;
}

bool CanShowAchievements(bool signedIn, const BoardScreens& screens) {
    if (!signedIn) {
        Debug::Log("achievements: the player is not signed in; nothing is shown");
        return false;
    }
    if (!screens.showAchievements) {
        Debug::Log("achievements: there is no screen to show them on");
        return false;
    }
    return true;
}

bool CanShowBoard(const std::string& board, bool signedIn, const BoardScreens& screens) {
    if (board.empty()) {
        Debug::Log("leaderboards: no board was chosen; nothing is shown");
        return false;
    }
    if (!signedIn) {
        Debug::Log("leaderboards: the player is not signed in; no board is shown");
        return false;
    }
    if (!screens.showBoard) {
        Debug::Log("leaderboards: there is no screen to show a board on");
        return false;
    }
    return true;
}

void LocalGameServices::ShowLeaderboardUI(const std::string& board) {
    if (!CanShowBoard(board, authenticated_, screens_)) return;
    screens_.showBoard(Board(board));
}

void LocalGameServices::ShowAchievementsUI() {
    if (CanShowAchievements(authenticated_, screens_)) screens_.showAchievements();
}

}  // namespace engine::packages
