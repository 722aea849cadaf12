// The browser build saves no pictures: nothing there asks for a screenshot,
// and it spares the page zlib and libpng.
#include "platform/Png.h"

namespace engine {

bool WritePng(const std::string&, int, int, const std::vector<std::uint8_t>&, std::string& why) {
    why = "screenshots are not saved in the browser build";
    return false;
}

}  // namespace engine
