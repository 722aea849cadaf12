#pragma once
// The API served over HTTP (cpp-httplib).
#include <string>

#include "Api.h"

namespace boards {

struct ServeOptions {
    std::string listen = "127.0.0.1";
    int port = 8470;  // 0: one the system picks
    int threads = 0;  // 0: enough for every core and the replays being played
};

// Serves until SIGTERM or SIGINT (which the caller has blocked in every
// thread); prints the listening line once ready. 0 after a clean stop.
int Serve(Api& api, const ServeOptions& options);

}  // namespace boards
