/*
 * Measures the dialog texts of the string table in both languages and fails if one is cut off or
 * shrinks below its label's minimum size. The fixture installs a headless display for text
 * measurement and loads the table into a map from id to the two texts. The test then opens the
 * normal and the large dialog and puts the texts into the labels they belong to. It reads the
 * finished layout, so no picture is compared.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "backends/headless/HeadlessDisplay.h"
#include "game/tables/CSVReader.h"
#include "game/ui/PopupCommon.h"
#include "game/ui/PopupCommonLarge.h"
#include "tests/popups/PopupFixture.h"

using namespace Velqua;
using namespace Velqua::Test;

namespace {

// Every text the game puts into the common dialog, in both languages, measured with the
// game's fonts: none may be cut off or spill out of its box.
class DialogTextFit : public PopupFixture {
protected:
    void SetUp() override {
        PopupFixture::SetUp();
        display = std::make_unique<Engine::Backend::HeadlessDisplay>(
            1080, 1920, std::string(VELQUA_BINARY_DIR) + "/packaged");
        ASSERT_TRUE(display->ok());
        display->Install();
        std::ifstream in(std::string(VELQUA_SOURCE_DIR) + "/content/text/String/stringtable.csv",
                         std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        // The first cell is the id and the next two are the texts in the two languages. Rows with
        // fewer than three cells are skipped, and a repeated id keeps its last row.
        for (const auto& row : CSVReader::Read(ss.str()))
            if (row.size() >= 3) table[row[0]] = {row[1], row[2]};
        ASSERT_FALSE(table.empty());
    }
    void TearDown() override {
        // The display is dropped while the engine is still up, in reverse order of SetUp.
        display.reset();
        PopupFixture::TearDown();
    }
    void ExpectFits(Engine::Text* label, const std::string& id) {
        auto it = table.find(id);
        // A missing id ends just this call, so the remaining texts are still measured.
        ASSERT_NE(it, table.end()) << id;
        for (const std::string& text : {it->second.first, it->second.second}) {
            label->SetText(text);
            const Engine::TextLayout& l = label->layout();
            EXPECT_TRUE(l.fits && !l.truncated) << id << ": " << text << " at " << l.fontSize;
            EXPECT_GE(l.fontSize, label->resizeTextMinSize()) << id;
        }
    }
    std::unique_ptr<Engine::Backend::HeadlessDisplay> display;
    std::map<std::string, std::pair<std::string, std::string>> table;
};

}  // namespace

TEST_F(DialogTextFit, MessagesTitlesAndLabelsFitInKoreanAndEnglish) {
    std::vector<std::string> messages = {"Coin_Notice_Info"};
    // Eleven ids, 120000 to 120010, then four from 130000 to 130003; with the coin notice that
    // makes 16 messages, each tried in two languages.
    for (int i = 0; i <= 10; ++i) messages.push_back(std::to_string(120000 + i));
    for (int i = 0; i <= 3; ++i) messages.push_back(std::to_string(130000 + i));
    // The casts give both entries one type, as the list needs. Both dialogs are opened before the
    // loop body first runs.
    for (PopupCommon* p : {static_cast<PopupCommon*>(Popups().Show<PopupCommon>()),
                           static_cast<PopupCommon*>(Popups().Show<PopupCommonLarge>())}) {
        ASSERT_NE(p, nullptr);
        Settle();
        for (const auto& id : messages) ExpectFits(p->descText, id);
        for (const char* id : {"Notice", "Coin_Notice"}) ExpectFits(p->textTitle, id);
        // "1" and "3" can stand on the single button or the right one, depending on the layout, so
        // both labels are tried; "2" appears on the left button alone.
        for (const char* id : {"1", "3"}) {
            ExpectFits(p->textOne, id);
            ExpectFits(p->textRight, id);
        }
        ExpectFits(p->textLeft, "2");
    }
}
