// The board server as players' games meet it: a real server process on a
// real SQLite file, spoken to over HTTP, with replays of real bot games.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>
#include <pqxx/pqxx>

#include "BoardsServer.h"
#include "PgCounts.h"
#include "Secrets.h"
#include "support/FileBytes.h"
#include "support/Postgres.h"
#include "platform/Base64.h"

namespace {
namespace fs = std::filesystem;
using boards_test::Server;
using nlohmann::json;

const char* const kTap = "mindsmasher.tapmode";       // the tap mode's board by its store id
const char* const kTapGpgs = "CgkI9fLq4ZAeEAIQAQ";    // ... and by its game-services id
const char* const kEasy = "mindsmasher.easy";
const char* const kLevels = "mindsmasher.levels";

using boards_test::Game;
using boards_test::Record;

// A few bot games, recorded once for the whole suite.
struct Games {
    // The ranking test relies on tapHigh scoring above tapLow. If a rule change alters what these
    // seeds score, choose seeds that keep that order.
    Game tapLow, tapHigh, easy, levelWin;
};

// Recorded games are shared by the suite, while each test gets its own folder, store and server
// process. Tests call Start themselves, because some need other options and some restart the
// server on the same store.
class BoardsServerTest : public ::testing::Test {
protected:
    // Playing the games is the slow part, so they are recorded once. The initialisers follow the
    // field order of Games: scene "Game" with seeds 3 and 4 gives tapLow and tapHigh.
    static void SetUpTestSuite() {
        gamesDir_ = boards_test::TempFolder("games");
        games_ = new Games{Record(gamesDir_, "Game", 3), Record(gamesDir_, "Game", 4), Record(gamesDir_, "GameTwo", 3),
                           Record(gamesDir_, "GameThree", 3)};
    }
    static void TearDownTestSuite() {
        delete games_;
        // With an error code, a folder that can't be removed doesn't throw out of the teardown.
        std::error_code ec;
        fs::remove_all(gamesDir_, ec);
    }
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a recording that failed
        // shows up here instead of as a puzzling refusal later.
        ASSERT_FALSE(games_->tapLow.bytes.empty() || games_->tapHigh.bytes.empty() || games_->levelWin.bytes.empty());
        ASSERT_NE(games_->tapLow.score, games_->tapHigh.score);
        dir_ = boards_test::TempFolder("server");
        db_ = (dir_ / "boards.sqlite").string();
    }
    void TearDown() override {
        // The server goes first: its destructor sends SIGTERM and waits for the exit, so the
        // process no longer uses the database or the folder when those are taken away.
        server_.reset();
        pg_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // The zeros lift the rate limits, so tests that send many requests are not answered 429.
    // Passing options replaces this whole list: a test that names one limit leaves the others at
    // the server's own defaults.
    void Start(std::vector<std::string> extra = {"--limit-writes", "0", "--limit-accounts", "0", "--limit-reads", "0"}) {
        // The old server must end before the new one is built. With the assignment alone, the new
        // process would start first and two servers would share one store. As db_ stays the same,
        // a second Start in a test is a restart on the data already there.
        server_.reset();
        server_ = std::make_unique<Server>(dir_, db_, std::move(extra));
        ASSERT_TRUE(server_->ready()) << test_files::ReadAll(server_->errLog());
    }

    // A status of 0 means that no HTTP answer came at all; the load test takes it as the sign that
    // the server is gone. The raw bytes are kept beside the parsed body because a replay is not
    // JSON.
    struct Answer {
        int status = 0;
        json body;
        std::string raw;
        httplib::Headers headers;
    };
    struct Who {
        std::string id, token;
        std::string Auth() const { return "Bearer " + id + ":" + token; }
    };

    // Makes a client for each call, so several threads can call at once and a restarted server is
    // reached on its new port. Tests use it directly when they need a body or header that the
    // helpers below would not build.
    Answer Call(const std::string& method, const std::string& path, const std::string& body = "", const std::string& auth = "",
                httplib::Headers headers = {}) {
        httplib::Client c("127.0.0.1", server_->port());
        // An answer that takes longer than a minute counts as none and comes back with status 0.
        c.set_read_timeout(60, 0);
        // Empty credentials send no Authorization header, which differs from sending an empty one.
        if (!auth.empty()) headers.emplace("Authorization", auth);
        // A method other than GET, PUT and OPTIONS goes out as POST. GET and OPTIONS leave the
        // body unused.
        httplib::Result r = method == "GET"    ? c.Get(path.c_str(), headers)
                            : method == "PUT"  ? c.Put(path.c_str(), headers, body, "application/json")
                            : method == "OPTIONS" ? c.Options(path.c_str(), headers)
                                               : c.Post(path.c_str(), headers, body, "application/json");
        Answer a;
        if (!r) return a;
        a.status = r->status;
        a.raw = r->body;
        a.headers = r->headers;
        // With exceptions off, a body that is not JSON gives a discarded value instead of
        // throwing, so replay downloads pass through here too.
        a.body = json::parse(r->body, nullptr, false);
        return a;
    }
    Who NewAccount() {
        const Answer a = Call("POST", "/v1/accounts");
        // This can't be an ASSERT, which needs a function returning void. The early return below
        // keeps a failed call from reading fields that the answer doesn't have.
        EXPECT_EQ(a.status, 201) << a.raw;
        if (a.status != 201) return {};
        return {a.body["id"], a.body["token"]};
    }
    // The claimed score is passed apart from the replay, so a test can claim one that the game did
    // not reach. The replay is binary and travels as base64 inside the JSON.
    Answer Submit(const Who& w, const std::string& board, const std::string& reportId, std::int64_t score, const std::string& replay) {
        return Call("POST", "/v1/boards/" + board + "/scores",
                    json{{"reportId", reportId}, {"score", score}, {"replay", engine::base64::Encode(replay)}}.dump(), w.Auth());
    }
    Answer SetName(const Who& w, const std::string& name) {
        return Call("PUT", "/v1/accounts/" + w.id + "/name", json{{"name", name}}.dump(-1, ' ', false, json::error_handler_t::ignore),
                    w.Auth());
    }

    // One value of the store, read beside the server.
    std::string Sql(const std::string& query) {
        // The store is read directly, not through the server, so a test sees what was really
        // written. Failures come back as text: they then differ from the expected value, and the
        // message shows in the test output.
        if (pg_) {
            try {
                pqxx::connection c(pg_->Url());
                pqxx::read_transaction tx(c);
                // exec1 throws unless the query gives exactly one row, so queries passed here
                // should be aggregates or look up a single key.
                const pqxx::row r = tx.exec1(query);
                return r[0].is_null() ? "" : r[0].as<std::string>();
            } catch (const std::exception& e) {
                return std::string("<error: ") + e.what() + ">";
            }
        }
        return boards_test::SqlValue(db_, query);
    }

    // A member of the base fixture, so that the SQLite and PostgreSQL tests run the same steps and
    // differ only in what SetUp prepared.
    void KillUnderLoadThenCheckTheStore();

    static fs::path gamesDir_;
    static Games* games_;
    std::unique_ptr<test_pg::Postgres> pg_;  // set: the store is this PostgreSQL, not the file
    fs::path dir_;
    // What the server gets as --db: a file path here, a connection URL in the PostgreSQL fixture.
    std::string db_;
    std::unique_ptr<Server> server_;
};
fs::path BoardsServerTest::gamesDir_;
Games* BoardsServerTest::games_ = nullptr;

TEST_F(BoardsServerTest, AnAccountIsMadeAndOnlyItsTokensHashIsKeptOrLogged) {
    Start();
    const Answer a = Call("POST", "/v1/accounts");
    ASSERT_EQ(a.status, 201) << a.raw;
    const std::string id = a.body["id"], token = a.body["token"];
    EXPECT_TRUE(boards::IsLowerHex(id, 32)) << id;
    EXPECT_TRUE(boards::IsLowerHex(token, 64)) << token;
    std::string tag = id.substr(0, 4);
    // toupper is undefined for negative values, and char may be signed, hence the cast. The
    // default name takes the first four digits of the id: an id starting with 3fa9 gives
    // PLAYER-3FA9.
    for (char& c : tag) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(a.body["name"], "PLAYER-" + tag);

    const Answer me = Call("GET", "/v1/accounts/" + id);
    ASSERT_EQ(me.status, 200) << me.raw;
    EXPECT_EQ(me.body["name"], "PLAYER-" + tag);
    EXPECT_EQ(me.body["levelReached"], 1);
    // The token is handed out once, when the account is made; reading the account must not show
    // it.
    EXPECT_EQ(me.body.count("token"), 0u);

    // A write with the token, so the log has seen it in a header.
    EXPECT_EQ(SetName({id, token}, "Zoë Quinn").status, 200);
    EXPECT_EQ(Sql("SELECT token_hash FROM accounts WHERE id = '" + id + "'"), boards::Sha256Hex(token));
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM accounts WHERE token_hash = '" + token + "' OR name = '" + token + "'"), "0");
    // Stop gives 0 only when the process ended by itself with exit code 0; an end by the signal
    // gives -1. The log is read after the exit, when nothing more can be added to it.
    EXPECT_EQ(server_->Stop(SIGTERM), 0);
    const std::string log = test_files::ReadAll(server_->errLog());
    // Shows that the request carrying the token was logged, so the absences checked below mean
    // something.
    EXPECT_NE(log.find("PUT /v1/accounts/" + id + "/name 200"), std::string::npos) << log;
    EXPECT_EQ(log.find(token), std::string::npos) << log;
    EXPECT_EQ(log.find(boards::Sha256Hex(token)), std::string::npos) << log;
    EXPECT_EQ(log.find("Bearer"), std::string::npos) << log;
}

// Accepted names are read back as stored, and refused ones must name the rule they broke. The
// order of rules shows too: a name that is both too long and full of forbidden signs is refused
// for its length.
TEST_F(BoardsServerTest, NamesAreCheckedAndARefusalSaysWhichRule) {
    Start();
    const Who w = NewAccount();
    // Length counts characters after trimming: the Japanese name is 6 characters but 18 bytes and
    // passes, while "   ab   " trims to 2 and fails. The explicit length 7 keeps the zero byte
    // inside its string. "\xc2\x85" stands apart from "def" because d, e and f would otherwise be
    // read as more hex digits.
    struct Case {
        std::string name;
        std::string stored;  // empty: refused
        std::string rule;    // a word of the refusal's message
    } cases[] = {
        {"  Ana_99.x  ", "Ana_99.x", ""},
        {"Zoë-Łukasz", "Zoë-Łukasz", ""},
        {"日本語の名前", "日本語の名前", ""},
        {"ab", "", "3 to 16"},
        {"   ab   ", "", "3 to 16"},
        {"abcdefghijklmnopq", "", "3 to 16"},
        {"abc\tdef", "", "control"},
        {std::string("abc\0def", 7), "", "control"},
        {"abc\xc2\x85" "def", "", "control"},
        {"a  b", "", "two spaces"},
        {"';DROP TABLE a;", "", "letters"},
        {"'; DROP TABLE accounts;--", "", "3 to 16"},
        {"Robert'); --", "", "letters"},
        {"zero\xe2\x80\x8bwidth", "", "letters"},
    };
    for (const Case& c : cases) {
        const Answer a = SetName(w, c.name);
        if (!c.stored.empty()) {
            EXPECT_EQ(a.status, 200) << c.name << ": " << a.raw;
            EXPECT_EQ(Call("GET", "/v1/accounts/" + w.id).body["name"], c.stored) << c.name;
        } else {
            EXPECT_EQ(a.status, 400) << c.name << ": " << a.raw;
            EXPECT_EQ(a.body.value("error", ""), "bad_name") << c.name;
            EXPECT_NE(a.body.value("message", "").find(c.rule), std::string::npos) << c.name << ": " << a.raw;
        }
    }
    // Bytes that are not UTF-8 are not JSON either.
    for (const char* raw : {"{\"name\": \"bad\xff\xfename\"}", "{\"name\": \"over\xc0\xaflong\"}", "{\"name\": \"lone\\ud800half\"}"}) {
        // Sent through Call because SetName would drop the invalid bytes before they left. The
        // three bodies hold bytes that never occur in UTF-8, an overlong encoding, and half of a
        // surrogate pair written as an escape.
        const Answer a = Call("PUT", "/v1/accounts/" + w.id + "/name", raw, w.Auth());
        EXPECT_EQ(a.status, 400) << raw << ": " << a.raw;
        EXPECT_EQ(a.body.value("error", ""), "bad_json") << raw;
    }
    // Refused names changed nothing, and every table is whole.
    EXPECT_EQ(Call("GET", "/v1/accounts/" + w.id).body["name"], "日本語の名前");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM accounts"), "1");
    EXPECT_EQ(Sql("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(SetName(w, "").status, 400);
    // JSON that parses but holds the wrong type is bad_request; JSON that is cut short is
    // bad_json.
    EXPECT_EQ(Call("PUT", "/v1/accounts/" + w.id + "/name", "{\"name\": 5}", w.Auth()).body.value("error", ""), "bad_request");
    EXPECT_EQ(Call("PUT", "/v1/accounts/" + w.id + "/name", "{\"name\": ", w.Auth()).body.value("error", ""), "bad_json");
}

TEST_F(BoardsServerTest, WritesNeedTheAccountsOwnToken) {
    Start();
    const Who a = NewAccount(), b = NewAccount();
    const std::string body = json{{"name", "Mallory"}}.dump();
    const std::string path = "/v1/accounts/" + a.id + "/name";
    // Both halves are genuine but belong to different accounts.
    const Who wrongToken{a.id, b.token};
    // Covers a missing header, a missing token, another scheme, another account's token, and
    // tokens that are one character too long or end in a character that is not a hex digit.
    for (const std::string& auth : {std::string(), "Bearer " + a.id, "Basic " + a.id + ":" + a.token, wrongToken.Auth(),
                                    "Bearer " + a.id + ":" + std::string(64, '0'), a.Auth() + "0", "Bearer " + a.id + ":" + a.token.substr(0, 63) + "G"}) {
        const Answer r = Call("PUT", path, body, auth);
        EXPECT_EQ(r.status, 401) << auth << ": " << r.raw;
        EXPECT_EQ(r.body.value("error", ""), "unauthorized") << auth;
        // The whole header text stands where the token belongs, so the scores path meets malformed
        // credentials as well.
        const Answer s = Submit(Who{a.id, auth}, kTap, "report-0001", games_->tapLow.score, games_->tapLow.bytes);
        EXPECT_EQ(s.status, 401) << s.raw;
    }
    // B's own credentials name B: not enough to rename A.
    const Answer r = Call("PUT", path, body, b.Auth());
    // 401 means the caller did not prove who it is; 403 means it did, but the account is not its
    // own.
    EXPECT_EQ(r.status, 403) << r.raw;
    EXPECT_EQ(r.body.value("error", ""), "forbidden");
    EXPECT_EQ(Call("GET", "/v1/accounts/" + a.id).body["name"], "PLAYER-" + [&] {
        std::string t = a.id.substr(0, 4);
        for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return t;
    }());
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM submissions"), "0");
}

TEST_F(BoardsServerTest, VerifiedScoresRankByScoreThenByTheEarlierSubmission) {
    Start();
    const Who first = NewAccount(), best = NewAccount(), tied = NewAccount();
    ASSERT_EQ(SetName(first, "FIRST").status, 200);
    ASSERT_EQ(SetName(best, "BEST").status, 200);
    ASSERT_EQ(SetName(tied, "TIED").status, 200);
    const Game& low = games_->tapLow;
    const Game& high = games_->tapHigh;
    // The low score goes in first and holds rank 1 until the high one arrives. The order of these
    // submissions matters: FIRST and TIED have equal scores, so only the earlier arrival puts
    // FIRST at 2 and TIED at 3.
    const Answer a = Submit(first, kTap, "first-report", low.score, low.bytes);
    ASSERT_EQ(a.status, 200) << a.raw;
    EXPECT_EQ(a.body["accepted"], true);
    EXPECT_EQ(a.body["duplicate"], false);
    EXPECT_EQ(a.body["best"], low.score);
    EXPECT_EQ(a.body["rank"], 1);
    // The other id of the same board.
    const Answer b = Submit(best, kTapGpgs, "best-report", high.score, high.bytes);
    ASSERT_EQ(b.status, 200) << b.raw;
    EXPECT_EQ(b.body["rank"], 1);
    const Answer c = Submit(tied, kTap, "tied-report", low.score, low.bytes);
    ASSERT_EQ(c.status, 200) << c.raw;
    EXPECT_EQ(c.body["rank"], 3);
    // A lower score later keeps the best.
    const Answer worse = Submit(best, kTap, "best-again", low.score, low.bytes);
    ASSERT_EQ(worse.status, 200) << worse.raw;
    EXPECT_EQ(worse.body["best"], high.score);
    EXPECT_EQ(worse.body["rank"], 1);

    // TIED is last, so one neighbour each way gives two rows: rank 2 and the account itself.
    const Answer board = Call("GET", std::string("/v1/boards/") + kTapGpgs + "?top=10&around=" + tied.id + "&neighbours=1");
    ASSERT_EQ(board.status, 200) << board.raw;
    EXPECT_EQ(board.body["board"], kTapGpgs);
    EXPECT_EQ(board.body["mode"], "tap");
    // Four submissions were accepted, but an account has one entry on the board.
    EXPECT_EQ(board.body["total"], 3);
    ASSERT_EQ(board.body["top"].size(), 3u) << board.raw;
    const std::vector<std::pair<std::string, std::int64_t>> order = {{"BEST", high.score}, {"FIRST", low.score}, {"TIED", low.score}};
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(board.body["top"][i]["rank"], i + 1);
        EXPECT_EQ(board.body["top"][i]["name"], order[i].first);
        EXPECT_EQ(board.body["top"][i]["score"], order[i].second);
    }
    // The entry still points to the game that made the best score, not to the weaker one sent
    // later.
    EXPECT_EQ(board.body["top"][0]["submission"], b.body["submission"]);
    EXPECT_EQ(board.body["own"]["rank"], 3);
    EXPECT_EQ(board.body["own"]["account"], tied.id);
    ASSERT_EQ(board.body["neighbours"].size(), 2u) << board.raw;
    EXPECT_EQ(board.body["neighbours"][0]["name"], "FIRST");
    EXPECT_EQ(board.body["neighbours"][0]["rank"], 2);
    EXPECT_EQ(board.body["neighbours"][1]["name"], "TIED");

    // Five neighbours each way around rank 2 are cut to the rows that exist, 1 to 3. The short top
    // list does not limit them.
    const Answer mid = Call("GET", std::string("/v1/boards/") + kTap + "?top=1&around=" + first.id + "&neighbours=5");
    ASSERT_EQ(mid.body["top"].size(), 1u);
    ASSERT_EQ(mid.body["neighbours"].size(), 3u) << mid.raw;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mid.body["neighbours"][i]["rank"], i + 1);

    // Out of range and unknown.
    for (const char* q : {"?top=0", "?top=101", "?neighbours=11", "?around=nobody", "?top=-1", "?top=99999999999999999999"})
        EXPECT_EQ(Call("GET", std::string("/v1/boards/") + kTap + q).status, 400) << q;
    const Answer none = Call("GET", "/v1/boards/no.such.board");
    EXPECT_EQ(none.status, 404);
    EXPECT_EQ(none.body.value("error", ""), "no_board");
    // A known board without scores answers with a total of 0, unlike an unknown one, which is a
    // 404.
    EXPECT_EQ(Call("GET", std::string("/v1/boards/") + kEasy).body["total"], 0);
}

TEST_F(BoardsServerTest, AForgedOrMisplacedScoreIsRefusedWithItsReasonAndNothingIsStored) {
    Start();
    const Who w = NewAccount();
    const Game& g = games_->tapLow;
    std::string nextVersion = g.bytes;
    nextVersion[8] = static_cast<char>(nextVersion[8] + 1);  // the format version, after the magic
    // The statuses fall into three groups: 422 for a well-formed report whose replay does not bear
    // out the claim, 400 for a report that is malformed, 404 for an unknown board. The score in
    // forged-0010 is the largest unsigned 64-bit value, too large for a signed one.
    struct Case {
        std::string board;
        std::string body;
        int status;
        std::string code;
    } cases[] = {
        {kTap, json{{"reportId", "forged-0001"}, {"score", 999999}, {"replay", engine::base64::Encode(g.bytes)}}.dump(), 422, "score_mismatch"},
        {kEasy, json{{"reportId", "forged-0002"}, {"score", g.score}, {"replay", engine::base64::Encode(g.bytes)}}.dump(), 422, "wrong_board"},
        {kLevels, json{{"reportId", "forged-0003"}, {"score", 2}, {"replay", engine::base64::Encode(g.bytes)}}.dump(), 422, "wrong_board"},
        {kTap, json{{"reportId", "forged-0004"}, {"score", 10}, {"replay", engine::base64::Encode("not a replay at all")}}.dump(), 422, "bad_replay"},
        {kTap, json{{"reportId", "forged-0013"}, {"score", g.score}, {"replay", engine::base64::Encode(nextVersion)}}.dump(), 422, "wrong_version"},
        {kTap, json{{"reportId", "forged-0005"}, {"score", 10}, {"replay", engine::base64::Encode(g.bytes.substr(0, g.bytes.size() / 2))}}.dump(), 422, "bad_replay"},
        {kTap, json{{"reportId", "forged-0006"}, {"score", g.score}, {"replay", "!!!not base64"}}.dump(), 400, "bad_request"},
        {kTap, json{{"reportId", "forged-0007"}, {"score", g.score}, {"replay", engine::base64::Encode(g.bytes) + "="}}.dump(), 400, "bad_request"},
        {kTap, json{{"reportId", "short"}, {"score", g.score}, {"replay", engine::base64::Encode(g.bytes)}}.dump(), 400, "bad_request"},
        {kTap, json{{"reportId", "forged-'; DROP TABLE entries;--"}, {"score", g.score}, {"replay", engine::base64::Encode(g.bytes)}}.dump(), 400, "bad_request"},
        {kTap, json{{"reportId", "forged-0008"}, {"score", -1}, {"replay", engine::base64::Encode(g.bytes)}}.dump(), 400, "bad_request"},
        {kTap, json{{"reportId", "forged-0009"}, {"score", 1.5}, {"replay", engine::base64::Encode(g.bytes)}}.dump(), 400, "bad_request"},
        {kTap, "{\"reportId\": \"forged-0010\", \"score\": 18446744073709551615, \"replay\": \"\"}", 400, "bad_request"},
        {kTap, "{\"reportId\": \"forged-0011\", \"score\": 208, \"replay\": ", 400, "bad_json"},
        {kTap, "[1, 2, 3]", 400, "bad_request"},
        {kTap, std::string(1000, '['), 400, "bad_json"},
        {"no.such.board", json{{"reportId", "forged-0012"}, {"score", g.score}, {"replay", engine::base64::Encode(g.bytes)}}.dump(), 404, "no_board"},
    };
    for (const Case& c : cases) {
        const Answer a = Call("POST", "/v1/boards/" + c.board + "/scores", c.body, w.Auth());
        // Only the start of the body is printed, as the rest is mostly a long base64 replay.
        EXPECT_EQ(a.status, c.status) << c.body.substr(0, 80) << ": " << a.raw;
        EXPECT_EQ(a.body.value("error", ""), c.code) << c.body.substr(0, 80) << ": " << a.raw;
        EXPECT_FALSE(a.body.value("message", "").empty()) << a.raw;
    }
    // Nothing in the list may leave a row behind, not even the reports that got as far as having
    // their replay judged.
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM submissions"), "0");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM entries"), "0");
    EXPECT_EQ(Sql("PRAGMA integrity_check"), "ok");
}

// The report id is what makes a repeat recognisable: a game that got no answer can send the same
// report again without adding a second score.
TEST_F(BoardsServerTest, AReportSentAgainIsAnsweredAsBeforeAndStoredOnce) {
    Start();
    const Who w = NewAccount();
    const Game& g = games_->tapLow;
    const Answer first = Submit(w, kTap, "report-twice", g.score, g.bytes);
    ASSERT_EQ(first.status, 200) << first.raw;
    const Answer again = Submit(w, kTap, "report-twice", g.score, g.bytes);
    ASSERT_EQ(again.status, 200) << again.raw;
    EXPECT_EQ(again.body["duplicate"], true);
    EXPECT_EQ(again.body["submission"], first.body["submission"]);
    EXPECT_EQ(again.body["rank"], first.body["rank"]);
    // A restarted server knows it from the store alone.
    Start();
    const Answer later = Submit(w, kTap, "report-twice", g.score, g.bytes);
    ASSERT_EQ(later.status, 200) << later.raw;
    EXPECT_EQ(later.body["duplicate"], true);
    EXPECT_EQ(later.body["submission"], first.body["submission"]);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM submissions"), "1");
    EXPECT_EQ(Call("GET", std::string("/v1/boards/") + kTap).body["total"], 1);
}

TEST_F(BoardsServerTest, AListedGamesReplayIsTheSubmittedFile) {
    Start();
    const Who w = NewAccount();
    const Game& g = games_->tapHigh;
    const Answer a = Submit(w, kTap, "replay-report", g.score, g.bytes);
    ASSERT_EQ(a.status, 200) << a.raw;
    const std::string id = std::to_string(a.body["submission"].get<std::int64_t>());
    const Answer r = Call("GET", "/v1/submissions/" + id + "/replay");
    ASSERT_EQ(r.status, 200);
    // Compared byte for byte with what was sent, so the store must not re-encode or trim the
    // replay.
    EXPECT_EQ(r.raw, g.bytes);
    EXPECT_EQ(r.headers.find("Content-Type")->second, "application/octet-stream");
    // Negative, non-numeric and oversized ids are answered like an id that was never given out,
    // not as malformed requests or server errors.
    for (const char* bad : {"999999", "0", "-1", "abc", "99999999999999999999999"}) {
        const Answer none = Call("GET", std::string("/v1/submissions/") + bad + "/replay");
        EXPECT_EQ(none.status, 404) << bad;
        EXPECT_EQ(none.body.value("error", ""), "no_entry") << bad;
    }
}

TEST_F(BoardsServerTest, AWonLevelRaisesTheLevelReachedAndOnlyTheLevelItReachesCounts) {
    Start();
    const Who w = NewAccount();
    const Game& g = games_->levelWin;  // a win of level 1: level 2 reached
    // On this board the score is the level reached. The replay wins level 1, so a claim of 2
    // stands and a claim of 3 is refused.
    const Answer wrong = Submit(w, kLevels, "level-report-1", 3, g.bytes);
    EXPECT_EQ(wrong.status, 422) << wrong.raw;
    EXPECT_EQ(wrong.body.value("error", ""), "score_mismatch");
    const Answer a = Submit(w, kLevels, "level-report-2", 2, g.bytes);
    ASSERT_EQ(a.status, 200) << a.raw;
    EXPECT_EQ(a.body["best"], 2);
    EXPECT_EQ(Call("GET", "/v1/accounts/" + w.id).body["levelReached"], 2);
}

TEST_F(BoardsServerTest, RequestsPastTheLimitsWaitTheirTurn) {
    // With two accounts and one write allowed, the third account and the second report are
    // refused. Making accounts does not use up the write allowance, or the first report below
    // would already fail.
    Start({"--limit-accounts", "2", "--limit-writes", "1", "--limit-reads", "0"});
    const Who w = NewAccount();
    NewAccount();
    const Answer third = Call("POST", "/v1/accounts");
    EXPECT_EQ(third.status, 429) << third.raw;
    EXPECT_EQ(third.body.value("error", ""), "rate_limited");
    const auto wait = third.headers.find("Retry-After");
    ASSERT_NE(wait, third.headers.end());
    EXPECT_GE(std::stoi(wait->second), 1);
    const Game& g = games_->tapLow;
    EXPECT_EQ(Submit(w, kTap, "limit-report-1", g.score, g.bytes).status, 200);
    const Answer second = Submit(w, kTap, "limit-report-2", g.score, g.bytes);
    EXPECT_EQ(second.status, 429) << second.raw;
    EXPECT_NE(second.headers.find("Retry-After"), second.headers.end());
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM submissions"), "1");

    // Reads by address.
    Start({"--limit-reads", "3"});
    int refused = 0;
    // Adds 1 for each refusal: five reads against a limit of three leave two.
    for (int i = 0; i < 5; ++i) refused += Call("GET", "/v1/achievements").status == 429;
    EXPECT_EQ(refused, 2);
}

TEST_F(BoardsServerTest, HugeBodiesUnknownPathsAndTheAchievements) {
    Start();
    const Who w = NewAccount();
    // One byte more than 1 MiB, sent with valid credentials so that size is the only reason to
    // refuse it.
    const Answer big = Call("POST", std::string("/v1/boards/") + kTap + "/scores", std::string((1u << 20) + 1, 'x'), w.Auth());
    EXPECT_EQ(big.status, 413);
    EXPECT_EQ(big.body.value("error", ""), "too_large") << big.raw;
    for (const char* path : {"/", "/v2/accounts", "/v1/", "/v1/accounts/", "/v1//accounts", "/v1/boards", "/v1/achievements/x"}) {
        const Answer a = Call("GET", path);
        EXPECT_EQ(a.status, 404) << path;
        EXPECT_EQ(a.body.value("error", ""), "not_found") << path;
    }
    // The path is right and the id well formed, so the answer is no_account and not the not_found
    // of an unknown path.
    EXPECT_EQ(Call("GET", "/v1/accounts/0123456789abcdef0123456789abcdef").body.value("error", ""), "no_account");
    const Answer ach = Call("GET", "/v1/achievements");
    ASSERT_EQ(ach.status, 200);
    ASSERT_EQ(ach.body["achievements"].size(), 5u);
    EXPECT_EQ(ach.body["achievements"][0]["id"], "CgkI9fLq4ZAeEAIQBg");
    EXPECT_EQ(ach.body["achievements"][4]["name"], "MASTER OF MEMORY");
    // The request names no account, so there is nobody for whom an achievement could be unlocked.
    for (const auto& a : ach.body["achievements"]) EXPECT_EQ(a["unlocked"], false);
}

TEST_F(BoardsServerTest, OnlyTheToldOriginsMayCallFromABrowser) {
    Start({"--origin", "http://game.example:8000"});
    const Answer pre = Call("OPTIONS", std::string("/v1/boards/") + kTap + "/scores", "", "", {{"Origin", "http://game.example:8000"}});
    EXPECT_EQ(pre.status, 204);
    // Gives a marker for a missing header, so that it can't be mistaken for an empty one.
    auto header = [](const Answer& a, const char* name) {
        const auto it = a.headers.find(name);
        return it == a.headers.end() ? std::string("<none>") : it->second;
    };
    EXPECT_EQ(header(pre, "Access-Control-Allow-Origin"), "http://game.example:8000");
    // A browser sends the Authorization header across origins only if the preflight answer allows
    // it; without this a page could not submit scores.
    EXPECT_NE(header(pre, "Access-Control-Allow-Headers").find("Authorization"), std::string::npos);
    EXPECT_EQ(header(pre, "Access-Control-Allow-Methods"), "GET, POST, PUT");
    const Answer read = Call("GET", "/v1/achievements", "", "", {{"Origin", "http://game.example:8000"}});
    EXPECT_EQ(header(read, "Access-Control-Allow-Origin"), "http://game.example:8000");
    // The refusal lies in the missing header, not in the status: the browser then withholds the
    // call from the page.
    const Answer other = Call("OPTIONS", std::string("/v1/boards/") + kTap + "/scores", "", "", {{"Origin", "http://evil.example"}});
    EXPECT_EQ(header(other, "Access-Control-Allow-Origin"), "<none>");
    EXPECT_EQ(header(Call("GET", "/v1/achievements"), "Access-Control-Allow-Origin"), "<none>");
    // The HTTP layer's own refusal of a huge body is readable by the page too, so it drops the report.
    const Who w = NewAccount();
    const Answer big = Call("POST", std::string("/v1/boards/") + kTap + "/scores", std::string((1u << 20) + 1, 'x'), w.Auth(),
                            {{"Origin", "http://game.example:8000"}});
    EXPECT_EQ(big.status, 413);
    EXPECT_EQ(header(big, "Access-Control-Allow-Origin"), "http://game.example:8000");
}

// Killed while reports pour in: every answered score is there, whole, after a restart.
void BoardsServerTest::KillUnderLoadThenCheckTheStore() {
    Start();
    // Four threads offer 40 reports in all and the kill comes once 14 are answered, so others are
    // still on their way or being stored.
    constexpr int kThreads = 4, kEach = 10, kKillAfter = 14;
    std::vector<Who> who;
    for (int t = 0; t < kThreads; ++t) who.push_back(NewAccount());
    // What the client was promised: a submission number, with the bytes and the account that must
    // be found behind it.
    struct Done {
        std::int64_t submission;
        std::string bytes;
        std::string account;
    };
    std::mutex m;
    std::condition_variable cv;
    std::vector<Done> answered;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                // Alternates the two games, starting with the low one on even threads and the high
                // one on odd threads, so the load holds both reports that raise an account's best
                // and reports that don't.
                const Game& g = (i + t) % 2 ? games_->tapHigh : games_->tapLow;
                // Thread and index make each report id unique, so no report is answered as a
                // duplicate.
                const Answer a = Submit(who[static_cast<std::size_t>(t)], kTap, "load-" + std::to_string(t) + "-" + std::to_string(i), g.score, g.bytes);
                if (a.status == 0) return;  // the server is gone
                EXPECT_EQ(a.status, 200) << a.raw;
                if (a.status != 200) continue;
                std::lock_guard<std::mutex> lock(m);
                answered.push_back({a.body["submission"].get<std::int64_t>(), g.bytes, who[static_cast<std::size_t>(t)].id});
                cv.notify_all();
            }
        });
    {
        std::unique_lock<std::mutex> lock(m);
        // The count is checked under the same mutex the threads hold when adding, so a
        // notification sent before the wait begins is not lost.
        cv.wait(lock, [&] { return answered.size() >= kKillAfter; });
    }
    // SIGKILL can't be caught, so the server gets no chance to finish or flush anything. The calls
    // still open then fail with status 0, which ends the threads.
    server_->Stop(SIGKILL);
    // After the join no thread can add to answered, so it is read below without the lock.
    for (auto& th : threads) th.join();
    ASSERT_GE(answered.size(), static_cast<std::size_t>(kKillAfter));

    if (!pg_) {
        EXPECT_EQ(Sql("PRAGMA integrity_check"), "ok");
    }
    Start();
    for (const Done& d : answered) {
        const Answer r = Call("GET", "/v1/submissions/" + std::to_string(d.submission) + "/replay");
        EXPECT_EQ(r.status, 200) << d.submission;
        // A plain comparison keeps the binary replay out of the failure message; only the
        // submission number is printed.
        EXPECT_TRUE(r.raw == d.bytes) << d.submission;
    }
    // Every entry stands on a stored submission of its own account, and the per-score counts add up.
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM entries e LEFT JOIN submissions s ON s.id = e.submission "
                  "WHERE s.id IS NULL OR s.account <> e.account OR s.score <> e.score"),
              "0");
    // Each table must sum to the number of entries, so the difference is 0. COALESCE is there
    // because SUM over an empty table is NULL.
    for (const char* counts : {"score_counts", "score_buckets", "tie_counts"})
        EXPECT_EQ(Sql(std::string("SELECT (SELECT COUNT(*) FROM entries) - (SELECT COALESCE(SUM(n), 0) FROM ") + counts + ")"), "0") << counts;
    if (pg_) boards_test::ExpectPgCountsAgree(pg_->Url());
    // Each answered account's entry holds at least its best answered score (a report the kill cut off may have gone in too).
    std::map<std::string, std::int64_t> bestOf;
    for (const Done& d : answered) {
        // The score is not kept in Done; it follows from which of the two recordings was sent.
        const std::int64_t score = d.bytes == games_->tapHigh.bytes ? games_->tapHigh.score : games_->tapLow.score;
        bestOf[d.account] = std::max(bestOf[d.account], score);
    }
    const Answer board = Call("GET", std::string("/v1/boards/") + kTap + "?top=10");
    // At least, not equal: an account whose only stored report was never answered is on the board
    // but not in bestOf.
    EXPECT_GE(board.body["total"].get<std::size_t>(), bestOf.size()) << board.raw;
    for (const auto& [account, score] : bestOf)
        EXPECT_GE(std::stoll(Sql("SELECT score FROM entries WHERE account = '" + account + "'")), score) << account;
}

TEST_F(BoardsServerTest, AKillUnderLoadLosesNoAnsweredScoreAndLeavesNothingHalfWritten) { KillUnderLoadThenCheckTheStore(); }

// The same server over a real PostgreSQL of its own.
class BoardsServerPgTest : public BoardsServerTest {
protected:
    void SetUp() override {
        // The base runs first because it sets db_ to a file path, which the database's URL then
        // replaces. Once pg_ is set, Sql reads from PostgreSQL as well.
        BoardsServerTest::SetUp();
        std::string why;
        pg_ = test_pg::Postgres::Start(why);
        ASSERT_TRUE(pg_) << why;
        db_ = pg_->Url();
    }
};

TEST_F(BoardsServerPgTest, AKillUnderLoadLosesNoAnsweredScoreAndLeavesNothingHalfWritten) { KillUnderLoadThenCheckTheStore(); }

// The database going away is the server's "try later", which the game keeps
// its reports for, not a fault; once the database is back so are the answers.
TEST_F(BoardsServerPgTest, ALostDatabaseAnswersUnavailableUntilItIsBack) {
    Start();
    const Who w = NewAccount();
    const Game& g = games_->tapLow;
    ASSERT_EQ(Submit(w, kTap, "before-kill", g.score, g.bytes).status, 200);
    pg_->Kill();
    const std::string board = std::string("/v1/boards/") + kTap + "?top=10";
    // Tries a read, a new account and a score in that order. Each must get an answer from the
    // running server, not a dropped connection, which would show as status 0.
    for (const Answer& a : {Call("GET", board), Call("POST", "/v1/accounts"), Submit(w, kTap, "during-kill", g.score, g.bytes)}) {
        EXPECT_EQ(a.status, 503) << a.raw;
        EXPECT_EQ(a.body.value("error", ""), "unavailable") << a.raw;
    }
    std::string why;
    // Only the database is restarted. The server process is the same one throughout and has to
    // find its way back by itself.
    ASSERT_TRUE(pg_->Restart(why)) << why;
    const Answer back = Call("GET", board);
    EXPECT_EQ(back.status, 200) << back.raw;
    // The same report id as the one refused during the outage. It must be stored now, which makes
    // two submissions together with before-kill.
    EXPECT_EQ(Submit(w, kTap, "during-kill", g.score, g.bytes).status, 200);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM submissions"), "2");
}

}  // namespace
