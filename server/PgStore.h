#pragma once
// What the PostgreSQL store offers beside the Store interface.
#include <string>

namespace boards {

// The database address with any password replaced by "***", for log lines
// and error messages.
std::string RedactedDbUrl(const std::string& url);

}  // namespace boards
