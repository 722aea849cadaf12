/*
 * Holds process-wide state behind static methods: the drawable's size and density, the quit
 * request, and the last address opened and text copied. The backend pushes in the size and two
 * callbacks, and the game calls the same methods to read or act. Opening and copying record their
 * text before calling the callback, so the last value can be read back even with none installed.
 */
#include "platform/Screen.h"

#include <cstdlib>
#include <string_view>

#include "platform/Log.h"

namespace engine {
namespace {
int gWidth = 540, gHeight = 960;
float gDpi = 160;
bool gQuit = false;
std::string gLastUrl;
// Built on first call, so a callback can be installed before this file's own globals are set up;
// an empty function means there is no opener.
std::function<void(const std::string&)>& opener() {
    static std::function<void(const std::string&)> f;
    return f;
}
}  // namespace

int Screen::width() { return gWidth; }
int Screen::height() { return gHeight; }
float Screen::dpi() { return gDpi; }
void Screen::SetSize(int w, int h) {
    // Sizes below 1 become 1, so SetSize(0, 720) gives 1 x 720 and neither side is ever zero.
    gWidth = w > 0 ? w : 1;
    gHeight = h > 0 ? h : 1;
}
void Screen::SetDpi(float d) { gDpi = d; }

int Application::targetFrameRate = -1;
RuntimePlatform Application::platform = RuntimePlatform::LinuxPlayer;

void Application::Quit() { gQuit = true; }
bool Application::quitRequested() { return gQuit; }
void Application::ClearQuit() { gQuit = false; }

namespace {
// Web and store links only: an address from a file must not start a local
// program or open a local file through the system's opener.
bool IsLink(const std::string& url) {
    for (const char* scheme : {"https://", "http://", "market://"})
        if (url.rfind(scheme, 0) == 0 && url.size() > std::char_traits<char>::length(scheme)) {
            // Read as unsigned, or UTF-8 bytes above 0x7f could be negative and be refused as
            // control characters.
            for (unsigned char ch : url)
                if (ch <= ' ' || ch == 0x7f) return false;
            return true;
        }
    return false;
}
}  // namespace

void Application::OpenURL(const std::string& url) {
    // Addresses are configuration and are not logged.
    if (!IsLink(url)) {
        Debug::Log("refused to open an address that is not a web or store link");
        return;
    }
    // Recorded after the check, so a refused address leaves the previous one in place.
    gLastUrl = url;
    if (opener()) opener()(url);
    else Debug::Log("an address would open in the browser now (no system opener in this run)");
}
std::string Application::lastOpenedURL() { return gLastUrl; }

namespace {
std::string gLastCopied;
std::function<void(const std::string&)>& clipboard() {
    static std::function<void(const std::string&)> f;
    return f;
}
}  // namespace

void Application::CopyToClipboard(const std::string& text) {
    gLastCopied = text;
    if (clipboard()) clipboard()(text);
}
std::string Application::lastCopiedText() { return gLastCopied; }
void Application::SetClipboardWriter(std::function<void(const std::string&)> w) { clipboard() = std::move(w); }
void Application::SetUrlOpener(std::function<void(const std::string&)> f) { opener() = std::move(f); }

std::string Application::systemLanguage() {
    // The first of these that is set and non-empty decides, as for any POSIX program.
    const char* value = nullptr;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) { value = v; break; }
    }
    if (!value) return "English";
    // "de_DE.UTF-8" gives "de", and "POSIX" gives the "PO" tested below.
    const std::string_view code = std::string_view(value).substr(0, 2);
    if (code == "de") return "German";
    if (code == "it") return "Italian";
    if (code == "fr") return "French";
    if (code == "es") return "Spanish";
    if (code == "en" || code == "C" || code == "PO") return "English";
    return "Unknown";
}

}  // namespace engine
