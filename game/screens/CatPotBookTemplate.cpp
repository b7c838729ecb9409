// The pot book's tree: one tab per group of the pot-cat table, each with the face and
// name of the group's first cat, and one page per group holding the group's cats in a
// grid, each item carrying its own id. The groups and their cats come from the table when
// the template is built.
#include <algorithm>
#include <cstdio>
#include <map>

#include "game/screens/PopupCatPotBook.h"
#include "game/screens/ScreenLayout.h"
#include "game/screens/ScreenTemplates.h"
#include "game/shell/CommonResource.h"
#include "game/shell/Debug.h"
#include "game/tables/TableManager.h"

namespace Velqua {

using Engine::GameObject;
using Engine::Image;
using Engine::Sprite;
using Engine::SpriteBorder;
using Engine::Text;
using Engine::Vector2;
using namespace ScreenLayout;

namespace {

constexpr Vector2 kWindow{1000, 1560};
constexpr Vector2 kPage{920, 1000};
// The column formula in BuildPopupCatPotBook subtracts 1 to centre the grid, which holds for three
// columns only.
constexpr int kColumns = 3;
constexpr int kMaxStars = 3;

// A sliced image keeps its border at a fixed size and stretches the middle, so one sprite serves
// panels and tabs of differing sizes.
GameObject* Sliced(const std::string& name, GameObject* parent, const std::string& sprite, Vector2 pos,
                   Vector2 size, SpriteBorder border, bool raycast) {
    GameObject* go = Rect(name, parent, pos, size);
    auto* img = go->AddComponent<Image>();
    img->SetSprite(Sprite::Load(sprite, border));
    img->SetType(Image::Type::Sliced);
    img->SetRaycastTarget(raycast);
    return go;
}

CatPotBookCollectionItem* BuildItem(GameObject* page, const std::string& id, Vector2 pos, Vector2 size) {
    GameObject* go = Sliced(id, page, "ui/panel.svg", pos, size, {56, 56, 56, 56}, true);
    auto* item = go->AddComponent<CatPotBookCollectionItem>();
    item->_id = id;
    item->_btnDetailView = go->AddComponent<Engine::Button>();
    item->_btnDetailView->pressedScale = 0.96f;
    // The widest face that fits both ways, keeping 70 free across and 90 down for the stars and
    // margins. An item of about 287 x 313 allows 217 by width and 244 by height, so the face is
    // 217 wide; at a height of 230 the limit becomes 153.
    float face = std::min(size.x - 70, (size.y - 90) * 240.0f / 220.0f);
    item->_imgFace = Picture("imgFace", go, "cats/cat_face_01.svg", {0, 24}, {face, face * 220.0f / 240.0f});
    item->_goLock = Picture("goLock", go, "ui/lock.svg", {0, 24}, {96, 96})->gameObject();
    for (int i = 0; i < kMaxStars; ++i)
        item->_goStars.push_back(Picture("goStars_" + std::to_string(i), go, "effects/star.svg",
                                         {-44.0f + 44.0f * static_cast<float>(i), -size.y / 2 + 38}, {44, 44})
                                     ->gameObject());
    GameObject* badge =
        Picture("goNew", go, "ui/badge_new.svg", {-size.x / 2 + 70, size.y / 2 - 32}, {122, 56})
            ->gameObject();
    Text* t = Label("textNew", badge, {0, 2}, {96, 38}, 30, 16, UiBuild::Ink::White);
    SetLocalText(t, "UI_New");
    item->_goNew = badge;
    return item;
}

}  // namespace

GameObject* ScreenTemplates::BuildPopupCatPotBook(GameObject* parent) {
    Frame f = BuildFrame(parent, "PopupCatPotBook", kWindow, "UI_CatPotBook");
    auto* popup = f.root->AddComponent<PopupCatPotBook>();

    // The groups in table order of their first appearance, each with its cats in table
    // order, and the first-stage cat that names its tab.
    std::vector<int> groups;
    std::map<int, std::string> tabCat;
    TableManager* tables = TableManager::InstanceIfExists();
    Table_Cat_Pot* pot = tables ? tables->GetCat_Pot() : nullptr;
    if (pot) {
        for (const auto& [id, row] : pot->dicCat_PotRow) {
            // Rows with a group of zero or less get neither a tab nor a page.
            if (row.group <= 0) continue;
            if (std::find(groups.begin(), groups.end(), row.group) == groups.end())
                groups.push_back(row.group);
            // The strict comparison keeps the earlier row on a tie: ages 2, 1, 1 choose the second
            // row. The count test comes first because tabCat[...] would insert an empty id for a
            // new group, and Find is dereferenced on the strength of that id having come from this
            // same table.
            if (!tabCat.count(row.group) || row.age < pot->dicCat_PotRow.Find(tabCat[row.group])->age)
                tabCat[row.group] = id;
        }
        // The tabs finally run by ascending group number. Both loops below walk this vector, so
        // index g names the same group in the tab and page arrays.
        std::sort(groups.begin(), groups.end());
    } else {
        Debug::LogError("PopupCatPotBook: the pot-cat table is not loaded; the book has no pages");
    }

    // Tabs share 880 but never grow past 300: two groups get 300 each, four get 220. The empty
    // case is handled apart to avoid dividing by zero.
    const float tabWidth =
        groups.empty() ? 280.0f : std::min(300.0f, 880.0f / static_cast<float>(groups.size()));
    for (size_t g = 0; g < groups.size(); ++g) {
        std::string n = std::to_string(g);
        // Centres the row about zero; four tabs of 220 stand at -330, -110, 110 and 330.
        float x = (static_cast<float>(g) - static_cast<float>(groups.size() - 1) / 2.0f) * tabWidth;
        GameObject* tab = Rect("btnCatTaps_" + n, f.root, {x, 610}, {tabWidth - 12, 120});
        // Fully transparent: the two plates ignore raycasts, so this image gives the tab its touch
        // surface.
        tab->AddComponent<Image>()->SetColor({1, 1, 1, 0});
        auto* button = tab->AddComponent<Engine::Button>();
        button->pressedScale = 0.96f;
        popup->_btnCatTaps.push_back(button);
        popup->_goCatOnTaps.push_back(Sliced("goCatOnTaps", tab, "ui/button_pill_pink_normal.svg", {0, 0},
                                             {tabWidth - 12, 120}, {64, 40, 64, 24}, false));
        popup->_goCatOffTaps.push_back(Sliced("goCatOffTaps", tab, "ui/button_pill_grey_normal.svg", {0, 0},
                                              {tabWidth - 12, 120}, {64, 40, 64, 24}, false));
        // Inside this loop groups is not empty, so pot is not null and tabCat holds an id for the
        // group.
        const std::string& first = tabCat[groups[g]];
        char face[40];
        std::snprintf(face, sizeof face, "cats/cat_face_%02d.svg", CommonResource::CatNumber(first));
        Picture("imgFace", tab, face, {-(tabWidth - 12) / 2 + 56, 8}, {84, 77});
        Text* label = Label("textName", tab, {30, 8}, {tabWidth - 130, 64}, 40, 20, INK);
        SetLocalText(label, pot->dicCat_PotRow.Find(first)->name);
    }

    popup->_txtProgress = Label("txtProgress", f.root, {0, 505}, {600, 64}, 44, 24, INK);

    for (size_t g = 0; g < groups.size(); ++g) {
        GameObject* page = Rect("catPotBookCollections_" + std::to_string(g), f.root, {0, -60}, kPage);
        auto* collection = page->AddComponent<CatPotBookCollection>();
        const std::vector<std::string> ids = pot->GetCatsByGroup(groups[g]);
        // Rounds up, so 7 cats need (7 + 2) / 3 = 3 rows.
        const int rows = std::max(1, (static_cast<int>(ids.size()) + kColumns - 1) / kColumns);
        // Short groups still divide the height by three, so their items are not stretched: 4 cats
        // get cells 333 high, while 10 cats fill four rows of 250.
        const Vector2 cell{kPage.x / kColumns, kPage.y / static_cast<float>(std::max(rows, 3))};
        for (size_t i = 0; i < ids.size(); ++i) {
            int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
            // Columns stand at about -307, 0 and 307, and rows are filled from the top, each
            // centred in its cell.
            Vector2 pos{(static_cast<float>(col) - 1.0f) * cell.x,
                        kPage.y / 2 - cell.y * (static_cast<float>(row) + 0.5f)};
            collection->_items.push_back(BuildItem(page, ids[i], pos, {cell.x - 20, cell.y - 20}));
        }
        // The pages all lie in the same place, so each starts hidden until one is chosen.
        page->SetActive(false);
        popup->_catPotBookCollections.push_back(collection);
    }

    popup->_btnClose = CloseButton("btnClose", f.root, kWindow);
    popup->animatorRoot = Finish(f);
    return f.root;
}

}  // namespace Velqua
