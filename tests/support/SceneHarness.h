#pragma once
// A headless engine for tests: a temporary data folder, a seeded random
// source, a virtual real clock that moves with the frames, the debug log
// captured, and input at screen fractions (0..1, y from the bottom).
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Settings.h"

namespace engine {
class Button;
class Text;
}

class SceneHarness {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit SceneHarness(std::uint64_t seed = 1, int width = 1080, int height = 1920);
    ~SceneHarness();
    SceneHarness(const SceneHarness&) = delete;
    SceneHarness& operator=(const SceneHarness&) = delete;

    engine::Engine& engine() { return *engine_; }
    engine::SettingsStore& store() { return *store_; }
    const std::filesystem::path& dataDir() const { return dir_; }

    // A new start of the game on the same data folder: the engine and the
    // packages begin afresh and the store is read again from the disk, as
    // after the process ended (changes not on disk are gone).
    void Restart();

    // Loads a registered scene at once (the game's scenes are registered for you).
    bool Load(const std::string& scene);
    void Frames(int n = 1);
    void Seconds(float s);  // whole frames of 1/60 s
    // Moves the real clock without running frames (a stopwatch test, say).
    void AdvanceRealTime(double seconds) { realNow_ += seconds; }

    // Pointer at screen fractions; each takes effect at the next frame.
    void Press(float fx, float fy);
    void Drag(float fx, float fy);
    void Release(float fx, float fy);
    void Tap(float fx, float fy);  // press, a frame, release, a frame
    void Back();                   // the back key, down and up within a frame
    // Taps the centre of the active UI element of that name; false when there is none.
    bool Click(const std::string& name);

    // A main camera at the origin (orthographic size 5) and a canvas, the
    // two things most test scenes need; returns the canvas object.
    engine::GameObject* AddCameraAndCanvas();
    // A button with an image on that canvas, placed by screen fraction with a size in canvas units.
    engine::Button* AddButton(const std::string& name, engine::Vector2 anchor, engine::Vector2 size);

    // Any object of the scene by name, active or not.
    engine::GameObject* Find(const std::string& name) const;
    // Whether the object of that name is there and shown (active in its hierarchy).
    bool Showing(const std::string& name) const;
    engine::Text* Label(const std::string& name) const;
    std::string LabelText(const std::string& name) const;

    // Lines written to the debug log since the harness started.
    const std::vector<std::string>& log() const { return *log_; }
    bool Logged(const std::string& fragment) const;

private:
    std::filesystem::path dir_;
    std::unique_ptr<engine::SettingsStore> store_;
    std::unique_ptr<engine::Engine> engine_;
    std::shared_ptr<std::vector<std::string>> log_;
    engine::Ref<engine::GameObject> canvas_;
    double realNow_ = 0;
    int width_, height_;
};
