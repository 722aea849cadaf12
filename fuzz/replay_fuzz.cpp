// Replay files as anyone may have made them. Whatever the bytes: decoding
// never crashes, and what it accepts encodes to a file that decodes again to
// the very same recording. Each input is tried twice: as a whole file, and
// as the body inside a well-formed packing, so the fuzzer reaches the body's
// reader without having to make zlib streams.
#include <cstring>

#include "FuzzSupport.h"
#include "app/Verify.h"
#include "platform/DataFiles.h"
#include "platform/Replay.h"

using namespace engine::replay;

namespace {

template <class T>
bool Bits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool Same(const Replay& a, const Replay& b) {
    const Start &x = a.start, &y = b.start;
    if (x.gameVersion != y.gameVersion || x.scene != y.scene || x.seed != y.seed || x.drawsAtBuild != y.drawsAtBuild ||
        x.drawsAtStart != y.drawsAtStart || !Bits(x.realClock, y.realClock) || !Bits(x.gameClock, y.gameClock) ||
        x.frameIndex != y.frameIndex || !Bits(x.timeScale, y.timeScale) || !Bits(x.stepAccumulator, y.stepAccumulator) ||
        x.day != y.day || x.tickRate != y.tickRate || x.screenWidth != y.screenWidth || x.screenHeight != y.screenHeight ||
        !Bits(x.dpi, y.dpi) || !Bits(x.pointerX, y.pointerX) || !Bits(x.pointerY, y.pointerY) || x.pointerHeld != y.pointerHeld ||
        x.store.size() != y.store.size())
        return false;
    for (std::size_t i = 0; i < x.store.size(); ++i) {
        const auto &p = x.store[i].second, &q = y.store[i].second;
        if (x.store[i].first != y.store[i].first || p.kind != q.kind || p.i != q.i || !Bits(p.f, q.f) || p.s != q.s) return false;
    }
    if (a.ticks != b.ticks || a.checks != b.checks || a.checkpoints != b.checkpoints || a.events.size() != b.events.size()) return false;
    for (std::size_t i = 0; i < a.events.size(); ++i) {
        const Event &e = a.events[i], &f = b.events[i];
        if (e.frame != f.frame || e.kind != f.kind || e.key != f.key || !Bits(e.x, f.x) || !Bits(e.y, f.y) || e.width != f.width ||
            e.height != f.height || a.texts.compare(e.textAt, e.textSize, b.texts, f.textAt, f.textSize) != 0)
            return false;
    }
    return a.end.score == b.end.score && a.end.result == b.end.result && a.end.hash == b.end.hash;
}

void Check(std::string_view bytes) {
    Replay r;
    std::string why;
    if (!Decode(bytes, r, why)) {
        FUZZ_CHECK(!why.empty() && why.find('\n') == std::string::npos, "a refusal is one line: " << why);
        return;
    }
    // What a recording holds is in order: events by frame, each inside the game, its text inside the texts.
    for (std::size_t i = 0; i < r.events.size(); ++i) {
        FUZZ_CHECK(r.events[i].frame < r.ticks.size(), "event " << i << " at frame " << r.events[i].frame);
        FUZZ_CHECK(i == 0 || r.events[i - 1].frame <= r.events[i].frame, "event " << i << " before the one ahead of it");
        FUZZ_CHECK(r.events[i].textAt <= r.texts.size() && r.events[i].textSize <= r.texts.size() - r.events[i].textAt, "event " << i);
    }
    FUZZ_CHECK(r.checks.size() == r.ticks.size(), r.checks.size() << " checks for " << r.ticks.size() << " frames");
    // A board's start-state check reads whatever store a file holds: nothing, or one sentence.
    app::Claim claim;
    claim.levelReached = r.end.score;
    const std::string impossible = app::ImpossibleStart(r, claim);
    FUZZ_CHECK(impossible.find('\n') == std::string::npos, "a refusal is one line: " << impossible);
    const std::string again = Encode(r);
    Replay back;
    FUZZ_CHECK(Decode(again, back, why), "an accepted replay, encoded again, is refused: " << why);
    FUZZ_CHECK(Same(r, back), "an accepted replay comes back changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes);
    // The same bytes as the body of a file: magic, version, size, packed.
    if (size <= kMostBodyBytes) {
        std::string file = "MMREPLAY";
        file.push_back(static_cast<char>(kFormatVersion & 0xff));
        file.push_back(static_cast<char>(kFormatVersion >> 8));
        for (int i = 0; i < 4; ++i) file.push_back(static_cast<char>(size >> (8 * i)));
        file += engine::files::Deflate(bytes);
        Check(file);
    }
    return 0;
}
