#include "Http.h"

#include <httplib.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace boards {

namespace {
constexpr std::size_t kMostBody = 1u << 20;

void Log(const httplib::Request& req, int status, double ms) {
    // The path only: a query may be anything, and no header (Authorization above all) is ever written.
    std::string path = req.path.substr(0, 200);
    for (char& c : path)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    std::fprintf(stderr, "mindsmasher-boards: %s %s %d %.1f ms\n", req.method.c_str(), path.c_str(), status, ms);
}
}  // namespace

int Serve(Api& api, const ServeOptions& options) {
    httplib::Server server;
    const int threads = options.threads > 0 ? options.threads : std::max(16, 2 * static_cast<int>(std::thread::hardware_concurrency()));
    server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    server.set_payload_max_length(kMostBody);
    server.set_read_timeout(10, 0);
    server.set_write_timeout(10, 0);
    // An answer goes out as headers then body: without this, the body waits
    // for the client's delayed acknowledgement of the headers (40 ms a read).
    server.set_tcp_nodelay(true);

    auto handler = [&api](const httplib::Request& req, httplib::Response& res) {
        const auto start = std::chrono::steady_clock::now();
        Request r;
        r.method = req.method;
        const std::size_t q = req.target.find('?');
        r.path = req.target.substr(0, q);
        if (q != std::string::npos) r.query = req.target.substr(q + 1);
        for (const auto& [k, v] : req.headers) r.headers.emplace_back(k, v);
        r.body = req.body;
        r.peer = req.remote_addr;
        const Response out = api.Handle(r);
        res.status = out.status;
        for (const auto& [k, v] : out.headers) res.set_header(k, v);
        if (!out.contentType.empty()) res.set_content(out.body, out.contentType.c_str());
        Log(req, out.status, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    };
    const char* all = "/.*";
    server.Get(all, handler).Post(all, handler).Put(all, handler).Options(all, handler).Delete(all, handler).Patch(all, handler);
    // Refusals made by the library itself (a body too large, a bad request line) in the API's form.
    server.set_error_handler([&api](const httplib::Request& req, httplib::Response& res) {
        if (!res.body.empty()) return;
        Request r;
        r.method = req.method;
        for (const auto& [k, v] : req.headers) r.headers.emplace_back(k, v);
        Response cors;
        api.AddCrossOrigin(r, cors, false);
        for (const auto& [k, v] : cors.headers) res.set_header(k, v);
        const bool large = res.status == 413;
        const std::string code = large ? "too_large" : res.status == 404 ? "not_found" : "bad_request";
        const std::string message = large ? "The request is larger than 1 MiB." : "The request could not be read.";
        res.set_content("{\"error\":\"" + code + "\",\"message\":\"" + message + "\"}", "application/json");
        Log(req, res.status, 0);
    });

    int port = options.port;
    if (port == 0) {
        port = server.bind_to_any_port(options.listen);
        if (port < 0) port = 0;
    } else if (!server.bind_to_port(options.listen, port)) {
        port = 0;
    }
    if (port <= 0) {
        std::fprintf(stderr, "mindsmasher-boards: cannot listen on %s port %d\n", options.listen.c_str(), options.port);
        return 1;
    }
    const bool v6 = options.listen.find(':') != std::string::npos;
    std::printf("mindsmasher-boards: listening on http://%s%s%s:%d\n", v6 ? "[" : "", options.listen.c_str(), v6 ? "]" : "", port);
    std::fflush(stdout);

    // SIGTERM and SIGINT are blocked in every thread; this one takes them and stops the server.
    std::thread stopper([&server] {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGTERM);
        sigaddset(&set, SIGINT);
        sigaddset(&set, SIGUSR1);
        int sig = 0;
        sigwait(&set, &sig);
        if (sig != SIGUSR1) std::fprintf(stderr, "mindsmasher-boards: stopping\n");
        server.stop();
    });
    const bool ok = server.listen_after_bind();
    // Wakes the stopper when the server ended by itself.
    if (stopper.joinable()) {
        pthread_kill(stopper.native_handle(), SIGUSR1);
        stopper.join();
    }
    return ok ? 0 : 1;
}

}  // namespace boards
