#pragma once
// Standard base64 with padding, the form a replay travels in to and from the
// board server.
#include <optional>
#include <string>
#include <string_view>

namespace engine::base64 {

std::string Encode(std::string_view bytes);
// Strictly: anything but the one encoding of some bytes (other letters,
// blanks, missing padding, bits left over under it) is none.
std::optional<std::string> Decode(std::string_view text);

}  // namespace engine::base64
