/*
 * Serves canned JSON and records requests for the tests to check. The constructor registers the
 * routes, binds a port and starts a listener thread, so handlers run on the server's threads while
 * the test calls the accessors from its own. The recorded lists therefore share lock_, and the
 * switches a test may flip mid-run are atomic. A score report is recorded before its answer is
 * chosen, so a delayed, lost or refused one still counts as received. The condition variable
 * received_ lets a handler hold back its answer until a report has come in.
 */
#pragma once
// A board server as the API describes it, cut down to what the game asks,
// on 127.0.0.1 at a port the system chose: it counts what it was sent and
// answers as the test tells it (slowly, refusing, losing an answer).
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Base64.h"

namespace test_boards {

using json = nlohmann::json;

inline constexpr const char* kBoard = "TAPBOARD";
// Hexadecimal, so that it matches the id pattern in the rename route below.
inline const std::string kId = "0123456789abcdef0123456789abcdef";
inline const std::string kToken = "f00dfeedf00dfeedf00dfeedf00dfeedf00dfeedf00dfeedf00dfeedf00dfeed";

// A board server as the API describes it, reduced to what the game asks.
class FakeBoards {
public:
    // One score report as it arrived, with the replay already decoded from base64. A body that is
    // not a JSON object leaves reportId and replay empty and the score 0.
    struct Receipt {
        std::string board, reportId, authorization, replay;
        std::int64_t score = 0;
    };

    FakeBoards() {
        server_.Post("/v1/accounts", [this](const httplib::Request&, httplib::Response& res) {
            Delay();
            ++accounts_;
            res.status = 201;
            res.set_content(json{{"id", kId}, {"token", kToken}, {"name", "PLAYER-1A2B"}}.dump(), "application/json");
        });
        server_.Put(R"(/v1/accounts/([0-9a-f]+)/name)", [this](const httplib::Request& req, httplib::Response& res) {
            // With exceptions turned off, a malformed body gives a value that is not an object, so
            // the name stays empty and the request ends in the 400 below.
            const json j = json::parse(req.body, nullptr, false);
            const std::string name = j.is_object() ? j.value("name", "") : "";
            {
                std::lock_guard<std::mutex> hold(lock_);
                // Recorded before the length check, so renames() also lists the names that were
                // refused.
                renames_.push_back(req.get_header_value("Authorization") + " " + name);
            }
            if (name.size() < 3 || name.size() > 16) {
                res.status = 400;
                res.set_content(R"({"error":"bad_name","message":"a name is 3 to 16 characters"})", "application/json");
                return;
            }
            res.status = 200;
            res.set_content(json{{"id", req.matches[1]}, {"name", name}}.dump(), "application/json");
        });
        server_.Post(R"(/v1/boards/([^/]+)/scores)", [this](const httplib::Request& req, httplib::Response& res) {
            Receipt r;
            r.board = req.matches[1];
            r.authorization = req.get_header_value("Authorization");
            const json j = json::parse(req.body, nullptr, false);
            if (j.is_object()) {
                r.reportId = j.value("reportId", "");
                r.score = j.value("score", std::int64_t{0});
                // A replay that does not decode is kept as an empty string, and the report is
                // still recorded.
                r.replay = engine::base64::Decode(j.value("replay", "")).value_or(std::string());
            }
            bool duplicate = false;
            {
                std::unique_lock<std::mutex> hold(lock_);
                receipts_.push_back(r);
                // The insert fails when this reportId was seen before. Reports A, A, B leave three
                // receipts but two distinct ids, and the second A is answered as a duplicate.
                // Refused reports enter the set too.
                duplicate = !taken_.insert(r.reportId).second;
                received_.notify_all();
                // Only the very first receipt waits here. The wait releases lock_, so the repeated
                // report can be handled on another thread, and its notify_all ends the wait. After
                // 60 seconds the answer goes out anyway.
                if (loseFirstAnswer_ && receipts_.size() == 1) {
                    // Answered only once the game has given up on it and sent it again.
                    received_.wait_for(hold, std::chrono::seconds(60), [this] { return receipts_.size() > 1; });
                }
            }
            Delay();
            if (refuse_) {
                res.status = 422;
                res.set_content(R"({"error":"score_mismatch","message":"the game played back to another score"})", "application/json");
                return;
            }
            res.status = 200;
            // The best score is simply the one just sent, while the rank and submission number are
            // fixed.
            res.set_content(json{{"accepted", true}, {"duplicate", duplicate}, {"best", r.score}, {"rank", 3}, {"submission", 77}}.dump(),
                            "application/json");
        });
        server_.Get(R"(/v1/boards/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard<std::mutex> hold(lock_);
                // Counted before the delay, so a test can see that a read has begun while its
                // answer is still pending.
                ++boardReads_;
            }
            Delay();
            {
                // A unique_lock because the wait below must release lock_ for the score handler to
                // add its receipt. If any report came in earlier, the wait ends at once.
                std::unique_lock<std::mutex> hold(lock_);
                lastBoardQuery_ = req.target;
                // So that a board on the screen means the report is here.
                if (boardAfterReport_) received_.wait_for(hold, std::chrono::seconds(60), [this] { return !receipts_.empty(); });
            }
            res.status = 200;
            res.set_content(boardAnswer_, "application/json");
        });
        server_.Get(R"(/v1/submissions/(\d+)/replay)", [this](const httplib::Request& req, httplib::Response& res) {
            Delay();
            {
                std::lock_guard<std::mutex> hold(lock_);
                fetched_.push_back(req.matches[1]);
            }
            res.status = 200;
            res.set_content(watchable_, "application/octet-stream");
        });
        // The system's choice is kept in port_, which url() hands out and Start() binds again.
        port_ = server_.bind_to_any_port("127.0.0.1");
        Listen();
    }
    // The listener must have ended before the members go, since the handlers use them and
    // destroying a joinable thread ends the process.
    ~FakeBoards() { Stop(); }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void Stop() {
        // Makes the blocking listen call in the thread return, so the join can finish. The
        // joinable check lets Stop be called again, as the destructor does after a test has
        // stopped the server itself.
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    // Back on the same address.
    void Start() {
        // Call only after Stop(), with the old thread joined. If the port is taken, the assertion
        // fails the test and returns before Listen(). Receipts and counts from before the stop are
        // kept.
        ASSERT_TRUE(server_.bind_to_port("127.0.0.1", port_));
        Listen();
    }

    std::vector<Receipt> receipts() {
        std::lock_guard<std::mutex> hold(lock_);
        return receipts_;
    }
    std::size_t distinctReports() {
        std::lock_guard<std::mutex> hold(lock_);
        return taken_.size();
    }
    std::vector<std::string> fetched() {
        std::lock_guard<std::mutex> hold(lock_);
        return fetched_;
    }
    std::string lastBoardQuery() {
        std::lock_guard<std::mutex> hold(lock_);
        return lastBoardQuery_;
    }
    int accounts() const { return accounts_; }
    // "<Authorization> <name>" of each name asked for.
    std::vector<std::string> renames() {
        std::lock_guard<std::mutex> hold(lock_);
        return renames_;
    }
    int boardReads() {
        std::lock_guard<std::mutex> hold(lock_);
        return boardReads_;
    }

    // Sent back unchanged as the body of a board read. Like watchable_ it is read without the
    // lock, so set it before the request that needs it.
    std::string boardAnswer_;
    std::string watchable_;
    std::atomic<bool> loseFirstAnswer_{false};
    std::atomic<bool> boardAfterReport_{false};
    std::atomic<bool> refuse_{false};
    std::atomic<int> delayMs_{0};

private:
    void Delay() {
        // Loaded once, so the value tested is the value slept even if the test changes it
        // meanwhile.
        if (int ms = delayMs_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    void Listen() {
        // Blocks in its own thread until Stop(); the port is already bound by then.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Stopping before it runs would not stop it.
        while (!server_.is_running()) std::this_thread::yield();
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<int> accounts_{0};
    std::mutex lock_;
    std::condition_variable received_;
    std::vector<Receipt> receipts_;
    std::set<std::string> taken_;
    std::vector<std::string> fetched_;
    std::vector<std::string> renames_;
    std::string lastBoardQuery_;
    int boardReads_ = 0;
};

// The board of ten named players, the test's player 14th between four neighbours.
inline std::string TenAndNeighbours() {
    const char* names[] = {"ALICE", "BOB", "CAROL", "DAVE", "ERIN", "FRANK", "GRACE", "HEIDI", "IVAN", "JUDY"};
    json top = json::array();
    // Scores fall by 10 a rank, from ALICE with 1000 at rank 1 to JUDY with 910 at rank 10.
    for (int i = 0; i < 10; ++i)
        top.push_back({{"rank", i + 1}, {"name", names[i]}, {"score", 1000 - 10 * i}, {"submission", i + 1}, {"account", "other" + std::to_string(i)}});
    json near = json::array();
    const char* around[] = {"KIM", "LEO", "PLAYER-1A2B", "MAX", "NIA"};
    for (int i = 0; i < 5; ++i) {
        // Ranks run from 12 to 16 and scores from 500 to 460. The middle entry, i = 2, carries
        // kId, which puts the test's player at rank 14 with 480 points.
        json e = {{"rank", 12 + i}, {"name", around[i]}, {"score", 500 - 10 * i}, {"submission", 12 + i},
                  {"account", i == 2 ? kId : "near" + std::to_string(i)}};
        near.push_back(e);
    }
    // The player's own entry is a copy of the middle neighbour, so the two cannot disagree.
    return json{{"board", kBoard}, {"mode", "tap"}, {"total", 40}, {"top", top}, {"own", near[2]}, {"neighbours", near}}.dump();
}


}  // namespace test_boards
