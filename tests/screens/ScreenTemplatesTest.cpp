// The screens' templates: each popup is found by its type name, its root is named after
// it, and every text it shows by string id is in the string table in Korean and English.
#include <gtest/gtest.h>

#include "game/screens/ScreenTemplates.h"
#include "game/tables/LocalizationText.h"
#include "tests/screens/ScreenFixture.h"

namespace Velqua::Test {
namespace {

// Opens the screens' popups one after another by name and checks each text label inside against
// the string table. The fixture sets the language to English, so the English text is compared with
// what is on screen, while the Korean one is only checked to exist in the table.
class ScreenTemplatesTest : public ScreenFixture {};

TEST_F(ScreenTemplatesTest, EveryPopupOpensByItsNameWithAllItsTextsInBothLanguages) {
    LoadTables();
    const TableManager* tables = TableManager::Instance();
    for (const char* name :
         {"PopupHappiness", "PopupFullness", "PopupHealth", "PopupSetting", "PopupTutoGardening",
          "PopupTutoUpgrade", "PopupTutoBook", "PopupTutoTip", "PopupShop", "PopupUpgrade",
          "PopupUpgradeCondition", "PopupUpgradeSuccess", "PopupBooster", "PopupFood", "PopupCatBook",
          "PopupCatBookCondition", "PopupCatBookInfo", "PopupCatBookUndiscovered", "PopupCatPotBook",
          "PopupNewFind", "PopupMedalGet", "PopupUnlockEquipment"}) {
        SCOPED_TRACE(name);
        // Stops the test on an unknown name, since the checks below would otherwise look at
        // whatever popup happened to be on top.
        ASSERT_TRUE(ShowScreenPopup(name));
        Settle();
        AbstractPopup* top = PopupManager::Instance()->currentPopup();
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->registryName(), name);
        EXPECT_EQ(top->gameObject()->name(), name);
        std::vector<LocalizationText*> labels;
        // The flag includes inactive children, so labels on hidden states of a popup are checked
        // too.
        top->gameObject()->GetComponentsInChildren(labels, true);
        EXPECT_FALSE(labels.empty());
        for (LocalizationText* label : labels) {
            const Table_stringtableRow* row = tables->GetstringtableRow(label->stringTableID);
            // The row is read on the next lines, so a missing id has to end the test here.
            ASSERT_NE(row, nullptr) << label->stringTableID;
            EXPECT_FALSE(row->Korean.empty()) << label->stringTableID;
            EXPECT_FALSE(row->English.empty()) << label->stringTableID;
            EXPECT_EQ(label->TextComponent()->text(), row->English) << label->stringTableID;
        }
        // Clears the stack so that currentPopup in the next round is the newly opened one.
        PopupManager::Instance()->HideAll();
    }
    EXPECT_FALSE(ShowScreenPopup("PopupCommon")) << "only the screens' own popups";
}

}  // namespace
}  // namespace Velqua::Test
