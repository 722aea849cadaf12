// The real game against the real board server: bot games from their own
// data folders go out through the menu's board button, the server checks
// them by playing them again, and the game's board screen shows everyone's
// rows. A forged best is refused; a report made while the server is away
// waits on disk and goes out once it is back.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

#include <nlohmann/json.hpp>

#include "BoardsServer.h"
#include "platform/Replay.h"
#include "support/FileBytes.h"

namespace {
namespace fs = std::filesystem;
using boards_test::Game;
using boards_test::Server;
using nlohmann::json;

const char* const kTapBoard = "CgkI9fLq4ZAeEAIQAQ";  // the tap mode's board, as the menu posts to it

// Headless frames run on a virtual clock far faster than the real one, so a
// wait for the server gives a deadline of frames that outlast a slow, loaded
// machine; it only stops a run that would otherwise never end. kForever is
// for a run the test ends itself once the log says what it waits for.
const std::string kServerWait = " within 6000";
const std::string kForever = " within 1000000";

// The game as a child process with its output and log in files, watched while it runs.
class GameProcess {
public:
    GameProcess(const fs::path& dir, const std::string& tag, std::vector<std::string> args, const std::vector<std::string>& env)
        : out_(dir / (tag + ".out")), err_(dir / (tag + ".err")) {
        args.insert(args.begin(), MM_BINARY);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&fa, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> vars = env;
        std::vector<char*> envp;
        for (char** e = environ; *e; ++e) {
            const std::string have = *e;
            if (std::none_of(vars.begin(), vars.end(), [&](const std::string& v) { return have.compare(0, v.find('=') + 1, v, 0, v.find('=') + 1) == 0; }))
                envp.push_back(*e);
        }
        for (auto& v : vars) envp.push_back(v.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, MM_BINARY, &fa, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
    }
    ~GameProcess() { Stop(); }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Until the log has a line with `text`; false when the game ended first.
    bool WaitForLog(const std::string& text) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        while (std::chrono::steady_clock::now() < giveUp) {
            if (log().find(text) != std::string::npos) return true;
            if (pid_ <= 0 || Ended()) return log().find(text) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Waits for the end; the exit code, -1 when killed.
    int End() {
        if (pid_ > 0) {
            int status = 0;
            while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            pid_ = -1;
            code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return code_;
    }
    void Stop() {
        if (pid_ > 0) kill(pid_, SIGTERM);
        End();
    }
    std::string log() const { return test_files::ReadAll(err_); }
    std::string out() const { return test_files::ReadAll(out_); }

private:
    bool Ended() {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        pid_ = -1;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
    }
    pid_t pid_ = -1;
    int code_ = -1;
    fs::path out_, err_;
};

// What a `dump` showed: each object's name and, for a label, its text.
std::map<std::string, std::string> Shown(const std::string& out) {
    std::map<std::string, std::string> shown;
    std::size_t at = 0;
    while (at < out.size()) {
        const std::size_t end = std::min(out.find('\n', at), out.size());
        const json j = json::parse(out.substr(at, end - at), nullptr, false);
        if (j.is_object() && j.contains("path") && j.value("activeInHierarchy", false))
            shown[j.value("name", "")] = j.value("text", "");
        at = end + 1;
    }
    return shown;
}

class GameAgainstServer : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = boards_test::TempFolder("game");
        ASSERT_FALSE(dir_.empty());
        db_ = (dir_ / "boards.sqlite").string();
    }
    void TearDown() override {
        server_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void Start(std::vector<std::string> extra = {}) {
        server_.reset();
        for (const char* limit : {"--limit-writes", "--limit-accounts", "--limit-reads"}) extra.insert(extra.end(), {limit, "0"});
        server_ = std::make_unique<Server>(dir_, db_, std::move(extra));
        ASSERT_TRUE(server_->ready()) << test_files::ReadAll(server_->errLog());
        UseConfigOf(server_->port());
    }
    // The shipped configuration, pointed at the server on `port`.
    void UseConfigOf(int port) {
        config_ = dir_ / "mindsmasher.conf";
        test_files::WriteAll(config_, test_files::ReadAll(fs::path(MM_SOURCE_DIR) / "config/mindsmasher.conf") +
                                          "\nboards.url = http://127.0.0.1:" + std::to_string(port) + "\n");
    }
    std::vector<std::string> Env() const { return {"MINDSMASHER_CONFIG=" + config_.string()}; }

    // The game's menu playing `script` on `data`, in the background.
    std::unique_ptr<GameProcess> Menu(const fs::path& data, const std::string& tag, const std::string& script) {
        const fs::path file = dir_ / (tag + ".txt");
        test_files::WriteAll(file, script);
        return std::make_unique<GameProcess>(dir_, tag, std::vector<std::string>{"--headless", "--scene", "Menu", "--script", file.string(),
                                                                                 "--data-dir", data.string()},
                                             Env());
    }

    json Get(const std::string& path) {
        httplib::Client c("127.0.0.1", server_->port());
        c.set_read_timeout(60, 0);
        const httplib::Result r = c.Get(path.c_str());
        return r && r->status == 200 ? json::parse(r->body, nullptr, false) : json();
    }
    // A named account, kept in `data` as the game keeps its own.
    void NamedAccount(const fs::path& data, const std::string& name) {
        httplib::Client c("127.0.0.1", server_->port());
        const httplib::Result made = c.Post("/v1/accounts", "", "application/json");
        ASSERT_TRUE(made && made->status == 201);
        const json a = json::parse(made->body);
        const httplib::Headers auth{{"Authorization", "Bearer " + a["id"].get<std::string>() + ":" + a["token"].get<std::string>()}};
        const httplib::Result named = c.Put(("/v1/accounts/" + a["id"].get<std::string>() + "/name").c_str(), auth,
                                            json{{"name", name}}.dump(), "application/json");
        ASSERT_TRUE(named && named->status == 200) << (named ? named->body : "no answer");
        test_files::WriteAll(data / "boards-account.json",
                             json{{"id", a["id"]}, {"token", a["token"]}, {"name", name}, {"server", "http://127.0.0.1:" + std::to_string(server_->port())}}.dump());
        fs::permissions(data / "boards-account.json", fs::perms::owner_read | fs::perms::owner_write);
    }
    std::string Sql(const std::string& query) { return boards_test::SqlValue(db_, query); }
    std::size_t Queued(const fs::path& data) {
        std::error_code ec;
        std::size_t n = 0;
        for (fs::directory_iterator it(data / "boards-outbox", ec), end; !ec && it != end; it.increment(ec)) n += it->path().extension() == ".json";
        return n;
    }

    fs::path dir_, config_;
    std::string db_;
    std::unique_ptr<Server> server_;
};

TEST_F(GameAgainstServer, TwoPlayersGamesReachTheBoardInScoreOrderWithTheirNamesAndEachGameCanBeWatched) {
    Start();
    // The first to report has the lower score.
    const Game alice = boards_test::Record(dir_, "Game", 3), bob = boards_test::Record(dir_, "Game", 4);
    ASSERT_FALSE(alice.bytes.empty() || bob.bytes.empty());
    ASSERT_LT(alice.score, bob.score);
    NamedAccount(alice.dataDir, "ALICE");
    NamedAccount(bob.dataDir, "BOB");

    // Each player's own row is on the board the button opens: the one read before the score was taken is read again.
    auto a = Menu(alice.dataDir, "alice", "click Tap Board\nwait-text ALICE" + kServerWait + "\ndump\n");
    ASSERT_EQ(a->End(), 0) << a->log();
    // ... and Bob watches Alice's game, fetched from the server.
    auto b = Menu(bob.dataDir, "bob", "click Tap Board\nwait-text BOB" + kServerWait + "\nexpect-text ALICE\ndump\nclick Leaderboard Row 2 Watch\n" +
                                          "wait-text NEVER SHOWN" + kForever + "\n");
    ASSERT_TRUE(b->WaitForLog("watch: back after")) << b->log();
    b->Stop();
    const json board = Get(std::string("/v1/boards/") + kTapBoard + "?top=10");
    ASSERT_TRUE(board.is_object());
    EXPECT_EQ(board["total"], 2);
    ASSERT_EQ(board["top"].size(), 2u) << board;
    EXPECT_EQ(board["top"][0]["name"], "BOB");
    EXPECT_EQ(board["top"][0]["score"], bob.score);
    EXPECT_EQ(board["top"][1]["name"], "ALICE");
    EXPECT_EQ(board["top"][1]["score"], alice.score);
    // Each entry keeps the game that made it, for anyone to watch.
    httplib::Client c("127.0.0.1", server_->port());
    for (const auto& [row, game] : {std::pair{0, &bob}, std::pair{1, &alice}}) {
        const httplib::Result r = c.Get(("/v1/submissions/" + std::to_string(board["top"][row]["submission"].get<std::int64_t>()) + "/replay").c_str());
        ASSERT_TRUE(r && r->status == 200);
        EXPECT_TRUE(r->body == game->bytes) << "row " << row;
    }
    engine::replay::Replay aliceGame;
    std::string why;
    ASSERT_TRUE(engine::replay::Decode(alice.bytes, aliceGame, why)) << why;
    EXPECT_NE(b->log().find("replays/online/" + std::to_string(board["top"][1]["submission"].get<std::int64_t>()) + ".mmr"), std::string::npos)
        << b->log();
    EXPECT_NE(b->log().find("watch: back after " + std::to_string(aliceGame.frames()) + " frames\n"), std::string::npos)
        << "played whole and as recorded:\n" << b->log();

    EXPECT_EQ(Sql("SELECT COUNT(*) FROM submissions"), "2");

    // Bob's screen: both rows, in order, each with its rank, name, score and WATCH.
    const std::map<std::string, std::string> shown = Shown(b->out());
    const struct {
        const char* row;
        const char* name;
        std::int64_t score;
    } rows[] = {{"Leaderboard Row 1", "BOB", bob.score}, {"Leaderboard Row 2", "ALICE", alice.score}};
    for (int i = 0; i < 2; ++i) {
        const std::string row = rows[i].row;
        EXPECT_EQ(shown.count(row), 1u) << row;
        EXPECT_EQ(shown.count(row + " Rank") ? shown.at(row + " Rank") : "", std::to_string(i + 1) + ".");
        EXPECT_EQ(shown.count(row + " Name") ? shown.at(row + " Name") : "", rows[i].name);
        EXPECT_EQ(shown.count(row + " Score") ? shown.at(row + " Score") : "", std::to_string(rows[i].score));
        EXPECT_EQ(shown.count(row + " Watch"), 1u) << row;
    }
    EXPECT_EQ(shown.count("Leaderboard Row 3"), 0u) << "the house rivals of the local board are not on the server's";
    EXPECT_EQ(shown.count("Leaderboard Offline"), 0u);
    EXPECT_EQ(Queued(alice.dataDir) + Queued(bob.dataDir), 0u) << "every report has left the outbox";
}

TEST_F(GameAgainstServer, AForgedBestIsRefusedWithItsReasonAndNothingIsStored) {
    Start();
    const Game genuine = boards_test::Record(dir_, "Game", 3);
    engine::replay::Replay edited;
    std::string why;
    ASSERT_TRUE(engine::replay::Decode(genuine.bytes, edited, why)) << why;
    edited.end.score = 999999;
    struct Case {
        const char* what;
        std::string replay;
        const char* code;
    } cases[] = {
        {"a real game whose end score was edited", engine::replay::Encode(edited), "mismatch"},
        {"a real game that made another score", genuine.bytes, "score_mismatch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path data = dir_ / c.code;
        fs::create_directories(data / "replays");
        ASSERT_EQ(test_spawn::RunOne({{"settings", "set", "highscore", "999999", "--data-dir", data.string()}, {}}, dir_).code, 0);
        test_files::WriteAll(engine::replay::BestGameFile(data.string(), "tap"), c.replay);

        // The board shows while the report is checked; the refusal comes to the log only.
        auto game = Menu(data, c.code, "click Tap Board\nwait-object Leaderboard Name" + kServerWait + "\nwait-text NEVER SHOWN" + kForever + "\n");
        ASSERT_TRUE(game->WaitForLog("the server refused the report of 999999 on the tap board")) << game->log();
        game->Stop();
        const std::string log = game->log();
        EXPECT_NE(log.find(std::string("(status 422, ") + c.code + ": "), std::string::npos) << log;
        EXPECT_EQ(Queued(data), 0u) << "a refused report is not sent again";
    }
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM submissions"), "0");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM entries"), "0");
    EXPECT_EQ(Get(std::string("/v1/boards/") + kTapBoard)["total"], 0);
}

TEST_F(GameAgainstServer, AReportMadeWhileTheServerIsAwayGoesOutOnceWhenItIsBack) {
    // The server's port is in the configuration; then the server goes.
    Start();
    const int port = server_->port();
    server_->Stop(SIGTERM);
    const Game game = boards_test::Record(dir_, "Game", 3);
    ASSERT_FALSE(game.bytes.empty());

    auto run = Menu(game.dataDir, "away", "click Tap Board\nwait-object Leaderboard Offline" + kServerWait + "\nwait-object Leaderboard Name" +
                                              kServerWait + "\ndump\n");
    ASSERT_TRUE(run->WaitForLog("this device's board is shown")) << run->log();
    EXPECT_EQ(Queued(game.dataDir), 1u);
    EXPECT_FALSE(fs::exists(game.dataDir / "boards-account.json"));

    // Back on the same port: the game, still on its offline board, makes its account, sends the report, and shows the server's board.
    Start({"--port", std::to_string(port)});
    ASSERT_EQ(server_->port(), port);
    ASSERT_EQ(run->End(), 0) << run->log();
    EXPECT_EQ(Queued(game.dataDir), 0u);
    const json account = json::parse(test_files::ReadAll(game.dataDir / "boards-account.json"), nullptr, false);
    ASSERT_TRUE(account.is_object());
    const std::map<std::string, std::string> shown = Shown(run->out());
    EXPECT_EQ(shown.count("Leaderboard Offline"), 0u);
    EXPECT_EQ(shown.count("Leaderboard Row 1 Name") ? shown.at("Leaderboard Row 1 Name") : "", account.value("name", "?"));
    EXPECT_EQ(shown.count("Leaderboard Row 1 Score") ? shown.at("Leaderboard Row 1 Score") : "", std::to_string(game.score));

    // Another run on the folder sends nothing again.
    auto again = Menu(game.dataDir, "again", "click Tap Board\nwait-object Leaderboard Name" + kServerWait + "\n");
    ASSERT_EQ(again->End(), 0) << again->log();
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM submissions"), "1");
    const json board = Get(std::string("/v1/boards/") + kTapBoard);
    EXPECT_EQ(board["total"], 1);
    server_->Stop(SIGTERM);
    const std::string served = test_files::ReadAll(server_->errLog());
    std::size_t posts = 0;
    for (std::size_t at = served.find("/scores 200"); at != std::string::npos; at = served.find("/scores 200", at + 1)) ++posts;
    EXPECT_EQ(posts, 1u) << served;
}

}  // namespace
