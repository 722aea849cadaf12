// Placement by screen fractions through the main camera.
#include <gtest/gtest.h>

#include "layout/Extensions.h"
#include "platform/Screen.h"
#include <cmath>
#include "platform/Render.h"
#include "platform/UI.h"
#include "support/SceneHarness.h"

using namespace engine;

namespace {

// Checks how Extensions turns fractions of the screen into world positions: 0 is the left or
// bottom edge, 1 the right or top, and an offset counted in the sprite's own widths or heights is
// added. Each test gets a fresh scene with a camera over the world origin and a sprite one unit
// square, so the expected numbers can be worked out by hand. The harness is a member, so it exists
// before SetUp creates objects.
class ScreenFractions : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 0, -10});
        cam->AddComponent<Camera>()->orthographicSize = 5;
        GameObject* go = GameObject::Create("Brain");
        sprite = go->AddComponent<SpriteRenderer>();
        Sprite unit;  // 100 px at 100 px per unit
        sprite->sprite = std::make_shared<Sprite>(unit);  // 1 x 1 unit
    }
    SceneHarness h{1, 1080, 1920};  // visible world width 5.625
    SpriteRenderer* sprite = nullptr;
};

TEST_F(ScreenFractions, WorkedExamples) {
    // A tenth of 5.625 is 0.5625, so x starts at -2.8125 + 0.5625 = -2.25, and half the sprite's
    // width brings it to -1.75.
    EXPECT_NEAR(Extensions::ToScreenSizeX(0.1f, sprite, 0.5f), -1.75f, 1e-5);
    EXPECT_NEAR(Extensions::ToScreenSizeX(0.9f, sprite, -0.5f), 1.75f, 1e-5);
    Extensions::SetPosition(sprite, 0.5f, 1, 0.5f, 0.5f);
    const Vector3 p = sprite->transform()->position();
    EXPECT_NEAR(p.x, 0.5f, 1e-5);
    EXPECT_NEAR(p.y, 5.5f, 1e-5);
    EXPECT_EQ(p.z, 0);
}

TEST_F(ScreenFractions, EdgesAndAbsentSprite) {
    EXPECT_NEAR(Extensions::ToScreenSizeX(0, sprite, 0.5f) - 0.5f, -2.8125f, 1e-5) << "left edge on the screen's left edge";
    EXPECT_NEAR(Extensions::ToScreenSizeX(1, sprite, -0.5f) + 0.5f, 2.8125f, 1e-5);
    EXPECT_NEAR(Extensions::ToScreenSizeY(0, nullptr, 3), -5, 1e-5) << "no sprite: no offset";
    EXPECT_NEAR(Extensions::ToScreenSizeY(1.2f, sprite, 0), 7, 1e-5) << "fractions beyond 1 lie off screen";
}

TEST_F(ScreenFractions, RotatedSpriteUsesItsEnclosingBox) {
    // Turned by 45 degrees, the unit square needs a box sqrt(2) wide, and the offset of one width
    // is taken from that box.
    sprite->transform()->SetEulerAngles({0, 0, 45});
    const float x = Extensions::ToScreenSizeX(0.5f, sprite, 1);
    EXPECT_NEAR(x, std::sqrt(2.0f), 1e-4);
}

TEST_F(ScreenFractions, PositionsHaveDepthZeroAndFollowTheCamera) {
    GameObject* cam = h.Find("Main Camera");
    cam->transform()->SetPosition({1, 2, -10});
    // The vector passed in leaves no trace in the result: x and y come from the camera and the
    // depth is 0.
    const Vector3 p = Extensions::ScreenPos({9, 9, 9}, 0.5f, 0.5f);
    EXPECT_EQ(p, (Vector3{1, 2, 0}));
    const Vector3 g = Extensions::GetPosition(sprite, 0, 0, 0.5f, 0.5f);
    EXPECT_NEAR(g.x, 1 - 2.8125f + 0.5f, 1e-5);
    EXPECT_NEAR(g.y, 2 - 5 + 0.5f, 1e-5);
    EXPECT_EQ(sprite->transform()->position(), (Vector3{0, 0, 0})) << "GetPosition moves nothing";
    Screen::SetSize(1920, 1080);  // turned to landscape: the next call sees it
    // Half the landscape width is 5 * 1920 / 1080 = 8.889, and the camera's x of 1 makes it 9.889.
    EXPECT_NEAR(Extensions::ToScreenSizeX(1, nullptr, 0), 1 + 5 * 1920.0f / 1080.0f, 1e-4);
}

TEST_F(ScreenFractions, TransparencyKeepsTheColour) {
    GameObject* go = GameObject::Create("Icon");
    auto* img = go->AddComponent<Image>();
    Extensions::SetTransparency(img, 0.5f);
    EXPECT_EQ(img->color, (Color{1, 1, 1, 0.5f}));
    Extensions::SetTransparency(nullptr, 0.5f);  // an absent image is ignored
}

}  // namespace
