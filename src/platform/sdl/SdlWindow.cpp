#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Png.h"
#include "platform/Screen.h"
#include "platform/UI.h"
#include "platform/packages/LocalAds.h"
#include "platform/sdl/Frontend.h"
#include "platform/sdl/SdlDraw.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/WebClipboard.h"
#endif

namespace engine::frontend {
namespace {

// The largest 9:16 box inside the drawable area, centred.
SDL_Rect letterbox(int w, int h) {
    int vw = w, vh = w * 16 / 9;
    if (vh > h) {
        vh = h;
        vw = h * 9 / 16;
    }
    vw = std::max(vw, 1);
    vh = std::max(vh, 1);
    return {(w - vw) / 2, (h - vh) / 2, vw, vh};
}

// The house banner is on screen: the game keeps clear of its strip.
bool BannerKept() {
    using packages::LocalAds;
    return &packages::Ads::Active() == &LocalAds::Instance() && LocalAds::Instance().BannerInView();
}

struct Mark {
    bool shown = false, paused = false, fast = false;
};
Mark& mark() {
    static Mark m;
    return m;
}

SDL_Rect ToSdl(PixelRect r) { return {r.x, r.y, r.w, r.h}; }

// SDL falls back to these when it finds no display; a window there shows nothing.
bool ShowsNothing(const char* driver) {
    for (const char* unseen : {"offscreen", "dummy", "evdev"})
        if (driver && std::strcmp(driver, unseen) == 0) return true;
    return false;
}

// Why the GL driver here could only draw on the processor (empty: it may
// have a GPU). Mesa then rasterises in software through LLVM, which costs a
// large compiler in memory and time at start-up for nothing SDL's own
// software renderer does not do as fast for this game's pictures.
std::string NoGpuReason() {
#ifdef __EMSCRIPTEN__
    return {};  // the browser's WebGL is the only way to draw
#else
    if (const char* sw = std::getenv("LIBGL_ALWAYS_SOFTWARE"); sw && *sw && std::strcmp(sw, "0") != 0)
        return "LIBGL_ALWAYS_SOFTWARE is set";
    std::error_code ec;
    if (std::filesystem::exists("/dev/nvidia0", ec)) return {};
    for (std::filesystem::directory_iterator it("/dev/dri", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return {};
    }
    return "no GPU device";
#endif
}

class SdlWindow : public Window {
public:
    ~SdlWindow() override {
        packages::LocalAds::Instance().SetBannerListener(nullptr);
        Application::SetUrlOpener(nullptr);
        Application::SetClipboardWriter(nullptr);
        scene_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Init(int width, int height, const std::string& title, std::string& error) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot start the video system: ") + SDL_GetError();
            return false;
        }
        // A window nobody sees would run a game nobody plays, and look like success.
        // Whoever names such a driver in SDL_VIDEODRIVER wants it, though.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        if (ShowsNothing(driver) && !(asked && *asked)) {
            error = std::string("no display to open a window on: SDL found only its \"") + driver + "\" video driver, which shows nothing";
            return false;
        }
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        SDL_SetWindowMinimumSize(window_, 180, 320);
        // Without a GPU, draw with SDL's software renderer straight into the
        // X11 window (not through a GL texture, which would load the GL
        // driver after all). A renderer named in SDL_RENDER_DRIVER wins.
        std::string why;
        const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
        const bool x11 = driver && std::strcmp(driver, "x11") == 0;
        if (!(named && *named) && x11) why = NoGpuReason();
        if (!why.empty()) {
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
            if (!renderer_) why.clear();
        }
        if (named && std::strcmp(named, "software") == 0 && x11) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            error = std::string("cannot draw in the window: ") + SDL_GetError();
            return false;
        }
        SDL_RendererInfo info;
        SDL_GetRendererInfo(renderer_, &info);
        // SDL's software renderer says vsync but shows its frames as they come: it is paced here.
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
        Debug::Log(std::string("window: ") + info.name + " renderer" + (vsync_ ? ", vsync" : "") +
                   (why.empty() ? "" : " (" + why + ": the GL driver would draw in software too)"));
        scene_ = std::make_unique<sdl::SceneRenderer>(renderer_);
        ScreenEffects::SetEnabled(true);  // a player sees this run
        origin_ = SDL_GetPerformanceCounter();
        SDL_StartTextInput();
        UpdateViewport();
        packages::LocalAds::Instance().SetBannerListener([this] {
            if (BannerKept() != banner_) UpdateViewport();
        });
        // Addresses open with the system's opener (started directly, never through a shell).
        Application::SetUrlOpener([](const std::string& url) {
            if (SDL_OpenURL(url.c_str()) != 0) Debug::LogWarning(std::string("cannot open an address: ") + SDL_GetError());
        });
#ifdef __EMSCRIPTEN__
        Application::SetClipboardWriter([](const std::string& text) { engine::web::CopyText(text); });
#else
        Application::SetClipboardWriter([](const std::string& text) {
            if (SDL_SetClipboardText(text.c_str()) != 0) Debug::LogWarning(std::string("cannot use the clipboard: ") + SDL_GetError());
            // On X11 the claim on the clipboard waits in the connection's
            // buffer until the next pump: a reader asking before then (a
            // slow frame drawn in software) would find it unowned.
            SDL_PumpEvents();
        });
#endif
        return true;
    }

    void SetWatching(bool watching) override {
        watching_ = watching;
        controls_ = {};
        SetReplayMark(watching);
        // A resize while watching reached the replay's screen, not the game's.
        if (!watching) UpdateViewport();
    }
    WatchControls TakeWatchControls() override {
        const WatchControls c = controls_;
        controls_ = {};
        return c;
    }
    void SetWatchState(bool paused, bool fast) override {
        SetReplayMark(watching_, paused, fast);
    }

    // While a replay plays, the viewer's input steers the playback only.
    bool WatchEvent(const SDL_Event& ev) {
        switch (ev.type) {
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.button == SDL_BUTTON_LEFT) {
                    const SDL_Point p{static_cast<int>(static_cast<float>(ev.button.x) * scaleX_),
                                      static_cast<int>(static_cast<float>(ev.button.y) * scaleY_)};
                    const SDL_Rect speed = sdl::SceneRenderer::ReplaySpeedButton(view_);
                    if (SDL_PointInRect(&p, &speed)) controls_.fast = true;
                    else controls_.pause = true;
                }
                return true;
            case SDL_KEYDOWN: {
                if (ev.key.repeat) return true;
                const SDL_Keycode k = ev.key.keysym.sym;
                if (k == SDLK_SPACE) controls_.pause = true;
                else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) controls_.fast = true;
                else if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) controls_.leave = true;
                return true;
            }
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEMOTION:
            case SDL_KEYUP:
            case SDL_TEXTINPUT:
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERFOREGROUND:
                return true;
            case SDL_WINDOWEVENT:
                return ev.window.event != SDL_WINDOWEVENT_SIZE_CHANGED;
            default:
                return false;
        }
    }

    bool PumpEvents(Engine& e) override {
        SDL_Event ev;
        bool open = true;
        while (SDL_PollEvent(&ev)) {
            if (watching_ && ev.type != SDL_QUIT && WatchEvent(ev)) continue;
            switch (ev.type) {
                case SDL_QUIT: open = false; break;
                case SDL_WINDOWEVENT:
                    switch (ev.window.event) {
                        case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateViewport(); break;
                        case SDL_WINDOWEVENT_FOCUS_LOST: e.BroadcastFocus(false); break;
                        case SDL_WINDOWEVENT_FOCUS_GAINED: e.BroadcastFocus(true); break;
                        case SDL_WINDOWEVENT_MINIMIZED: e.BroadcastPause(true); break;
                        case SDL_WINDOWEVENT_RESTORED: e.BroadcastPause(false); break;
                        // A browser tab put in the background, or a window hidden. Making
                        // the renderer hides and shows the new window once: not a pause.
                        case SDL_WINDOWEVENT_HIDDEN: if (shown_) e.BroadcastPause(true); break;
                        case SDL_WINDOWEVENT_SHOWN: if (shown_) e.BroadcastPause(false); break;
                        default: break;
                    }
                    break;
                case SDL_APP_WILLENTERBACKGROUND: e.BroadcastPause(true); break;
                case SDL_APP_DIDENTERFOREGROUND: e.BroadcastPause(false); break;
                case SDL_MOUSEBUTTONDOWN:
                    if (ev.button.button == SDL_BUTTON_LEFT && !PressAdverts(ev.button.x, ev.button.y))
                        e.input().QueuePointer(InputSystem::Phase::Down, ToScreen(ev.button.x, ev.button.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (ev.button.button == SDL_BUTTON_LEFT && !packages::LocalAds::Instance().InterstitialShowing())
                        e.input().QueuePointer(InputSystem::Phase::Up, ToScreen(ev.button.x, ev.button.y));
                    break;
                case SDL_MOUSEMOTION:
                    // Only drags: a pointer moving with nothing pressed does nothing in the
                    // game (a phone has no such thing), and would fill every recording.
                    if ((ev.motion.state & SDL_BUTTON_LMASK) && !packages::LocalAds::Instance().InterstitialShowing())
                        e.input().QueuePointer(InputSystem::Phase::Move, ToScreen(ev.motion.x, ev.motion.y));
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    const bool down = ev.type == SDL_KEYDOWN;
                    const SDL_Keycode k = ev.key.keysym.sym;
                    if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) e.input().QueueKey(KeyCode::Back, down);
                    else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) e.input().QueueKey(KeyCode::Return, down);
                    else if (k == SDLK_BACKSPACE) e.input().QueueKey(KeyCode::Backspace, down);
                    break;
                }
                case SDL_TEXTINPUT: e.input().QueueText(ev.text.text); break;
                default: break;
            }
        }
        return open && !Application::quitRequested();
    }

    void Present(Engine& e) override {
        if (BannerKept() != banner_) UpdateViewport();
        scene_->Draw(e, view_);
        scene_->DrawAdverts(box_, view_, strip_);
        if (mark().shown) scene_->DrawReplayMark(view_, mark().paused, mark().fast);
        SDL_RenderPresent(renderer_);
        if (!shown_) {
            // The sign that the game takes input now, for whoever drives the window from outside.
            shown_ = true;
            Debug::Log("window: first frame shown");
        }
        if (!vsync_) {
            // Without vsync, hold the target frame rate (60 unless the game asks otherwise).
            const int fps = Application::targetFrameRate > 0 ? Application::targetFrameRate : 60;
            const double frame = 1.0 / fps;
            const double now = Now();
            if (nextFrame_ > now) SDL_Delay(static_cast<Uint32>((nextFrame_ - now) * 1000));
            nextFrame_ = std::max(nextFrame_ + frame, Now());
        }
    }

    bool Screenshot(const std::string& path, std::string& why) override {
        std::vector<std::uint8_t> rgba;
        // The whole play box: the game and the adverts with it.
        if (!scene_->Read(box_, rgba)) {
            why = std::string("cannot read the picture: ") + SDL_GetError();
            return false;
        }
        return WritePng(path, box_.w, box_.h, rgba, why);
    }

    double Now() const override {
        return static_cast<double>(SDL_GetPerformanceCounter() - origin_) / static_cast<double>(SDL_GetPerformanceFrequency());
    }

private:
    void UpdateViewport() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        box_ = letterbox(w, h);
        banner_ = BannerKept();
        const BannerSplit split = SplitForBanner({box_.x, box_.y, box_.w, box_.h}, banner_);
        view_ = ToSdl(split.game);
        strip_ = ToSdl(split.strip);
        Screen::SetSize(view_.w, view_.h);
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        scaleX_ = ww > 0 ? static_cast<float>(w) / ww : 1;
        scaleY_ = wh > 0 ? static_cast<float>(h) / wh : 1;
        Screen::SetDpi(96 * scaleX_);
    }
    // A press for the adverts (true: taken): an interstitial takes every
    // press, the banner those on its strip.
    bool PressAdverts(int x, int y) {
        auto& ads = packages::LocalAds::Instance();
        if (&packages::Ads::Active() != &ads) return false;
        const SDL_Point p{static_cast<int>(static_cast<float>(x) * scaleX_), static_cast<int>(static_cast<float>(y) * scaleY_)};
        if (ads.InterstitialShowing()) {
            const SDL_Rect close = sdl::SceneRenderer::InterstitialClose(box_);
            if (SDL_PointInRect(&p, &close)) ads.CloseInterstitial();
            return true;
        }
        if (banner_ && SDL_PointInRect(&p, &strip_)) {
            ads.PressBanner();
            return true;
        }
        return false;
    }
    // Window coordinates to screen pixels of the play area, y from the bottom.
    Vector2 ToScreen(int x, int y) const {
        const float px = static_cast<float>(x) * scaleX_ - static_cast<float>(view_.x);
        const float py = static_cast<float>(y) * scaleY_ - static_cast<float>(view_.y);
        return {px, static_cast<float>(view_.h) - py};
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<sdl::SceneRenderer> scene_;
    SDL_Rect view_{0, 0, 1, 1};  // the game's screen
    SDL_Rect box_{0, 0, 1, 1};   // the 9:16 play box: the game and the banner strip
    SDL_Rect strip_{0, 0, 0, 0};
    bool banner_ = false;
    float scaleX_ = 1, scaleY_ = 1;
    bool vsync_ = false;
    bool watching_ = false;
    WatchControls controls_;
    bool shown_ = false;
    Uint64 origin_ = 0;
    double nextFrame_ = 0;
};

}  // namespace

void SetReplayMark(bool shown, bool paused, bool fast) { mark() = {shown, paused, fast}; }

BannerSplit SplitForBanner(PixelRect box, bool banner) {
    if (!banner) return {box, {}};
    const int gh = std::max(1, static_cast<int>(std::lround(static_cast<float>(box.h) * (1 - packages::LocalAds::kBannerShare))));
    const int gw = std::max(1, gh * 9 / 16);
    return {{box.x + (box.w - gw) / 2, box.y, gw, gh}, {box.x, box.y + gh, box.w, box.h - gh}};
}

std::unique_ptr<Window> Window::Open(int width, int height, const std::string& title, std::string& error) {
    auto w = std::make_unique<SdlWindow>();
    if (!w->Init(width, height, title, error)) return nullptr;
    return w;
}

bool InitText() {
    if (!sdl::Fonts::Get().Init()) return false;
    TextMeasure::Install([](const std::string& text, int size, FontStyle style, float wrapWidth) {
        auto& f = sdl::Fonts::Get();
        const bool bold = style == FontStyle::Bold || style == FontStyle::BoldAndItalic;
        const float s = static_cast<float>(size);
        const auto lines = f.Wrap(text, s, bold, wrapWidth);
        float w = 0;
        for (auto& l : lines) w = std::max(w, f.LineWidth(l, s, bold));
        return Vector2{w, f.LineHeight(s, bold) * static_cast<float>(lines.size())};
    });
    return true;
}

void ShutdownText() {
    TextMeasure::Install(nullptr);
    sdl::Fonts::Get().Shutdown();
}

bool OffscreenScreenshot(Engine& e, const std::string& path, std::string& why) {
    const int w = Screen::width(), h = Screen::height();
    // The game's screen and, with the banner, its strip under it in a 9:16 box.
    SDL_Rect box{0, 0, w, h}, game = box, strip{0, 0, 0, 0};
    if (BannerKept()) {
        box.h = std::max(h + 1, static_cast<int>(std::lround(h / (1 - packages::LocalAds::kBannerShare))));
        box.w = std::max(w, box.h * 9 / 16);
        game = {(box.w - w) / 2, 0, w, h};
        strip = {0, h, box.w, box.h - h};
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, box.w, box.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        why = std::string("no memory for the picture: ") + SDL_GetError();
        return false;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    bool ok = false;
    if (r) {
        {
            sdl::SceneRenderer scene(r);
            scene.Draw(e, game);
            scene.DrawAdverts(box, game, strip);
            if (mark().shown) scene.DrawReplayMark(game, mark().paused, mark().fast);
            std::vector<std::uint8_t> rgba;
            if (scene.Read(box, rgba)) ok = WritePng(path, box.w, box.h, rgba, why);
            else why = std::string("cannot read the picture: ") + SDL_GetError();
        }
        SDL_DestroyRenderer(r);
    } else {
        why = std::string("no software renderer: ") + SDL_GetError();
    }
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace engine::frontend
