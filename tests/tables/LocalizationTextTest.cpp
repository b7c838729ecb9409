// Localized labels: each kind takes its text and font as it should when shown, waits for
// the string table when shown too early, and follows a font change only when its kind
// says so. The font manager's choice of fonts is checked here too.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "game/tables/FontManager.h"
#include "game/tables/LocalizationText.h"
#include "tests/tables/LocalizationFixture.h"

using namespace Velqua;
using Engine::Font;
using Engine::SystemLanguage;
using Velqua::Engine::LogCapture;
using Velqua::Engine::LogLevel;
using Kind = LocalizationText::E_FontType;

namespace {

class LocalizationTextTest : public Test::LocalizationFixture {
protected:
    void SetUp() override {
        LocalizationFixture::SetUp();
        // The device language has to be set before Initialize, which stores it on a first start;
        // English makes "Free" the text that labels begin with.
        SetDevice(SystemLanguage::English);
        LocalizationManager::Instance().Initialize();
    }

    // The fonts as the scene binds them, with a device that has these fonts installed.
    FontManager* MakeFonts(std::vector<Font> assigned,
                           std::vector<std::string> installed = {"Arial", "Zed Sans"}) {
        // Only the candidates are filled in here. The current font stays unset until the test
        // calls SetFont, which lets a test look at the manager before that choice.
        FontManager* fonts = FontManager::Instance();
        fonts->arrFont = std::move(assigned);
        // The list is captured by value because the manager calls this after MakeFonts has
        // returned. The captured fixture pointer feeds the counter, so the fixture must outlive
        // such calls.
        fonts->installedFontNames = [this, installed] {
            ++installedAsked;
            return installed;
        };
        return fonts;
    }

    // A label in its own font with the component beside it, shown at once unless inactive.
    LocalizationText* MakeLabel(const char* name, const std::string& id, Kind kind, bool active = true) {
        Engine::GameObject* go = Engine::GameObject::Create(name);
        // Deactivated before any component is added, so that a hidden label is never shown while
        // it is being built.
        if (!active) go->SetActive(false);
        {
            // The inner braces end the build scope before the label is returned. The label is
            // therefore first shown with its id and kind already set, not with the defaults it has
            // right after AddComponent.
            Engine::World::BuildScope scope;
            auto* text = go->AddComponent<Engine::Text>();
            text->SetFont(Font("Own Font"));
            text->SetText("from code");
            auto* label = go->AddComponent<LocalizationText>();
            label->stringTableID = id;
            label->eFontType = kind;
        }
        return go->GetComponent<LocalizationText>();
    }
    static Engine::Text& TextOf(LocalizationText* label) {
        return *label->gameObject()->GetComponent<Engine::Text>();
    }

    // Counts how often the installed font names were asked for, which is how a test can tell a
    // kept font from one made again.
    int installedAsked = 0;
};

TEST_F(LocalizationTextTest, EachKindTakesItsTextAndFontWhenShown) {
    LoadTables();
    MakeFonts({Font("Game Font")})->SetFont();
    struct Case {
        Kind kind;
        const char* font;
    } cases[] = {
        {Kind::LOCALIZATION, "Game Font"},
        {Kind::LOCALIZATION_FONT_FIX, "Own Font"},
        {Kind::STATIC, "Own Font"},
        {Kind::SYSTEM, "Arial"},
    };
    // A new label is made for each kind and language, because text and font are taken at the
    // moment of showing. All four kinds read the string table then; they differ only in the font,
    // and later in whether they follow a font change.
    for (SystemLanguage language : {SystemLanguage::English, SystemLanguage::Korean}) {
        LocalizationManager::Instance().SetCurrentLanuage(language);
        for (const Case& c : cases) {
            SCOPED_TRACE(static_cast<int>(c.kind));
            LocalizationText* label = MakeLabel("label", "Free", c.kind);
            EXPECT_EQ(label->text(), language == SystemLanguage::Korean ? "무료" : "Free");
            EXPECT_EQ(TextOf(label).font().name(), c.font);
        }
    }
}

TEST_F(LocalizationTextTest, ALabelWithoutIdKeepsTheCodesTextAndALabelWithOneRefusesIt) {
    LoadTables();
    MakeFonts({Font("Game Font")})->SetFont();

    // An empty id and "0" both mean that the label has no table row, so code owns its text.
    for (const char* id : {"", "0"}) {
        SCOPED_TRACE(id);
        LocalizationText* byCode = MakeLabel("byCode", id, Kind::LOCALIZATION);
        EXPECT_EQ(byCode->text(), "from code");
        byCode->SetText("123");
        EXPECT_EQ(byCode->text(), "123");
    }

    LocalizationText* byTable = MakeLabel("byTable", "Free", Kind::LOCALIZATION);
    LogCapture log(LogLevel::Error);
    // With an id the table owns the text: the call changes nothing and logs an error that names
    // the object.
    byTable->SetText("123");
    EXPECT_EQ(byTable->text(), "Free");
    EXPECT_TRUE(log.Contains("byTable set stringTableId"));

    byTable->SetRaycastTarget(false);
    EXPECT_FALSE(TextOf(byTable).raycastTarget());
    EXPECT_EQ(byTable->TextComponent(), &TextOf(byTable));
}

TEST_F(LocalizationTextTest, AnIdTheTableLacksLeavesTheLabelAsItWasAndSaysWhich) {
    LoadTables();
    MakeFonts({Font("Game Font")})->SetFont();
    // The capture has to exist before the label, since the lookup and its warning happen inside
    // MakeLabel.
    LogCapture log(LogLevel::Warning);
    LocalizationText* label = MakeLabel("lonely", "No_Such_Text", Kind::LOCALIZATION);
    EXPECT_EQ(label->text(), "from code");
    EXPECT_TRUE(log.Contains("no string row No_Such_Text for lonely"));
}

TEST_F(LocalizationTextTest, ALabelShownBeforeTheTablesFillsItselfWithinAWaitOnceTheyAreLoaded) {
    MakeFonts({Font("Game Font")})->SetFont();
    LocalizationText* label = MakeLabel("early", "Free", Kind::LOCALIZATION);
    // Asked again while waiting (a font change does this): still one waiting task.
    label->LocalizationLanguage();
    label->LocalizationLanguage();
    EXPECT_EQ(label->runner().count(), 1u);

    // The font manager is ready but the tables are not. The label holds back its font as well as
    // its text, so it never shows the new font with the old words.
    RunFor(1.0);
    EXPECT_EQ(label->text(), "from code");
    EXPECT_EQ(TextOf(label).font().name(), "Own Font");

    LoadTables();
    EXPECT_EQ(label->text(), "from code") << "the label looks again only when its wait is over";
    // Wherever in its wait the label was when the tables arrived, one full wait reaches its next
    // look; the extra 0.02 seconds leave room for the frame that does it.
    RunFor(LocalizationText::WAIT_FOR_TABLES_SECONDS + 0.02);
    EXPECT_EQ(label->text(), "Free");
    EXPECT_EQ(TextOf(label).font().name(), "Game Font");
    EXPECT_EQ(label->runner().count(), 0u);
}

TEST_F(LocalizationTextTest, AHiddenWaitingLabelStopsWaitingAndFillsItselfWhenShownAgain) {
    LocalizationText* label = MakeLabel("early", "Free", Kind::LOCALIZATION_FONT_FIX);
    RunFor(0.5);  // no font manager yet either
    // Hiding the label drops its waiting task, so the tables loaded below go unnoticed while it is
    // hidden.
    label->gameObject()->SetActive(false);
    EXPECT_EQ(label->runner().count(), 0u);

    MakeFonts({Font("Game Font")})->SetFont();
    LoadTables();
    RunFor(1.0);
    EXPECT_EQ(label->text(), "from code");

    // Showing starts the lookup afresh. The tables are loaded by now, so the text is there at
    // once, with no frame run in between.
    label->gameObject()->SetActive(true);
    EXPECT_EQ(label->text(), "Free");
    EXPECT_EQ(TextOf(label).font().name(), "Own Font");
}

TEST_F(LocalizationTextTest, ANewFontRefreshesOnlyTheShownLabelsThatFollowTheLanguage) {
    LoadTables();
    FontManager* fonts = MakeFonts({Font("Game Font")});
    fonts->SetFont();
    LocalizationText* loc = MakeLabel("loc", "Free", Kind::LOCALIZATION);
    LocalizationText* fix = MakeLabel("fix", "Free", Kind::LOCALIZATION_FONT_FIX);
    LocalizationText* stat = MakeLabel("stat", "Free", Kind::STATIC);
    LocalizationText* sys = MakeLabel("sys", "Free", Kind::SYSTEM);
    LocalizationText* hidden = MakeLabel("hidden", "Free", Kind::LOCALIZATION, false);
    // Written straight to the Text component, because the label's own SetText refuses labels with
    // an id. Whatever still reads "stale" later was not refreshed.
    for (LocalizationText* label : {loc, fix, stat, sys, hidden}) TextOf(label).SetText("stale");

    // The language changes first, so the refresh that comes with the new font already reads the
    // Korean column.
    LocalizationManager::Instance().SetCurrentLanuage(SystemLanguage::Korean);
    fonts->SetFont(Font("New Font"));

    EXPECT_EQ(loc->text(), "무료");
    EXPECT_EQ(TextOf(loc).font().name(), "New Font");
    EXPECT_EQ(fix->text(), "무료");
    EXPECT_EQ(TextOf(fix).font().name(), "Own Font");
    EXPECT_EQ(stat->text(), "stale");
    EXPECT_EQ(sys->text(), "stale");
    // Arial dates from when the label was first shown; the new game font does not replace it.
    EXPECT_EQ(TextOf(sys).font().name(), "Arial");
    EXPECT_EQ(hidden->text(), "stale");
    EXPECT_EQ(TextOf(hidden).font().name(), "Own Font");

    // Shown later, it catches up with the language and the font.
    hidden->gameObject()->SetActive(true);
    EXPECT_EQ(hidden->text(), "무료");
    EXPECT_EQ(TextOf(hidden).font().name(), "New Font");
}

TEST_F(LocalizationTextTest, TheFontManagerUsesTheAssignedFontOrElseTheDeviceFont) {
    {
        FontManager* fonts = MakeFonts({Font("Game Font"), Font("Second")});
        fonts->SetFont();
        ASSERT_TRUE(fonts->currentFont.has_value());
        EXPECT_EQ(fonts->currentFont->name(), "Game Font");
        // Released so that the next part starts without the current font chosen here.
        FontManager::Release();
    }
    LogCapture log(LogLevel::Error);
    FontManager* fonts = MakeFonts({}, {"Bee Serif", "Zed Sans"});
    // With nothing assigned, GetFont gives no font and logs an error, while SetFont falls back to
    // the device font. Arial is not in this list, so that is the first name, "Bee Serif", at size
    // 16.
    EXPECT_FALSE(fonts->GetFont().has_value());
    EXPECT_TRUE(log.Contains("arrFont에 폰트를 바인딩해주세요"));
    fonts->SetFont();
    ASSERT_TRUE(fonts->currentFont.has_value());
    EXPECT_EQ(*fonts->currentFont, Font("Bee Serif", 16));
}

TEST_F(LocalizationTextTest, TheDeviceFontIsArialWhenInstalledElseTheFirstAndIsMadeOnce) {
    struct Case {
        std::vector<std::string> installed;
        Font expected;
    } cases[] = {
        {{"Arial", "Bee Serif"}, Font("Arial", 16)},
        {{"Bee Serif", "NanumGothic", "Arial"}, Font("Arial", 16)},
        {{"Bee Serif", "NanumGothic"}, Font("Bee Serif", 16)},
        {{"arial"}, Font("arial", 16)},  // family names are matched as they are spelt
    };
    for (const Case& c : cases) {
        FontManager* fonts = MakeFonts({}, c.installed);
        EXPECT_EQ(fonts->GetSystemFont(), c.expected);
        // Each case gets a manager of its own, so no font made for an earlier list can answer for
        // this one.
        FontManager::Release();
    }

    FontManager* fonts = MakeFonts({}, {"Bee Serif"});
    // The cases above have already asked for names, so the count starts again here. The first
    // systemFont call asks once and the second returns the font that was kept.
    installedAsked = 0;
    EXPECT_EQ(fonts->systemFont(), Font("Bee Serif", 16));
    EXPECT_EQ(fonts->systemFont(), Font("Bee Serif", 16));
    EXPECT_EQ(installedAsked, 1);
}

TEST_F(LocalizationTextTest, WithNoFontInstalledTheDeviceFontIsTheGamesFont) {
    LogCapture log(LogLevel::Error);
    FontManager* fonts = MakeFonts({}, {});
    // An empty list has no first name to fall back on, so the result is the default font and an
    // error is logged.
    EXPECT_TRUE(fonts->GetSystemFont().isDefault());
    EXPECT_TRUE(log.Contains("no installed font found"));
}

// This machine's own fonts, through fontconfig.
TEST_F(LocalizationTextTest, TheDeviceFontIsOneOfThoseInstalledHere) {
    const std::vector<std::string> installed = Font::GetOSInstalledFontNames();
    if (installed.empty()) GTEST_SKIP() << "no fonts installed";
    // Taken directly and not through MakeFonts, which would replace the real source of installed
    // names with a made-up list.
    FontManager* fonts = FontManager::Instance();
    const Font font = fonts->GetSystemFont();
    EXPECT_NE(std::find(installed.begin(), installed.end(), font.name()), installed.end()) << font.name();
    EXPECT_EQ(font.size(), 16);
}

}  // namespace
