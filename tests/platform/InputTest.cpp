// Pointer routing to UI elements and scene objects, the back key, and the controls.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/UI.h"
#include "support/SceneHarness.h"

using namespace engine;

namespace {

// Feeds simulated presses, drags, keys and text into a scene and checks who hears them and what
// the controls make of them. Input is queued through the harness and takes effect when frames run,
// so most tests act, advance a frame or some seconds, then compare recorded calls or counters. The
// component here records the mouse callbacks of a scene object, while UI controls are watched
// through their listeners. Later tests use the same harness for layout, text fitting, the blink
// animation, value limits and changes to a listener list during a call.
class Presses : public Component {
public:
    std::vector<std::string> seen;
    void OnMouseDown() override { seen.push_back("down"); }
    void OnMouseDrag() override { seen.push_back("drag"); }
    void OnMouseUp() override { seen.push_back("up"); }
    void OnMouseUpAsButton() override { seen.push_back("click"); }
};

// Screen points in these tests are fractions of the screen, so 0.5, 0.5 is its middle. The canvas
// is made before each test because the UI elements are parented to it.
class Routing : public ::testing::Test {
protected:
    void SetUp() override {
        canvas = h.AddCameraAndCanvas();
    }
    // A sprite object with a collider covering a world box.
    GameObject* sceneObject(const char* name, Vector3 pos, float size, int order) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        // The scale decides how much of the screen the collider covers: at size 20 it lies under
        // both the 0.5 and the 0.1 tap points, while at size 1 a release at 0.9, 0.9 misses it.
        go->transform()->SetLocalScale({size, size, 1});
        go->AddComponent<SpriteRenderer>()->sortingOrder = order;
        go->AddComponent<BoxCollider2D>();
        go->AddComponent<Presses>();
        return go;
    }
    Button* button(const char* name, Vector2 anchor, Vector2 size) { return h.AddButton(name, anchor, size); }
    SceneHarness h;
    GameObject* canvas = nullptr;
};

TEST_F(Routing, UIElementTakesThePressBeforeTheSceneBehindIt) {
    GameObject* field = sceneObject("Background", {0, 0, 0}, 20, 0);
    Button* pause = button("Pause", {0.5f, 0.5f}, {200, 200});
    int clicks = 0;
    pause->onClick.AddListener([&] { ++clicks; });
    h.Tap(0.5f, 0.5f);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(field->GetComponent<Presses>()->seen.empty());
    // This point lies outside the 200 by 200 button, so the press reaches the object behind. A tap
    // does not move, hence no drag in the list.
    h.Tap(0.1f, 0.1f);
    EXPECT_THAT(field->GetComponent<Presses>()->seen, ::testing::ElementsAre("down", "up", "click"));
    EXPECT_EQ(clicks, 1);
}

TEST_F(Routing, ClickNeedsTheReleaseOverTheSameElement) {
    Button* b = button("Play", {0.5f, 0.5f}, {200, 200});
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    h.Press(0.5f, 0.5f);
    h.Frames(1);
    EXPECT_TRUE(b->pressed()) << "drawn pressed while held";
    // The release falls outside the button: it ends the pressed look but does not count as a
    // click.
    h.Release(0.9f, 0.9f);
    h.Frames(1);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b->pressed());
    b->interactable = false;
    h.Tap(0.5f, 0.5f);
    EXPECT_EQ(clicks, 0) << "a switched-off button does nothing";
}

TEST_F(Routing, HiddenScreensTakeNoPresses) {
    Button* b = button("Resume", {0.5f, 0.5f}, {200, 200});
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    b->gameObject()->SetActive(false);
    GameObject* field = sceneObject("Background", {0, 0, 0}, 20, 0);
    h.Tap(0.5f, 0.5f);
    EXPECT_EQ(clicks, 0);
    // The three calls are down, up and click: the tap passes through the hidden button as if it
    // were not there.
    EXPECT_EQ(field->GetComponent<Presses>()->seen.size(), 3u);
}

// A control hidden while it is held (a screen coming up over it) hears the
// release at once, and only once, although the finger lifts later.
TEST_F(Routing, AHeldTriggerHiddenMidPressLetsGo) {
    GameObject* go = GameObject::Create("Field", canvas->transform());
    go->AddComponent<RectTransform>()->Fill();
    go->AddComponent<Image>();
    auto* trigger = go->AddComponent<EventTrigger>();
    int downs = 0, ups = 0;
    trigger->pointerDown.AddListener([&](const PointerEvent&) { ++downs; });
    trigger->pointerUp.AddListener([&](const PointerEvent&) { ++ups; });
    h.Press(0.5f, 0.5f);
    h.Frames(1);
    ASSERT_EQ(downs, 1);
    // No frame runs between this call and the check below, so the release has to be sent from
    // within SetActive itself.
    go->SetActive(false);
    EXPECT_EQ(ups, 1);
    // The finger lifts while the trigger is hidden. Its release was already delivered, so this one
    // must not raise the count to two, not even once the trigger is shown again.
    h.Release(0.5f, 0.5f);
    h.Frames(1);
    go->SetActive(true);
    h.Frames(1);
    EXPECT_EQ(ups, 1);
    go->SetActive(false);
    EXPECT_EQ(ups, 1) << "nothing is held any more";
}

TEST_F(Routing, TopMostSceneObjectByOrderTakesThePressAndKeepsTheDrag) {
    GameObject* back = sceneObject("Background", {0, 0, 0}, 20, 0);
    GameObject* brain = sceneObject("Brain", {0, 0, 0}, 1, 5);
    h.Press(0.5f, 0.5f);
    h.Frames(1);
    // The pointer leaves the small object but is still over the large one. The drag and the
    // release stay with the object that took the press.
    h.Drag(0.9f, 0.9f);
    h.Frames(1);
    h.Release(0.9f, 0.9f);
    h.Frames(1);
    EXPECT_THAT(brain->GetComponent<Presses>()->seen, ::testing::ElementsAre("down", "drag", "up"))
        << "released elsewhere: no click";
    EXPECT_TRUE(back->GetComponent<Presses>()->seen.empty());
    EXPECT_FALSE(Input::GetMouseButton());
}

TEST_F(Routing, BackKeyIsReadableForOneFrame) {
    struct Reader : Component {
        int backs = 0;
        // Adds one for every frame in which the key reads as down, so a key that stayed readable
        // would bring the count to 3 over the three frames below.
        void Update() override { backs += Input::GetKeyDown(KeyCode::Back); }
    };
    auto* r = GameObject::Create("Reader")->AddComponent<Reader>();
    h.Frames(1);
    h.Back();
    h.Frames(3);
    EXPECT_EQ(r->backs, 1);
}

TEST_F(Routing, InputFieldTakesTypedNumbersAndReportsTheEndOfEditing) {
    GameObject* go = GameObject::Create("CoinInput", canvas->transform());
    go->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {400, 100});
    go->AddComponent<Image>();
    auto* field = go->AddComponent<InputField>();
    field->contentType = InputField::ContentType::IntegerNumber;
    field->characterLimit = 6;
    std::string ended;
    field->onEndEdit.AddListener([&](const std::string& t) { ended = t; });
    h.Tap(0.5f, 0.5f);
    ASSERT_TRUE(field->isFocused());
    // Everything is queued before one frame, so the order of the queue has to be kept. 1 and 2 go
    // in, the letter is refused, the minus is refused because it is not at the start, 3456 fills
    // the six places and 789 finds no room. Backspace then turns 123456 into 12345, and Return
    // ends the editing.
    h.engine().input().QueueText("12a-3456789");
    h.engine().input().QueueKey(KeyCode::Backspace, true);
    h.engine().input().QueueKey(KeyCode::Backspace, false);
    h.engine().input().QueueKey(KeyCode::Return, true);
    h.Frames(1);
    EXPECT_EQ(field->text(), "12345") << "letters and a late minus are refused, the limit holds";
    EXPECT_EQ(ended, "12345");
    EXPECT_FALSE(field->isFocused());
}

TEST_F(Routing, BarControlClampsItsValue) {
    GameObject* go = GameObject::Create("ReloadBar", canvas->transform());
    go->AddComponent<RectTransform>()->Place({0.5f, 0.1f}, {600, 40});
    auto* bar = go->AddComponent<Slider>();
    bar->SetMaxValue(100);
    std::vector<float> changes;
    bar->onValueChanged.AddListener([&](float v) { changes.push_back(v); });
    bar->SetValue(150);
    EXPECT_FLOAT_EQ(bar->value(), 100);
    bar->SetValue(-5);
    EXPECT_FLOAT_EQ(bar->value(), 0);
    // NaN compares false with every number, so a clamp made of comparisons alone can let it
    // through. The bar keeps its 0 and reports no change.
    bar->SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(bar->value(), 0);
    // Listeners hear the clamped value and not the requested one: 100 for 150, and 0 for -5.
    EXPECT_THAT(changes, ::testing::ElementsAre(100, 0));
    bar->interactable = false;
    h.Tap(0.5f, 0.1f);
    EXPECT_FLOAT_EQ(bar->value(), 0) << "a display bar ignores presses";
}

TEST(UiLayout, AnchorsAndCanvasScale) {
    SceneHarness h(1, 540, 960);
    GameObject* canvas = GameObject::Create("Canvas");
    auto* c = canvas->AddComponent<Canvas>();
    // A screen 540 pixels wide at a scale of 0.5 means the canvas is laid out 1080 units wide.
    EXPECT_FLOAT_EQ(c->scaleFactor(), 0.5f);
    GameObject* panel = GameObject::Create("Panel", canvas->transform());
    auto* rt = panel->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0.5f};
    rt->anchorMax = {1, 1};
    // The size is in canvas units and is added to the stretch between the anchors. Here -100 units
    // are -50 pixels, so the width is 540 - 50 = 490, with 25 pixels left free on each side.
    // Vertically the anchors span the half from 480 to 960 with nothing taken off.
    rt->sizeDelta = {-100, 0};
    const Rect r = rt->screenRect();
    EXPECT_FLOAT_EQ(r.x, 25);
    EXPECT_FLOAT_EQ(r.width, 490);
    EXPECT_FLOAT_EQ(r.y, 480);
    EXPECT_FLOAT_EQ(r.height, 480);
}

TEST(UiText, BestFitPicksTheLargestSizeThatFits) {
    SceneHarness h;
    // A made-up font with easy sums: each character is half the size wide and a line is as high as
    // the size. Ten letters at 20 are exactly 100 wide and at 21 would be 105, so width decides
    // the first check; for the single letter the height of 30 does.
    TextMeasure::Install([](const std::string& t, int size, FontStyle, float) {
        return Vector2{static_cast<float>(t.size() * size) * 0.5f, static_cast<float>(size)};
    });
    EXPECT_EQ(TextMeasure::BestFit("ABCDEFGHIJ", FontStyle::Normal, {100, 100}, 10, 60, false), 20);
    EXPECT_EQ(TextMeasure::BestFit("A", FontStyle::Normal, {100, 30}, 10, 60, false), 30);
    EXPECT_EQ(TextMeasure::BestFit("ABCDEFGHIJ", FontStyle::Normal, {10, 10}, 10, 60, false), 10) << "never below the minimum";
    // The measure is shared by the whole process, so it is taken out again for the tests that
    // follow.
    TextMeasure::Install(nullptr);
}

}  // namespace

namespace {
// A white heart that has just started the blink of a lost life.
class AnimatorStates : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* heart = GameObject::Create("Heart1");
        img = heart->AddComponent<Image>();
        anim = heart->AddComponent<Animator>();
        // Two flashes share the half second, so each lasts 0.25 s and the first is at its reddest
        // after 0.125 s.
        anim->AddState("LoseLife", Animator::Blink(Color::red(), 0.5f, 2));
        h.Frames(1);
        anim->Play("LoseLife");
    }
    SceneHarness h;
    Image* img = nullptr;
    Animator* anim = nullptr;
};

TEST_F(AnimatorStates, BlinkFlashesAndEndsOnTheStartingColour) {
    h.Seconds(0.125f);  // the top of the first flash
    // Green tells the two colours apart: it is 1 in white and 0 in red.
    EXPECT_NEAR(img->color.g, 0, 0.1);
    EXPECT_TRUE(anim->IsPlaying("LoseLife"));
    // Brings the total to 0.625 s, past the end of the blink at 0.5 s.
    h.Seconds(0.5f);
    EXPECT_EQ(img->color, Color::white());
    EXPECT_FALSE(anim->IsPlaying("LoseLife"));
    anim->Play("NoSuchState");
    EXPECT_TRUE(h.Logged("no state \"NoSuchState\""));
}

// A life lost again while the heart is still red must not leave it red.
TEST_F(AnimatorStates, BlinkRestartedMidFlashEndsOnTheOriginalColour) {
    h.Seconds(0.125f);
    // The image is red at this moment. A restart that took the current colour as the one to return
    // to would end on red.
    anim->Play("LoseLife");
    h.Seconds(1);
    EXPECT_EQ(img->color, Color::white());
}
}  // namespace

namespace {
TEST(Controls, LimitsCountCharactersAndRoundingStaysInRange) {
    SceneHarness h;
    GameObject* go = GameObject::Create("Name");
    auto* field = go->AddComponent<InputField>();
    field->characterLimit = 3;
    field->SetText("Müller");
    // The umlaut takes two bytes in UTF-8, so the result is four bytes long; a limit counted in
    // bytes would have stopped one letter earlier.
    EXPECT_EQ(field->text(), "Mül") << "three letters, the umlaut whole";
    auto* bar = go->AddComponent<Slider>();
    bar->wholeNumbers = true;
    bar->SetMaxValue(0.6f);
    // Clamping gives 0.6, and rounding that to a whole number gives 1, which is above the maximum.
    // The range has to hold after the rounding as well.
    bar->SetValue(0.9f);
    EXPECT_LE(bar->value(), 0.6f);
}

TEST(Controls, NoStaleCallsAfterTheirComponentIsGone) {
    SceneHarness h;
    struct Timed : Component {
        Timed() { Expose("Tick", [] {}); }
    };
    auto* t = GameObject::Create("A")->AddComponent<Timed>();
    t->Invoke("Tick", 10);
    // Kept just as a key for the lookup below. The component is gone by then, so the pointer must
    // not be dereferenced.
    const Component* address = t;
    Destroy(t->gameObject());
    h.Frames(1);
    // A component made later at the same address must not look as if it were invoking.
    EXPECT_FALSE(h.engine().IsScheduled(address, nullptr));
}
// A listener may bind or clear the control's listeners: the call in progress
// goes on through the list as it was, and the change counts from the next call.
TEST(Controls, AListenerChangingTheListTakesEffectFromTheNextCall) {
    Event<int> e;
    std::vector<std::string> heard;
    e.AddListener([&](int n) {
        heard.push_back("first " + std::to_string(n));
        if (n == 1) {
            // This removes the listener that is running, which still uses its captured references
            // on the next line. The event therefore has to keep the running callables alive until
            // Invoke returns.
            e.RemoveAllListeners();
            e.AddListener([&](int m) { heard.push_back("late " + std::to_string(m)); });
        }
    });
    e.AddListener([&](int n) { heard.push_back("second " + std::to_string(n)); });
    e.Invoke(1);
    EXPECT_EQ(e.listenerCount(), 1u);
    e.Invoke(2);
    // The second listener still hears 1 although it was removed during that call, and the late one
    // does not hear 1 although it was added then.
    EXPECT_THAT(heard, ::testing::ElementsAre("first 1", "second 1", "late 2"));
}
}  // namespace
