#pragma once
// Writes RGBA pixels (rows from the top) as a PNG file, for screenshots.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Returns false (and logs why) when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace engine
