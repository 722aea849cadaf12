/*
 * Turns a recorded game into compressed bytes and back, and holds the one pending request to watch
 * such a file. Encoding flattens the Replay through Body and Writer, deflates the result and puts
 * a plain preamble in front; decoding checks the preamble, inflates, and has ParseBody read the
 * fields in exactly the order Body wrote them. The format has no field tags, so those two
 * functions must change together. A rejected file leaves a reason in `why`, and the caller's
 * Replay is assigned only after the whole body has passed. The watch functions share one
 * process-wide record.
 */
#include "platform/Replay.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <utility>

#include "platform/DataFiles.h"
#include "platform/Random.h"

namespace engine::replay {
namespace {

constexpr char kMagic[8] = {'M', 'M', 'R', 'E', 'P', 'L', 'A', 'Y'};
// 14 bytes, kept outside the compressed data so Decode can refuse a wrong version or an excessive
// size before unpacking.
constexpr std::size_t kPreamble = sizeof kMagic + 2 + 4;  // magic, version, unpacked size
constexpr std::size_t kMostText = 4096;
constexpr std::size_t kMostStoreEntries = 100000;
constexpr std::uint32_t kMostTickRate = 100000;

class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}
    void Byte(std::uint8_t b) { out_.push_back(static_cast<char>(b)); }
    // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes AC 02.
    // Small values take one byte, a full 64-bit value ten.
    void Var(std::uint64_t v) {
        while (v >= 0x80) {
            Byte(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        Byte(static_cast<std::uint8_t>(v));
    }
    void Signed(std::int64_t v) {
        // Zigzag: small magnitudes of either sign stay short.
        const auto u = static_cast<std::uint64_t>(v);
        // Done on unsigned bits: -3 shifted left is -6, and flipping every bit gives 5. So 0, -1,
        // 1, -2 become 0, 1, 2, 3.
        Var((u << 1) ^ (v < 0 ? ~std::uint64_t{0} : 0));
    }
    // Low byte first by shifting, so the file does not depend on the machine's byte order.
    void Fixed(std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) Byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // Copies the bits rather than rounding through text, so the value comes back identical, as
    // exact playback needs.
    void F32(float f) {
        std::uint32_t b;
        std::memcpy(&b, &f, 4);
        Fixed(b, 4);
    }
    void F64(double d) {
        std::uint64_t b;
        std::memcpy(&b, &d, 8);
        Fixed(b, 8);
    }
    void Text(std::string_view s) {
        Var(s.size());
        out_.append(s);
    }

private:
    // Borrowed: the string must outlive the Writer. Encode appends the packed body to the same
    // string afterwards.
    std::string& out_;
};

// Failure sticks: once a read runs out of data, later reads give zero or empty text. Callers can
// therefore read several fields and test ok() once, but must do so before relying on the values.
// The bytes are borrowed, not copied.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return at_ == in_.size(); }
    std::uint8_t Byte() {
        if (at_ >= in_.size()) return Fail();
        return static_cast<std::uint8_t>(in_[at_++]);
    }
    std::uint64_t Var() {
        std::uint64_t v = 0;
        // Ten bytes at most, at shifts 0 to 63. A tenth byte that still asks for more is a
        // failure.
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = Byte();
            if (!ok_) return 0;
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        return Fail();
    }
    std::int64_t Signed() {
        const std::uint64_t u = Var();
        // The second part is 0 for even u and all ones for odd u: 5 gives 2 with every bit
        // flipped, which is -3.
        return static_cast<std::int64_t>((u >> 1) ^ (~(u & 1) + 1));
    }
    std::uint64_t Fixed(int bytes) {
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(Byte()) << (8 * i);
        return v;
    }
    float F32() {
        const auto b = static_cast<std::uint32_t>(Fixed(4));
        float f;
        std::memcpy(&f, &b, 4);
        return f;
    }
    double F64() {
        const std::uint64_t b = Fixed(8);
        double d;
        std::memcpy(&d, &b, 8);
        return d;
    }
    std::string Text(std::size_t most) {
        const std::uint64_t n = Var();
        // Compared with the bytes left instead of adding n to at_, since a huge length could wrap
        // the sum.
        if (!ok_ || n > most || n > in_.size() - at_) {
            Fail();
            return {};
        }
        std::string s(in_.substr(at_, n));
        at_ += n;
        return s;
    }
    std::size_t left() const { return in_.size() - at_; }

private:
    std::uint8_t Fail() {
        ok_ = false;
        // Moving to the end makes every later Byte fail too. It also makes atEnd() true, so ok()
        // has to be tested first.
        at_ = in_.size();
        return 0;
    }
    std::string_view in_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

// Body and ParseBody both choose an event's payload with these tests, which keeps the two layouts
// in step.
bool IsPointer(EventKind k) { return k == EventKind::PointerDown || k == EventKind::PointerMove || k == EventKind::PointerUp; }
bool IsKey(EventKind k) { return k == EventKind::KeyDown || k == EventKind::KeyUp; }
bool Finite(float f) { return std::isfinite(f); }
// Takes the full 64-bit values, so the check comes before they are narrowed to 32 bits.
bool ScreenSizeOk(std::uint64_t w, std::uint64_t h) { return w >= 16 && h >= 16 && w <= 16384 && h <= 16384; }

// Expects at least one check per tick, events in frame order, store keys in rising order and one
// checkpoint per full kCheckpointEvery frames. None of this is tested here.
std::string Body(const Replay& r) {
    std::string out;
    out.reserve(256 + r.ticks.size() + r.checks.size() / 2 + r.events.size() * 10 + r.start.store.size() * 24);
    Writer w(out);
    const Start& s = r.start;
    w.Text(s.gameVersion);
    w.Text(s.scene);
    w.Fixed(s.seed, 8);
    w.Var(s.drawsAtBuild);
    // Stored as the draws added since the build: 1000 and 1010 are written as 1000 and 10. The
    // start count must not be the smaller one.
    w.Var(s.drawsAtStart - s.drawsAtBuild);
    w.F64(s.realClock);
    w.F64(s.gameClock);
    w.Signed(s.frameIndex);
    w.F32(s.timeScale);
    w.F32(s.deltaTime);
    w.F32(s.unscaledDeltaTime);
    w.F32(s.stepAccumulator);
    w.Signed(s.day);
    w.Var(s.tickRate);
    w.Var(static_cast<std::uint64_t>(s.screenWidth));
    w.Var(static_cast<std::uint64_t>(s.screenHeight));
    w.F32(s.dpi);
    w.F32(s.pointerX);
    w.F32(s.pointerY);
    w.Byte(s.pointerHeld ? 1 : 0);
    w.Var(s.store.size());
    for (const auto& [key, v] : s.store) {
        w.Text(key);
        w.Byte(static_cast<std::uint8_t>(v.kind));
        if (v.kind == SettingKind::Int) w.Signed(v.i);
        else if (v.kind == SettingKind::Float) w.F32(v.f);
        else w.Text(v.s);
    }
    w.Var(r.ticks.size());
    // Frame times as changes from the frame before: nearly all zero.
    std::int64_t last = 0;
    for (std::uint32_t t : r.ticks) {
        // Ticks 16, 17, 17 are written as changes 16, 1, 0, which zigzag to the bytes 32, 2, 0.
        // The 64-bit subtraction cannot overflow for 32-bit ticks.
        w.Signed(static_cast<std::int64_t>(t) - last);
        last = t;
    }
    // Four 2-bit checks a byte.
    for (std::size_t i = 0; i < r.ticks.size(); i += 4) {
        std::uint8_t b = 0;
        // The first frame takes the lowest bits: checks 1, 2, 3, 0 pack to 1 + 8 + 48 = 57. A
        // short last group leaves its upper bits zero.
        for (std::size_t j = 0; j < 4 && i + j < r.ticks.size(); ++j) b = static_cast<std::uint8_t>(b | ((r.checks[i + j] & kCheckMask) << (2 * j)));
        w.Byte(b);
    }
    // No count is written, because ParseBody works it out from the frames: 250 frames mean 2
    // checkpoints. Any other number here would shift everything read after it.
    for (std::uint32_t c : r.checkpoints) w.Fixed(c, 4);
    w.Var(r.events.size());
    std::uint32_t frame = 0;
    for (const Event& e : r.events) {
        // Steps from the previous event: frames 5, 5, 9 give 5, 0, 4. An event out of order would
        // wrap the unsigned subtraction.
        w.Var(e.frame - frame);
        frame = e.frame;
        w.Byte(static_cast<std::uint8_t>(e.kind));
        if (IsPointer(e.kind)) {
            w.F32(e.x);
            w.F32(e.y);
        } else if (IsKey(e.kind)) {
            w.Byte(e.key);
        } else if (e.kind == EventKind::Text) {
            // Only the text itself is stored. ParseBody rebuilds textAt as it joins the pieces
            // again.
            w.Text(std::string_view(r.texts).substr(e.textAt, e.textSize));
        } else if (e.kind == EventKind::Screen) {
            w.Var(static_cast<std::uint64_t>(e.width));
            w.Var(static_cast<std::uint64_t>(e.height));
            w.F32(e.x);
        }
    }
    w.Signed(r.end.score);
    w.Text(r.end.result);
    w.Fixed(r.end.hash, 8);
    return out;
}

// Fills r while it reads, so after false r may be half filled; Decode passes a local one for that
// reason. Each count is checked against the bytes left before memory is set aside for it.
bool ParseBody(std::string_view body, Replay& r, std::string& why) {
    Reader in(body);
    Start& s = r.start;
    auto bad = [&why](const char* what) {
        why = what;
        return false;
    };
    s.gameVersion = in.Text(64);
    s.scene = in.Text(64);
    s.seed = in.Fixed(8);
    s.drawsAtBuild = in.Var();
    const std::uint64_t more = in.Var();
    s.realClock = in.F64();
    s.gameClock = in.F64();
    s.frameIndex = in.Signed();
    s.timeScale = in.F32();
    s.deltaTime = in.F32();
    s.unscaledDeltaTime = in.F32();
    s.stepAccumulator = in.F32();
    s.day = in.Signed();
    const std::uint64_t rate = in.Var();
    const std::uint64_t width = in.Var(), height = in.Var();
    s.dpi = in.F32();
    s.pointerX = in.F32();
    s.pointerY = in.F32();
    const std::uint8_t held = in.Byte();
    // One test covers all the reads above, thanks to the sticky failure. It must precede the range
    // checks, or a cut file would be blamed on some zero value.
    if (!in.ok()) return bad("the file ends inside its start");
    if (s.scene.empty()) return bad("it names no scene");
    if (s.drawsAtBuild > Random::kMostRestoredDraws || more > Random::kMostRestoredDraws) return bad("its random source is past what a game draws");
    s.drawsAtStart = s.drawsAtBuild + more;
    // The isfinite tests are needed because NaN < 0 is false, so a NaN would pass the comparisons
    // alone.
    if (!std::isfinite(s.realClock) || s.realClock < 0 || !std::isfinite(s.gameClock) || s.gameClock < 0)
        return bad("its clocks are not times");
    if (s.frameIndex < 0 || s.frameIndex > (std::int64_t{1} << 48)) return bad("its frame count is out of range");
    if (!Finite(s.timeScale) || s.timeScale < 0 || s.timeScale > 100) return bad("its time scale is out of range");
    if (!Finite(s.deltaTime) || !Finite(s.unscaledDeltaTime) || s.deltaTime < 0 || s.unscaledDeltaTime < 0 || s.deltaTime > 100 ||
        s.unscaledDeltaTime > 1)
        return bad("its frame time is out of range");
    if (!Finite(s.stepAccumulator) || s.stepAccumulator < 0 || s.stepAccumulator > 1) return bad("its physics step is out of range");
    if (s.day < -1000000 || s.day > 1000000) return bad("its calendar day is out of range");
    if (rate < 1 || rate > kMostTickRate) return bad("its tick rate is out of range");
    s.tickRate = static_cast<std::uint32_t>(rate);
    if (!ScreenSizeOk(width, height)) return bad("its screen size is out of range");
    s.screenWidth = static_cast<std::int32_t>(width);
    s.screenHeight = static_cast<std::int32_t>(height);
    if (!Finite(s.dpi) || s.dpi <= 0 || s.dpi > 10000) return bad("its screen density is out of range");
    if (!Finite(s.pointerX) || !Finite(s.pointerY) || held > 1) return bad("its pointer is not a place on the screen");
    s.pointerHeld = held == 1;

    const std::uint64_t entries = in.Var();
    // An entry takes more than one byte, so a count above the bytes left cannot be true. Refusing
    // it here keeps reserve from asking for memory the file could never fill.
    if (!in.ok() || entries > kMostStoreEntries || entries > in.left()) return bad("its stored values are cut short");
    s.store.clear();
    s.store.reserve(entries);
    for (std::uint64_t i = 0; i < entries; ++i) {
        std::pair<std::string, SettingValue> e;
        e.first = in.Text(kMostText);
        const std::uint8_t kind = in.Byte();
        // The kind is checked as a plain number before it becomes a SettingKind.
        if (!in.ok() || e.first.empty() || kind > 2) return bad("a stored value is damaged");
        e.second.kind = static_cast<SettingKind>(kind);
        if (e.second.kind == SettingKind::Int) {
            const std::int64_t v = in.Signed();
            if (v < INT32_MIN || v > INT32_MAX) return bad("a stored whole number is out of range");
            e.second.i = static_cast<std::int32_t>(v);
        } else if (e.second.kind == SettingKind::Float) {
            e.second.f = in.F32();
        } else {
            e.second.s = in.Text(kMostText);
        }
        if (!in.ok()) return bad("a stored value is damaged");
        // Strictly rising, so a repeated key is refused as well as a misplaced one.
        if (!s.store.empty() && !(s.store.back().first < e.first)) return bad("its stored values are out of order");
        s.store.push_back(std::move(e));
    }

    const std::uint64_t frames = in.Var();
    if (!in.ok()) return bad("the file ends before its frames");
    if (frames == 0) return bad("it has no frames");
    if (frames > static_cast<std::uint64_t>(kMostFrames)) return bad("it is longer than a replay may be");
    // Each frame takes at least one byte for its time.
    if (frames > in.left()) return bad("its frames are cut short");
    r.ticks.assign(frames, 0);
    std::int64_t t = 0;
    for (std::uint64_t i = 0; i < frames; ++i) {
        const std::int64_t d = in.Signed();
        // Tested before the addition: with t and d both held within kMostTicksPerFrame, the sum
        // cannot overflow.
        if (d < -static_cast<std::int64_t>(kMostTicksPerFrame) || d > static_cast<std::int64_t>(kMostTicksPerFrame)) return bad("a frame time is out of range");
        t += d;
        if (!in.ok() || t < 0 || t > kMostTicksPerFrame) return bad("a frame time is out of range");
        r.ticks[i] = static_cast<std::uint32_t>(t);
    }
    r.checks.assign(frames, 0);
    for (std::uint64_t i = 0; i < frames; i += 4) {
        const std::uint8_t b = in.Byte();
        // Undoes the packing in Body: six frames take two bytes, and the unused half of the second
        // is ignored.
        for (std::uint64_t j = 0; j < 4 && i + j < frames; ++j) r.checks[i + j] = (b >> (2 * j)) & kCheckMask;
    }
    r.checkpoints.assign(frames / kCheckpointEvery, 0);
    for (auto& c : r.checkpoints) c = static_cast<std::uint32_t>(in.Fixed(4));
    // The loops above need no test of their own: their lengths are already bounded, and a failed
    // read only yields zeros until this line.
    if (!in.ok()) return bad("its checks are cut short");

    const std::uint64_t events = in.Var();
    // The smallest event is two bytes, a step and a kind, so 10 bytes left can hold at most 5
    // events.
    if (!in.ok() || events > kMostEvents || events > in.left() / 2) return bad("its input is cut short");
    r.events.clear();
    r.events.reserve(events);
    r.texts.clear();
    std::uint64_t frame = 0;
    for (std::uint64_t i = 0; i < events; ++i) {
        Event e;
        const std::uint64_t step = in.Var();
        const std::uint8_t kind = in.Byte();
        if (!in.ok()) return bad("its input is cut short");
        // Compared before adding: a step near 2^64 would wrap back to an earlier frame.
        if (step >= frames - frame) return bad("an input event falls after the last frame");
        frame += step;
        if (kind >= kEventKinds) return bad("an input event is of no kind this build knows");
        e.frame = static_cast<std::uint32_t>(frame);
        e.kind = static_cast<EventKind>(kind);
        if (IsPointer(e.kind)) {
            e.x = in.F32();
            e.y = in.F32();
            if (!Finite(e.x) || !Finite(e.y) || std::fabs(e.x) > 1e6f || std::fabs(e.y) > 1e6f) return bad("a pointer event is off any screen");
        } else if (IsKey(e.kind)) {
            e.key = in.Byte();
            if (e.key > 2) return bad("a key event names no key");
        } else if (e.kind == EventKind::Text) {
            const std::string text = in.Text(kMostText);
            // Fits 32 bits, since all the texts come out of a body of at most kMostBodyBytes.
            e.textAt = static_cast<std::uint32_t>(r.texts.size());
            e.textSize = static_cast<std::uint32_t>(text.size());
            r.texts += text;
        } else if (e.kind == EventKind::Screen) {
            const std::uint64_t w = in.Var(), h = in.Var();
            e.x = in.F32();
            if (!ScreenSizeOk(w, h) ||
                !Finite(e.x) || e.x <= 0 || e.x > 10000)
                return bad("a screen change is out of range");
            e.width = static_cast<std::int32_t>(w);
            e.height = static_cast<std::int32_t>(h);
        }
        // Catches a payload cut short: a missing key byte, for example, reads as 0 and passes the
        // key check above.
        if (!in.ok()) return bad("its input is cut short");
        r.events.push_back(e);
    }
    const std::int64_t score = in.Signed();
    r.end.result = in.Text(16);
    r.end.hash = in.Fixed(8);
    if (!in.ok()) return bad("the file ends before the game's end");
    if (r.end.result != "won" && r.end.result != "lost" && r.end.result != "running") return bad("its result is none a game has");
    if (score < INT32_MIN || score > INT32_MAX) return bad("its score is out of range");
    r.end.score = score;
    // Means something only after the ok() test above, because a failed read also ends at the end.
    if (!in.atEnd()) return bad("there is more after the game's end");
    return true;
}

}  // namespace

std::string Encode(const Replay& r) {
    const std::string body = Body(r);
    std::string out;
    Writer w(out);
    for (char c : kMagic) w.Byte(static_cast<std::uint8_t>(c));
    w.Fixed(kFormatVersion, 2);
    w.Fixed(body.size(), 4);
    out += files::Deflate(body);
    return out;
}

bool Decode(std::string_view bytes, Replay& out, std::string& why) {
    if (bytes.size() > kMostFileBytes) {
        why = "it is bigger than a replay may be";
        return false;
    }
    // The length test comes first, so the comparison and the slices below have their bytes.
    if (bytes.size() < kPreamble || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        why = "it is not a replay";
        return false;
    }
    Reader pre(bytes.substr(sizeof kMagic, 6));
    const auto version = static_cast<std::uint16_t>(pre.Fixed(2));
    const auto size = static_cast<std::size_t>(pre.Fixed(4));
    if (version != kFormatVersion) {
        why = "it is a replay of format version " + std::to_string(version) + "; this build plays version " + std::to_string(kFormatVersion);
        return false;
    }
    // Limits the stated size before unpacking, so a small file cannot claim a huge body.
    if (size > kMostBodyBytes) {
        why = "it is bigger than a replay may be";
        return false;
    }
    std::string body;
    if (!files::Inflate(bytes.substr(kPreamble), size, body) || body.size() != size) {
        why = "it is damaged (its packed data does not unpack)";
        return false;
    }
    // Parsed into a local and moved out on success, so a failure leaves the caller's replay as it
    // was.
    Replay r;
    if (!ParseBody(body, r, why)) return false;
    out = std::move(r);
    return true;
}

bool Load(const std::string& path, Replay& out, std::string& why) {
    const files::ReadResult read = files::ReadWhole(path, kMostFileBytes);
    if (read.state == files::ReadResult::State::Missing) {
        why = "there is no such file";
        return false;
    }
    if (read.state != files::ReadResult::State::Read) {
        why = read.why.empty() ? "it cannot be read" : read.why;
        return false;
    }
    return Decode(read.bytes, out, why);
}

bool Save(const std::string& path, const Replay& r, std::string& why) {
    return files::ReplaceAtomically(path, Encode(r), why);
}

}  // namespace engine::replay

namespace engine::replay {
namespace {
struct Watch {
    std::string dataDir;
    bool offered = false;
    std::string request;
};
Watch& watch() {
    // Built on the first call, so it is ready even if another global's constructor gets here
    // first.
    static Watch w;
    return w;
}
}  // namespace

// An empty folder withdraws the offer. Any waiting request is dropped, as it may name a file in
// the earlier folder.
void OfferWatching(const std::string& dataDir) {
    watch().dataDir = dataDir;
    watch().offered = !dataDir.empty();
    watch().request.clear();
}

bool WatchingOffered() { return watch().offered; }

std::string BestGameFile(const std::string& dataDir, const std::string& mode) {
    return (std::filesystem::path(dataDir) / "replays" / ("best-" + mode + ".mmr")).string();
}

std::string WatchableBestGame(const std::string& mode) {
    if (!watch().offered) return {};
    const std::string file = BestGameFile(watch().dataDir, mode);
    Replay r;
    std::string why;
    // Loads and checks the whole file, then discards the result, so each call costs a full decode.
    return Load(file, r, why) ? file : std::string();
}

// Ignored while nothing is offered; otherwise a newer request replaces one not yet taken.
void RequestWatch(const std::string& path) {
    if (watch().offered) watch().request = path;
}

// Leaves the request empty, so each one is handed out once.
std::string TakeWatchRequest() { return std::exchange(watch().request, {}); }

}  // namespace engine::replay
