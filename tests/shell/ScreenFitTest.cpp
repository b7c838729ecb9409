#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Screen.h"
#include "game/shell/CommonResource.h"
#include "game/shell/DynamicScreen.h"
#include "game/shell/SetupResolution.h"
#include "tests/support/EngineFixture.h"

using namespace Velqua;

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
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(DynamicScreen::OrthographicSize(c.w, c.h, c.ptu), c.size) << c.w << " x " << c.h;
}

TEST(ScreenFit, NoScreenSizeIsLoggedAndGetsTheDesignSize) {
    Engine::LogCapture log(Engine::LogLevel::Error);
    EXPECT_FLOAT_EQ(DynamicScreen::OrthographicSize(0, 0, 1), 960);
    EXPECT_FLOAT_EQ(DynamicScreen::OrthographicSize(1080, 1920, 0), 960);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2u);
}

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
    go->AddComponent<DynamicScreen>();
    EXPECT_FLOAT_EQ(cam->orthographicSize(), 1920);
    EXPECT_FALSE(cam->enabled());
    RunFrames(2);
    EXPECT_TRUE(cam->enabled());

    Engine::LogCapture log(Engine::LogLevel::Error);
    Engine::GameObject::Create("NoCamera")->AddComponent<DynamicScreen>();
    EXPECT_TRUE(log.Contains("Camera컴포넌트가 게임오브젝트에 없습니다."));

    Engine::Screen::SetOutputSize(720, 1280);
    Engine::GameObject::Create("Resolution")->AddComponent<SetupResolution>();
    ASSERT_TRUE(Engine::Screen::requestedResolution().has_value());
    EXPECT_EQ(Engine::Screen::requestedResolution()->width, 576);
    EXPECT_EQ(Engine::Screen::requestedResolution()->height, 1024);
    EXPECT_EQ(Engine::Screen::requestedResolution()->preferredRefreshRate, 15);
}

namespace {
class SharedPictures : public Test::EngineFixture {};
}  // namespace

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

    Engine::LogCapture log(Engine::LogLevel::Error);
    EXPECT_FALSE(r->GetFullness(5).valid());
    EXPECT_FALSE(r->GetCatFace(61).valid());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2u);
}

TEST_F(SharedPictures, EveryPictureExistsInThePackagedArt) {
    namespace fs = std::filesystem;
    fs::path art = fs::path(VELQUA_BINARY_DIR) / "packaged" / "Art";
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
    EXPECT_EQ(n, 4u * 3 + 60 * 3 + 5 + 3 + 4 * 3);
}
