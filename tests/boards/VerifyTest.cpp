// Scores checked by playing their games again: real games of the bot,
// recorded by the real binary, are believed on their boards; forged ones are
// refused with their reason; the worker pool stays bounded and answers every
// request, whatever its workers do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "Verifiers.h"
#include "platform/Replay.h"
#include "support/FileBytes.h"
#include "support/Spawn.h"
#include "support/TempFolder.h"

namespace {
namespace fs = std::filesystem;
namespace rp = engine::replay;
using boards::Verdict;
using boards::VerifyRequest;

struct Recorded {
    std::string bytes;
    rp::Replay replay;
};

class Verify : public ::testing::Test {
protected:
    test_files::TempFolder tmp_{"mm-verify"};
    const fs::path root_ = tmp_.path();

    test_spawn::Ended Run(std::vector<std::string> args) {
        test_spawn::Job j;
        j.args = std::move(args);
        return test_spawn::RunOne(j, root_);
    }

    // A game of the bot from a fresh store with the tutorials done (and
    // `settings`: key, value, kind), recorded by the game itself.
    Recorded Record(const std::string& scene, int seed, int frames, const std::vector<std::vector<std::string>>& settings = {}) {
        const fs::path dir = root_ / ("data" + std::to_string(++made_));
        std::vector<std::vector<std::string>> all = {{"tutorialThree", "completed", "text"}, {"tutorialTwo", "1", "int"}};
        all.insert(all.end(), settings.begin(), settings.end());
        for (const auto& s : all) {
            const auto set = Run({"settings", "set", s[0], s[1], "--" + s[2], "--data-dir", dir.string()});
            EXPECT_EQ(set.code, 0) << set.err;
        }
        const fs::path file = root_ / ("game" + std::to_string(made_) + ".mmr");
        const auto rec = Run({"--headless", "--scene", scene, "--autoplay", "--seed", std::to_string(seed), "--frames", std::to_string(frames),
                              "--data-dir", dir.string(), "--record", file.string()});
        EXPECT_EQ(rec.code, 0) << rec.err;
        Recorded out;
        out.bytes = test_files::ReadAll(file);
        std::string why;
        EXPECT_TRUE(rp::Decode(out.bytes, out.replay, why)) << why;
        return out;
    }

    // A game the bot finished ("won" or "lost"): the first of a few seeds that ends so.
    Recorded Finished(const std::string& scene, const std::string& result, const std::vector<std::vector<std::string>>& settings = {}) {
        for (int seed = 1; seed <= 8; ++seed) {
            Recorded r = Record(scene, seed, 2400, settings);
            if (r.replay.end.result == result) return r;
        }
        ADD_FAILURE() << "the bot never ended a game of " << scene << " " << result << " in 2400 frames";
        return {};
    }

    static boards::VerifierOptions Options() {
        boards::VerifierOptions o;
        o.selfExe = MM_VERIFY_WORKER;
        o.workers = 2;
        return o;
    }

    static std::string Reencoded(const rp::Replay& r, const std::function<void(rp::Replay&)>& change) {
        rp::Replay copy = r;
        change(copy);
        return rp::Encode(copy);
    }

    int made_ = 0;
};

VerifyRequest Request(const std::string& mode, std::int64_t score, std::string replay, std::int64_t levelReached = 1) {
    VerifyRequest q;
    q.mode = mode;
    q.score = score;
    q.replay = std::move(replay);
    q.levelReached = levelReached;
    return q;
}

std::int64_t StoredLevel(const rp::Replay& r) {
    for (const auto& [k, v] : r.start.store)
        if (k == "level") return v.i;
    return 1;
}

void SetStored(rp::Replay& r, const std::string& key, engine::SettingValue v) {
    for (auto& [k, have] : r.start.store)
        if (k == key) {
            have = v;
            return;
        }
    r.start.store.emplace_back(key, v);
    std::sort(r.start.store.begin(), r.start.store.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

engine::SettingValue Int(int i) {
    engine::SettingValue v;
    v.i = i;
    return v;
}

TEST_F(Verify, GenuineGamesOfEveryBoardAreBelieved) {
    struct Mode {
        const char* board;
        const char* scene;
        const char* result;
        std::vector<std::vector<std::string>> settings;
    };
    const Mode modes[] = {{"levels", "GameThree", "won", {}},
                          {"easy", "GameTwo", "lost", {{"mode", "easy", "text"}}},
                          {"hard", "GameTwo", "lost", {{"mode", "hard", "text"}}},
                          {"tap", "Game", "lost", {}},
                          // Further on, with items and a skill bought and the reload upgraded.
                          {"levels", "GameThree", "won", {{"level", "3", "int"}, {"bombs", "4", "int"}, {"coins", "250", "int"},
                                                          {"turnCannon", "buyed", "text"}, {"shootWaitTime", "0.3", "float"}}}};
    const auto verifier = boards::MakeVerifier(Options());
    for (const Mode& m : modes) {
        const Recorded game = Finished(m.scene, m.result, m.settings);
        const std::int64_t level = StoredLevel(game.replay);
        const bool levels = std::string(m.board) == "levels";
        const std::int64_t claim = levels ? level + 1 : game.replay.end.score;
        const Verdict v = verifier->Verify(Request(m.board, claim, game.bytes, level));
        EXPECT_TRUE(v.accepted) << m.board << ": " << v.code << " " << v.message;
        EXPECT_EQ(v.code, "");
        EXPECT_EQ(v.frames, game.replay.frames()) << m.board;
        EXPECT_EQ(v.score, game.replay.end.score) << m.board;
        EXPECT_EQ(v.levelReached, levels ? level + 1 : 0) << m.board;
        EXPECT_GT(v.cpuSeconds, 0) << m.board;
    }
}

TEST_F(Verify, ForgedAndWrongSubmissionsAreRefusedWithTheirReason) {
    const Recorded level = Finished("GameThree", "won");
    const Recorded tap = Finished("Game", "lost");
    const Recorded hard = Finished("GameTwo", "lost", {{"mode", "hard", "text"}});
    const Recorded leftTap = Record("Game", 1, 120);        // left before its end
    const Recorded leftLevel = Record("GameThree", 1, 120);  // left before it was won
    ASSERT_EQ(leftTap.replay.end.result, "running");
    ASSERT_EQ(leftLevel.replay.end.result, "running");
    const std::int64_t tapScore = tap.replay.end.score;
    const std::int64_t levelWon = StoredLevel(level.replay) + 1;

    struct Case {
        const char* what;
        VerifyRequest request;
        const char* code;
        std::string says;  // a piece of the reason
    };
    std::string otherFormat = tap.bytes;
    otherFormat[8] = 2;
    const std::vector<Case> cases = {
        {"a hand-edited end score", Request("tap", tapScore + 500, Reencoded(tap.replay, [&](rp::Replay& r) { r.end.score = tapScore + 500; })),
         "mismatch", ""},
        {"a pressed point moved", Request("tap", tapScore, Reencoded(tap.replay, [](rp::Replay& r) {
             for (rp::Event& e : r.events)
                 if (e.kind == rp::EventKind::PointerDown) {
                     e.x = 3;
                     e.y = 3;
                     break;
                 }
         })),
         "mismatch", "frame"},
        {"a score the game did not make", Request("tap", tapScore + 1, tap.bytes), "score_mismatch", std::to_string(tapScore)},
        {"a level not reached by the win", Request("levels", 999999, level.bytes), "score_mismatch", "reaches level"},
        {"a stored highscore in place of the game's", Request("hard", 999999, hard.bytes), "score_mismatch", "999999"},
        {"a tap game sent to the easy board", Request("easy", tapScore, tap.bytes), "wrong_board", "tap board"},
        {"a hard game sent to the easy board", Request("easy", hard.replay.end.score, hard.bytes), "wrong_board", "hard board"},
        {"a level game sent to a board that is none", Request("nonsense", levelWon, level.bytes), "wrong_board", ""},
        {"a replay of a scene without a board", Request("tap", tapScore, Reencoded(tap.replay, [](rp::Replay& r) { r.start.scene = "Menu"; })),
         "wrong_board", "Menu"},
        {"another format version", Request("tap", tapScore, otherFormat), "wrong_version", "format version 2"},
        {"another game version", Request("tap", tapScore, Reencoded(tap.replay, [](rp::Replay& r) { r.start.gameVersion = "0.9.9"; })),
         "wrong_version", "0.9.9"},
        {"garbage", Request("tap", 10, std::string(2000, 'x')), "bad_replay", "not a replay"},
        {"nothing", Request("tap", 10, ""), "bad_replay", ""},
        {"cut short", Request("tap", tapScore, tap.bytes.substr(0, tap.bytes.size() / 2)), "bad_replay", "damaged"},
        {"a level past the account's", Request("levels", 6, Reencoded(level.replay, [](rp::Replay& r) { SetStored(r, "level", Int(5)); }), 4),
         "start_state", "level 5"},
        {"level zero", Request("levels", 1, Reencoded(level.replay, [](rp::Replay& r) { SetStored(r, "level", Int(0)); })), "start_state", "\"level\""},
        {"999999 bombs", Request("tap", tapScore, Reencoded(tap.replay, [](rp::Replay& r) { SetStored(r, "bombs", Int(999999)); })),
         "start_state", "\"bombs\""},
        {"negative coins", Request("levels", levelWon, Reencoded(level.replay, [](rp::Replay& r) { SetStored(r, "coins", Int(-5)); })),
         "start_state", "\"coins\""},
        {"gems nothing pays", Request("tap", tapScore, Reencoded(tap.replay, [](rp::Replay& r) { SetStored(r, "gems", Int(3)); })), "start_state",
         "\"gems\""},
        {"coins stored as text", Request("levels", levelWon, Reencoded(level.replay, [](rp::Replay& r) {
             engine::SettingValue t;
             t.kind = engine::SettingKind::Text;
             t.s = "lots";
             SetStored(r, "coins", t);
         })),
         "start_state", "kind"},
        {"a reload no shop sells", Request("levels", levelWon, Reencoded(level.replay, [](rp::Replay& r) {
             engine::SettingValue f;
             f.kind = engine::SettingKind::Float;
             f.f = 0.01f;
             SetStored(r, "shootWaitTime", f);
         })),
         "start_state", "\"shootWaitTime\""},
        {"a difficulty the menu never sets", Request("hard", hard.replay.end.score, Reencoded(hard.replay, [](rp::Replay& r) {
             engine::SettingValue t;
             t.kind = engine::SettingKind::Text;
             t.s = "gentle";
             SetStored(r, "mode", t);
         })),
         "start_state", "\"mode\""},
        {"a tap game left before its end", Request("tap", leftTap.replay.end.score, leftTap.bytes), "unfinished", ""},
        {"a level game not won", Request("levels", 2, leftLevel.bytes), "unfinished", "won"},
    };
    const auto verifier = boards::MakeVerifier(Options());
    std::vector<std::future<Verdict>> answers;
    for (const Case& c : cases) answers.push_back(std::async(std::launch::async, [&] { return verifier->Verify(c.request); }));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Verdict v = answers[i].get();
        EXPECT_FALSE(v.accepted) << cases[i].what;
        EXPECT_EQ(v.code, cases[i].code) << cases[i].what << ": " << v.message;
        EXPECT_NE(v.message.find(cases[i].says), std::string::npos) << cases[i].what << ": " << v.message;
        EXPECT_FALSE(v.message.empty()) << cases[i].what;
    }
}

TEST_F(Verify, AReplayLongerThanTheBudgetIsRefusedBeforeItIsPlayed) {
    const Recorded tap = Finished("Game", "lost");
    boards::VerifierOptions o = Options();
    o.mostFrames = tap.replay.frames() - 1;
    const Verdict v = boards::MakeVerifier(o)->Verify(Request("tap", tap.replay.end.score, tap.bytes));
    EXPECT_EQ(v.code, "too_long") << v.message;
    EXPECT_EQ(v.frames, 0);  // nothing was played
    o.mostFrames = tap.replay.frames();
    EXPECT_TRUE(boards::MakeVerifier(o)->Verify(Request("tap", tap.replay.end.score, tap.bytes)).accepted);
}

TEST_F(Verify, AGameThatTakesLongerThanItsTimeIsCutOff) {
    const Recorded tap = Finished("Game", "lost");
    boards::VerifierOptions o = Options();
    o.mostSeconds = 0.001;  // less than a process takes to start
    const Verdict v = boards::MakeVerifier(o)->Verify(Request("tap", tap.replay.end.score, tap.bytes));
    EXPECT_EQ(v.code, "timeout") << v.message;
    EXPECT_FALSE(v.accepted);
}

TEST_F(Verify, AFullQueueAnswersBusyAtOnceAndTheGameInHandStillCounts) {
    const Recorded tap = Finished("Game", "lost");
    const fs::path hold = root_ / "hold";
    ASSERT_EQ(::setenv("MM_TEST_WORKER_HOLD", hold.c_str(), 1), 0);
    boards::VerifierOptions o = Options();
    o.workers = 1;
    o.queue = 0;
    const auto verifier = boards::MakeVerifier(o);
    auto first = std::async(std::launch::async, [&] { return verifier->Verify(Request("tap", tap.replay.end.score, tap.bytes)); });
    // The one worker has begun: the next request has nowhere to go.
    while (!fs::exists(hold.string() + ".started")) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const Verdict busy = verifier->Verify(Request("tap", tap.replay.end.score, tap.bytes));
    EXPECT_EQ(busy.code, "busy");
    EXPECT_FALSE(busy.message.empty());
    test_files::WriteAll(hold, "go");
    const Verdict v = first.get();
    EXPECT_TRUE(v.accepted) << v.code << " " << v.message;
    ::unsetenv("MM_TEST_WORKER_HOLD");
}

TEST_F(Verify, AWorkerThatFailsIsAnInternalErrorAndTheNextGameIsCheckedAsEver) {
    const Recorded tap = Finished("Game", "lost");
    const VerifyRequest request = Request("tap", tap.replay.end.score, tap.bytes);
    struct Case {
        const char* what;
        std::string exe;
        bool crash;
    };
    const Case cases[] = {{"a worker that crashes", MM_VERIFY_WORKER, true},
                          {"a worker that answers no verdict", "/bin/echo", false},
                          {"a worker that ends without a word", "/bin/true", false},
                          {"a worker that is not there", (root_ / "missing").string(), false}};
    for (const Case& c : cases) {
        if (c.crash) ::setenv("MM_TEST_WORKER_CRASH", "1", 1);
        boards::VerifierOptions o = Options();
        o.selfExe = c.exe;
        const Verdict v = boards::MakeVerifier(o)->Verify(request);
        ::unsetenv("MM_TEST_WORKER_CRASH");
        EXPECT_EQ(v.code, "internal") << c.what << ": " << v.message;
        EXPECT_FALSE(v.accepted) << c.what;
    }
    EXPECT_TRUE(boards::MakeVerifier(Options())->Verify(request).accepted);
}

TEST_F(Verify, EightAtOnceOnTwoWorkersAreAllAnswered) {
    const Recorded tap = Finished("Game", "lost");
    const Recorded level = Finished("GameThree", "won");
    const auto verifier = boards::MakeVerifier(Options());  // two workers, room for all in the queue
    std::vector<std::future<Verdict>> answers;
    for (int i = 0; i < 8; ++i) {
        VerifyRequest q = i % 2 == 0 ? Request("tap", tap.replay.end.score + (i % 4 == 0 ? 0 : 1), tap.bytes)
                                     : Request("levels", StoredLevel(level.replay) + 1, level.bytes);
        answers.push_back(std::async(std::launch::async, [&verifier, q] { return verifier->Verify(q); }));
    }
    for (int i = 0; i < 8; ++i) {
        const Verdict v = answers[static_cast<std::size_t>(i)].get();
        const bool forged = i % 2 == 0 && i % 4 != 0;
        EXPECT_EQ(v.accepted, !forged) << i << ": " << v.code << " " << v.message;
        EXPECT_EQ(v.code, forged ? "score_mismatch" : "") << i;
    }
}

}  // namespace
