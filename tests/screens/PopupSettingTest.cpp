// The settings popup: the on/off pairs follow the stored sound choices and the players'
// mute, a press stores the new choice, and the how-to buttons open their books on top.
#include <gtest/gtest.h>

#include "engine/platform/WindowSettings.h"
#include "engine/services/Analytics.h"
#include "game/screens/PopupSetting.h"
#include "game/screens/PopupTutoBook.h"
#include "game/screens/PopupTutoGardening.h"
#include "game/screens/PopupTutoTip.h"
#include "game/screens/PopupTutoUpgrade.h"
#include "game/services/FirebaseManager.h"
#include "game/sound/SoundSettings.h"
#include "game/tables/FontManager.h"
#include "game/tables/LocalizationText.h"
#include "tests/screens/ScreenFixture.h"

namespace Velqua::Test {
namespace {

// Stores a choice, opens the settings popup, presses the visible button of a pair and checks that
// the store, the service behind it and the pair itself have all changed over. Sound and analytics
// choices go through PlayerPrefsManager, which keeps them under the player's id, while the window
// and language choices are read straight from the engine's preferences. The choice must be stored
// before the popup opens, since the first checks are on what it shows then. Further tests cover
// the music arrows, the click of the effects switch and the how-to books.
class Settings : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        LoadTables();
    }
    static bool Visible(Engine::Button* b) { return b->gameObject()->activeSelf(); }
};

TEST_F(Settings, OpensShowingTheStoredChoicesAndAPressStoresTheOther) {
    struct Case {
        const char* key;
        std::optional<int> stored;  // none: never stored
    } cases[] = {{"sfx", 0}, {"sfx", 1}, {"sfx", std::nullopt}, {"bgm", 0}, {"bgm", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + (c.stored ? std::to_string(*c.stored) : "absent"));
        // Both keys go, so that what an earlier case stored cannot stand in for an absent value.
        PlayerPrefsManager::DeleteKey("sfx");
        PlayerPrefsManager::DeleteKey("bgm");
        if (c.stored) PlayerPrefsManager::SetInt(c.key, *c.stored);
        bool sfx = std::string(c.key) == "sfx";
        // An empty optional does not equal 0, so a choice that was never stored gives false here
        // and the sound is expected to be on.
        bool muted = c.stored == 0;

        auto* p = Open<PopupSetting>();
        Engine::Button* on = sfx ? p->_buttonSFXOn : p->_buttonBGMOn;
        Engine::Button* off = sfx ? p->_buttonSFXOff : p->_buttonBGMOff;
        // Asks the player afresh at each call, as the answer is needed both before and after the
        // press.
        auto playerMuted = [&] { return sfx ? sound->sfx()->mute() : sound->bgm()->mute(); };
        // The visible button names the present state, so it is the on-button that switches the
        // sound off.
        EXPECT_EQ(Visible(on), !muted);
        EXPECT_EQ(Visible(off), muted);
        EXPECT_EQ(playerMuted(), muted);

        (muted ? off : on)->Press();
        // With 0 stored the off-button is pressed and 1 is written; with 1 or nothing stored the
        // on-button is pressed and 0 is written. The default of -1 makes a missing write fail in
        // either case.
        EXPECT_EQ(PlayerPrefsManager::GetInt(c.key, -1), muted ? 1 : 0);
        EXPECT_EQ(Engine::Preferences::GetInt(std::string("uid_") + c.key, -1), muted ? 1 : 0)
            << "kept under the player's id";
        // The flag still holds the state before the press, so from here on the expectations are
        // the reverse of those above.
        EXPECT_EQ(SoundSettings::IsOn(c.key), muted);
        EXPECT_EQ(Visible(on), muted);
        EXPECT_EQ(Visible(off), !muted);
        EXPECT_EQ(playerMuted(), !muted);
        EXPECT_EQ(clicks, std::vector<std::string>{"button"});
        p->_buttonX->Press();
        Settle();
        EXPECT_FALSE(Showing<PopupSetting>());
    }
}

// Analytics follows the same on/off pair; the choice is stored under the player's id and the
// analytics service is told at once, so nothing more is written once it is off.
TEST_F(Settings, TheAnalyticsPairShowsTheStoredChoiceAndAPressTellsTheService) {
    auto analytics = std::make_shared<Engine::ScriptedAnalytics>(Engine::Analytics::STATUS_AVAILABLE);
    // The current service is set through a static call and outlives the popup, hence the reset to
    // null at the end.
    Engine::Analytics::SetCurrent(analytics);
    for (std::optional<int> stored : {std::optional<int>(1), std::optional<int>(0), std::optional<int>()}) {
        SCOPED_TRACE(stored ? std::to_string(*stored) : "absent");
        PlayerPrefsManager::DeleteKey(FirebaseManager::PREFS_ANALYTICS);
        if (stored) PlayerPrefsManager::SetInt(FirebaseManager::PREFS_ANALYTICS, *stored);
        // With nothing stored the default decides, and the test asks for it rather than assuming
        // on or off.
        const bool on = stored ? *stored == 1 : FirebaseManager::DefaultAnalyticsOn();
        auto* p = Open<PopupSetting>();
        EXPECT_EQ(Visible(p->_buttonAnalyticsOn), on);
        EXPECT_EQ(Visible(p->_buttonAnalyticsOff), !on);
        clicks.clear();
        (on ? p->_buttonAnalyticsOn : p->_buttonAnalyticsOff)->Press();
        EXPECT_EQ(Engine::Preferences::GetInt("uid_analytics", -1), on ? 0 : 1);
        EXPECT_EQ(analytics->collectionEnabled(), !on);
        EXPECT_EQ(Visible(p->_buttonAnalyticsOn), !on);
        EXPECT_EQ(Visible(p->_buttonAnalyticsOff), on);
        EXPECT_EQ(clicks, std::vector<std::string>{"button"});
        p->_buttonX->Press();
        Settle();
    }
    Engine::Analytics::SetCurrent(nullptr);
}

// Full screen and low power: the visible button shows the state (the on-button while it is on),
// a press stores the other state for the window, and a change made elsewhere (F11 in the
// window) shows when the popup opens again.
TEST_F(Settings, TheWindowPairsShowTheStoredChoiceAndAPressStoresTheOther) {
    struct Case {
        const char* key;
        // Pointers to members, because the table is built before a popup exists; they are applied
        // to the popup opened for each stored value.
        Engine::Button* PopupSetting::*on;
        Engine::Button* PopupSetting::*off;
        bool (*read)();
    } cases[] = {
        {Engine::WindowSettings::FULL_SCREEN, &PopupSetting::_buttonFullScreenOn,
         &PopupSetting::_buttonFullScreenOff, &Engine::WindowSettings::fullScreen},
        {Engine::WindowSettings::LOW_POWER, &PopupSetting::_buttonLowPowerOn,
         &PopupSetting::_buttonLowPowerOff, &Engine::WindowSettings::lowPower},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        for (int stored : {0, 1}) {
            // Goes straight to the engine's store, as PlayerPrefsManager would put the player's id
            // before the key.
            Engine::Preferences::SetInt(c.key, stored);
            auto* p = Open<PopupSetting>();
            EXPECT_EQ(Visible(p->*c.on), stored == 1);
            EXPECT_EQ(Visible(p->*c.off), stored == 0);
            // Taken after the opening and before the press, so that a rise seen later does not
            // come from storing the value or opening the popup.
            const uint64_t version = Engine::WindowSettings::version();
            (stored == 1 ? p->*c.on : p->*c.off)->Press();
            Run(0.1);
            EXPECT_EQ(Engine::Preferences::GetInt(c.key, -1), stored == 1 ? 0 : 1)
                << "not under the player's id";
            EXPECT_EQ(c.read(), stored == 0);
            EXPECT_GT(Engine::WindowSettings::version(), version) << "the window notices";
            EXPECT_EQ(Visible(p->*c.on), stored == 0);
            EXPECT_EQ(Visible(p->*c.off), stored == 1);
            EXPECT_EQ(StartsOf("button"), 1);
            p->_buttonX->Press();
            Settle();
        }
    }
}

// The language button shows the language in use and switches to the other one: stored as the
// game's language over the device's, the labels shown take the other texts and the window's
// title follows.
TEST_F(Settings, TheLanguageButtonSwitchesTheStoredLanguageTheTextsAndTheTitle) {
    FontManager::Instance()->arrFont = {Engine::Font()};
    FontManager::Instance()->SetFont();
    auto* p = Open<PopupSetting>();
    // The same label is kept through both switches, so its text has to change while the popup
    // stays open.
    auto* title = p->gameObject()->Find("textTitle")->GetComponent<Engine::Text>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Settings");
    EXPECT_TRUE(Visible(p->_buttonLanguageEnglish));
    EXPECT_FALSE(Visible(p->_buttonLanguageKorean));

    // The button shown is named after the language in use, so pressing the English one turns the
    // texts Korean and stores 23. The Korean one, pressed further down, brings English back and
    // stores 10.
    p->_buttonLanguageEnglish->Press();
    Run(0.1);
    EXPECT_EQ(Engine::Preferences::GetInt(LocalizationManager::LOCAL_LANG, -1), 23);
    EXPECT_EQ(title->text(), "설정");
    EXPECT_EQ(Engine::WindowSettings::title(), "벨콰 가든");
    EXPECT_TRUE(Visible(p->_buttonLanguageKorean));
    EXPECT_FALSE(Visible(p->_buttonLanguageEnglish));
    EXPECT_EQ(StartsOf("button"), 1);

    p->_buttonLanguageKorean->Press();
    Run(0.1);
    EXPECT_EQ(Engine::Preferences::GetInt(LocalizationManager::LOCAL_LANG, -1), 10);
    EXPECT_EQ(title->text(), "Settings");
    EXPECT_EQ(Engine::WindowSettings::title(), "Velqua Garden");
    // The title is held outside the popup, so the window settings are put back once the test is
    // done with them.
    Engine::WindowSettings::Reset();
}

// Both arrows do the same thing, a switch between on and off. From no stored choice, which counts
// as on, the three presses give off, on, off.
TEST_F(Settings, EitherMusicArrowStepsTheMusicSwitch) {
    PlayerPrefsManager::DeleteKey("bgm");
    auto* p = Open<PopupSetting>();
    for (Engine::Button* arrow : {p->_buttonBGMLeft, p->_buttonBGMRight, p->_buttonBGMLeft}) {
        SCOPED_TRACE(arrow->gameObject()->name());
        const bool wasOn = SoundSettings::IsOn(SoundSettings::BGM);
        clicks.clear();
        arrow->Press();
        EXPECT_EQ(SoundSettings::IsOn(SoundSettings::BGM), !wasOn);
        // Mute is the reverse of on, so after the switch it equals the state from before.
        EXPECT_EQ(sound->bgm()->mute(), wasOn);
        EXPECT_EQ(Visible(p->_buttonBGMOn), !wasOn);
        EXPECT_EQ(Visible(p->_buttonBGMOff), wasOn);
        EXPECT_EQ(clicks, std::vector<std::string>{"button"});
    }
}

// The click follows the state in force when the button is pressed: effects are still on when they
// are switched off, and still off when they are switched on.
TEST_F(Settings, SwitchingEffectsOffIsHeardAndSwitchingThemOnIsSilent) {
    auto* p = Open<PopupSetting>();
    p->_buttonSFXOn->Press();
    Run(0.1);
    EXPECT_EQ(StartsOf("button"), 1);
    // Forgets the first click, so that the zero below speaks for the second press alone.
    device->ClearPlayed();
    p->_buttonSFXOff->Press();
    Run(0.1);
    EXPECT_EQ(StartsOf("button"), 0);
    // Shows that the press did switch the effects on, so the silence above is not a press that did
    // nothing.
    EXPECT_FALSE(sound->sfx()->mute());
}

TEST_F(Settings, EachHowToButtonOpensItsBookOverTheSettings) {
    auto* p = Open<PopupSetting>();
    // The buttons belong to one settings popup, which has to stay open through the whole loop.
    struct Case {
        Engine::Button* button;
        std::function<bool()> showing;
        const char* name;
    } cases[] = {
        {p->_buttonHarvestWay, [] { return Showing<PopupTutoGardening>(); }, "PopupTutoGardening"},
        {p->_buttonUpgrade, [] { return Showing<PopupTutoUpgrade>(); }, "PopupTutoUpgrade"},
        {p->_buttonCollection, [] { return Showing<PopupTutoBook>(); }, "PopupTutoBook"},
        {p->_buttonTip, [] { return Showing<PopupTutoTip>(); }, "PopupTutoTip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.button->Press();
        Settle();
        EXPECT_TRUE(c.showing());
        // The book must be the topmost popup while the settings go on showing under it.
        AbstractPopup* top = PopupManager::Instance()->currentPopup();
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->registryName(), c.name);
        EXPECT_TRUE(Showing<PopupSetting>());
        static_cast<PopupTutoBook*>(top)->_buttonX->Press();
        Settle();
        // The book has to be gone before the next round presses another button of the settings.
        EXPECT_FALSE(c.showing());
    }
}

}  // namespace
}  // namespace Velqua::Test
