#pragma once
// The browser build's clipboard: the page's clipboard API. SDL's own keeps
// the text inside the page, where no other program can paste it.
#include <string>

namespace engine::web {

// Hands the text to the page's clipboard. Browsers take it only soon after a
// press or a tap, which is when the game shares; a refusal is one log line.
void CopyText(const std::string& text);

}  // namespace engine::web
