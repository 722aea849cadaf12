// A load of board-server clients on this machine: N clients, each its own
// connection, each making a bounded number of requests, then the figures
// (answers per second, latency percentiles) as one JSON line. Loopback only:
// it refuses any other address, so a slip never loads someone's server.
//
//   boards_load --url http://127.0.0.1:PORT --kind read   --board ID --clients 200 --requests 50
//   boards_load --url ... --kind submit --board ID --replay FILE --score S --clients 8 --requests 5
//   boards_load --url ... --kind accounts --clients 4 --requests 100
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <openssl/evp.h>

namespace {

// The settings of one run, filled from the command line and only read once the client threads
// start. The port has no usable default, so ParseUrl must succeed before anything is sent.
struct Options {
    std::string host = "127.0.0.1";
    int port = 0;
    std::string kind = "read";
    std::string board;
    std::string replayFile;
    std::int64_t score = 0;
    int clients = 10;
    int requests = 10;
    int accounts = 0;  // read: ask for the rank of one of this many accounts made first
    std::string accountsFile;  // read: "id" per line, the accounts to ask about
};

bool ParseUrl(const std::string& url, Options& o, std::string& why) {
    const std::string prefix = "http://";
    if (url.rfind(prefix, 0) != 0) { why = "the address must start with http://"; return false; }
    std::string rest = url.substr(prefix.size());
    if (const auto slash = rest.find('/'); slash != std::string::npos) rest.resize(slash);
    // The last colon, not the first: an IPv6 host has colons of its own.
    const auto colon = rest.rfind(':');
    if (colon == std::string::npos) { why = "the address needs a port"; return false; }
    o.host = rest.substr(0, colon);
    try {
        o.port = std::stoi(rest.substr(colon + 1));
    } catch (...) {
        why = "the port is not a number";
        return false;
    }
    // The whole host is compared, so a longer name that merely begins with localhost is refused
    // too. This check is what keeps the load on this machine.
    if (o.host != "127.0.0.1" && o.host != "localhost" && o.host != "[::1]") {
        why = "only loopback addresses are loaded (127.0.0.1, localhost, [::1])";
        return false;
    }
    // The brackets are URL syntax; the client connects to the bare address.
    if (o.host == "[::1]") o.host = "::1";
    return true;
}

// The buffer holds four characters for each started group of three bytes, plus one for the
// terminating zero that EVP_EncodeBlock writes. Four bytes give 4 * 2 + 1 = 9; the call returns 8,
// and the resize drops the zero.
std::string Base64(const std::string& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

struct Account {
    std::string id, token;
};

// Asks the server for a new account and fills in the id and token that submit requests authorise
// themselves with. Parsing runs with exceptions off, so a malformed body comes back as a discarded
// value and counts as a failure.
bool MakeAccount(httplib::Client& c, Account& a) {
    auto res = c.Post("/v1/accounts", "", "application/json");
    if (!res || res->status != 201) return false;
    const auto j = nlohmann::json::parse(res->body, nullptr, false);
    if (j.is_discarded() || !j.contains("id") || !j.contains("token")) return false;
    a.id = j["id"].get<std::string>();
    a.token = j["token"].get<std::string>();
    return true;
}

// The results shared by every client thread. Add takes the lock for both updates, so the number of
// times always equals the sum of the status counts.
struct Tally {
    std::mutex m;
    std::vector<double> ms;
    std::map<int, std::int64_t> statuses;  // 0: no answer
    void Add(int status, double millis) {
        std::lock_guard<std::mutex> l(m);
        ms.push_back(millis);
        ++statuses[status];
    }
};

// Nearest-rank percentile, with p from 0 to 1. Ten values at p = 0.5 give 0.5 * 9 + 0.5 = 5, the
// sixth smallest; at 0.99 they give 9.41, cut to index 9, the largest. It sorts the caller's
// vector in place, which main relies on for the maximum.
double Percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string url;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the following argument and steps past it, so a value is never read as an option.
        // At the end of the line it yields an empty string, which the number conversions reject by
        // throwing.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        try {
            if (a == "--url") url = next();
            else if (a == "--kind") o.kind = next();
            else if (a == "--board") o.board = next();
            else if (a == "--replay") o.replayFile = next();
            else if (a == "--score") o.score = std::stoll(next());
            else if (a == "--clients") o.clients = std::stoi(next());
            else if (a == "--requests") o.requests = std::stoi(next());
            else if (a == "--accounts") o.accounts = std::stoi(next());
            else if (a == "--accounts-file") o.accountsFile = next();
            else {
                std::cerr << "boards_load: unknown option " << a << "\n";
                return 2;
            }
        } catch (...) {
            std::cerr << "boards_load: " << a << " wants a number\n";
            return 2;
        }
    }
    std::string why;
    if (!ParseUrl(url, o, why)) {
        std::cerr << "boards_load: " << why << "\n";
        return 2;
    }
    // Bounded by construction: at most 1000 clients of 100000 requests each.
    o.clients = std::clamp(o.clients, 1, 1000);
    o.requests = std::clamp(o.requests, 1, 100000);
    if (o.kind != "read" && o.kind != "submit" && o.kind != "accounts") {
        std::cerr << "boards_load: --kind is read, submit or accounts\n";
        return 2;
    }
    if (o.kind != "accounts" && o.board.empty()) {
        std::cerr << "boards_load: --board wants a board id\n";
        return 2;
    }
    std::string replay64;
    if (o.kind == "submit") {
        std::ifstream in(o.replayFile, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        // A file that will not open leaves the stream failed; an empty one is caught by the second
        // test.
        if (!in || ss.str().empty()) {
            std::cerr << "boards_load: cannot read the replay " << o.replayFile << "\n";
            return 2;
        }
        replay64 = Base64(ss.str());
    }

    // The accounts whose ranks the reads ask about.
    std::vector<std::string> known;
    if (!o.accountsFile.empty()) {
        std::ifstream in(o.accountsFile);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) known.push_back(line);
    }

    Tally tally;
    std::atomic<int> failedSetUp{0};
    // The clock covers the whole run, including thread start and, for submit, the making of
    // accounts, so okPerSecond is measured over all of that.
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < o.clients; ++t) {
        threads.emplace_back([&, t] {
            // Each thread has its own client, and keep-alive lets its requests share one
            // connection instead of paying for a new one each time.
            httplib::Client c(o.host, o.port);
            c.set_keep_alive(true);
            c.set_tcp_nodelay(true);  // as the game's own client (libcurl) does
            c.set_connection_timeout(10);
            c.set_read_timeout(60);
            // The seed depends only on the client's number (17 for client 0, 7936 for client 1),
            // so a repeated run asks about the same accounts in the same order.
            std::mt19937_64 rng(static_cast<std::uint64_t>(t) * 7919u + 17u);
            Account me;
            // Account making for submit is left out of the latency tally. A failure ends this
            // client alone; the others carry on, and the exit status reports it.
            if (o.kind == "submit" && !MakeAccount(c, me)) {
                ++failedSetUp;
                return;
            }
            for (int i = 0; i < o.requests; ++i) {
                const auto t0 = std::chrono::steady_clock::now();
                // Built and called on the spot, so the time since t0 includes putting the request
                // together as well as the exchange.
                auto res = [&]() -> httplib::Result {
                    if (o.kind == "read") {
                        std::string path = "/v1/boards/" + o.board + "?top=10&neighbours=2";
                        if (!known.empty()) path += "&around=" + known[rng() % known.size()];
                        return c.Get(path.c_str());
                    }
                    if (o.kind == "accounts") return c.Post("/v1/accounts", "", "application/json");
                    // Client and request number make the id unique within a run: client 3's first
                    // report is load-3-0.
                    nlohmann::json body{{"reportId", "load-" + std::to_string(t) + "-" + std::to_string(i)},
                                        {"score", o.score},
                                        {"replay", replay64}};
                    httplib::Headers h{{"Authorization", "Bearer " + me.id + ":" + me.token}};
                    return c.Post(("/v1/boards/" + o.board + "/scores").c_str(), h, body.dump(), "application/json");
                }();
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                // A request without an answer is filed under status 0, and the time it took still
                // counts in the percentiles.
                tally.Add(res ? res->status : 0, ms);
            }
        });
    }
    // After the joins no thread writes to the tally, so it is read below without the lock.
    for (auto& th : threads) th.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    nlohmann::json out;
    out["kind"] = o.kind;
    out["clients"] = o.clients;
    // Requests really made: fewer than clients times requests when some clients failed to set up.
    out["requests"] = static_cast<std::int64_t>(tally.ms.size());
    out["seconds"] = seconds;
    std::int64_t ok = 0;
    nlohmann::json statuses = nlohmann::json::object();
    for (const auto& [status, n] : tally.statuses) {
        statuses[std::to_string(status)] = n;
        if (status >= 200 && status < 300) ok += n;
    }
    out["ok"] = ok;
    out["statuses"] = statuses;
    out["okPerSecond"] = seconds > 0 ? static_cast<double>(ok) / seconds : 0;
    out["p50ms"] = Percentile(tally.ms, 0.50);
    out["p99ms"] = Percentile(tally.ms, 0.99);
    // The last element is the maximum only because the Percentile calls above have sorted the
    // times.
    out["maxms"] = tally.ms.empty() ? 0 : tally.ms.back();
    out["failedSetUp"] = failedSetUp.load();
    std::cout << out.dump() << std::endl;
    // Success needs every client set up and at least one 2xx answer. Bad arguments have already
    // left with 2, so 1 means the load itself went wrong.
    return failedSetUp.load() == 0 && ok > 0 ? 0 : 1;
}
