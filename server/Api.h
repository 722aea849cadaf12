#pragma once
// The board server's requests and answers, apart from any HTTP library: a
// request in, an answer out. The HTTP glue (Http.cpp) and the fuzz target
// both drive it.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Store.h"
#include "Verifier.h"

namespace boards {

struct Request {
    std::string method;
    std::string path;   // without the query
    std::string query;  // after '?', as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string peer;   // the caller's address

    // The first header of that name (any case), or empty.
    std::string Header(const std::string& name) const;
};

struct Response {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string contentType = "application/json";
};

// Requests a minute; 0 turns the limit off.
struct Limits {
    double accountsPerAddress = 5;     // account creation
    double readsPerAddress = 600;      // every request of an address
    double writesPerAccount = 30;      // score reports and name changes
};

struct Board {
    std::string mode;  // "tap", "easy", "hard", "levels": also the key the store files it under
};

struct ApiOptions {
    std::map<std::string, Board> boards;  // every configured id of each board
    std::vector<std::pair<std::string, std::string>> achievements;  // id, name
    std::vector<std::string> origins;  // allowed cross-origin callers
    Limits limits;
};

// The boards and achievements of the loaded configuration.
ApiOptions OptionsFromConfig();

// Rate limiting: one bucket per key refilling at `perMinute` a minute,
// holding at most a minute's worth.
class Buckets {
public:
    // 0 when allowed (a token taken), else the seconds until one is there.
    int Take(const std::string& key, double perMinute, double now);

private:
    struct Bucket {
        double tokens = 0;
        double at = 0;
    };
    std::mutex m_;
    std::unordered_map<std::string, Bucket> buckets_;
};

class Api {
public:
    Api(Store& store, Verifier& verifier, ApiOptions options);
    Response Handle(const Request& r);
    // The cross-origin headers of an answer to `r`, also for the refusals
    // the HTTP layer makes itself: a page must be able to read those too.
    void AddCrossOrigin(const Request& r, Response& out, bool preflight) const;

    // Seconds on a steady clock; tests may move it.
    std::function<double()> clock;

private:
    Response Route(const Request& r);
    Response CreateAccount(const Request& r);
    Response SetName(const Request& r, const std::string& id);
    Response GetAccount(const std::string& id);
    Response Submit(const Request& r, const std::string& boardId);
    Response ReadBoard(const Request& r, const std::string& boardId);
    Response GetReplay(const std::string& submission);
    Response Achievements();

    Store& store_;
    Verifier& verifier_;
    ApiOptions options_;
    Buckets addressBuckets_, accountBuckets_, writeBuckets_;

    // The answers of recent reports by (account, report id): a report sent
    // again is answered without being played again.
    std::mutex answersM_;
    std::map<std::pair<std::string, std::string>, std::string> answers_;
};

// Why a display name is refused, or empty when it is fine; `name` is trimmed in place.
std::string CheckName(std::string& name);

}  // namespace boards
