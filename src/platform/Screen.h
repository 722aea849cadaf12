#pragma once
// The screen (window drawable or headless surface) in pixels, and what the
// application offers the game: quitting, opening addresses, frame rate,
// device language, platform.
#include <functional>
#include <string>

namespace engine {

struct Screen {
    static int width();
    static int height();
    static float dpi();
    static void SetSize(int w, int h);  // set by the backend
    static void SetDpi(float d);
};

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer };

struct Application {
    static void Quit();
    static bool quitRequested();
    static void ClearQuit();

    // Opens an address with the system's opener (the backend's job; headless only records it).
    static void OpenURL(const std::string& url);
    static std::string lastOpenedURL();
    static void SetUrlOpener(std::function<void(const std::string&)> opener);

    // Puts text on the system clipboard (the backend's job; headless only records it).
    static void CopyToClipboard(const std::string& text);
    static std::string lastCopiedText();
    static void SetClipboardWriter(std::function<void(const std::string&)> writer);

    // Frames per second the loop aims for; -1 lets the display decide.
    static int targetFrameRate;
    static RuntimePlatform platform;

    // "English", "German", "Italian", ... from the process locale (LC_ALL, LC_MESSAGES, LANG).
    static std::string systemLanguage();
};

}  // namespace engine
