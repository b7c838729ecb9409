/*
 * Checks how a 1080 x 1920 design is fitted to screens of other shapes, from the bare arithmetic
 * up to drawn pixels and pointer hits. The first tests call the size functions directly; the next
 * put the components on objects and change the output size under them. The last group draws the
 * game's own cameras into a headless output, reads pixels back and taps at converted points.
 * Output size and requested resolution are static state of Engine::Screen, which the component
 * fixture puts back after each test. Two tests in the middle deal with the shared picture lists
 * instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "backends/headless/HeadlessDisplay.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiFrame.h"
#include "game/save/E_Equipment.h"
#include "game/shell/CommonResource.h"
#include "game/shell/DynamicScreen.h"
#include "game/shell/ScreenEdge.h"
#include "game/shell/SetupResolution.h"
#include "game/startup/InitScreenBuilder.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/UiFixture.h"

using namespace Velqua;

// The expected size is 960 / ptu, multiplied by (1080 / w) x (h / 1920) where that product is
// above 1. For 1536 x 2048 it is 0.75, so the size stays 960; for 1080 x 3840 it is 2, which gives
// 1920.
TEST(ScreenFit, OrthographicSizeKeepsTheDesignWidthOnNarrowScreens) {
    struct Case {
        int w, h;
        float ptu, size;
    };
    const Case cases[] = {
        {1080, 3840, 1, 1920},                        // twice the design height
        {1536, 2048, 1, 960},                         // wider than the design: the height fills
        {1080, 1920, 1, 960},                         // exactly the design
        {1080, 1920, 2, 480},  {720, 1600, 1, 1200},  // 20:9 phone: (1080 / 720) x (1600 / 1920) x 960
        {1920, 1080, 1, 960},                         // landscape
        {720, 1600, 2, 600},                          // two pixels a unit: half as many units
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(DynamicScreen::OrthographicSize(c.w, c.h, c.ptu), c.size) << c.w << " x " << c.h;
    // No jump where narrow turns into wide, whatever a unit is.
    for (float ptu : {1.0f, 2.0f, 100.0f})
        EXPECT_NEAR(DynamicScreen::OrthographicSize(1080, 1921, ptu),
                    DynamicScreen::OrthographicSize(1080, 1920, ptu), 0.01f * 960 / ptu)
            << ptu;
}

TEST(ScreenFit, NoScreenSizeIsLoggedAndGetsTheDesignSize) {
    Engine::LogCapture log(Engine::LogLevel::Error);
    // A zero in the screen size or in the pixels per unit leaves nothing to divide by. Each of the
    // two calls logs one error and falls back to 960.
    EXPECT_FLOAT_EQ(DynamicScreen::OrthographicSize(0, 0, 1), 960);
    EXPECT_FLOAT_EQ(DynamicScreen::OrthographicSize(1080, 1920, 0), 960);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2u);
}

// A height up to 1024 is returned unchanged together with its width. Above that the height becomes
// 1024 and the width w x 1024 / h, cut to a whole number: 720 x 1024 / 1280 = 576.
TEST(ScreenFit, RenderSizeCapsTheHeightAt1024KeepingTheAspect) {
    using S = SetupResolution::Size;
    struct Case {
        int w, h;
        S out;
    };
    const Case cases[] = {
        {720, 1280, {576, 1024}},   {1440, 2560, {576, 1024}}, {600, 1000, {600, 1000}},
        {1080, 1024, {1080, 1024}}, {1080, 2400, {460, 1024}},  // 460.8 truncated
    };
    for (const Case& c : cases)
        EXPECT_EQ(SetupResolution::RenderSize(c.w, c.h), c.out) << c.w << " x " << c.h;
}

namespace {
// These tests change static screen state, so the design size is restored and the pending request
// dropped for whichever test runs next.
class ScreenFitComponents : public Test::EngineFixture {
protected:
    void TearDown() override {
        Engine::Screen::SetOutputSize(1080, 1920);
        Engine::Screen::ResetRequestedResolution();
        EngineFixture::TearDown();
    }
};
}  // namespace

TEST_F(ScreenFitComponents, TheCameraIsFittedAndSwitchedBackOnOneFrameLater) {
    Engine::Screen::SetOutputSize(1080, 3840);
    Engine::GameObject* go = Engine::GameObject::Create("UI");
    auto* cam = go->AddComponent<Engine::Camera>();
    // The camera has to be on the object first, because DynamicScreen looks for it there as soon
    // as it is added. Fitting also switches the camera off until a later frame.
    go->AddComponent<DynamicScreen>();
    EXPECT_FLOAT_EQ(cam->orthographicSize(), 1920);
    EXPECT_FALSE(cam->enabled());
    RunFrames(2);
    EXPECT_TRUE(cam->enabled());

    Engine::LogCapture log(Engine::LogLevel::Error);
    // With no camera beside it the component only logs. The Korean text says that the game object
    // has no Camera component.
    Engine::GameObject::Create("NoCamera")->AddComponent<DynamicScreen>();
    EXPECT_TRUE(log.Contains("Camera컴포넌트가 게임오브젝트에 없습니다."));

    Engine::Screen::SetOutputSize(720, 1280);
    // The request is made while the component is being added, so no frame has to run before it is
    // read.
    Engine::GameObject::Create("Resolution")->AddComponent<SetupResolution>();
    ASSERT_TRUE(Engine::Screen::requestedResolution().has_value());
    EXPECT_EQ(Engine::Screen::requestedResolution()->width, 576);
    EXPECT_EQ(Engine::Screen::requestedResolution()->height, 1024);
    EXPECT_EQ(Engine::Screen::requestedResolution()->preferredRefreshRate, 15);
}

// A layer kept at the bottom edge follows the camera: on a window twice the design's
// height its bottom meets the window's, and it comes back when the window does.
TEST_F(ScreenFitComponents, TheBottomBarFollowsTheWindowsBottomEdge) {
    Engine::GameObject* camObject = Engine::GameObject::Create("UI");
    auto* cam = camObject->AddComponent<Engine::Camera>();
    camObject->AddComponent<DynamicScreen>();
    Engine::Canvas* canvas = Engine::Canvas::Create("Canvas");
    Engine::GameObject* bar = Engine::GameObject::CreateRect("hudBottom", canvas->gameObject(), {0, 0});
    // Stretched over the whole canvas, the bar would by itself end at the design's bottom edge;
    // any further shift comes from ScreenEdge.
    bar->transform().SetAnchors({0, 0}, {1, 1});
    bar->AddComponent<ScreenEdge>()->eEdge = ScreenEdge::E_Edge::BOTTOM;
    // The design shape comes straight after the tall window, which shows that the shift is worked
    // out afresh for each size and does not add up.
    struct Case {
        int w, h;
    } cases[] = {{1080, 3840}, {1080, 1920}, {1920, 1080}, {1080, 2400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        Engine::Screen::SetOutputSize(c.w, c.h);
        RunFrames(2);
        float bottom = 1e9f;
        for (Engine::Vector2 corner : bar->transform().GetWorldCorners()) bottom = std::min(bottom, corner.y);
        // World y = 0 is the middle of the view, so the window's bottom lies one orthographic size
        // below it: -1920 at 1080 x 3840, -1200 at 1080 x 2400, and -960 where the height fills.
        EXPECT_NEAR(bottom, -std::max(cam->orthographicSize(), 960.0f), 0.5f);
    }
}

namespace {
class SharedPictures : public Test::EngineFixture {};
}  // namespace

// Cat faces, bodies and lowers count from 1 and pad the number to two digits, while medals count
// from 0. A number without a picture yields an invalid sprite, not a neighbouring one.
TEST_F(SharedPictures, PicturesAreHandedOutByNumberFromTheArt) {
    CommonResource* r = CommonResource::Instance();
    EXPECT_EQ(r->GetCatFace(1).path(), "cats/cat_face_01.svg");
    EXPECT_EQ(r->GetCatBody(30).path(), "cats/cat_body_30.svg");
    EXPECT_EQ(r->GetCatLower(60).path(), "cats/cat_lower_60.svg");
    EXPECT_EQ(r->GetMedal(0).path(), "items/medal_gold.svg");
    EXPECT_EQ(r->GetMedal(2).path(), "items/medal_bronze.svg");
    EXPECT_EQ(r->GetEquipmentSprite(E_Equipment::WATER, 4).path(), "items/water_4.svg");
    EXPECT_EQ(r->GetEquipmentSprite(E_Equipment::SPEAKER, 1).path(), "items/speaker_1.svg");
    EXPECT_EQ(r->GetFood(1).path(), "items/Food_1.svg");
    EXPECT_EQ(r->GetHealth(4).path(), "items/health_4.svg");
    EXPECT_FALSE(r->GetHappiness(0).valid());
    EXPECT_FALSE(r->GetFood(0).valid());
    EXPECT_FALSE(r->GetEquipmentSprite(static_cast<E_Equipment>(7), 1).valid());

    // The capture starts after the reads of number 0, so it counts just the two numbers past the
    // end of their lists: 5 of 4 and 61 of 60.
    Engine::LogCapture log(Engine::LogLevel::Error);
    EXPECT_FALSE(r->GetFullness(5).valid());
    EXPECT_FALSE(r->GetCatFace(61).valid());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2u);
}

TEST_F(SharedPictures, EveryPictureExistsInThePackagedArt) {
    namespace fs = std::filesystem;
    fs::path art = fs::path(VELQUA_BINARY_DIR) / "packaged" / "Art";
    // Without a built art folder there is nothing to compare with, so the test is skipped and does
    // not fail.
    if (!fs::is_directory(art)) GTEST_SKIP() << "the packaged art is not built";
    CommonResource* r = CommonResource::Instance();
    std::vector<const std::vector<Engine::Sprite>*> lists = {
        &r->_arrSpriteEquipmentRadio, &r->_arrSpriteEquipmentWater, &r->_arrSpriteEquipmentFence,
        &r->_arrSpriteCatFace,        &r->_arrSpriteCatBody,        &r->_arrSpriteCatLower,
        &r->_arrSpriteFood,           &r->_arrSpriteMedal,          &r->_arrSpriteHappiness,
        &r->_arrSpriteFullness,       &r->_arrSpriteHealth};
    size_t n = 0;
    for (auto* list : lists)
        for (const Engine::Sprite& s : *list) {
            EXPECT_TRUE(fs::is_regular_file(art / s.path())) << s.path();
            ++n;
        }
    EXPECT_TRUE(fs::is_regular_file(art / r->_spriteSeed01.path()));
    EXPECT_TRUE(fs::is_regular_file(art / r->_spriteSeed02.path()));
    // The loop alone would pass on empty lists, so the total is checked too: 12 for equipment, 180
    // for cats, 5 foods, 3 medals and 12 for the three moods, 212 in all. The two seed pictures
    // are checked apart and not counted.
    EXPECT_EQ(n, 4u * 3 + 60 * 3 + 5 + 3 + 4 * 3);
}

// The game's cameras on a headless output of a window's shape: what the screen shows,
// where the design lands in the output and what a pointer there hits.
namespace {
// Holds one output and the scene drawn into it. Tests call Build first, since the display and both
// cameras are null until then.
class FittedScreen : public Test::UiFixture {
protected:
    void TearDown() override {
        // The display is released before the base fixture takes down the UI it was drawing.
        display.reset();
        UiFixture::TearDown();
    }
    // The output, the game's two cameras, a design-sized red backdrop and a button at the
    // design's top edge.
    void Build(int w, int h) {
        display = std::make_unique<Engine::Backend::HeadlessDisplay>(w, h);
        // ASSERT macros can only be used in a function returning void, so Build hands its results
        // over through the members.
        ASSERT_TRUE(display->ok());
        display->Install();
        Engine::GameObject* root = Engine::GameObject::Create("Container");
        ui = static_cast<Engine::Camera*>(BuildUICamera(root));
        // BuildUICamera returns the UI camera alone; the second one is found by name among the
        // container's children.
        for (size_t i = 0; i < root->childCount(); ++i)
            if (root->GetChild(i)->name() == "Highlight")
                highlight = root->GetChild(i)->GetComponent<Engine::Camera>();
        ASSERT_NE(highlight, nullptr);
        Engine::GameObject* canvas = MakeCanvas();
        auto* backdrop = MakeRectAt("backdrop", canvas, 540, 960, 1080, 1920)->AddComponent<Engine::Image>();
        backdrop->SetColor({1, 0, 0, 1});
        // The backdrop covers the whole design, so it must not take pointer hits meant for the
        // button.
        backdrop->SetRaycastTarget(false);
        auto* top = MakeRectAt("top", canvas, 540, 40, 1080, 80)->AddComponent<Engine::Image>();
        top->SetColor({0, 0, 1, 1});
        top->gameObject()->AddComponent<Engine::Button>()->onClick.AddListener([this] { ++clicks; });
        // A fitted camera is off until a later frame, so frames have to run before any pixel can
        // be read.
        RunFrames(2);
    }
    // The output pixel at (x, y) as 0xRRGGBB.
    uint32_t Pixel(int x, int y) {
        Engine::Color c = display->PixelAt(x, y);
        // Channels run from 0 to 1 and are rounded, not cut, so that a value a hair under a step
        // still gives the exact byte.
        auto ch = [](float v) { return static_cast<uint32_t>(std::lround(v * 255)); };
        return ch(c.r) << 16 | ch(c.g) << 8 | ch(c.b);
    }

    std::unique_ptr<Engine::Backend::HeadlessDisplay> display;
    // Both cameras belong to the engine's world, so the pointers hold only until the world is
    // reset; Build sets them again.
    Engine::Camera* ui = nullptr;
    Engine::Camera* highlight = nullptr;
    int clicks = 0;
};

// kSky is expected in the strip above the design on narrow outputs, kBar in the side bars of wide
// ones.
constexpr uint32_t kSky = 0xBFE6F5, kRed = 0xFF0000, kBlue = 0x0000FF, kBar = 0x000000;
}  // namespace

TEST_F(FittedScreen, TheDesignFillsTheWidthOfNarrowScreensAndTheHeightOfWideOnes) {
    struct Case {
        const char* what;
        int w, h;
        float orthoSize;
        Engine::Vector2 designTopLeft;  // in output pixels
        Engine::Vector2 above;          // an output pixel just above the design (or in a side bar)
        uint32_t aboveColour;
    };
    // At 540 x 1200 the design is drawn at half size, 540 x 960, which leaves (1200 - 960) / 2 =
    // 120 pixels above it. At 800 x 960 it is 540 wide, with bars of (800 - 540) / 2 = 130. In the
    // design shape nothing is left over, so the probed pixel is the button itself.
    const Case cases[] = {
        {"design shape", 540, 960, 960, {0, 0}, {270, 0}, kBlue},
        {"narrow 9:20", 540, 1200, 1200, {0, 120}, {270, 60}, kSky},
        {"phone 1080 x 2400", 1080, 2400, 1200, {0, 240}, {540, 200}, kSky},
        {"wide 5:6", 800, 960, 960, {130, 0}, {60, 480}, kBar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build(c.w, c.h);
        EXPECT_FLOAT_EQ(ui->orthographicSize(), c.orthoSize);
        EXPECT_FLOAT_EQ(highlight->orthographicSize(), c.orthoSize);
        Engine::Vector2 tl = display->renderer().DesignToOutput({0, 0});
        EXPECT_NEAR(tl.x, c.designTopLeft.x, 0.5f);
        EXPECT_NEAR(tl.y, c.designTopLeft.y, 0.5f);
        // The design's width (or height) fills the output, through the camera.
        Engine::Vector2 left = ui->WorldToScreenPoint({-540, 0, 0}),
                        right = ui->WorldToScreenPoint({540, 0, 0});
        EXPECT_NEAR(left.x, 0, 0.5f);
        // Screen points are in design units here, so the right edge is 1080 even on an output 540
        // pixels wide.
        EXPECT_NEAR(right.x, 1080, 0.5f);
        EXPECT_EQ(Pixel(static_cast<int>(c.above.x), static_cast<int>(c.above.y)), c.aboveColour);
        Engine::Vector2 middle = display->renderer().DesignToOutput({540, 960});
        EXPECT_EQ(Pixel(static_cast<int>(middle.x), static_cast<int>(middle.y)), kRed);
        // The top button sits at the design's top edge, just inside it.
        Engine::Vector2 button = display->renderer().DesignToOutput({540, 10});
        EXPECT_EQ(Pixel(static_cast<int>(button.x), static_cast<int>(button.y) + 1), kBlue);
        // Each case builds a whole new scene. The old display goes first, then the world, and the
        // UI frame has to be installed again after its reset.
        display.reset();
        Engine::World::Reset();
        Engine::UiFrame::Reset();
        Engine::UiFrame::Install();
    }
}

TEST_F(FittedScreen, AResizeRefitsTheCamerasBeforeTheNextFrame) {
    Build(540, 960);
    ASSERT_FLOAT_EQ(ui->orthographicSize(), 960);
    // The new size must take effect inside this call: the size is compared before any frame runs.
    display->Resize(540, 1200);
    EXPECT_FLOAT_EQ(ui->orthographicSize(), 1200);
    // Off until the next frame, so nothing is drawn at the old size; back on for it.
    EXPECT_FALSE(ui->enabled());
    RunFrames(1);
    EXPECT_TRUE(ui->enabled());
    EXPECT_TRUE(highlight->enabled());
    EXPECT_EQ(Pixel(270, 60), kSky);

    // Without refreshEnabled the camera stays on; a camera the game switched off stays off.
    ui->gameObject()->GetComponent<DynamicScreen>()->refreshEnabled = false;
    // The resize still has to fit this camera to 960, but must not take it for one that was
    // switched off by the fitting and turn it back on.
    highlight->SetEnabled(false);
    display->Resize(800, 960);
    EXPECT_TRUE(ui->enabled());
    EXPECT_FLOAT_EQ(ui->orthographicSize(), 960);
    EXPECT_FLOAT_EQ(highlight->orthographicSize(), 960);
    RunFrames(2);
    EXPECT_FALSE(highlight->enabled());
    EXPECT_EQ(Pixel(60, 480), kBar);
}

TEST_F(FittedScreen, WindowPointsLandOnTheDesignAfterAResizeAndAtAReducedRenderSize) {
    // A 540 x 1200 window on a display of two pixels a point, drawn at the reduced size the
    // game asks for and stretched over it.
    Build(540, 960);
    Engine::Screen::SetOutputSize(1080, 2400);
    SetupResolution::Size render = SetupResolution::RenderSize(1080, 2400);
    ASSERT_EQ(render, (SetupResolution::Size{460, 1024}));
    display->Resize(render.width, render.height);
    RunFrames(1);
    const auto& r = display->renderer();
    struct Case {
        Engine::Vector2 window, design;
    };
    // The window fits the design at half a point a unit, with a strip of 120 points above it.
    // Window y = 140 therefore becomes (140 - 120) x 2 = 40, and y = 0 becomes -240.
    const Case cases[] = {
        {{270, 600}, {540, 960}},  // the middle
        {{0, 0}, {0, -240}},       // the window's corner lies above the design
        {{540, 1200}, {1080, 2160}},
        {{270, 140}, {540, 40}},  // the top button's centre
    };
    for (const Case& c : cases) {
        Engine::Vector2 d = r.WindowToDesign(c.window, 540, 1200);
        // The tolerance covers the cut from 460.8 to 460 pixels. At 460 x 1024 the visible height
        // is about 2404 units instead of 2400, which moves the window's corner from -240 to about
        // -242.
        EXPECT_NEAR(d.x, c.design.x, 2.5f) << c.window.x << ", " << c.window.y;
        EXPECT_NEAR(d.y, c.design.y, 2.5f) << c.window.x << ", " << c.window.y;
    }
    // A click there reaches the button; one in the strip above the design reaches nothing.
    Engine::Vector2 onButton = r.WindowToDesign({270, 140}, 540, 1200);
    Tap(onButton.x, onButton.y);
    EXPECT_EQ(clicks, 1);
    // (100 - 120) x 2 = -40, so this point is above the design and the click count must stay at 1.
    Engine::Vector2 aboveDesign = r.WindowToDesign({270, 100}, 540, 1200);
    EXPECT_LT(aboveDesign.y, 0);
    Tap(aboveDesign.x, aboveDesign.y);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScreenFitComponents, TheRenderResolutionIsAskedAgainForANewScreenSize) {
    Engine::Screen::SetOutputSize(1080, 2400);
    auto* setup = Engine::GameObject::Create("Resolution")->AddComponent<SetupResolution>();
    ASSERT_TRUE(Engine::Screen::requestedResolution().has_value());
    EXPECT_EQ(Engine::Screen::requestedResolution()->width, 460);
    // No frame runs between the new size and the checks, so the component has to answer the change
    // at once. A height of 1000 is under the cap and comes back unchanged.
    Engine::Screen::SetOutputSize(600, 1000);
    EXPECT_EQ(Engine::Screen::requestedResolution()->width, 600);
    EXPECT_EQ(Engine::Screen::requestedResolution()->height, 1000);
    // Gone with its object: a later screen is not answered any more.
    Engine::GameObject::Destroy(setup->gameObject());
    RunFrames(1);
    // The earlier request is cleared so that a value found below could only be a new one. 1440 x
    // 2560 is above the cap, so a component still listening would have asked for 576 x 1024.
    Engine::Screen::ResetRequestedResolution();
    Engine::Screen::SetOutputSize(1440, 2560);
    EXPECT_FALSE(Engine::Screen::requestedResolution().has_value());
}
