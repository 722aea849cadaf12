// The replay file: everything a recording holds comes back from its bytes
// exactly, and what no recording makes is refused with a reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "platform/DataFiles.h"
#include "platform/Replay.h"

using namespace engine;
using namespace engine::replay;

namespace {

// A recording with every field away from its default and one event of each kind.
Replay Full() {
    Replay r;
    Start& s = r.start;
    s.gameVersion = "1.2.3";
    s.scene = "GameTwo";
    s.seed = 0xfedcba9876543210ull;
    s.drawsAtBuild = 1234;
    s.drawsAtStart = 1300;
    s.realClock = 12.625;
    s.gameClock = 3.5;
    s.frameIndex = 777;
    s.timeScale = 0.25f;
    s.stepAccumulator = 0.0125f;
    s.day = -3;  // before the epoch's day: the sign must survive
    s.tickRate = 1000;
    s.screenWidth = 720;
    s.screenHeight = 1280;
    s.dpi = 144.5f;
    s.pointerX = -12.5f;
    s.pointerY = 900.25f;
    s.pointerHeld = true;
    SettingValue i{SettingKind::Int, -2147483647 - 1, 0, {}};
    SettingValue f{SettingKind::Float, 0, -1.5f, {}};
    SettingValue t{SettingKind::Text, 0, 0, "hard"};
    s.store = {{"coins", i}, {"energy", f}, {"mode", t}};
    // Frame times that go up and down (a window's), with a zero and the most a frame takes.
    r.ticks = {16, 17, 0, 33, kMostTicksPerFrame, 16, 5};
    for (int k = 0; k < 250; ++k) r.ticks.push_back(static_cast<std::uint32_t>(16 + k % 3));
    for (std::size_t k = 0; k < r.ticks.size(); ++k) r.checks.push_back(static_cast<std::uint8_t>((k * 7 + 1) & kCheckMask));
    r.checkpoints = {0xdeadbeefu, 0x01020304u};  // 257 frames: two full checkpoints
    r.texts = "héllo";
    const auto add = [&r](std::uint32_t frame, EventKind kind) -> Event& {
        Event e;
        e.frame = frame;
        e.kind = kind;
        r.events.push_back(e);
        return r.events.back();
    };
    Event& down = add(0, EventKind::PointerDown);
    down.x = 10.5f, down.y = -3;
    Event& move = add(0, EventKind::PointerMove);
    move.x = 11, move.y = 4.25f;
    Event& up = add(2, EventKind::PointerUp);
    up.x = 539, up.y = 959;
    add(3, EventKind::KeyDown).key = 2;
    add(3, EventKind::KeyUp).key = 1;
    Event& text = add(4, EventKind::Text);
    text.textAt = 0;
    text.textSize = static_cast<std::uint32_t>(r.texts.size());
    add(5, EventKind::FocusLost);
    add(5, EventKind::FocusGained);
    add(9, EventKind::Paused);
    add(10, EventKind::Resumed);
    Event& screen = add(256, EventKind::Screen);
    screen.width = 540, screen.height = 900, screen.x = 96;
    r.end.score = -5;
    r.end.result = "lost";
    r.end.hash = 0x8000000000000001ull;
    return r;
}

std::uint32_t Bits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

void ExpectSame(const Replay& a, const Replay& b) {
    const Start &x = a.start, &y = b.start;
    EXPECT_EQ(x.gameVersion, y.gameVersion);
    EXPECT_EQ(x.scene, y.scene);
    EXPECT_EQ(x.seed, y.seed);
    EXPECT_EQ(x.drawsAtBuild, y.drawsAtBuild);
    EXPECT_EQ(x.drawsAtStart, y.drawsAtStart);
    EXPECT_EQ(x.realClock, y.realClock);
    EXPECT_EQ(x.gameClock, y.gameClock);
    EXPECT_EQ(x.frameIndex, y.frameIndex);
    EXPECT_EQ(Bits(x.timeScale), Bits(y.timeScale));
    EXPECT_EQ(Bits(x.stepAccumulator), Bits(y.stepAccumulator));
    EXPECT_EQ(x.day, y.day);
    EXPECT_EQ(x.tickRate, y.tickRate);
    EXPECT_EQ(x.screenWidth, y.screenWidth);
    EXPECT_EQ(x.screenHeight, y.screenHeight);
    EXPECT_EQ(Bits(x.dpi), Bits(y.dpi));
    EXPECT_EQ(Bits(x.pointerX), Bits(y.pointerX));
    EXPECT_EQ(Bits(x.pointerY), Bits(y.pointerY));
    EXPECT_EQ(x.pointerHeld, y.pointerHeld);
    ASSERT_EQ(x.store.size(), y.store.size());
    for (std::size_t k = 0; k < x.store.size(); ++k) {
        EXPECT_EQ(x.store[k].first, y.store[k].first);
        EXPECT_EQ(x.store[k].second.kind, y.store[k].second.kind);
        EXPECT_EQ(x.store[k].second.i, y.store[k].second.i);
        EXPECT_EQ(Bits(x.store[k].second.f), Bits(y.store[k].second.f));
        EXPECT_EQ(x.store[k].second.s, y.store[k].second.s);
    }
    EXPECT_EQ(a.ticks, b.ticks);
    EXPECT_EQ(a.checks, b.checks);
    EXPECT_EQ(a.checkpoints, b.checkpoints);
    ASSERT_EQ(a.events.size(), b.events.size());
    for (std::size_t k = 0; k < a.events.size(); ++k) {
        const Event &e = a.events[k], &f = b.events[k];
        SCOPED_TRACE("event " + std::to_string(k));
        EXPECT_EQ(e.frame, f.frame);
        EXPECT_EQ(e.kind, f.kind);
        EXPECT_EQ(e.key, f.key);
        EXPECT_EQ(Bits(e.x), Bits(f.x));
        EXPECT_EQ(Bits(e.y), Bits(f.y));
        EXPECT_EQ(e.width, f.width);
        EXPECT_EQ(e.height, f.height);
        EXPECT_EQ(a.texts.substr(e.textAt, e.textSize), b.texts.substr(f.textAt, f.textSize));
    }
    EXPECT_EQ(a.end.score, b.end.score);
    EXPECT_EQ(a.end.result, b.end.result);
    EXPECT_EQ(a.end.hash, b.end.hash);
}

TEST(ReplayFormat, EveryFieldAndEveryEventKindComeBackExactly) {
    const Replay r = Full();
    std::set<EventKind> kinds;
    for (const Event& e : r.events) kinds.insert(e.kind);
    ASSERT_EQ(kinds.size(), static_cast<std::size_t>(kEventKinds));  // the fixture covers each kind
    Replay back;
    std::string why;
    ASSERT_TRUE(Decode(Encode(r), back, why)) << why;
    ExpectSame(r, back);
    // And the bytes are a fixed point: what decodes encodes the same again.
    EXPECT_EQ(Encode(back), Encode(r));
}

TEST(ReplayFormat, EachFrameCountRoundTripsItsChecks) {
    // The checks are packed four a byte and the checkpoints come every so many frames: the edges of both.
    for (std::size_t n : {std::size_t{1}, std::size_t{3}, std::size_t{4}, std::size_t{5},
                          std::size_t(kCheckpointEvery - 1), std::size_t(kCheckpointEvery), std::size_t(kCheckpointEvery + 1)}) {
        SCOPED_TRACE("frames " + std::to_string(n));
        Replay r = Full();
        r.events.pop_back();  // the screen change at frame 256
        r.ticks.resize(n, 16);
        r.checks.resize(n);
        for (std::size_t k = 0; k < n; ++k) r.checks[k] = static_cast<std::uint8_t>(3 - k % 4);
        r.checkpoints.assign(n / kCheckpointEvery, 0x5a5a5a5au);
        r.events.erase(std::remove_if(r.events.begin(), r.events.end(), [n](const Event& e) { return e.frame >= n; }),
                       r.events.end());
        Replay back;
        std::string why;
        ASSERT_TRUE(Decode(Encode(r), back, why)) << why;
        ExpectSame(r, back);
    }
}

}  // namespace

namespace {

// The body of a file, and a file around a body: to write what Encode never would.
std::string BodyOf(const std::string& file) {
    std::string body;
    EXPECT_TRUE(files::Inflate(std::string_view(file).substr(14), kMostBodyBytes, body));
    return body;
}
std::string FileOf(const std::string& body) {
    std::string f = Encode(Replay{}).substr(0, 10);  // magic and version
    for (int i = 0; i < 4; ++i) f.push_back(static_cast<char>(body.size() >> (8 * i)));
    return f + files::Deflate(body);
}

TEST(ReplayFormat, AnEventsStepThatWrapsPastTheFramesIsRefused) {
    // Two events a frame apart; the second's step rewritten to 2^64 - 1, which
    // wraps back to the frame before: events out of order, which playback
    // would wait for for ever.
    Replay r = Full();
    r.events.clear();
    for (std::uint32_t f : {5u, 6u}) {
        Event e;
        e.frame = f;
        e.kind = EventKind::FocusLost;  // no payload: the step and the kind are the last bytes before the end
        r.events.push_back(e);
    }
    r.end.score = 0;
    r.end.result = "lost";
    std::string body = BodyOf(Encode(r));
    const std::size_t end = 1 + 1 + 4 + 8;  // score, the result's size and text, the digest
    const std::size_t step = body.size() - end - 2;
    ASSERT_EQ(body[step], 1);
    ASSERT_EQ(body[step + 1], static_cast<char>(EventKind::FocusLost));
    body.replace(step, 1, std::string(9, '\xff') + '\x01');
    Replay back;
    std::string why;
    EXPECT_FALSE(Decode(FileOf(body), back, why));
    EXPECT_EQ(why, "an input event falls after the last frame");
}

}  // namespace
