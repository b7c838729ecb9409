// The stat popups show each command with a picture of what it is called: every picture of a
// command declares what it shows in a "shows:" comment near its top, and the picture the
// popup gives each row of the command table declares that row's English name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "game/screens/PopupFullness.h"
#include "game/screens/PopupHappiness.h"
#include "game/screens/PopupHealth.h"
#include "tests/screens/ScreenFixture.h"

namespace Velqua::Test {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = fs::path(VELQUA_SOURCE_DIR) / "content" / "art";

// What a picture declares it shows; "" when it declares nothing.
std::string Shows(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    static const std::regex shows(R"(<!--\s*shows:\s*(.*?)\s*-->)");
    std::smatch m;
    const std::string s = text.str();
    return std::regex_search(s, m, shows) ? m[1].str() : std::string();
}

// The ids of the shipped command table (after its two header rows).
std::set<std::string> CommandIds() {
    std::set<std::string> ids;
    std::istringstream rows(ReadContent("Command").value_or(""));
    std::string line;
    for (int n = 0; std::getline(rows, line); ++n)
        if (n >= 2 && !line.empty()) ids.insert(line.substr(0, line.find(',')));
    return ids;
}

class CommandPictures : public ScreenFixture {
protected:
    // Checks every row of the popup and notes its command id.
    template <class P>
    void CheckPopup(std::set<std::string>& seen) {
        auto* p = Open<P>();
        ASSERT_NE(p, nullptr);
        for (StatPopupItem* item : p->items) {
            SCOPED_TRACE(item->_commandId);
            const std::string picture = item->_imgIcon->sprite().path();
            ASSERT_FALSE(picture.empty());
            EXPECT_EQ(Shows(kSource / picture), item->_txtName->text()) << picture;
            seen.insert(item->_commandId);
        }
        p->_btnClose->Press();
        Settle();
    }
};

TEST_F(CommandPictures, EachCommandShowsAPictureOfWhatItIsCalled) {
    LoadTables();
    std::set<std::string> seen;
    CheckPopup<PopupHappiness>(seen);
    CheckPopup<PopupFullness>(seen);
    CheckPopup<PopupHealth>(seen);
    const std::set<std::string> ids = CommandIds();
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(seen, ids) << "every command of the table is shown in its stat's popup";
}

// The numbered pictures of the three stats, the spare ones too, all say what they show, and
// no two show the same thing.
TEST(CommandPictureFiles, EveryStatPictureDeclaresWhatItShowsOnce) {
    std::set<std::string> shown;
    for (const char* stat : {"happiness", "fullness", "health"}) {
        for (int n = 1;
             fs::is_regular_file(kSource / "items" / (std::string(stat) + "_" + std::to_string(n) + ".svg"));
             ++n) {
            const fs::path file = kSource / "items" / (std::string(stat) + "_" + std::to_string(n) + ".svg");
            SCOPED_TRACE(file.filename().string());
            const std::string what = Shows(file);
            EXPECT_FALSE(what.empty()) << "declares nothing";
            EXPECT_TRUE(shown.insert(what).second) << what << " is shown twice";
        }
    }
    EXPECT_GE(shown.size(), 9u);
}

}  // namespace
}  // namespace Velqua::Test
