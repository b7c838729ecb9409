/*
 * Asks the event system what lies under a screen point and checks that the right graphic wins.
 * Within a canvas the one drawn last wins, between canvases the sorting order decides, and a
 * camera of greater depth is tried first whatever the hierarchy order. Most tests change the scene
 * and ask again, so their later checks depend on the state the earlier lines left.
 */
#include <gtest/gtest.h>

#include "engine/render/LayerMask.h"
#include "engine/ui/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "tests/support/UiFixture.h"

using namespace Velqua::Engine;

namespace {

class Raycasting : public Velqua::Test::UiFixture {
protected:
    // x and y are the centre in screen pixels, even when the parent is another box.
    Image* Box(const char* name, GameObject* parent, float x, float y, float w, float h) {
        return MakeRectAt(name, parent, x, y, w, h)->AddComponent<Image>();
    }
    // A miss gives an empty string, so hits and misses are compared alike. Validity is checked
    // first because a miss has no object to take a name from.
    std::string HitAt(float x, float y) {
        RaycastResult r = EventSystem::Raycast({x, y});
        return r.isValid() ? r.gameObject->name() : "";
    }
};

TEST_F(Raycasting, TheTopMostGraphicUnderThePointerWins) {
    GameObject* canvas = MakeCanvas();
    Box("back", canvas, 540, 960, 600, 600);
    Image* front = Box("front", canvas, 540, 960, 200, 200);
    Box("child", front->gameObject(), 540, 960, 50, 50);
    EXPECT_EQ(HitAt(540, 960), "child");  // a child is drawn over its parent
    // The child spans x 515 to 565 and its parent 440 to 640, so 600 is on the parent but not the
    // child. The next point, 300, is only on the back box, which spans 240 to 840.
    EXPECT_EQ(HitAt(600, 960), "front");  // a later sibling over an earlier one
    EXPECT_EQ(HitAt(300, 960), "back");
    EXPECT_EQ(HitAt(100, 100), "");  // the canvas itself has no graphic
    // As first sibling the front box, and its child with it, is drawn under the back box.
    // RaycastAll still lists all three, covered or not.
    front->gameObject()->SetAsFirstSibling();
    EXPECT_EQ(HitAt(600, 960), "back");
    EXPECT_EQ(EventSystem::RaycastAll({540, 960}).size(), 3u);
}

TEST_F(Raycasting, ATransparentFullScreenCoverBlocksEverythingBelow) {
    GameObject* canvas = MakeCanvas();
    Box("button", canvas, 540, 960, 200, 200);
    Image* cover = Box("cover", canvas, 540, 960, 0, 0);
    // Anchors on the parent's corners make the size the parent's plus the 0 x 0 given above, so
    // the cover fills the screen. An offset left from the old anchors would shift it, hence the
    // zero position.
    cover->transform().SetAnchors({0, 0}, {1, 1});
    cover->transform().SetAnchoredPosition({0, 0});
    cover->SetColor(Color::Clear());
    EXPECT_EQ(HitAt(540, 960), "cover");
    EXPECT_EQ(HitAt(1, 1), "cover");
    cover->gameObject()->SetActive(false);
    EXPECT_EQ(HitAt(540, 960), "button");
}

TEST_F(Raycasting, InactiveDisabledAndNonTargetGraphicsAreSkipped) {
    GameObject* canvas = MakeCanvas();
    Box("under", canvas, 540, 960, 400, 400);
    Image* a = Box("a", canvas, 540, 960, 100, 100);
    a->SetRaycastTarget(false);
    EXPECT_EQ(HitAt(540, 960), "under");
    a->SetRaycastTarget(true);
    a->SetEnabled(false);
    EXPECT_EQ(HitAt(540, 960), "under");
    a->SetEnabled(true);
    // The group is the last sibling, so its box lies over "a", which by now is enabled and a
    // target again. Switching off the group takes its box out too, although the box itself is
    // untouched.
    GameObject* group = GameObject::CreateRect("group", canvas, {1080, 1920});
    Box("inGroup", group, 540, 960, 100, 100);
    EXPECT_EQ(HitAt(540, 960), "inGroup");
    group->SetActive(false);
    EXPECT_EQ(HitAt(540, 960), "a");
}

TEST_F(Raycasting, RotatedGraphicsAreHitByTheirTurnedShape) {
    GameObject* canvas = MakeCanvas();
    Image* bar = Box("bar", canvas, 540, 960, 400, 40);
    EXPECT_EQ(HitAt(700, 960), "bar");
    EXPECT_EQ(HitAt(540, 1100), "");
    // Unturned, the bar covers x 340 to 740 and y 940 to 980. Turned about its centre it covers x
    // 520 to 560 and y 760 to 1160, so the two points swap results.
    bar->transform().SetLocalRotationZ(90);
    EXPECT_EQ(HitAt(700, 960), "");
    EXPECT_EQ(HitAt(540, 1100), "bar");
}

// The game's two cameras: "UI" sees everything but the highlight layer, "Highlight" only it.
TEST_F(Raycasting, CamerasAreTriedFromTheTopAndADisabledCameraTakesNothing) {
    int highlight = LayerMask::NameToLayer("Highlight");
    // A negative layer can't be turned into a mask bit, so the test ends here.
    ASSERT_GE(highlight, 0);
    int ui = LayerMask::NameToLayer("UI");
    Camera* uiCam = GameObject::Create("UI")->AddComponent<Camera>();
    uiCam->SetCullingMask(LayerMask::kEverything & ~LayerMask::Bit(highlight));
    Camera* hiCam = GameObject::Create("Highlight")->AddComponent<Camera>();
    hiCam->SetCullingMask(LayerMask::Bit(highlight));
    // The greater depth is what puts "lifted" on top, as "dim" covers the whole screen and comes
    // later.
    hiCam->SetDepth(1);

    GameObject* highlighted = MakeCanvas("HighlightCanvas", highlight);
    Box("lifted", highlighted, 540, 960, 100, 100)->gameObject()->SetLayer(highlight);
    GameObject* canvas = MakeCanvas("Canvas", ui);
    Box("dim", canvas, 540, 960, 1080, 1920)->gameObject()->SetLayer(ui);  // drawn later in the hierarchy

    EXPECT_EQ(HitAt(540, 960), "lifted");
    EXPECT_EQ(HitAt(100, 100), "dim");
    // With this camera off nothing sees "lifted", since the UI camera's mask leaves out its layer.
    hiCam->SetEnabled(false);
    EXPECT_EQ(HitAt(540, 960), "dim");
    uiCam->SetEnabled(false);
    EXPECT_EQ(HitAt(540, 960), "") << "no enabled camera: nothing takes the pointer";
    EXPECT_EQ(Camera::Find("UI"), nullptr);
    uiCam->SetEnabled(true);
    EXPECT_EQ(Camera::Find("UI"), uiCam);
}

TEST_F(Raycasting, CanvasSortingOrderPutsALaterCanvasBelow) {
    GameObject* top = MakeCanvas("Top");
    top->GetComponent<Canvas>()->SetSortingOrder(10);
    Box("popup", top, 540, 960, 100, 100);
    GameObject* base = MakeCanvas("Base");
    Box("screen", base, 540, 960, 1080, 1920);
    EXPECT_EQ(HitAt(540, 960), "popup");
    top->GetComponent<Canvas>()->SetSortingOrder(-1);
    EXPECT_EQ(HitAt(540, 960), "screen");
}

TEST_F(Raycasting, TheHitCarriesTheWorldPointThroughItsCamera) {
    GameObject* camObj = GameObject::Create("UI");
    camObj->transform().SetLocalPosition(2160, 0);  // looking at the farm, two screens to the right
    camObj->AddComponent<Camera>();
    GameObject* farm = GameObject::CreateRect("farm", nullptr, {1080, 1920});
    farm->transform().SetLocalPosition(2160, 0);
    farm->AddComponent<Image>();
    // The screen centre (540, 960) shows world (2160, 0). This point is 100 px higher, and screen
    // y runs down while world y runs up, so the hit is at y = +100.
    RaycastResult r = EventSystem::Raycast({540, 860});
    ASSERT_TRUE(r.isValid());
    EXPECT_NEAR(r.worldPosition.x, 2160, 1e-2);
    EXPECT_NEAR(r.worldPosition.y, 100, 1e-2);
}

}  // namespace
