#pragma once
// Writes RGBA pixels (rows from the top) as a PNG file, for screenshots.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Compresses the picture with libpng and replaces the file whole: the bytes go
// to a temporary file created anew beside it (never through a link or a file
// that sits at that name), then renamed over it. Returns false with the
// reason in `why` when the file cannot be written; logs nothing itself.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba, std::string& why);

}  // namespace engine
