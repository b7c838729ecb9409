// The books over the shipped content: every cat the two books show has its rows in the
// tables and its name and description in both languages, and every cat has a face of its
// own, so no two entries look alike.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include "game/screens/PopupCatBook.h"
#include "game/shell/CommonResource.h"
#include "tests/support/GardenFixture.h"

namespace Velqua::Test {
namespace {

class BookContentTest : public GardenFixture {
protected:
    // Reads from the packaged art in the build folder, so that has to exist before the test runs.
    // A file that can't be opened gives an empty string, which the caller treats like an empty
    // picture.
    static std::string ReadPicture(const std::string& path) {
        std::ifstream in(std::string(VELQUA_BINARY_DIR) + "/packaged/Art/" + path, std::ios::binary);
        return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
    }
    static void ExpectText(const std::string& id) {
        const Table_stringtableRow* row = TableManager::Instance()->GetstringtableRow(id);
        // Guards the two reads of the row below. It leaves only this helper, so the remaining
        // texts of the same cat are still checked.
        ASSERT_NE(row, nullptr) << id;
        EXPECT_FALSE(row->Korean.empty()) << id;
        EXPECT_FALSE(row->English.empty()) << id;
    }
};

TEST_F(BookContentTest, EveryCatTheBooksShowHasItsRowsAndTexts) {
    const TableManager* tables = TableManager::Instance();
    // Pages count from 1, places on a page from 0.
    for (int page = 1; page <= PopupCatBook::MAX_PAGE; ++page)
        for (int k = 0; k < PopupCatBook::PAGE_SIZE; ++k) {
            std::string id = PopupCatBook::CatIdAt(page, k);
            SCOPED_TRACE(id);
            const Table_CatRow* cat = tables->GetCatRow(id);
            ASSERT_NE(cat, nullptr) << "the entry and its requirements";
            EXPECT_EQ(cat->required_level.size(), 3u);
            const Table_Cat_PotRow* detail = tables->GetCat_PotRow(id);
            ASSERT_NE(detail, nullptr) << "the detail";
            ExpectText(cat->name);
            ExpectText(detail->name);
            ExpectText(detail->description);
        }
    // The loop above sees only what the books ask for; the count catches a row in the table that
    // no page would show.
    EXPECT_EQ(tables->GetCat()->dicCatRow.size(), 30u) << "five pages of six";
    // The second book's cats come by group, and have to have their detail row and texts too.
    for (int group = 1; group <= 3; ++group)
        for (const std::string& id : tables->GetCat_Pot()->GetCatsByGroup(group)) {
            SCOPED_TRACE(id);
            const Table_Cat_PotRow* row = tables->GetCat_PotRow(id);
            ASSERT_NE(row, nullptr);
            ExpectText(row->name);
            ExpectText(row->description);
        }
}

TEST_F(BookContentTest, EveryCatHasAFaceOfItsOwn) {
    // Keyed by the picture's bytes and not by its path, so two files with the same content count
    // as the same face.
    std::map<std::string, std::string> seen;  // picture's content → cat
    auto check = [&](const std::string& id) {
        SCOPED_TRACE(id);
        int n = CommonResource::CatNumber(id);
        // Picture numbers start at 1; 0 or less means the id has no picture to look up.
        ASSERT_GT(n, 0);
        ASSERT_LE(n, CommonResource::CAT_PICTURE_COUNT);
        std::string path = CommonResource::Instance()->GetCatFace(n).path();
        std::string picture = ReadPicture(path);
        ASSERT_FALSE(picture.empty()) << path;
        // An entry that is already there stays as it is, so the iterator points to the cat that
        // had this picture first. Meeting the same id again is fine, since a cat may be in both
        // tables; another id means two cats look alike.
        auto [it, fresh] = seen.emplace(picture, id);
        EXPECT_TRUE(fresh || it->second == id) << id << " looks like " << it->second;
    };
    // Both tables go through the same map, so a face shared between the two books is found as
    // well.
    for (const auto& [id, row] : TableManager::Instance()->GetCat()->dicCatRow) check(id);
    for (const auto& [id, row] : TableManager::Instance()->GetCat_Pot()->dicCat_PotRow) check(id);
}

}  // namespace
}  // namespace Velqua::Test
