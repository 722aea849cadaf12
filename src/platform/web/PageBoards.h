#pragma once
// The board server a browser game's page names (boards.json beside it; the
// page checks it and hands it over before the game starts).
#include <optional>
#include <string>

namespace engine::web {

// The page's address for the boards: none when the page names none (the
// packed configuration holds), "" when it says local only. An address that
// is not a plain http(s) one is refused with a log line.
std::optional<std::string> PageBoardsAddress();

}  // namespace engine::web
