#pragma once
// Asynchronous HTTP for the packages that talk to a server (the online
// boards). A request goes out at once and its answer comes back on the
// game's thread, between frames, at the start of a frame of the engine that
// was running when it was sent: no frame ever waits on the network. The
// desktop sends with libcurl on a thread of its own; the browser build with
// the page's fetch.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine::http {

struct Request {
    std::string method = "GET";  // GET, POST, PUT
    std::string url;             // http:// or https:// only
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    double timeoutSeconds = 10;
    // A longer answer is cut off and reads as a failure.
    std::size_t maxAnswerBytes = 1u << 20;
};

struct Response {
    int status = 0;          // the HTTP status; 0 when no answer came
    std::string body;
    std::string error;       // why no answer came (status 0)
    int retryAfter = -1;     // seconds of a Retry-After header, -1 without one
    bool answered() const { return status != 0; }
};

using Done = std::function<void(const Response&)>;

// Sends requests and delivers their answers. Answers still under way when
// the client goes are dropped, never delivered, so `done` may capture its
// owner.
class Client {
public:
    Client();
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // The answer goes to the engine running now (Engine::current()); with
    // none the request is not sent (a log line says so).
    void Send(Request request, Done done);
    // Runs `then` on the game's thread once `seconds` of real time have
    // passed (a retry's wait), between frames like an answer.
    void After(double seconds, std::function<void()> then);
    // Requests sent and not yet delivered.
    std::size_t pending() const;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace engine::http
