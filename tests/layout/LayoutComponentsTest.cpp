// Sizing and placing by the screen, text sizes, and the small movers and pulses.
#include <gtest/gtest.h>

#include <memory>

#include "layout/Effects.h"
#include "layout/LayoutComponents.h"
#include "layout/TextFitting.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Screen.h"
#include "platform/UI.h"
#include "shell/PauseButtonScript.h"
#include "shooter/LevelScript.h"
#include "support/SceneHarness.h"

using namespace engine;

namespace {

// Checks components that size, place, fit or animate objects from the screen's dimensions. A test
// builds objects, sets the components' fields, steps frames through the harness and compares the
// outcome with numbers worked out from the visible world; tests outside this fixture build their
// own harness and canvas. Some components act as soon as they are added and others in their first
// frame, which decides whether a field set after AddComponent still counts. AdvanceRealTime moves
// the clock without running a frame, so its effect shows in the next one. Pause and turn speed are
// statics shared by the tests.
class OnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 0, -10});
        cam->AddComponent<Camera>()->orthographicSize = 5;
    }
    // A sprite of w x h world units at scale 1.
    SpriteRenderer* SpriteOf(float w, float hgt) {
        GameObject* go = GameObject::Create("Thing");
        auto* sr = go->AddComponent<SpriteRenderer>();
        Sprite s;
        // Sprites have 100 pixels to the unit, so 2 units become 200 pixels; the cast drops any
        // fraction of a pixel.
        s.pixelWidth = static_cast<int>(w * 100);
        s.pixelHeight = static_cast<int>(hgt * 100);
        sr->sprite = std::make_shared<Sprite>(s);
        return sr;
    }
    SceneHarness h{1, 1080, 1920};  // visible world 5.625 x 10
};

TEST_F(OnScreen, ScaleToAFractionOfTheScreen) {
    SpriteRenderer* sr = SpriteOf(2, 1);
    auto* sp = sr->gameObject()->AddComponent<ScaleAndPosition>();
    sp->ScreenWidthAmount = 0.5f;
    sp->ScreenHeightAmount = 0.5f;
    // The component already scaled the sprite with its default fields when it was added, so the
    // new fractions need this explicit call. The scale does not build on the earlier one: 0.5 *
    // 5.625 / 2 = 1.40625 across and 0.5 * 10 / 1 = 5 up.
    sp->SetScale();
    EXPECT_NEAR(sr->transform()->localScale().x, 1.40625f, 1e-5);
    EXPECT_NEAR(sr->bounds().size.x, 2.8125f, 1e-5) << "half the visible width";
    EXPECT_NEAR(sr->bounds().size.y, 5, 1e-5);

    SpriteRenderer* q = SpriteOf(2, 1);
    auto* both = q->gameObject()->AddComponent<ScaleAndPosition>();
    // With both flags set the two rules disagree: the width asks for 1.40625, the height for 0.1 *
    // 10 / 1 = 1. One of them has to give the scale for both axes.
    both->isQuadraticUseWidth = both->isQuadraticUseHeight = true;
    both->ScreenWidthAmount = 0.5f;
    both->ScreenHeightAmount = 0.1f;
    both->SetScale();
    EXPECT_NEAR(q->transform()->localScale().x, 1.40625f, 1e-5) << "the width rule wins";
    EXPECT_NEAR(q->transform()->localScale().y, 1.40625f, 1e-5) << "proportions kept";

    SpriteRenderer* s2 = SpriteOf(2, 1);
    auto* ss = s2->gameObject()->AddComponent<ScaleScript>();
    ss->ScreenWidthAmount = 0.5f;
    ss->ScreenHeightAmount = 1;
    // ScaleScript needs no explicit call: it picks up the fractions in its first frame. The full
    // height gives 1 * 10 / 1 = 10, independent of the width.
    h.Frames(1);
    EXPECT_NEAR(s2->transform()->localScale().x, 1.40625f, 1e-5);
    EXPECT_NEAR(s2->transform()->localScale().y, 10, 1e-5);
}

TEST_F(OnScreen, ScaleAndPositionPlacesAgainOnEachActivationButScalesOnce) {
    SpriteRenderer* sr = SpriteOf(1, 1);
    auto* sp = sr->gameObject()->AddComponent<ScaleAndPosition>();
    sp->Left0Right1 = 0.5f;
    sp->Down0Up1 = 1;
    sp->AddMyWidthAmount = 0.5f;
    sp->AddMyHeightAmount = 0.5f;
    sr->transform()->SetLocalScale({1, 1, 1});  // undo the full-screen size it took when created
    // The offset depends on the sprite's current size, so the scale must be back at 1 before this
    // call. Then x is 0 + 0.5 * 1 and y is 5 + 0.5 * 1.
    sp->SetPosition();
    EXPECT_NEAR(sr->transform()->position().x, 0.5f, 1e-5);
    EXPECT_NEAR(sr->transform()->position().y, 5.5f, 1e-5);
    // Position and scale are both disturbed, so that the reactivation below shows which of the two
    // is restored. At scale 2 the half-size offsets become 1, giving x = 0 + 1 and y = 5 + 1, and
    // the depth of 3 goes back to 0.
    sr->transform()->SetPosition({3, 3, 3});
    sr->transform()->SetLocalScale({2, 2, 1});
    sr->gameObject()->SetActive(false);
    sr->gameObject()->SetActive(true);
    EXPECT_EQ(sr->transform()->localScale(), (Vector3{2, 2, 1})) << "not scaled again";
    EXPECT_NEAR(sr->transform()->position().x, 1, 1e-5) << "placed again, with its size now";
    EXPECT_NEAR(sr->transform()->position().y, 6, 1e-5);
    EXPECT_EQ(sr->transform()->position().z, 0);
}

TEST_F(OnScreen, PositionScriptQuadAndColliders) {
    SpriteRenderer* sr = SpriteOf(1, 1);
    auto* ps = sr->gameObject()->AddComponent<PositionScript>();
    ps->Left0Right1 = 0;
    ps->AddMyWidthAmount = 0.5f;
    ps->Down0Up1 = 1;
    // A negative amount shifts the sprite inwards from the top edge: 5 - 0.5 = 4.5, so its upper
    // side touches the edge.
    ps->AddMyHeightAmount = -0.5f;

    GameObject* quad = GameObject::Create("Quad");
    quad->AddComponent<QuadFitScreen>();

    GameObject* wall = GameObject::Create("Wall");
    wall->AddComponent<BoxCollider2D>();
    wall->AddComponent<ColliderSize>();
    GameObject* floor = GameObject::Create("Destroyer");
    floor->AddComponent<BoxCollider2D>();
    // The flag swaps the shape: a wall is a narrow upright strip as high as the screen has pixels,
    // a destroyer a flat one of height 1 and twice the pixel width, 2 * 1080 = 2160.
    floor->AddComponent<ColliderSize>()->destroyer = true;
    h.Frames(1);

    EXPECT_NEAR(sr->transform()->position().x, -2.8125f + 0.5f, 1e-5);
    EXPECT_NEAR(sr->transform()->position().y, 4.5f, 1e-5);
    EXPECT_EQ(quad->transform()->localScale(), (Vector3{5.625f, 10, 1}));
    EXPECT_EQ(wall->GetComponent<BoxCollider2D>()->size(), (Vector2{22, 1920})) << "1080 / 48 = 22.5, truncated";
    EXPECT_EQ(floor->GetComponent<BoxCollider2D>()->size(), (Vector2{2160, 1}));
}

TEST(TextSizes, AGroupSharesTheSmallestBestFitOverTheScaleFactor) {
    // The smallest best size is divided by the scale factor and truncated: 31 / 1.5 = 20.67
    // becomes 20, and larger members of the group do not matter. An empty group has no smallest
    // size and yields 1000.
    struct Case {
        std::vector<int> bests;
        float scale;
        int size;
    } cases[] = {{{40, 32}, 2, 16}, {{31}, 1.5f, 20}, {{50, 31, 60}, 1.5f, 20}, {{}, 1, 1000}};
    for (const Case& c : cases) EXPECT_EQ(SameBestFit::CommonSize(c.bests, c.scale), c.size);
}

TEST(TextSizes, FromTheScreenWidth) {
    // The font size is the pixel width over DivideBy: 1080 / 20 = 54 and 720 / 20 = 36. The height
    // is the same in both cases, so only the width can explain the difference.
    for (auto [width, size] : {std::pair{1080, 54}, std::pair{720, 36}}) {
        SceneHarness h{1, width, 1280};
        GameObject* canvas = h.AddCameraAndCanvas();
        GameObject* go = GameObject::Create("Label", canvas->transform());
        go->AddComponent<RectTransform>();
        go->AddComponent<Text>();
        go->AddComponent<TextSizeScript>()->DivideBy = 20;
        h.Frames(1);
        EXPECT_EQ(go->GetComponent<Text>()->fontSize, size);
    }
}

TEST(TextSizes, LabelsBelowAnInactiveChildAreLeftAlone) {
    SceneHarness h{1, 1080, 1920};
    GameObject* canvas = h.AddCameraAndCanvas();
    GameObject* root = GameObject::Create("Group", canvas->transform());
    root->AddComponent<RectTransform>();
    const auto label = [](GameObject* parent, const char* name, const char* text) {
        GameObject* go = GameObject::Create(name, parent->transform());
        go->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {400, 100});
        auto* t = go->AddComponent<Text>();
        t->text = text;
        // 77 lies outside the 24 to 60 range set below and differs from 1080 / 20 = 54, so a label
        // still at 77 was touched by neither component.
        t->fontSize = 77;
        return t;
    };
    Text* shown = label(root, "Shown", "PLAY");
    GameObject* hiddenParent = GameObject::Create("Hidden", root->transform());
    Text* hidden = label(hiddenParent, "Inner", "PLAY");
    // The label itself stays active; only its parent is switched off. This has to happen before
    // the frame in which the two components collect their texts.
    hiddenParent->SetActive(false);
    root->AddComponent<AllTextSizesScript>()->DivideBy = 20;
    auto* fit = root->AddComponent<SameBestFit>();
    fit->useChildrenTexts = true;
    fit->minTextSize = 24;
    fit->maxTextSize = 60;
    h.Frames(1);
    EXPECT_EQ(hidden->fontSize, 77);
    // The group took only the visible label, so a hidden text cannot drag the shared size down.
    EXPECT_EQ(fit->linkedTexts.size(), 1u);
    EXPECT_GE(shown->fontSize, 24);
    EXPECT_LE(shown->fontSize, 60);
}

TEST(TextSizes, ALongerTextShrinksTheWholeGroupEveryFrame) {
    SceneHarness h{1, 1080, 1920};
    GameObject* canvas = h.AddCameraAndCanvas();
    auto* fit = canvas->AddComponent<SameBestFit>();
    fit->minTextSize = 10;
    fit->maxTextSize = 80;
    std::vector<Text*> labels;
    for (const char* text : {"OK", "NO"}) {
        GameObject* go = GameObject::Create(text, canvas->transform());
        go->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {400, 100});
        auto* t = go->AddComponent<Text>();
        t->text = text;
        // Without wrapping, a longer caption cannot move onto a second line, so the only way to
        // stay within the 400 wide box is a smaller font.
        t->wrap = false;
        labels.push_back(t);
        fit->linkedTexts.emplace_back(t);
    }
    h.Frames(1);
    const int before = labels[0]->fontSize;
    labels[1]->text = "A MUCH LONGER CAPTION";
    // The text changed after the group had already been fitted once, so this passes only if the
    // fit is repeated in later frames.
    h.Frames(1);
    EXPECT_LT(labels[0]->fontSize, before) << "the group follows its longest text";
    EXPECT_EQ(labels[0]->fontSize, labels[1]->fontSize);
    EXPECT_LE(TextMeasure::Measure(labels[1]->text, labels[1]->fontSize, labels[1]->fontStyle, 0).x, 400.5f);
}

TEST_F(OnScreen, VibrateLegAtTheDifficultySpeedAndPause) {
    // The speed is taken from this static in the first frame, so it must be set before that.
    LevelScript::cannonTurnSpeed = 1.2f;
    SpriteRenderer* sr = SpriteOf(1, 1);
    auto* v = sr->gameObject()->AddComponent<VibrateScript>();
    v->pauseable = true;
    v->startPos0To1 = {0, 0.5f};
    v->endPos0To1 = {1, 0.5f};
    h.Frames(1);  // starts the stopwatch
    EXPECT_FLOAT_EQ(v->speed, 1.2f);
    // The next frame adds its own 1/60 s, so 0.41667 s have passed and progress is 1.2 * 0.41667 =
    // 0.5.
    h.AdvanceRealTime(0.4);
    h.Frames(1);
    const float mid = v->progress;
    EXPECT_NEAR(mid, 1.2f * (0.4f + 1 / 60.0f), 1e-3);
    PauseButtonScript::pause = true;
    h.Frames(1);  // stops the stopwatch
    const Vector3 at = sr->transform()->position();
    // Five seconds at speed 1.2 would add 6 to progress if the stopwatch kept running through the
    // pause.
    h.AdvanceRealTime(5);
    h.Frames(3);
    EXPECT_EQ(sr->transform()->position(), at) << "frozen while paused";
    PauseButtonScript::pause = false;
    h.Frames(1);
    // Of the pause and the frames around it only one frame's time counts: 1.2 / 60 = 0.02 on top
    // of mid.
    EXPECT_NEAR(v->progress, mid + 1.2f / 60.0f, 1e-3) << "resumes where it stopped";
    // A leg takes 1 / 1.2 = 0.83 s of unpaused time.
    const double left = (1 - v->progress) / 1.2;
    // The frame adds 1/60 s itself, so that is taken off beforehand and the leg ends 0.01 s short.
    // The following 0.02 s and one more frame carry it past 1, whatever progress was at this
    // point.
    h.AdvanceRealTime(left - 0.01 - 1 / 60.0);
    h.Frames(1);
    EXPECT_LT(v->progress, 1);
    h.AdvanceRealTime(0.02);
    h.Frames(1);
    EXPECT_GE(v->progress, 1);
    // Reaching the end and turning take separate frames: progress is past 1 here while the
    // direction still points forward, and the position is held at the right edge, x = 2.8125.
    EXPECT_TRUE(v->add);
    EXPECT_NEAR(sr->transform()->position().x, 2.8125f, 1e-4) << "clamped at the end";
    h.Frames(1);
    EXPECT_FALSE(v->add) << "turned round";
    // The flag is static and outlives the scene, so leaving it set would freeze later tests in the
    // same process.
    PauseButtonScript::pause = false;
}

TEST_F(OnScreen, VibrateWithoutASpeedOrDistanceStaysPut) {
    LevelScript::cannonTurnSpeed = 0;
    SpriteRenderer* sr = SpriteOf(1, 1);
    auto* v = sr->gameObject()->AddComponent<VibrateScript>();
    v->startPos0To1 = {0.2f, 0.5f};
    v->endPos0To1 = {0.8f, 0.5f};
    SpriteRenderer* same = SpriteOf(1, 1);
    LevelScript::cannonTurnSpeed = 0;
    auto* w = same->gameObject()->AddComponent<VibrateScript>();
    // Start and end coincide, so this leg has no length as well as no speed; the sprite must rest
    // on that one point.
    w->startPos0To1 = w->endPos0To1 = {0.3f, 0.3f};
    h.Frames(1);
    // Raising the static after the first frame must not set the sprite moving, however much real
    // time then passes.
    LevelScript::cannonTurnSpeed = 1;  // read once, at the start
    for (int i = 0; i < 5; ++i) {
        h.AdvanceRealTime(0.3);
        h.Frames(1);
        EXPECT_EQ(sr->transform()->position(), v->startPos);
    }
    EXPECT_EQ(same->transform()->position(), w->startPos);
}

TEST_F(OnScreen, EndlessBackgroundStillAndMoving) {
    SpriteRenderer* still = SpriteOf(2, 2);
    still->gameObject()->AddComponent<EndlessBackground>()->MovingBackground = false;
    SpriteRenderer* moving = SpriteOf(2, 2);
    auto* m = moving->gameObject()->AddComponent<EndlessBackground>();
    m->speed = 0.5f;
    h.Frames(1);
    EXPECT_NEAR(still->bounds().size.x, 5.625f, 1e-4);
    EXPECT_NEAR(still->bounds().size.y, 10, 1e-4);
    EXPECT_EQ(still->transform()->position(), (Vector3{0, 0, 0}));
    // The component is looked up only after a second frame, once its removal has taken effect; its
    // fitted size and position stay on the sprite.
    h.Frames(1);
    EXPECT_EQ(still->gameObject()->GetComponent<EndlessBackground>(), nullptr) << "done after its first frame";
    EXPECT_NEAR(moving->bounds().size.y, 20, 1e-4) << "two screens high";
    // Twenty units high, the sprite spans -5 to 15 at the start and -15 to 5 at the end, so it
    // covers the visible -5 to 5 all the way down.
    EXPECT_EQ(m->startPos, (Vector3{0, 5, 0}));
    EXPECT_EQ(m->endPos, (Vector3{0, -5, 0}));
    h.AdvanceRealTime(1);
    // A frame places the sprite with the progress it finds and advances it afterwards, so the
    // position has to be compared with the value from before the frame.
    const float before = m->progress;
    h.Frames(1);
    EXPECT_NEAR(moving->transform()->position().y, 5 - 10 * before, 1e-4);
    EXPECT_NEAR(m->progress, 0.5f * (1 + 2 / 60.0f), 1e-3) << "half a pass a second";
    h.AdvanceRealTime(1);
    // The first frame takes progress to about 0.517 + 0.508 = 1.025, and the second sets it back
    // to exactly 0 without adding its own time.
    h.Frames(2);
    EXPECT_EQ(m->progress, 0) << "jumped back to the top";
}

TEST(Effects, AnOddScreenWidthHalvesDownwards) {
    SceneHarness h{1, 1081, 1920};
    h.AddCameraAndCanvas();
    GameObject* go = GameObject::Create("Background");
    go->AddComponent<SpriteRenderer>()->sprite = std::make_shared<Sprite>();
    auto* m = go->AddComponent<EndlessBackground>();
    h.Frames(1);
    // The world width of one pixel, here 10 / 1920. Halving 1081 in whole pixels gives 540, half a
    // pixel left of the true middle at 540.5, hence the small negative x.
    const float pixel = Camera::main()->ScreenToWorldPoint({1, 0, 0}).x - Camera::main()->ScreenToWorldPoint({0, 0, 0}).x;
    EXPECT_NEAR(m->startPos.x, -pixel / 2, 1e-5);
}

TEST(Effects, PulsesStandStillForOneFrameAtEachTurn) {
    SceneHarness h{1, 1080, 1920};
    GameObject* canvas = h.AddCameraAndCanvas();
    GameObject* go = GameObject::Create("Both", canvas->transform());
    go->AddComponent<RectTransform>();
    auto* image = go->AddComponent<Image>();
    auto* label = go->AddComponent<Text>();
    label->color = Color::white();
    auto* color = go->AddComponent<ColorAnimScript>();
    color->startColor = {1, 0, 0, 1};
    color->endColor = {0, 0, 1, 1};
    // At 60 frames a second each frame adds 30 / 60 = 0.5, so value goes 0, 0.5 and then reaches
    // 1, where the turn happens.
    color->speed = 30;  // two frames a leg
    auto* scale = go->AddComponent<ScaleAnimScript>();
    scale->speed = 30;
    scale->startScale = {1, 1, 1};
    scale->endScale = {2, 2, 1};
    h.Frames(1);  // starts; the first leg's first frame
    EXPECT_EQ(image->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(go->transform()->localScale(), (Vector3{1, 1, 1}));
    h.Frames(1);
    EXPECT_EQ(go->transform()->localScale(), (Vector3{1.5f, 1.5f, 1}));
    // The frame that reaches the end resets value to 0 and draws nothing, so the end colour and
    // scale first appear one frame later, as the start of the way back.
    h.Frames(1);  // the turn: nothing changes
    EXPECT_EQ(go->transform()->localScale(), (Vector3{1.5f, 1.5f, 1}));
    EXPECT_EQ(scale->value, 0);
    EXPECT_EQ(color->value, 0);
    const Color turned = image->color;
    h.Frames(1);  // the new leg starts at the old end
    EXPECT_EQ(go->transform()->localScale(), (Vector3{2, 2, 1}));
    EXPECT_EQ(image->color, (Color{0, 0, 1, 1}));
    EXPECT_NE(turned, image->color);
    EXPECT_EQ(label->color, Color::white()) << "an image and a text: the image is animated";
}

TEST_F(OnScreen, ScrollRandomHeightParentAndOldVibrate) {
    SpriteRenderer* sr = SpriteOf(1, 1);
    sr->gameObject()->AddComponent<Scroll>()->Xspeed = 0.5f;
    auto* rv = sr->gameObject()->AddComponent<RandomValues>();
    // Equal limits leave the random height one possible value, which makes the result exact.
    rv->minY = rv->maxY = 2.5f;
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition({1, 1, 0});
    SpriteRenderer* child = SpriteOf(1, 1);
    child->transform()->SetPosition({4, 0, 0});
    child->gameObject()->AddComponent<ParentScript>()->parentObject = parent;
    auto* old = child->gameObject()->AddComponent<OldVibrateScript>();
    h.Frames(2);
    EXPECT_NEAR(sr->textureOffset.x, Time::time * 0.5f, 1e-6);
    EXPECT_EQ(sr->transform()->position().y, 2.5f);
    EXPECT_EQ(child->transform()->parent(), parent->transform());
    EXPECT_NEAR(old->value, 54, 1e-5) << "1080 pixels over 20, used as a world distance";
    // The child's x of 4 counts as it stood in the world; the parent's x of 1 does not enter, and
    // the start lies at 4 - 54 = -50.
    EXPECT_NEAR(old->startPos.x, 4 - 54, 1e-4);
}

}  // namespace
