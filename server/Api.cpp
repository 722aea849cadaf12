/*
 * Turns one request into one answer for the leaderboard server: Handle calls Route, which checks
 * the path, takes a token from the caller's address bucket and picks a method by path and verb.
 * Calls that change an account or report a score first match the bearer token against the stored
 * hash, then take a token from that account's own bucket. A score report goes on to the verifier,
 * which judges the replay, then to the store, and its answer is kept in memory so that a repeat is
 * answered without a second check. Rate buckets and kept answers are shared between calls and sit
 * behind mutexes; the options are only read once the object is built. Refusals are ordinary JSON
 * answers, and exceptions from below become 503 or 500 in Handle.
 */
#include "Api.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "Secrets.h"
#include "platform/Base64.h"
#include "platform/Config.h"
#include "services/GPGSIds.h"
#include "services/ModeBoards.h"

namespace boards {

using nlohmann::json;

namespace {

// Bounds the memory answers_ may take. Submit empties the whole map on reaching it, which costs
// repeated replay checks but no correctness, since the store reports duplicates too.
constexpr std::size_t kMostAnswersKept = 20000;
// Past this many keys a Buckets object sweeps out the refilled ones, and drops them all if that
// frees nothing.
constexpr std::size_t kMostBuckets = 100000;

// The cast to unsigned char is needed: std::tolower is undefined for negative values, which bytes
// above 0x7F become where char is signed.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The strict dump throws on text that is not UTF-8, so code and message must be valid UTF-8;
// player text goes through Answer instead.
Response Refuse(int status, const std::string& code, const std::string& message) {
    Response out;
    out.status = status;
    out.body = json{{"error", code}, {"message", message}}.dump();
    return out;
}

// A refusal for a full bucket, saying when to come back.
Response RateLimited(int wait, const std::string& message) {
    Response out = Refuse(429, "rate_limited", message);
    out.headers.emplace_back("Retry-After", std::to_string(wait));
    return out;
}

Response Answer(int status, const json& body) {
    Response out;
    out.status = status;
    // Names are the players' own text: bytes that are not UTF-8 never get this far, but never throw here either.
    out.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
    return out;
}

// The leading slash yields no part of its own, so "/v1/accounts" gives "v1" and "accounts", and
// "/" gives one empty part. A path that does not start with a slash gives no parts, which Route
// refuses as not found.
std::vector<std::string> Segments(const std::string& path) {
    std::vector<std::string> out;
    // Every part between slashes, empty ones too: "/v1//accounts" and "/v1/accounts/" are not "/v1/accounts".
    if (path.empty() || path[0] != '/') return out;
    std::size_t at = 1;
    for (;;) {
        const std::size_t end = path.find('/', at);
        out.push_back(path.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return out;
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes one query key or value. "a%20b+c" becomes "a b c"; a '%' without two hex digits after it
// stays as it is, so "100%" is unchanged. Decoded bytes are not looked at again: "%2541" gives
// "%41", not "A".
std::string Unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out.push_back(' ');
        } else if (s[i] == '%' && i + 2 < s.size() && Hex(s[i + 1]) >= 0 && Hex(s[i + 2]) >= 0) {
            out.push_back(static_cast<char>(Hex(s[i + 1]) * 16 + Hex(s[i + 2])));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// Splits on '&' and '=' before unescaping, so an escaped "%26" or "%3D" stays inside its value.
// The first of a repeated key wins, because emplace leaves an existing entry alone: "top=5&top=9"
// reads as 5. A key without '=' gets an empty value.
std::map<std::string, std::string> Query(const std::string& q) {
    std::map<std::string, std::string> out;
    std::size_t at = 0;
    while (at <= q.size()) {
        std::size_t end = q.find('&', at);
        if (end == std::string::npos) end = q.size();
        const std::string part = q.substr(at, end - at);
        const std::size_t eq = part.find('=');
        if (!part.empty()) out.emplace(Unescape(part.substr(0, eq)), eq == std::string::npos ? "" : Unescape(part.substr(eq + 1)));
        // When no '&' is left, end is q.size(), so this steps one past it and ends the loop.
        at = end + 1;
    }
    return out;
}

// A whole number from lo to hi written in plain digits; none otherwise.
std::optional<std::int64_t> Number(const std::string& s, std::int64_t lo, std::int64_t hi) {
    // Eighteen digits reach at most 999999999999999999, which fits in 64 signed bits, so the sum
    // below cannot overflow and needs no check of its own.
    if (s.empty() || s.size() > 18) return std::nullopt;
    std::int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

json EntryJson(const Entry& e) {
    return json{{"rank", e.rank}, {"name", e.name}, {"score", e.score}, {"submission", e.submissionId}, {"account", e.accountId}};
}

// The upper length also bounds the keys held in answers_, as Submit checks the id before using it
// in one.
bool ReportIdOk(const std::string& id) {
    if (id.size() < 8 || id.size() > 64) return false;
    return std::all_of(id.begin(), id.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; });
}

std::int64_t UnixNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

// Code points refused in a name beyond ASCII: C1 controls, invisible format
// characters and the common punctuation blocks (letters of any script pass).
bool RefusedBeyondAscii(std::uint32_t cp) {
    // CheckName judges ASCII itself, so the first test matters for 0x80 to 0xBF. 0xD7 and 0xF7 are
    // the multiplication and division signs, which sit among the Latin letters. The last two
    // ranges leave a gap at 0xFF10 to 0xFF19, so fullwidth digits pass while the fullwidth
    // punctuation around them does not.
    return cp <= 0xBF || cp == 0xD7 || cp == 0xF7 || (cp >= 0x2000 && cp <= 0x206F) || (cp >= 0x3000 && cp <= 0x303F) ||
           (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xFEFF && cp <= 0xFEFF) || (cp >= 0xFFF0 && cp <= 0xFFFF) ||
           (cp >= 0xE0000 && cp <= 0xE007F) || (cp >= 0xE000 && cp <= 0xF8FF) || cp >= 0xF0000 || cp == 0x061C ||
           cp == 0x180E || (cp >= 0xFF01 && cp <= 0xFF0F) || (cp >= 0xFF1A && cp <= 0xFF20);
}

}  // namespace

// A missing header and one sent empty look the same to the caller; both give an empty string.
std::string Request::Header(const std::string& name) const {
    const std::string want = Lower(name);
    for (const auto& [k, v] : headers)
        if (Lower(k) == want) return v;
    return {};
}

// Trims first, then decodes, then judges code points, so the length limit counts characters and
// not bytes: sixteen three-byte letters are 48 bytes and still fit. The name is trimmed even when
// it is refused.
std::string CheckName(std::string& name) {
    const std::size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos) {
        name.clear();
    } else {
        name = name.substr(first, name.find_last_not_of(' ') - first + 1);
    }
    // Decode UTF-8 strictly: no overlong forms, no surrogates, nothing past U+10FFFF.
    std::vector<std::uint32_t> cps;
    for (std::size_t i = 0; i < name.size();) {
        const auto b = static_cast<unsigned char>(name[i]);
        int more = 0;
        std::uint32_t cp = 0, least = 0;
        // The lead byte tells how many bytes follow and the least value that length may encode.
        // 0xC0 and 0xC1 could only start overlong forms and anything above 0xF4 would pass
        // U+10FFFF, so they fall to the last branch.
        if (b < 0x80) {
            cp = b;
        } else if (b >= 0xC2 && b <= 0xDF) {
            more = 1, cp = b & 0x1F, least = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2, cp = b & 0x0F, least = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3, cp = b & 0x07, least = 0x10000;
        } else {
            return "a name is UTF-8 text";
        }
        // The sequence needs more + 1 bytes from i on. A three-byte lead with two bytes left gives
        // 2 <= 2 and is refused, which keeps the loop below inside the string.
        if (name.size() - i <= static_cast<std::size_t>(more)) return "a name is UTF-8 text";
        for (int k = 1; k <= more; ++k) {
            const auto c = static_cast<unsigned char>(name[i + k]);
            if ((c & 0xC0) != 0x80) return "a name is UTF-8 text";
            // Each following byte adds six bits: C3 A9 starts as 3, then 3 << 6 | 0x29 gives 0xE9.
            cp = cp << 6 | (c & 0x3F);
        }
        // The least value catches overlong forms the lead byte cannot show: E0 80 80 decodes to 0,
        // below 0x800.
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return "a name is UTF-8 text";
        cps.push_back(cp);
        i += static_cast<std::size_t>(more) + 1;
    }
    for (std::uint32_t cp : cps)
        if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F)) return "a name holds no control characters";
    if (cps.size() < 3 || cps.size() > 16) return "a name is 3 to 16 characters";
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const std::uint32_t cp = cps[i];
        // Outer spaces are gone by now, so this concerns spaces between other characters.
        if (cp == ' ' && i > 0 && cps[i - 1] == ' ') return "a name has no two spaces in a row";
        const bool ok = cp < 0x80 ? (std::isalnum(static_cast<int>(cp)) || cp == ' ' || cp == '-' || cp == '_' || cp == '.')
                                  : !RefusedBeyondAscii(cp);
        if (!ok) return "a name holds letters, digits, spaces, '-', '_' and '.' only";
    }
    return {};
}

// Buckets refill on demand: the tokens earned since the last call are worked out from the elapsed
// time, with no timer. One object must be used with a single perMinute, because the sweep applies
// this call's rate to every bucket it holds, and now must come from the same clock each time.
int Buckets::Take(const std::string& key, double perMinute, double now) {
    if (perMinute <= 0) return 0;
    const double rate = perMinute / 60.0;
    std::lock_guard<std::mutex> lock(m_);
    if (buckets_.size() >= kMostBuckets) {
        // Forget the buckets that have filled up again: they hold nothing a fresh one would not.
        for (auto it = buckets_.begin(); it != buckets_.end();)
            it = (it->second.tokens + (now - it->second.at) * rate >= perMinute) ? buckets_.erase(it) : std::next(it);
        // Still full: a flood from that many addresses. Start afresh rather than sweep at every request.
        if (buckets_.size() >= kMostBuckets) buckets_.clear();
    }
    // A new key starts with a full bucket, so a caller may spend a whole minute's worth at once
    // before being slowed to the steady rate.
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{perMinute, now});
    Bucket& b = it->second;
    if (!fresh) {
        // The cap keeps a long quiet spell from saving up more than a minute's worth.
        b.tokens = std::min(perMinute, b.tokens + (now - b.at) * rate);
        b.at = now;
    }
    if (b.tokens >= 1) {
        b.tokens -= 1;
        return 0;
    }
    // Rounds up so that a caller who waits this long finds a whole token. At 30 a minute the rate
    // is 0.5 a second; with 0.25 tokens left, 0.75 / 0.5 is 1.5, answered as 2.
    return std::max(1, static_cast<int>(std::ceil((1 - b.tokens) / rate)));
}

// A board whose id is not configured is left out, and requests for it get 404. If one id is
// configured for two modes, the earlier mode keeps it, as emplace does not replace.
ApiOptions OptionsFromConfig() {
    ApiOptions o;
    // The game's own ids: both of a mode's ids name one board.
    for (int b = 0; b < 4; ++b)
        for (const ConfigId& id : {kGoogleBoardIds[b], kGameCenterBoardIds[b]})
            if (const std::string value = id.value(); !value.empty()) o.boards.emplace(value, Board{kBoardModes[b]});
    const struct {
        ConfigId id;
        const char* name;
    } achievements[] = {
        {GPGSIds::achievement_newbie, "NEWBIE"},
        {GPGSIds::achievement_advanced, "ADVANCED"},
        {GPGSIds::achievement_incredible, "INCREDIBLE"},
        {GPGSIds::achievement_encyclopedia, "ENCYCLOPEDIA"},
        {GPGSIds::achievement_master_of_memory, "MASTER OF MEMORY"},
    };
    // Without a configured id, the key's own name ("achievement_newbie").
    for (const auto& a : achievements) o.achievements.emplace_back(engine::Config::Get(a.id.key, a.id.key + 5), a.name);
    return o;
}

// Store and verifier are held by reference and must outlive this object.
Api::Api(Store& store, Verifier& verifier, ApiOptions options)
    : store_(store), verifier_(verifier), options_(std::move(options)) {
    // A steady clock, because the buckets work with time differences: setting the system time must
    // neither refill them nor hold callers back.
    clock = [] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); };
}

void Api::AddCrossOrigin(const Request& r, Response& out, bool preflight) const {
    if (options_.origins.empty()) return;
    // The answer depends on the caller's origin: caches must keep them apart.
    out.headers.emplace_back("Vary", "Origin");
    const std::string origin = r.Header("Origin");
    // Origins are compared as whole strings, so scheme and port must match the configured text. An
    // origin not on the list still gets its answer, without the header that lets a page read it.
    if (origin.empty() || std::find(options_.origins.begin(), options_.origins.end(), origin) == options_.origins.end()) return;
    out.headers.emplace_back("Access-Control-Allow-Origin", origin);
    if (preflight) {
        out.headers.emplace_back("Access-Control-Allow-Headers", "Authorization, Content-Type");
        // These are the verbs Route dispatches on; a new one there must be added here, or browsers
        // will refuse to send it across origins.
        out.headers.emplace_back("Access-Control-Allow-Methods", "GET, POST, PUT");
        out.headers.emplace_back("Access-Control-Max-Age", "600");
    }
}

// The cross-origin headers are added after the catch blocks, so that a page can read the 503 and
// 500 answers as well.
Response Api::Handle(const Request& r) {
    Response out;
    try {
        out = Route(r);
    } catch (const StoreUnavailable&) {
        // The database is away (restarting, failing over): the caller keeps the request and tries later.
        out = Refuse(503, "unavailable", "The boards cannot be reached just now; try again later.");
    } catch (const std::exception&) {
        // A store that failed (a full disk, a lost database): nothing half-done was kept.
        out = Refuse(500, "internal", "The server could not answer; try again later.");
    }
    AddCrossOrigin(r, out, r.method == "OPTIONS");
    return out;
}

Response Api::Route(const Request& r) {
    const std::vector<std::string> s = Segments(r.path);
    const bool blank = std::any_of(s.begin(), s.end(), [](const std::string& x) { return x.empty(); });
    // The empty check must come before s[0] is read.
    if (s.empty() || s[0] != "v1" || blank) return Refuse(404, "not_found", "There is nothing at this path.");
    // A preflight is answered ahead of the address bucket, so it takes no token; Handle adds the
    // headers that make it useful.
    if (r.method == "OPTIONS") {
        Response out;
        out.status = 204;
        out.contentType.clear();
        return out;
    }
    // Taken before the path is matched, so a request that ends in the 404 below has used a token
    // too.
    if (const int wait = addressBuckets_.Take(r.peer, options_.limits.readsPerAddress, clock()))
        return RateLimited(wait, "Too many requests from this address; try again later.");
    const std::string& m = r.method;
    if (s.size() == 2 && s[1] == "accounts" && m == "POST") return CreateAccount(r);
    if (s.size() == 3 && s[1] == "accounts" && m == "GET") return GetAccount(s[2]);
    if (s.size() == 4 && s[1] == "accounts" && s[3] == "name" && m == "PUT") return SetName(r, s[2]);
    if (s.size() == 4 && s[1] == "boards" && s[3] == "scores" && m == "POST") return Submit(r, s[2]);
    if (s.size() == 3 && s[1] == "boards" && m == "GET") return ReadBoard(r, s[2]);
    if (s.size() == 4 && s[1] == "submissions" && s[3] == "replay" && m == "GET") return GetReplay(s[2]);
    if (s.size() == 2 && s[1] == "achievements" && m == "GET") return Achievements();
    return Refuse(404, "not_found", "There is nothing at this path.");
}

Response Api::CreateAccount(const Request& r) {
    // Creation has its own buckets, also keyed by address, on top of the token Route has already
    // taken.
    if (const int wait = accountBuckets_.Take(r.peer, options_.limits.accountsPerAddress, clock()))
        return RateLimited(wait, "Too many new accounts from this address; try again later.");
    // The store returns false when it did not take the account, and another round tries a fresh id
    // and token. An empty random string ends the tries at once, giving the 500 below.
    for (int attempt = 0; attempt < 4; ++attempt) {
        Account a;
        a.id = RandomHex(16);
        const std::string token = RandomHex(32);
        if (a.id.empty() || token.empty()) break;
        // The store gets the hash alone; the token itself leaves in this one answer and cannot be
        // read back later.
        a.tokenHash = Sha256Hex(token);
        std::string tag = a.id.substr(0, 4);
        for (char& c : tag) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // An id starting with 3f0a gives "PLAYER-3F0A", eleven characters that also meet
        // CheckName's rules. Four digits are not unique, so accounts are told apart by id, not by
        // name.
        a.name = "PLAYER-" + tag;
        a.createdAt = UnixNow();
        a.levelReached = 1;
        if (store_.CreateAccount(a)) return Answer(201, json{{"id", a.id}, {"token", token}, {"name", a.name}});
    }
    return Refuse(500, "internal", "No account could be made; try again later.");
}

namespace {
// The account the credentials name, when they are its own.
std::optional<Account> Authenticate(Store& store, const Request& r) {
    const std::string auth = r.Header("Authorization");
    const std::string scheme = "Bearer ";
    // The exact length, 7 + 32 + 1 + 64 = 104, is checked first, so the cuts below stay in range:
    // id at 7, colon at 39, token from 40. CreateAccount's id and token must keep these lengths.
    if (auth.size() != scheme.size() + 32 + 1 + 64 || auth.compare(0, scheme.size(), scheme) != 0) return std::nullopt;
    const std::string id = auth.substr(scheme.size(), 32);
    const std::string token = auth.substr(scheme.size() + 33);
    if (auth[scheme.size() + 32] != ':' || !IsLowerHex(id, 32) || !IsLowerHex(token, 64)) return std::nullopt;
    const std::string hash = Sha256Hex(token);
    std::optional<Account> a = store.FindAccount(id);
    if (!a || !SameSecret(hash, a->tokenHash)) return std::nullopt;
    return a;
}

// A malformed header, an unknown id and a wrong token all end in this same answer.
Response Unauthorized() {
    Response out = Refuse(401, "unauthorized", "Send your account's id and token as 'Authorization: Bearer ID:TOKEN'.");
    out.headers.emplace_back("WWW-Authenticate", "Bearer");
    return out;
}
}  // namespace

// Needs no credentials, so it returns public fields and leaves out the token hash. A malformed id
// gets the same 404 as an unknown one, without asking the store.
Response Api::GetAccount(const std::string& id) {
    if (!IsLowerHex(id, 32)) return Refuse(404, "no_account", "There is no such account.");
    const std::optional<Account> a = store_.FindAccount(id);
    if (!a) return Refuse(404, "no_account", "There is no such account.");
    return Answer(200, json{{"id", a->id}, {"name", a->name}, {"levelReached", a->levelReached}});
}

Response Api::SetName(const Request& r, const std::string& id) {
    const std::optional<Account> me = Authenticate(store_, r);
    if (!me) return Unauthorized();
    // Checked before the bucket, so a try at another account's name takes no write token.
    if (me->id != id) return Refuse(403, "forbidden", "An account changes its own name only.");
    if (const int wait = writeBuckets_.Take(me->id, options_.limits.writesPerAccount, clock()))
        return RateLimited(wait, "Too many changes from this account; try again later.");
    // With exceptions turned off, bad JSON comes back as a discarded value and can be answered
    // with 400; a throw would end as a 500 in Handle.
    const json body = json::parse(r.body, nullptr, false);
    if (body.is_discarded()) return Refuse(400, "bad_json", "The body is not JSON.");
    if (!body.is_object() || !body.contains("name") || !body["name"].is_string())
        return Refuse(400, "bad_request", "Send {\"name\": \"...\"}.");
    std::string name = body["name"].get<std::string>();
    // CheckName also trims, so the name stored and sent back may be shorter than the one received.
    const std::string why = CheckName(name);
    if (!why.empty()) return Refuse(400, "bad_name", why + ".");
    if (!store_.SetName(id, name)) return Refuse(404, "no_account", "There is no such account.");
    return Answer(200, json{{"id", id}, {"name", name}});
}

// The order of checks matters: cheap refusals come first, then the kept answers, then the base64
// decoding, and the replay check last.
Response Api::Submit(const Request& r, const std::string& boardId) {
    const std::optional<Account> me = Authenticate(store_, r);
    if (!me) return Unauthorized();
    const auto board = options_.boards.find(boardId);
    if (board == options_.boards.end()) return Refuse(404, "no_board", "There is no board of that id.");
    if (const int wait = writeBuckets_.Take(me->id, options_.limits.writesPerAccount, clock()))
        return RateLimited(wait, "Too many reports from this account; try again later.");
    const json body = json::parse(r.body, nullptr, false);
    if (body.is_discarded()) return Refuse(400, "bad_json", "The body is not JSON.");
    if (!body.is_object()) return Refuse(400, "bad_request", "Send an object with reportId, score and replay.");
    const auto reportIt = body.find("reportId");
    const auto scoreIt = body.find("score");
    const auto replayIt = body.find("replay");
    if (reportIt == body.end() || !reportIt->is_string() || !ReportIdOk(reportIt->get<std::string>()))
        return Refuse(400, "bad_request", "reportId is 8 to 64 letters, digits, '-' or '_'.");
    // The parser holds non-negative integers as unsigned, so each sign needs its own test:
    // 9223372036854775808 would turn negative when read as signed, and is refused here. 5.0 is a
    // floating-point number and is refused too.
    if (scoreIt == body.end() || !scoreIt->is_number_integer() ||
        (scoreIt->is_number_unsigned() ? scoreIt->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                                       : scoreIt->get<std::int64_t>() < 0))
        return Refuse(400, "bad_request", "score is a whole number, 0 or more.");
    if (replayIt == body.end() || !replayIt->is_string()) return Refuse(400, "bad_request", "replay is the replay file in base64.");
    const std::string reportId = reportIt->get<std::string>();
    // The account is part of the key, so two accounts may use the same report id without getting
    // each other's answer.
    const auto key = std::make_pair(me->id, reportId);
    {
        // The lock covers the lookup and is released before the replay is checked, so a slow check
        // does not hold up other reports. Two copies arriving together can both get past here; the
        // store's duplicate flag then settles it.
        std::lock_guard<std::mutex> lock(answersM_);
        const auto kept = answers_.find(key);
        if (kept != answers_.end()) {
            // The kept answer shows best and rank as they were when it was made.
            json again = json::parse(kept->second);
            again["duplicate"] = true;
            return Answer(200, again);
        }
    }
    std::optional<std::string> replay = engine::base64::Decode(replayIt->get<std::string>());
    if (!replay) return Refuse(400, "bad_request", "replay is not base64.");

    VerifyRequest vr;
    vr.mode = board->second.mode;
    vr.score = scoreIt->get<std::int64_t>();
    vr.replay = std::move(*replay);
    // Taken from the stored account, not from the request body.
    vr.levelReached = me->levelReached;
    const Verdict v = verifier_.Verify(vr);
    if (!v.accepted) {
        // Busy and internal verdicts say nothing about the replay, so they become 5xx answers,
        // while a real refusal passes on the verifier's own code as 422. None of these is kept in
        // answers_, so the same report id may be sent again.
        if (v.code == "busy") return Refuse(503, "busy", v.message.empty() ? "The server is busy; try again later." : v.message);
        if (v.code == "internal" || v.code.empty()) return Refuse(500, "internal", "The replay could not be checked; try again later.");
        return Refuse(422, v.code, v.message);
    }
    Verified rec;
    rec.accountId = me->id;
    // Filed under the mode, not the id in the path, so every configured id of a mode leads to the
    // same board.
    rec.board = board->second.mode;
    rec.reportId = reportId;
    rec.score = vr.score;
    rec.frames = v.frames;
    // Leaves vr.replay moved from; nothing may read it after this.
    rec.replay = std::move(vr.replay);
    rec.levelReached = v.levelReached;
    rec.now = UnixNow();
    const RecordResult res = store_.RecordVerified(rec);
    const std::optional<Entry> own = store_.EntryOf(board->second.mode, me->id);
    // Rank 0 stands for no entry on the board.
    json answer{{"accepted", true}, {"duplicate", false}, {"best", res.best}, {"rank", own ? own->rank : 0}, {"submission", res.submissionId}};
    {
        std::lock_guard<std::mutex> lock(answersM_);
        if (answers_.size() >= kMostAnswersKept) answers_.clear();  // the store still knows every report id
        // Stored with duplicate still as built above; the lookup sets it to true when the answer
        // is given again. If a parallel copy got here first, its answer stays.
        answers_.emplace(key, answer.dump());
    }
    if (res.duplicate) answer["duplicate"] = true;
    return Answer(200, answer);
}

Response Api::ReadBoard(const Request& r, const std::string& boardId) {
    const auto board = options_.boards.find(boardId);
    if (board == options_.boards.end()) return Refuse(404, "no_board", "There is no board of that id.");
    const auto q = Query(r.query);
    // What a reader gets without parameters; neighbours has an effect only together with around.
    std::int64_t top = 10, neighbours = 2;
    std::string around;
    if (const auto it = q.find("top"); it != q.end()) {
        const auto n = Number(it->second, 1, 100);
        if (!n) return Refuse(400, "bad_request", "top is 1 to 100.");
        top = *n;
    }
    if (const auto it = q.find("neighbours"); it != q.end()) {
        const auto n = Number(it->second, 0, 10);
        if (!n) return Refuse(400, "bad_request", "neighbours is 0 to 10.");
        neighbours = *n;
    }
    if (const auto it = q.find("around"); it != q.end()) {
        if (!IsLowerHex(it->second, 32)) return Refuse(400, "bad_request", "around is an account id.");
        around = it->second;
    }
    const std::string& key = board->second.mode;
    json out{{"board", boardId}, {"mode", key}, {"total", store_.Count(key)}};
    json topList = json::array();
    for (const Entry& e : store_.Top(key, static_cast<int>(top))) topList.push_back(EntryJson(e));
    out["top"] = std::move(topList);
    // Stays null when no account is asked for or when the lines around it do not include its own.
    out["own"] = nullptr;
    json near = json::array();
    if (!around.empty()) {
        // The caller's own line comes with its neighbours: one rank to work out, not two.
        for (const Entry& e : store_.Around(key, around, static_cast<int>(neighbours))) {
            if (e.accountId == around) out["own"] = EntryJson(e);
            near.push_back(EntryJson(e));
        }
    }
    out["neighbours"] = std::move(near);
    return Answer(200, out);
}

Response Api::GetReplay(const std::string& submission) {
    // The upper bound, 922337203685477580, has eighteen digits, the longest Number reads. Text
    // that is not a number and ids below 1 give the same 404 as an unknown submission.
    const auto id = Number(submission, 1, std::numeric_limits<std::int64_t>::max() / 10);
    std::optional<std::string> bytes;
    if (id) bytes = store_.Replay(*id);
    if (!bytes) return Refuse(404, "no_entry", "There is no such submission.");
    Response out;
    // Raw replay bytes, so this skips Answer, which would wrap them in JSON.
    out.body = std::move(*bytes);
    out.contentType = "application/octet-stream";
    return out;
}

Response Api::Achievements() {
    json list = json::array();
    // A list of pairs rather than a map, so the achievements keep the order in which the options
    // name them.
    for (const auto& [id, name] : options_.achievements) list.push_back(json{{"id", id}, {"name", name}, {"unlocked", false}});
    return Answer(200, json{{"achievements", std::move(list)}});
}

}  // namespace boards
