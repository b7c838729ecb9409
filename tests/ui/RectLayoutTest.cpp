/*
 * Checks the arithmetic of rectangle layout and camera mapping against tables of expected numbers.
 * World y runs up from the centre of the canvas, screen y runs down from the top-left corner, and
 * the camera cases tie the two together. Each table row builds its own objects, sets the inputs
 * and reads back corners or points, with a small tolerance for float rounding.
 */
#include <gtest/gtest.h>

#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "tests/support/EngineFixture.h"

using namespace Velqua::Engine;

namespace {

// The size is the anchor span times the parent's size, plus sizeDelta. The pivot is a fraction of
// the rectangle; that point sits at the same fraction of the anchor span, moved by
// anchoredPosition.
struct LayoutCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vector2 expectMin, expectMax;  // world corners (bottom-left, top-right)
};

class RectLayout : public Velqua::Test::EngineFixture, public ::testing::WithParamInterface<LayoutCase> {};

// Children of the 1080 x 1920 canvas centred on the origin: x from -540 to 540, y from -960 to 960.
TEST_P(RectLayout, WorldCornersFollowAnchorsPivotAndSize) {
    const LayoutCase& c = GetParam();
    Canvas* canvas = Canvas::Create("Canvas");
    GameObject* go = GameObject::CreateRect("child", canvas->gameObject());
    Transform& t = go->transform();
    t.SetAnchors(c.anchorMin, c.anchorMax);
    t.SetPivot(c.pivot);
    t.SetAnchoredPosition(c.anchoredPosition);
    t.SetSizeDelta(c.sizeDelta);
    auto corners = t.GetWorldCorners();  // bottom-left, top-left, top-right, bottom-right
    EXPECT_NEAR(corners[0].x, c.expectMin.x, 1e-3) << c.name;
    EXPECT_NEAR(corners[0].y, c.expectMin.y, 1e-3) << c.name;
    EXPECT_NEAR(corners[2].x, c.expectMax.x, 1e-3) << c.name;
    EXPECT_NEAR(corners[2].y, c.expectMax.y, 1e-3) << c.name;
    // Top-left mixes the minimum x with the maximum y, so this fails if the corners come in
    // another order, even when the two checked above are right.
    EXPECT_NEAR(corners[1].x, c.expectMin.x, 1e-3) << c.name;
    EXPECT_NEAR(corners[1].y, c.expectMax.y, 1e-3) << c.name;
}

// "top-left corner": the anchor is at (-540, 960), and the offset (20, -30) puts the pivot, here
// the top-left, at (-520, 930); 100 x 50 then reaches to (-420, 880). With margins, a sizeDelta of
// -40 around a centred pivot takes 20 from each side.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectLayout,
    ::testing::Values(
        LayoutCase{"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, {-100, -50}, {100, 50}},
        LayoutCase{"centred, moved",
                   {.5f, .5f},
                   {.5f, .5f},
                   {.5f, .5f},
                   {30, -40},
                   {200, 100},
                   {-70, -90},
                   {130, 10}},
        LayoutCase{"pivot at its bottom-left",
                   {.5f, .5f},
                   {.5f, .5f},
                   {0, 0},
                   {0, 0},
                   {200, 100},
                   {0, 0},
                   {200, 100}},
        LayoutCase{"top-left corner", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {100, 50}, {-520, 880}, {-420, 930}},
        LayoutCase{
            "bottom-right corner", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 50}, {430, -950}, {530, -900}},
        LayoutCase{"stretched over the parent",
                   {0, 0},
                   {1, 1},
                   {.5f, .5f},
                   {0, 0},
                   {0, 0},
                   {-540, -960},
                   {540, 960}},
        LayoutCase{"stretched with 20 px margins",
                   {0, 0},
                   {1, 1},
                   {.5f, .5f},
                   {0, 0},
                   {-40, -40},
                   {-520, -940},
                   {520, 940}},
        LayoutCase{"stretched, moved", {0, 0}, {1, 1}, {.5f, .5f}, {10, 0}, {0, 0}, {-530, -960}, {550, 960}},
        LayoutCase{"bottom bar", {0, 0}, {1, 0}, {.5f, 0}, {0, 0}, {0, 200}, {-540, -960}, {540, -760}},
        LayoutCase{"right half", {.5f, 0}, {1, 1}, {1, .5f}, {0, 0}, {0, 0}, {0, -960}, {540, 960}}));

TEST(RectLayoutNested, ScaleAndRotationOfTheParentCarryToTheCorners) {
    // A plain TEST has no fixture around it, so the world is reset here and again at the end, to
    // keep objects from passing between tests.
    Velqua::Engine::World::Reset();
    Canvas* canvas = Canvas::Create("Canvas");
    GameObject* panel = GameObject::CreateRect("panel", canvas->gameObject(), {400, 400});
    panel->transform().SetAnchoredPosition({100, 0});
    panel->transform().SetLocalScale(2);
    GameObject* child = GameObject::CreateRect("child", panel, {0, 0});
    child->transform().SetAnchors({0, 0}, {0.5f, 0.5f});  // the panel's bottom-left quarter
    // The panel is 800 wide after scaling and centred on x 100, so its left edge is at -300 and
    // its bottom at -400. The child takes half of each side, 400, and ends at the panel's centre
    // (100, 0).
    auto c = child->transform().GetWorldCorners();
    EXPECT_NEAR(c[0].x, 100 - 400, 1e-3);
    EXPECT_NEAR(c[0].y, -400, 1e-3);
    EXPECT_NEAR(c[2].x, 100, 1e-3);
    EXPECT_NEAR(c[2].y, 0, 1e-3);
    panel->transform().SetLocalScale(1);
    panel->transform().SetLocalRotationZ(
        90);  // counter-clockwise: the bottom-left quarter turns to the bottom-right
    // Without the scale the child's bottom-left lies at (-200, -200) from the panel's centre. A
    // quarter turn counter-clockwise maps (x, y) to (-y, x), giving (200, -200), and the centre
    // adds 100 to x.
    c = child->transform().GetWorldCorners();
    EXPECT_NEAR(c[0].x, 100 + 200, 1e-2);  // the child's own bottom-left corner
    EXPECT_NEAR(c[0].y, -200, 1e-2);
    Velqua::Engine::World::Reset();
}

// orthoSize is half the world height the camera shows, so one world unit is 960 / orthoSize design
// pixels on the 1920 px high screen.
struct CameraCase {
    float orthoSize;
    Vector2 cameraPos;
    Vector2 world;
    Vector2 screen;  // design pixels, y down
};

class CameraMapping : public Velqua::Test::EngineFixture, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(CameraMapping, WorldToScreenAndBack) {
    const CameraCase& c = GetParam();
    GameObject* go = GameObject::Create("UI");
    go->transform().SetLocalPosition(c.cameraPos.x, c.cameraPos.y);
    Camera* cam = go->AddComponent<Camera>();
    cam->SetOrthographicSize(c.orthoSize);
    Vector2 s = cam->WorldToScreenPoint({c.world.x, c.world.y, 0});
    EXPECT_NEAR(s.x, c.screen.x, 1e-2);
    EXPECT_NEAR(s.y, c.screen.y, 1e-2);
    // Starts from the expected screen point, not from the computed one, so an error in one
    // direction can't cancel out in the other.
    Vector3 back = cam->ScreenToWorldPoint(c.screen);
    EXPECT_NEAR(back.x, c.world.x, 1e-2);
    EXPECT_NEAR(back.y, c.world.y, 1e-2);
}

// With size 1920 a unit is half a pixel: (540, 960) lands at 540 + 270 = 810 and 960 - 480 = 480.
// With size 480 it is two pixels, and the camera's own position is taken off first: x is 540 +
// (200 - 100) * 2 = 740, y is 960 + 100 * 2 = 1160.
INSTANTIATE_TEST_SUITE_P(Cases, CameraMapping,
                         ::testing::Values(CameraCase{960, {0, 0}, {0, 0}, {540, 960}},
                                           CameraCase{960, {0, 0}, {-540, 960}, {0, 0}},
                                           CameraCase{960, {0, 0}, {540, -960}, {1080, 1920}},
                                           CameraCase{960, {2160, 0}, {2160, 100}, {540, 860}},
                                           CameraCase{1920, {0, 0}, {540, 960}, {810, 480}},
                                           CameraCase{480, {100, 0}, {200, -100}, {740, 1160}}));

}  // namespace
