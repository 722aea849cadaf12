#include "platform/web/PageBoards.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>

#include "platform/Log.h"

namespace {

// A copy the caller frees; null when the page named no address.
EM_JS(char*, mm_page_boards, (), {
    var url = Module.mindsmasherBoards;
    if (typeof url !== 'string') return 0;
    var size = lengthBytesUTF8(url) + 1;
    var copy = _malloc(size);
    if (copy) stringToUTF8(url, copy, size);
    return copy;
});

constexpr std::size_t kLongestAddress = 2048;

bool PlainAddress(const std::string& url) {
    const bool http = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    return http && url.size() <= kLongestAddress &&
           std::all_of(url.begin(), url.end(), [](char c) { return c > ' ' && c < 0x7f && c != '?' && c != '#'; });
}

}  // namespace

namespace engine::web {

std::optional<std::string> PageBoardsAddress() {
    char* given = mm_page_boards();
    if (!given) return std::nullopt;
    std::string url(given);
    std::free(given);
    if (url.empty()) return url;
    // The page has checked it; what goes into requests is checked here again.
    if (!PlainAddress(url)) {
        Debug::LogWarning("boards: the page's board server address is not a plain http(s) address; it is not used");
        return std::nullopt;
    }
    return url;
}

}  // namespace engine::web
