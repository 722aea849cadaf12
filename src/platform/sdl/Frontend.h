#pragma once
// The window, drawing and sound device over SDL2, seen without SDL types so
// the application code stays free of SDL headers.
#include <memory>
#include <string>

namespace engine {
class Engine;
}

namespace engine::frontend {

// What the viewer of a replay asked for since the last look.
struct WatchControls {
    bool pause = false;  // a tap or SPACE: pause or go on
    bool fast = false;   // ENTER or the x4 button: four times as fast, or back to real speed
    bool leave = false;  // the back key (ESC)
};

// A portrait window, letterboxed to 9:16, that draws the engine's model.
class Window {
public:
    // Opens a window the player can see; on failure (no display among them)
    // returns null with the reason.
    static std::unique_ptr<Window> Open(int width, int height, const std::string& title, std::string& error);
    virtual ~Window() = default;

    // Reads the window's events into the engine's input. False once the window is closed.
    virtual bool PumpEvents(Engine& e) = 0;
    // Draws the current frame and shows it (vsync or the target frame rate paces the loop).
    virtual void Present(Engine& e) = 0;
    // Writes the last drawn frame (the 9:16 play box, with the adverts) as a PNG; false with the reason in `why`.
    virtual bool Screenshot(const std::string& path, std::string& why) = 0;
    // Real seconds since the window opened.
    virtual double Now() const = 0;

    // Watching a replay: the viewer's presses and keys, focus and pauses no
    // longer reach the game (which plays what was recorded) but become
    // controls, and the picture carries a REPLAY mark.
    virtual void SetWatching(bool watching) = 0;
    virtual WatchControls TakeWatchControls() = 0;
    virtual void SetWatchState(bool paused, bool fast) = 0;
};

// The REPLAY mark (with PAUSED and the speed button's state) over every
// picture drawn, on screen and in headless screenshots, while a replay plays.
void SetReplayMark(bool shown, bool paused = false, bool fast = false);

// A rectangle of pixels, x from the left and y from the top.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};
// The 9:16 play box split for the house banner: the game's screen above,
// still 9:16 (a little narrower, centred), and the banner's strip along the
// box's bottom at full width. Without a banner the game has the whole box.
struct BannerSplit {
    PixelRect game, strip;
};
BannerSplit SplitForBanner(PixelRect box, bool banner);

// Draws the engine's current frame with the software renderer into an
// off-screen picture of the screen's size (with the
// banner's strip under it while there is one) and writes it as a PNG (headless
// screenshots); false with the reason in `why`.
bool OffscreenScreenshot(Engine& e, const std::string& path, std::string& why);

// Opens the audio device and routes the game's audio sources to it. Without a
// device the game runs silent: one log line, and false.
bool OpenAudio();
void CloseAudio();

// Loads the font and installs its text metrics; false (with a log line) when no font is found.
bool InitText();
// Closes the fonts (at the end of a run).
void ShutdownText();

}  // namespace engine::frontend
