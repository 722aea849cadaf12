#pragma once
// Ids, tokens and their hashes.
#include <cstddef>
#include <string>
#include <string_view>

namespace boards {

// `bytes` random bytes from the system's generator, as lowercase hex; empty when it fails.
std::string RandomHex(std::size_t bytes);
// SHA-256 of `text`, lowercase hex.
std::string Sha256Hex(std::string_view text);
// Equal texts, compared in time that does not depend on where they differ.
bool SameSecret(std::string_view a, std::string_view b);
bool IsLowerHex(std::string_view text, std::size_t length);

}  // namespace boards
