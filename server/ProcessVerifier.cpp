// A verifier that reads the replay and compares its end with the claim
// without playing it: enough to run the server and its tests until the
// playing verifier is in.
#include <cstdio>

#include "Verifiers.h"
#include "app/Replays.h"
#include "platform/Replay.h"

namespace boards {

namespace {

Verdict Refused(const char* code, std::string message) {
    Verdict v;
    v.code = code;
    v.message = std::move(message);
    return v;
}

std::int64_t StoredLevel(const engine::replay::Replay& r) {
    for (const auto& [key, value] : r.start.store)
        if (key == "level" && value.kind == engine::SettingKind::Int) return value.i;
    return 1;
}

class ReadingVerifier : public Verifier {
public:
    Verdict Verify(const VerifyRequest& request) override {
        engine::replay::Replay r;
        std::string why;
        if (!engine::replay::Decode(request.replay, r, why))
            return Refused(why.find("version") != std::string::npos ? "wrong_version" : "bad_replay", "The replay cannot be read: " + why);
        if (app::ModeOf(r) != request.mode) return Refused("wrong_board", "The replay is a game of another board.");
        Verdict v;
        v.frames = r.frames();
        v.score = r.end.score;
        if (request.mode == "levels") {
            if (r.end.result != "won") return Refused("unfinished", "A level counts once it is won.");
            v.levelReached = StoredLevel(r) + 1;
            if (request.score != v.levelReached) return Refused("score_mismatch", "The level claimed is not the level this win reaches.");
        } else {
            if (r.end.result == "running") return Refused("unfinished", "The game did not end.");
            if (request.score != r.end.score) return Refused("score_mismatch", "The score claimed is not the game's score.");
        }
        v.accepted = true;
        return v;
    }
};

}  // namespace

std::unique_ptr<Verifier> MakeVerifier(const VerifierOptions&) { return std::make_unique<ReadingVerifier>(); }

int RunVerifyWorker(int, char**) {
    std::fputs("mindsmasher-boards: this build plays no replays in a worker\n", stderr);
    return 2;
}

}  // namespace boards
