/*
 * Checks the pixel buffer against the stated size, encodes it in memory with libpng, then hands
 * the finished bytes to files::ReplaceAtomically, so a failed encode leaves the target path
 * untouched.
 */
#include "platform/Png.h"

#include <png.h>

#include <cstring>
#include <string_view>

#include "platform/DataFiles.h"

namespace engine {

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba, std::string& why) {
    // Four bytes a pixel: 2 by 3 needs exactly 24. The encoder is told no buffer length, so a
    // short one would be read past its end.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        why = "no picture to write";
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // The bound is exact enough to encode in one pass; the file is then cut to what was written.
    std::string png(PNG_IMAGE_PNG_SIZE_MAX(image), '\0');
    png_alloc_size_t bytes = png.size();
    if (!png_image_write_to_memory(&image, png.data(), &bytes, 0, rgba.data(), 0, nullptr)) {
        why = std::string("cannot encode the picture: ") + image.message;
        png_image_free(&image);
        return false;
    }
    png.resize(bytes);

    return files::ReplaceAtomically(path, std::string_view(png), why);
}

}  // namespace engine
