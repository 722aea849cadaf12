/*
 * Runs a game without a window for the tests by pointing process-wide services (log sink,
 * preferences, random source, real clock) at state held in this object, then building an engine on
 * top. Input methods only queue events, and Frames lets the engine take them while it moves the
 * virtual clock by the same step. Lookups walk the engine's object list by name. Since the
 * services are global, two harnesses alive at once would take them from each other.
 */
#include "support/SceneHarness.h"

#include <cstdlib>

#include "platform/Audio.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Render.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "platform/packages/EventTracker.h"
#include "platform/packages/Ads.h"
#include "platform/packages/GameServices.h"
#include "platform/packages/Offerwall.h"
#include "scenes/Scenes.h"
#include "shell/PauseButtonScript.h"

using namespace engine;

SceneHarness::SceneHarness(std::uint64_t seed, int width, int height)
    : log_(std::make_shared<std::vector<std::string>>()), width_(width), height_(height) {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/mm-test-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    dir_ = tmpl;
    // The sink captures its own shared reference to the lines instead of `this`, so they stay
    // valid for as long as the sink is held.
    auto log = log_;
    Debug::SetSink([log](LogLevel, std::string_view line) { log->emplace_back(line); });
    store_ = std::make_unique<SettingsStore>(dir_);
    PlayerPrefs::Use(store_.get());
    Random::InitState(seed);
    // The machine's own locale must not choose the language of a test.
    setenv("LC_ALL", "C", 1);
    Application::ClearQuit();
    // A frozen, paused or muted game of the test before does not carry over.
    Time::timeScale = 1;
    PauseButtonScript::pause = false;
    AudioListener::SetVolume(1);
    packages::Social::Reset();
    packages::EventTracker::Reset();
    packages::Offers::Reset();
    packages::Ads::Reset();
    // This callback does capture `this`, so the destructor has to replace it before the object
    // goes.
    Time::SetRealClock([this] { return realNow_; });
    RegisterScenes();
    engine_ = std::make_unique<Engine>(EngineConfig{width, height});
}

SceneHarness::~SceneHarness() {
    // The engine goes first, while the store and clock it was built on are still in place; only
    // then are the global pointers and callbacks cleared.
    engine_.reset();
    PlayerPrefs::Use(nullptr);
    Time::SetRealClock(nullptr);
    Debug::SetSink(nullptr);
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::filesystem::remove_all(dir_, ec);
}

// The virtual clock, the captured log and the state of the random source carry on across a
// restart; they are not set back.
void SceneHarness::Restart() {
    engine_.reset();
    // Preferences hold a raw pointer to the store, so it is detached before the assignment below
    // destroys the old one.
    PlayerPrefs::Use(nullptr);
    store_ = std::make_unique<SettingsStore>(dir_);
    PlayerPrefs::Use(store_.get());
    Time::timeScale = 1;
    PauseButtonScript::pause = false;
    packages::Social::Reset();
    packages::Offers::Reset();
    engine_ = std::make_unique<Engine>(EngineConfig{width_, height_});
}

bool SceneHarness::Load(const std::string& scene) { return engine_->LoadSceneNow(scene); }

void SceneHarness::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        realNow_ += kFrame;
        engine_->Frame(kFrame);
    }
}

// Rounds to the nearest frame: 0.9 s gives 54.5, cut to 54 frames, and 0.01 s gives 1.1, cut to 1.
void SceneHarness::Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

namespace {
Vector2 pixels(float fx, float fy) {
    return {fx * static_cast<float>(Screen::width()), fy * static_cast<float>(Screen::height())};
}
}  // namespace

void SceneHarness::Press(float fx, float fy) { engine_->input().QueuePointer(InputSystem::Phase::Down, pixels(fx, fy)); }
void SceneHarness::Drag(float fx, float fy) { engine_->input().QueuePointer(InputSystem::Phase::Move, pixels(fx, fy)); }
void SceneHarness::Release(float fx, float fy) { engine_->input().QueuePointer(InputSystem::Phase::Up, pixels(fx, fy)); }
void SceneHarness::Tap(float fx, float fy) {
    Press(fx, fy);
    // The frame between keeps down and up from reaching the engine together; a tap therefore costs
    // two frames of game time.
    Frames(1);
    Release(fx, fy);
    Frames(1);
}
void SceneHarness::Back() {
    engine_->input().QueueKey(KeyCode::Back, true);
    engine_->input().QueueKey(KeyCode::Back, false);
}

bool SceneHarness::Click(const std::string& name) {
    for (auto& o : engine_->objects()) {
        // An inactive namesake, or one without a RectTransform below, is passed over and the
        // search goes on.
        if (!o->activeInHierarchy() || o->name() != name) continue;
        const RectTransform* rt = o->GetComponent<RectTransform>();
        if (!rt) continue;
        const Vector2 c = rt->screenRect().center();
        Tap(c.x / static_cast<float>(Screen::width()), c.y / static_cast<float>(Screen::height()));
        // Returns at once because the frames run by Tap may change the list being walked. True
        // means the tap was sent, not that anything reacted.
        return true;
    }
    return false;
}

GameObject* SceneHarness::AddCameraAndCanvas() {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas_ = canvas;
    return canvas;
}

Button* SceneHarness::AddButton(const std::string& name, Vector2 anchor, Vector2 size) {
    if (!canvas_) AddCameraAndCanvas();
    GameObject* go = GameObject::Create(name, canvas_->transform());
    go->AddComponent<RectTransform>()->Place(anchor, size);
    go->AddComponent<Image>();
    return go->AddComponent<Button>();
}

GameObject* SceneHarness::Find(const std::string& name) const {
    for (auto& o : engine_->objects())
        if (!o->destroyed() && o->name() == name) return o.get();
    return nullptr;
}

// Judges only the first object Find meets, so an inactive namesake earlier in the list hides an
// active one.
bool SceneHarness::Showing(const std::string& name) const {
    GameObject* go = Find(name);
    return go && go->activeInHierarchy();
}

Text* SceneHarness::Label(const std::string& name) const {
    GameObject* go = Find(name);
    return go ? go->GetComponent<Text>() : nullptr;
}

std::string SceneHarness::LabelText(const std::string& name) const {
    Text* t = Label(name);
    // The placeholder makes a failed text comparison name the missing label instead of crashing on
    // null.
    return t ? t->text : std::string("<no label " + name + ">");
}

bool SceneHarness::Logged(const std::string& fragment) const {
    for (auto& l : *log_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}
