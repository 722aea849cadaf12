// Answers from other threads reach the game between frames of the engine
// that asked, and never after their asker is gone.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Engine.h"
#include "platform/Http.h"
#include "support/FakeBoards.h"

using namespace engine;

namespace {

bool FramesUntil(Engine& e, const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        e.Frame(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(Mailbox, MailFromAnotherThreadRunsAtTheNamedEnginesNextFrameInOrderAndOnlyThere) {
    Engine outer;
    std::vector<std::string> ran;
    {
        Engine inner;  // current now, as a watched game's engine is
        std::thread([&] {
            Engine::PostFromAnyThread(outer.id(), [&] { ran.push_back("outer 1"); });
            Engine::PostFromAnyThread(inner.id(), [&] { ran.push_back("inner"); });
            Engine::PostFromAnyThread(outer.id(), [&] { ran.push_back("outer 2"); });
        }).join();
        EXPECT_TRUE(ran.empty()) << "nothing runs outside a frame";
        inner.Frame(0.016f);
        EXPECT_EQ(ran, std::vector<std::string>{"inner"});
        Engine::PostFromAnyThread(inner.id(), [&] { ran.push_back("never"); });
    }
    // The inner engine went with mail unread: dropped, and no other engine takes it.
    outer.Frame(0.016f);
    EXPECT_EQ(ran, (std::vector<std::string>{"inner", "outer 1", "outer 2"}));
    Engine::PostFromAnyThread(12345678, [&] { ran.push_back("nobody's"); });
    outer.Frame(0.016f);
    EXPECT_EQ(ran.size(), 3u);
}

TEST(HttpClient, AnswersComeBetweenFramesAndALongAnswerIsAFailure) {
    test_boards::FakeBoards server;
    server.boardAnswer_ = std::string(5000, ' ') + "{}";
    Engine e;
    http::Client client;
    std::optional<http::Response> whole, cut;
    http::Request q;
    q.url = server.url() + "/v1/boards/B";
    client.Send(q, [&](const http::Response& r) { whole = r; });
    q.maxAnswerBytes = 1000;
    client.Send(q, [&](const http::Response& r) { cut = r; });
    EXPECT_EQ(client.pending(), 2u);
    ASSERT_TRUE(FramesUntil(e, [&] { return whole && cut; }));
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(whole->body.size(), 5002u);
    EXPECT_EQ(cut->status, 0);
    EXPECT_NE(cut->error.find("longer than 1000"), std::string::npos) << cut->error;
    EXPECT_EQ(client.pending(), 0u);

    // Only http and https, never a file or another scheme.
    std::optional<http::Response> file;
    q.url = "file:///etc/passwd";
    client.Send(q, [&](const http::Response& r) { file = r; });
    ASSERT_TRUE(FramesUntil(e, [&] { return file.has_value(); }));
    EXPECT_EQ(file->status, 0);
    EXPECT_TRUE(file->body.empty());
}

TEST(HttpClient, AClientThatGoesDropsTheAnswersStillUnderWay) {
    test_boards::FakeBoards server;
    server.boardAnswer_ = "{}";
    server.delayMs_ = 300;
    Engine e;
    bool called = false;
    {
        auto client = std::make_unique<http::Client>();
        http::Request q;
        q.url = server.url() + "/v1/boards/B";
        client->Send(q, [&](const http::Response&) { called = true; });
        client->After(0, [&] { called = true; });  // its call waits for a frame that comes too late
        // Gone while the server is still at it.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (server.boardReads() == 0 && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
        ASSERT_EQ(server.boardReads(), 1);
    }
    for (int i = 0; i < 3; ++i) e.Frame(0.016f);
    EXPECT_FALSE(called);
}

}  // namespace
