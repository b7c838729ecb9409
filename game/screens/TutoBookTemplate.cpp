// The four how-to books' trees: the popup frame with a page turner, each page a picture
// composed from the game's own art over a cream panel, a heading and a short text.
#include <cstdio>
#include <functional>

#include "game/screens/PopupTutoBook.h"
#include "game/screens/PopupTutoGardening.h"
#include "game/screens/PopupTutoTip.h"
#include "game/screens/PopupTutoUpgrade.h"
#include "game/screens/ScreenLayout.h"
#include "game/screens/ScreenTemplates.h"
#include "game/screens/TutoPage.h"

namespace Velqua {

using Engine::GameObject;
using Engine::Image;
using Engine::Sprite;
using Engine::SpriteBorder;
using Engine::Text;
using Engine::Vector2;
using namespace ScreenLayout;

namespace {

constexpr Vector2 kWindow{960, 1560};
constexpr Vector2 kPicture{820, 700};
// The picture reaches from y -80 to 620 on the page, leaving the part below for the heading, the
// text and the page arrows.
constexpr float kPictureY = 270;

// The number is padded to two digits: "face" and 5 give "cats/cat_face_05.svg". The longest name
// used here has 21 characters, well within the buffer, and snprintf would cut a longer one instead
// of running over.
std::string CatPart(const char* part, int n) {
    char path[48];
    std::snprintf(path, sizeof path, "cats/cat_%s_%02d.svg", part, n);
    return path;
}

// Drawing a page's picture: every call places one piece, centre and size in the
// picture's own coordinates (y up).
struct Canvas {
    // Borrowed, not owned. Each piece becomes a child of this object, and later pieces lie over
    // earlier ones, so the order of calls is the order of layers.
    GameObject* root;
    // Returns the image so that callers can change how it is drawn, as the gauges and the book's
    // slots do.
    Image* Put(const std::string& sprite, Vector2 pos, Vector2 size) {
        return Picture("art", root, sprite, pos, size);
    }
    // A whole cat (lower half, body, face) standing with its centre at pos.
    void Cat(int n, Vector2 pos, float scale) {
        // At scale 1 the parts cover y -240 to -90, -114 to 46 and 20 to 240. They overlap by
        // about 25, so no seam shows, and the cat is 480 high with pos at its middle; PotCat
        // relies on that half height of 240.
        Put(CatPart("lower", n), {pos.x, pos.y - 165 * scale}, {240 * scale, 150 * scale});
        Put(CatPart("body", n), {pos.x, pos.y - 34 * scale}, {240 * scale, 160 * scale});
        Put(CatPart("face", n), {pos.x, pos.y + 130 * scale}, {240 * scale, 220 * scale});
    }
    // A cat in a flower pot as the pot view shows it: the pot's centre at pos, drawn at
    // the scale of the pot view; the pot's front hides the cat's feet.
    void PotCat(int n, Vector2 pos, float scale) {
        // Three layers in order: the pot, the cat, then the pot's front at the same place and
        // size. Any other order would show the feet over the pot or hide the cat.
        Vector2 pot{480 * scale, 420 * scale};
        Put("garden/flower_pot.svg", pos, pot);
        // In the pot view the cat stands 130 px into the pot at 1.5 times its size.
        float bottom = pos.y + pot.y / 2 - 130 * scale;
        // Cat wants a centre, so half the cat's height is added to its feet. For pos.y -180 and
        // scale 0.55 the pot's top is at -64.5, the feet at -136, the centre at 62 and the head
        // ends at 260.
        Cat(n, {pos.x, bottom + 240 * 1.5f * scale}, 1.5f * scale);
        Put("garden/flower_pot_front.svg", pos, pot);
    }
    // Keeps the face art's 240 by 220 shape: a width of 120 gives a height of 110. The product is
    // a float before the division, so nothing is rounded down.
    void Face(int n, Vector2 pos, float width) { Put(CatPart("face", n), pos, {width, width * 220 / 240}); }
    // The coin tree at the scale, its centre at pos, with cat fruits on some of its slots.
    void Tree(Vector2 pos, float scale, std::initializer_list<std::pair<Vector2, int>> fruits) {
        // Slots are given in the tree art's own 1000 by 1200 space, from its top left corner with
        // y down, so y is turned over. For a tree at (-130, 0) and scale 0.5, slot (430, 160)
        // lands at (-165, 220), with a face 60.5 wide.
        Put("garden/coin_tree.svg", pos, {1000 * scale, 1200 * scale});
        for (const auto& [slot, n] : fruits)
            Face(n, {pos.x + (slot.x - 500) * scale, pos.y + (600 - slot.y) * scale}, 110 * scale * 1.1f);
    }
    // Share is the filled part, from 0 to 1. All sizes scale from a frame 480 wide whose fill is
    // 464 at most, leaving 8 at each end.
    void Gauge(const char* fill, Vector2 pos, float width, float share) {
        auto* frame = Put("ui/gauge_frame.svg", pos, {width, width * 64 / 480});
        frame->SetPreserveAspect(false);
        // The sprite is loaded again with borders, because slicing needs them to keep the rounded
        // ends while the middle stretches. Keeping the aspect would stop that stretching.
        frame->SetSprite(Sprite::Load("ui/gauge_frame.svg", SpriteBorder{32, 0, 32, 0}));
        frame->SetType(Image::Type::Sliced);
        float k = width / 480;
        float fillWidth = 464 * k * share;
        // The left end stays fixed and the centre moves with the width. At x 190, width 300 and
        // share 0.8 the fill is 232 wide, starts at 45 and is centred at 161.
        auto* bar = Put(fill, {pos.x - 232 * k + fillWidth / 2, pos.y}, {fillWidth, 48 * k});
        bar->SetPreserveAspect(false);
        bar->SetSprite(Sprite::Load(fill, SpriteBorder{24, 0, 24, 0}));
        bar->SetType(Image::Type::Sliced);
    }
    Text* Number(const std::string& text, Vector2 pos) {
        Text* t = Label("number", root, pos, {160, 70}, 52, 30, TITLE_INK);
        // Set as plain text, not through a text id, so it reads the same in every language.
        t->SetText(text);
        return t;
    }
};

// One page as data: two text ids and a function that draws the picture. BuildPage calls draw once
// while building, and the pieces then stay as scene objects.
struct Page {
    const char* titleId;
    const char* textId;
    std::function<void(Canvas&)> draw;
};

GameObject* BuildPage(GameObject* parent, int number, const Page& page) {
    // The number is used only for the object's name and starts at 1, while the page list starts at
    // 0.
    GameObject* go = Rect("page" + std::to_string(number), parent, {0, 0}, {kWindow.x, kWindow.y});
    GameObject* picture = Rect("picture", go, {0, kPictureY}, kPicture);
    auto* panel = picture->AddComponent<Image>();
    panel->SetSprite(Sprite::Load("ui/panel.svg", SpriteBorder{56, 56, 56, 56}));
    panel->SetType(Image::Type::Sliced);
    // The panel is a backdrop and must not catch presses.
    panel->SetRaycastTarget(false);
    // The canvas holds nothing but the pointer, so it may end with this function while the drawn
    // pieces live on under the picture.
    Canvas canvas{picture};
    page.draw(canvas);
    Text* title = Label("textHead", go, {0, -140}, {800, 80}, 54, 30, TITLE_INK);
    SetLocalText(title, page.titleId);
    Text* body = Label("textBody", go, {0, -360}, {800, 320}, 44, 24, INK);
    // Text starts at the top of its box, so a short text stays close under the heading instead of
    // floating in the middle.
    body->SetAlignment(Engine::TextAnchor::UpperCenter);
    body->SetLineSpacing(1.2f);
    SetLocalText(body, page.textId);
    return go;
}

// P is the book's popup class and has to offer tutoPage, _buttonX and animatorRoot. All pages are
// built at once, one on top of another in the same place, and handed to the TutoPage component in
// reading order.
template <class P>
GameObject* BuildBook(GameObject* parent, const char* name, const char* titleId,
                      const std::vector<Page>& pages) {
    Frame f = BuildFrame(parent, name, kWindow, titleId);
    auto* popup = f.root->AddComponent<P>();
    GameObject* turner = Rect("TutoPage", f.root, {0, 0}, kWindow);
    std::vector<GameObject*> built;
    for (size_t i = 0; i < pages.size(); ++i)
        built.push_back(BuildPage(turner, static_cast<int>(i) + 1, pages[i]));
    constexpr float kNavY = -640;
    auto* tuto = turner->AddComponent<TutoPage>();
    // The list is moved, so built is not to be used after this line.
    tuto->_arrGoPage = std::move(built);
    // The arrows and the page number are made after the pages, which puts them on top. At y -640
    // they lie below the text box, whose lower edge is at -520.
    tuto->_buttonLeft = PictureButton("buttonLeft", turner, "ui/arrow_left.svg", {-300, kNavY}, {112, 112});
    tuto->_buttonRight = PictureButton("buttonRight", turner, "ui/arrow_right.svg", {300, kNavY}, {112, 112});
    tuto->_textPage = Label("textPage", turner, {0, kNavY}, {300, 90}, 50, 30, INK);
    popup->tutoPage = tuto;
    popup->_buttonX = CloseButton("buttonX", f.root, kWindow);
    popup->animatorRoot = Finish(f);
    return f.root;
}

}  // namespace

GameObject* ScreenTemplates::BuildPopupTutoGardening(GameObject* parent) {
    std::vector<Page> pages = {
        {"Tuto_Gardening_1_Title", "Tuto_Gardening_1_Text",
         [](Canvas& c) {
             // At half size the tree covers x -380 to 120, which leaves the right side of the
             // picture for the coins.
             c.Tree({-130, 0}, 0.5f,
                    {{{430, 160}, 3},
                     {{290, 308}, 7},
                     {{710, 292}, 12},
                     {{370, 438}, 1},
                     {{760, 420}, 18},
                     {{500, 568}, 5},
                     {{838, 680}, 22},
                     {{162, 698}, 9}});
             c.Put("effects/sparkle.svg", {150, 200}, {90, 90});
             c.Put("ui/coin.svg", {240, 150}, {96, 96});
             c.Put("ui/coin.svg", {300, 20}, {96, 96});
             c.Put("ui/coin.svg", {240, -110}, {96, 96});
         }},
        {"Tuto_Gardening_2_Title", "Tuto_Gardening_2_Text",
         [](Canvas& c) {
             c.PotCat(5, {-170, -180}, 0.55f);
             // The gauges run in stat order, happiness, fullness, health, and the items below
             // follow the same order from left to right. Falling shares make the last gauge the
             // lowest, and the plus sits at its right end.
             c.Gauge("ui/gauge_fill_happiness.svg", {190, 160}, 300, 0.8f);
             c.Gauge("ui/gauge_fill_fullness.svg", {190, 60}, 300, 0.5f);
             c.Gauge("ui/gauge_fill_health.svg", {190, -40}, 300, 0.3f);
             c.Put("items/happiness_1.svg", {110, -170}, {110, 110});
             c.Put("items/fullness_1.svg", {220, -170}, {110, 110});
             c.Put("items/health_1.svg", {330, -170}, {110, 110});
             c.Put("effects/plus.svg", {360, -20}, {70, 70});
         }},
        {"Tuto_Gardening_3_Title", "Tuto_Gardening_3_Text",
         [](Canvas& c) {
             // The upper row reads from left to right, seed, two sprouts, then a grown cat, with
             // an arrow between neighbours. The later sprout is 1.3 times as high as wide, so its
             // box is 140 by 182.
             c.Put("garden/SEED-01.svg", {-320, 70}, {120, 120});
             c.Put("ui/arrow_right.svg", {-232, 70}, {56, 56});
             c.Put("garden/sprout_1.svg", {-140, 70}, {140, 140});
             c.Put("ui/arrow_right.svg", {-48, 70}, {56, 56});
             c.Put("garden/sprout_2.svg", {50, 80}, {140, 182});
             c.Put("ui/arrow_right.svg", {140, 70}, {56, 56});
             c.Face(36, {280, 80}, 200);
             c.Put("ui/coin.svg", {230, -110}, {80, 80});
             c.Put("ui/coin.svg", {320, -140}, {80, 80});
             c.Put("garden/SEED-02.svg", {-200, -170}, {130, 130});
             c.Put("ui/ad_badge.svg", {-80, -170}, {90, 90});
             c.Put("effects/sparkle.svg", {-260, -110}, {70, 70});
         }},
    };
    return BuildBook<PopupTutoGardening>(parent, "PopupTutoGardening", "UI_HowToHarvest", pages);
}

GameObject* ScreenTemplates::BuildPopupTutoUpgrade(GameObject* parent) {
    std::vector<Page> pages = {
        {"Tuto_Upgrade_1_Title", "Tuto_Upgrade_1_Text",
         [](Canvas& c) {
             // The names are parts of file paths: the second kind at level 2 loads
             // "items/water_2.svg" and stands at (-100, 10). A new kind needs art for all four
             // levels.
             const char* kinds[] = {"speaker", "water", "fence"};
             for (int row = 0; row < 3; ++row) {
                 float y = 200 - 190.0f * static_cast<float>(row);
                 for (int level = 1; level <= 4; ++level) {
                     float x = -300 + 200.0f * static_cast<float>(level - 1);
                     c.Put(std::string("items/") + kinds[row] + "_" + std::to_string(level) + ".svg", {x, y},
                           {150, 150});
                     // Columns are 200 apart, so the arrow at x + 100 stands midway to the next
                     // level. The last level has nothing after it and gets none.
                     if (level < 4) c.Put("ui/arrow_right.svg", {x + 100, y}, {44, 44});
                 }
             }
         }},
        {"Tuto_Upgrade_2_Title", "Tuto_Upgrade_2_Text",
         [](Canvas& c) {
             c.Face(9, {-230, 50}, 220);
             c.Put("ui/check.svg", {-140, -60}, {90, 90});
             c.Put("ui/arrow_right.svg", {0, 50}, {80, 80});
             c.Put("items/fence_2.svg", {230, 50}, {220, 220});
             c.Put("ui/lock.svg", {310, -60}, {90, 90});
             c.Put("ui/coin.svg", {150, -200}, {80, 80});
             // The amount is part of the picture and is not read from a table, so a change in the
             // game's prices does not reach it.
             c.Number("x 300", {280, -200});
         }},
        {"Tuto_Upgrade_3_Title", "Tuto_Upgrade_3_Text",
         [](Canvas& c) {
             // Slightly smaller than the gardening book's tree, reaching x 90 at most, so that the
             // spinner, the arrow and the coins fit in a column on the right.
             c.Tree({-150, 0}, 0.48f,
                    {{{290, 178}, 2},
                     {{570, 178}, 14},
                     {{150, 292}, 6},
                     {{630, 438}, 25},
                     {{240, 568}, 11},
                     {{702, 698}, 19}});
             c.Put("ui/spinner.svg", {240, 160}, {128, 128});
             c.Put("ui/arrow_down.svg", {240, 20}, {90, 90});
             c.Put("ui/coin.svg", {200, -130}, {90, 90});
             c.Put("ui/coin.svg", {290, -150}, {90, 90});
             c.Put("ui/coin.svg", {245, -220}, {90, 90});
         }},
    };
    return BuildBook<PopupTutoUpgrade>(parent, "PopupTutoUpgrade", "UI_HowToUpgrade", pages);
}

GameObject* ScreenTemplates::BuildPopupTutoBook(GameObject* parent) {
    std::vector<Page> pages = {
        {"Tuto_Book_1_Title", "Tuto_Book_1_Text",
         [](Canvas& c) {
             // 0 is not a cat here but marks the slot drawn with a lock.
             const int cats[] = {1, 2, 3, 4, 5, 6, 7, 0};
             for (int i = 0; i < 8; ++i) {
                 // Four columns and two rows: the remainder gives the column and the whole
                 // division gives the row. Piece 5 is in column 1 of row 1, at (-95, -130). The
                 // division has to happen before the cast, or the rows would slope.
                 float x = -285 + 190.0f * static_cast<float>(i % 4);
                 float y = 130 - 260.0f * static_cast<float>(i / 4);
                 auto* slot = c.Put("ui/panel.svg", {x, y}, {170, 220});
                 // The panel art is stretched to an upright slot, so the aspect is released and
                 // the borders keep its corners in shape.
                 slot->SetPreserveAspect(false);
                 slot->SetSprite(Sprite::Load("ui/panel.svg", SpriteBorder{56, 56, 56, 56}));
                 slot->SetType(Image::Type::Sliced);
                 if (cats[i] == 0)
                     c.Put("ui/lock.svg", {x, y}, {100, 100});
                 else
                     c.Face(cats[i], {x, y + 10}, 150);
                 // Medals sit in the slot's lower right corner: centred 55 to the right and 60
                 // wide, they end at its edge, 85 from the middle. They come after the face so
                 // that they lie over it.
                 if (i == 0) c.Put("items/medal_gold.svg", {x + 55, y - 75}, {60, 66});
                 if (i == 2) c.Put("items/medal_bronze.svg", {x + 55, y - 75}, {60, 66});
             }
         }},
        {"Tuto_Book_2_Title", "Tuto_Book_2_Text",
         [](Canvas& c) {
             const char* medals[] = {"items/medal_bronze.svg", "items/medal_silver.svg",
                                     "items/medal_gold.svg"};
             for (int i = 0; i < 3; ++i) {
                 float x = -250 + 250.0f * static_cast<float>(i);
                 c.Put(medals[i], {x, 60}, {180, 198});
                 // Gives 10, 20 and 30 under bronze, silver and gold. The numbers follow from the
                 // position, so reordering the medals would pair them differently.
                 c.Number(std::to_string(10 * (i + 1)), {x, -120});
             }
             c.Face(12, {0, -215}, 110);
         }},
        {"Tuto_Book_3_Title", "Tuto_Book_3_Text",
         [](Canvas& c) {
             const int cats[] = {31, 38, 45};
             for (int i = 0; i < 3; ++i) {
                 float x = -250 + 250.0f * static_cast<float>(i);
                 // At scale 0.4 a pot is 192 wide, so a step of 250 leaves 58 between neighbours.
                 // Only the first two get a check mark; the third stands without one.
                 c.PotCat(cats[i], {x, -160}, 0.4f);
                 if (i < 2) c.Put("ui/check.svg", {x + 80, -210}, {70, 70});
             }
         }},
    };
    return BuildBook<PopupTutoBook>(parent, "PopupTutoBook", "UI_HowToCollect", pages);
}

GameObject* ScreenTemplates::BuildPopupTutoTip(GameObject* parent) {
    std::vector<Page> pages = {
        {"Tuto_Tip_1_Title", "Tuto_Tip_1_Text",
         [](Canvas& c) {
             c.Put("ui/ad_badge.svg", {-270, 80}, {170, 170});
             c.Put("ui/arrow_right.svg", {-150, 80}, {70, 70});
             // Twenty fruits, far more than on the other books' trees, make this one look full
             // beside the advert badge. The arrow is placed between the two.
             c.Tree(
                 {130, 0}, 0.48f,
                 {{{290, 178}, 1},  {{430, 160}, 2},  {{570, 178}, 3},  {{710, 160}, 4},  {{150, 292}, 5},
                  {{290, 308}, 6},  {{430, 292}, 7},  {{570, 308}, 8},  {{710, 292}, 9},  {{850, 308}, 10},
                  {{110, 438}, 11}, {{240, 420}, 12}, {{370, 438}, 13}, {{500, 420}, 14}, {{630, 438}, 15},
                  {{760, 420}, 16}, {{890, 438}, 17}, {{240, 568}, 19}, {{500, 568}, 21}, {{760, 568}, 23}});
             c.Put("garden/sprout_2.svg", {-270, -170}, {110, 143});
             c.Put("effects/star.svg", {-190, -130}, {60, 60});
         }},
        {"Tuto_Tip_2_Title", "Tuto_Tip_2_Text",
         [](Canvas& c) {
             // Three boosters above and two foods below, each row centred on the picture's middle.
             c.Put("items/booster_rare.svg", {-250, 140}, {150, 150});
             c.Put("items/booster_speed.svg", {0, 140}, {150, 150});
             c.Put("items/booster_coin_up.svg", {250, 140}, {150, 150});
             c.Put("items/Food_1.svg", {-130, -130}, {170, 170});
             c.Put("items/Food_4.svg", {130, -130}, {170, 170});
             c.Put("effects/sparkle.svg", {280, -90}, {80, 80});
         }},
        {"Tuto_Tip_3_Title", "Tuto_Tip_3_Text",
         [](Canvas& c) {
             // The two guard boosters stand in a column on the left and the heart lies between
             // them and the potted cat. The pot has the height and scale of the one in the
             // gardening book.
             c.Put("items/booster_health_guard.svg", {-260, 150}, {160, 160});
             c.Put("items/booster_happiness_guard.svg", {-260, -110}, {160, 160});
             c.PotCat(20, {150, -180}, 0.55f);
             c.Put("effects/heart.svg", {-120, 20}, {80, 80});
         }},
    };
    return BuildBook<PopupTutoTip>(parent, "PopupTutoTip", "UI_Tip", pages);
}

}  // namespace Velqua
