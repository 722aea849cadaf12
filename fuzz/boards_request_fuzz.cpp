// The board server's requests as anyone may send them. Whatever the bytes:
// no crash, every answer is JSON (a replay download aside) with an error
// code when it refuses, and nothing makes the server fail inside (500).
// The input is: a method byte, then the path, the query and the
// Authorization header, each up to a newline, then the body. "{me}" in the
// path and "{auth}" as the header stand for a real account of the store,
// "{replay}" in the body for a real replay file in base64, so the fuzzer
// gets past the checks to the store's writes.
#include <string>

#include <nlohmann/json.hpp>

#include "Api.h"
#include "FuzzSupport.h"
#include "Stores.h"
#include "platform/Replay.h"
#include "platform/Base64.h"

namespace {

// Reads the replay as the real verifier does first; every readable replay passes, at the score claimed.
class ReadingVerifier : public boards::Verifier {
public:
    boards::Verdict Verify(const boards::VerifyRequest& request) override {
        boards::Verdict v;
        engine::replay::Replay r;
        std::string why;
        if (!engine::replay::Decode(request.replay, r, why)) {
            v.code = "bad_replay";
            v.message = why;
            return v;
        }
        v.accepted = true;
        v.frames = r.frames();
        v.score = request.score;
        v.levelReached = request.mode == "levels" ? request.score : 0;
        return v;
    }
};

std::string Replace(std::string s, const std::string& what, const std::string& with) {
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size())) s.replace(at, what.size(), with);
    return s;
}

struct World {
    std::unique_ptr<boards::Store> store;
    ReadingVerifier verifier;
    std::unique_ptr<boards::Api> api;
    std::string id, auth, replay;
};

World& TheWorld() {
    static World* w = [] {
        auto* world = new World;
        std::string why;
        world->store = boards::OpenSqliteStore((fuzz::Scratch() / "boards.sqlite").string(), why);
        FUZZ_CHECK(world->store, "the store opens: " << why);
        boards::ApiOptions o;
        o.boards = {{"tap.board", {"tap"}}, {"levels.board", {"levels"}}};
        o.achievements = {{"a1", "ONE"}};
        o.origins = {"http://game.example"};
        o.limits = {0, 0, 0};
        world->api = std::make_unique<boards::Api>(*world->store, world->verifier, o);
        const boards::Response made = world->api->Handle({"POST", "/v1/accounts", "", {}, "", "127.0.0.1"});
        const auto j = nlohmann::json::parse(made.body);
        world->id = j["id"];
        world->auth = "Bearer " + world->id + ":" + j["token"].get<std::string>();
        engine::replay::Replay r;
        r.start.scene = "Game";
        r.ticks = {1};
        r.checks = {0};
        r.end.result = "lost";
        r.end.score = 7;
        const std::string file = engine::replay::Encode(r);
        engine::replay::Replay back;
        FUZZ_CHECK(engine::replay::Decode(file, back, why), "the stand-in replay reads back: " << why);
        world->replay = engine::base64::Encode(file);
        return world;
    }();
    return *w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    World& w = TheWorld();
    fuzz::Input in(data, size);
    static const char* const kMethods[] = {"GET", "POST", "PUT", "OPTIONS", "DELETE"};
    boards::Request r;
    r.method = kMethods[in.Byte() % 5];
    r.path = Replace(std::string(in.Until('\n')), "{me}", w.id);
    r.query = Replace(std::string(in.Until('\n')), "{me}", w.id);
    const std::string auth(in.Until('\n'));
    if (!auth.empty()) r.headers.emplace_back("Authorization", auth == "{auth}" ? w.auth : auth);
    r.headers.emplace_back("Origin", "http://game.example");
    r.body = Replace(std::string(in.Until('\0')), "{replay}", w.replay);
    r.peer = "127.0.0.1";

    const boards::Response out = w.api->Handle(r);
    FUZZ_CHECK(out.status != 500, "the server failed inside: " << out.body);
    FUZZ_CHECK(out.status >= 200 && out.status < 600, "status " << out.status);
    if (out.contentType == "application/json") {
        const auto j = nlohmann::json::parse(out.body, nullptr, false);
        FUZZ_CHECK(!j.is_discarded() && j.is_object(), "an answer is a JSON object: " << out.body);
        if (out.status >= 400)
            FUZZ_CHECK(j.contains("error") && j["error"].is_string() && j.contains("message"), "a refusal names its error: " << out.body);
    } else {
        FUZZ_CHECK(out.status == 200 || out.status == 204, "only a replay or a preflight is not JSON: " << out.status);
    }
    return 0;
}
