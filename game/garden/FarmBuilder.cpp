/*
 * Builds the coin-tree view in code and hands each created object to the Farm, Tree or
 * CoinTreeStat field that uses it. Build makes the root first, then the background, tree,
 * equipment, drag area and controls, and this order decides what lies on top. Positions are
 * written as top-left pixels and converted by Box, while the fruit positions come from a text
 * file. Parts that depend on the game's state start hidden and are switched on later by the view's
 * own code.
 */
#include "game/garden/FarmBuilder.h"

#include <fstream>
#include <sstream>

#include "engine/platform/Application.h"
#include "engine/render/LayerMask.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/garden/CoinFruit.h"
#include "game/garden/CoinTreeStat.h"
#include "game/garden/Farm.h"
#include "game/garden/Food.h"
#include "game/garden/HarvestDragger.h"
#include "game/garden/Tree.h"
#include "game/shell/Debug.h"
#include "game/shell/GameConfig.h"
#include "game/ui/UiBuild.h"

namespace Velqua {

using Engine::Color;
using Engine::GameObject;
using Engine::Image;
using Engine::Sprite;
using Engine::SpriteBorder;
using Engine::Text;
using Engine::TextAnchor;
using Engine::Vector2;

namespace {

constexpr Color kInk = UiBuild::Ink::Brown;
constexpr Color kGreenInk = UiBuild::Ink::Green;
constexpr Color kValueInk = UiBuild::Ink::Pink;

// A rectangle given by its top-left corner and size in the parent's own pixels, y down.
GameObject* Box(const char* name, GameObject* parent, float x, float y, float w, float h) {
    GameObject* go = GameObject::CreateRect(name, parent, {w, h});
    Vector2 size = parent->transform().size();
    // Converts a top-left corner with y down into a centre offset with y up. In a 400 by 200
    // parent, a 100 by 40 box at (10, 20) lands at (10 + 50 - 200, 100 - 40) = (-140, 60). The
    // parent's size is read now, so it must be final before its children are placed.
    go->transform().SetAnchoredPosition({x + w * 0.5f - size.x * 0.5f, size.y * 0.5f - (y + h * 0.5f)});
    return go;
}

Image* Picture(const char* name, GameObject* parent, float x, float y, float w, float h, const char* sprite) {
    auto* image = Box(name, parent, x, y, w, h)->AddComponent<Image>();
    image->SetSprite(Sprite(sprite, {w, h}));
    // Pictures are decoration: with raycasts off, a press goes through to the drag area or button
    // they lie on.
    image->SetRaycastTarget(false);
    return image;
}

Image* Panel(const char* name, GameObject* parent, float x, float y, float w, float h) {
    auto* image = Box(name, parent, x, y, w, h)->AddComponent<Image>();
    // Native sizes, so the nine-slice border is right before any picture has been read.
    image->SetSprite(Sprite("ui/panel.svg", {240, 240}, SpriteBorder{56, 56, 56, 56}));
    image->SetType(Image::Type::Sliced);
    image->SetRaycastTarget(false);
    return image;
}

// Korean and English differ a lot in length: shrink to fit, never spill out of the box.
Text* Label(const char* name, GameObject* parent, float x, float y, float w, float h, int maxSize,
            int minSize, Color color, TextAnchor alignment = TextAnchor::MiddleCenter) {
    return UiBuild::BestFitText(Box(name, parent, x, y, w, h), maxSize, minSize, color, alignment);
}

void BuildTree(Farm* farm, GameObject* root) {
    GameObject* box = Box("transCatBox", root, FarmBuilder::TREE_X, FarmBuilder::TREE_Y,
                          FarmBuilder::TREE_WIDTH, FarmBuilder::TREE_HEIGHT);
    farm->_transCatBox = box;
    Picture("imageTree", box, 0, 0, FarmBuilder::TREE_WIDTH, FarmBuilder::TREE_HEIGHT,
            "garden/coin_tree.svg");

    // The tree, its positions and the fruit parent all fill the same rectangle, so a slot's
    // coordinates mean the same point in each of them.
    GameObject* treeObject = Box("tree", box, 0, 0, FarmBuilder::TREE_WIDTH, FarmBuilder::TREE_HEIGHT);
    auto* tree = treeObject->AddComponent<Tree>();
    farm->_tree = tree;
    GameObject* positions =
        Box("arrSpawnPosition", treeObject, 0, 0, FarmBuilder::TREE_WIDTH, FarmBuilder::TREE_HEIGHT);
    std::vector<Vector2> slots;
    if (std::optional<std::string> text = FarmBuilder::ReadSlotFile()) slots = FarmBuilder::ReadSlots(*text);
    // A wrong count is logged but not fatal: the tree is built with the positions that were read,
    // which may be none.
    if (static_cast<int>(slots.size()) != GameConfig::CAT_FLOWER_MAX_COUNT)
        Debug::LogError("FarmBuilder: the tree needs " + std::to_string(GameConfig::CAT_FLOWER_MAX_COUNT) +
                        " fruit positions, tree_slots.txt gives " + std::to_string(slots.size()));
    for (size_t i = 0; i < slots.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "SpawnPosition%02d", static_cast<int>(i));
        // A box without width or height has its centre at its corner, so the point sits exactly on
        // the slot's coordinates. File order becomes the index in the tree's array.
        GameObject* point = Box(name, positions, slots[i].x, slots[i].y, 0, 0);
        tree->_arrSpawnPosition.push_back(&point->transform());
    }
    GameObject* fruits =
        Box("transCatFlowerParent", treeObject, 0, 0, FarmBuilder::TREE_WIDTH, FarmBuilder::TREE_HEIGHT);
    tree->_transCatFlowerParent = fruits;
    // Over the crown of an empty tree: when the next fruit comes.
    Image* plate = Panel("goNextFruit", box, FarmBuilder::TREE_WIDTH * 0.5f - 270,
                         FarmBuilder::TREE_HEIGHT * 0.3f, 540, 120);
    plate->SetColor({1, 1, 1, 0.9f});
    farm->_txtNextFruit = Label("txtNextFruit", plate->gameObject(), 30, 12, 480, 96, 52, 28, kInk);
    farm->_goNextFruit = plate->gameObject();
    // Starts hidden; Farm::SetNextFruitTime switches it on once the initialized tree has no fruit.
    farm->_goNextFruit->SetActive(false);
}

void BuildEquipment(Farm* farm, GameObject* root) {
    // On the meadow at the foot of the tree, the fence on the left, the water on the right.
    farm->_imageFence = Picture("imageFence", root, 24, 1330, 210, 210, "items/fence_2.svg");
    farm->_imageSpeaker = Picture("imageSpeaker", root, 214, 1372, 170, 170, "items/speaker_2.svg");
    farm->_imageWater = Picture("imageWater", root, 836, 1330, 210, 210, "items/water_2.svg");
    GameObject* notes = Box("goSpeaker", root, 214, 1290, 200, 90);
    Picture("note1", notes, 24, 34, 52, 52, "effects/sparkle.svg");
    Picture("note2", notes, 104, 0, 64, 64, "effects/heart.svg");
    notes->SetActive(false);
    farm->_goSpeaker = notes;
    // An empty rectangle without a picture; Farm::VelqAwake switches it off.
    farm->_goFlowerBottle = Box("goFlowerBottle", root, 880, 1250, 120, 120);
}

void BuildBackButton(Farm* farm, GameObject* root) {
    GameObject* go = Box("btnMain", root, 30, 196, 130, 137);
    // Unlike the arrow on top of it, this image keeps its raycast setting, so the whole round face
    // takes the press for the button.
    auto* image = go->AddComponent<Image>();
    image->SetSprite(Sprite("ui/button_round_green_normal.svg", {130, 137}));
    auto* button = go->AddComponent<Engine::Button>();
    button->pressedScale = 0.95f;
    // The face sits above the lip of the round button.
    Picture("arrow", go, 25, 18, 80, 80, "ui/arrow_left.svg");
    farm->_btnMain = button;
}

void BuildFood(Farm* farm, GameObject* root) {
    Image* panel = Panel("goFood", root, 184, 206, 330, 118);
    GameObject* food = panel->gameObject();
    farm->_goFood = food;
    farm->_imageFood = Picture("imageFood", food, 14, 10, 98, 98, "items/Food_3.svg");
    farm->_textFoodTime = Label("textFoodTime", food, 116, 14, 196, 90, 48, 26, kInk);
    // Occupies the same rectangle as the countdown, so the two must not be visible together. It
    // starts hidden for that reason.
    Text* noFood = Label("goNoFood", food, 116, 14, 196, 90, 40, 22, kValueInk);
    UiBuild::Localize(noFood, "No_Food");
    noFood->gameObject()->SetActive(false);
    farm->_goNoFood = noFood->gameObject();

    GameObject* rare =
        Picture("goInfiniteRarePlus", root, 540, 212, 110, 110, "items/booster_rare_plus.svg")->gameObject();
    rare->SetActive(false);
    farm->_goInfiniteRarePlus = rare;
}

void BuildStat(Farm* farm, GameObject* root) {
    GameObject* panel = Panel("coinTreeStat", root, 40, 1552, 1000, 166)->gameObject();
    auto* stat = panel->AddComponent<CoinTreeStat>();
    farm->_coinTreeStat = stat;

    Text* caption = Label("textSpawnInterval", panel, 40, 16, 330, 48, 36, 22, kInk);
    UiBuild::Localize(caption, "UI_SpawnInterval");
    stat->_txtMakingSec = Label("txtMakingSec", panel, 40, 62, 330, 88, 64, 34, kValueInk);

    // The arrow belongs to the decrease text, so both go when no upgrade is left.
    stat->_txtDecreaseSec =
        Label("txtDecreaseSec", panel, 470, 38, 170, 90, 54, 28, kGreenInk, TextAnchor::MiddleLeft);
    // The negative x puts the arrow left of its parent text: 470 - 78 = 392 on the panel, ending
    // at 456. It fits between the interval text, which ends at 370, and the decrease text at 470.
    Picture("arrow", stat->_txtDecreaseSec->gameObject(), -78, 13, 64, 64, "ui/arrow_down.svg");

    // Holds the button together with its caption, coin and price, so CoinTreeStat::SetActiveUI
    // removes the whole offer by switching one object.
    GameObject* container = Box("goContainer", panel, 656, 15, 320, 136);
    stat->_goContainer = container;
    GameObject* buttonObject = Box("btnUpgrade", container, 0, 0, 320, 136);
    auto* buttonImage = buttonObject->AddComponent<Image>();
    // The sprite is given its own width of 360 although the box is only 320 wide. Slicing takes
    // the difference from the middle and keeps the rounded ends in shape.
    buttonImage->SetSprite(
        Sprite("ui/button_pill_green_normal.svg", {360, 136}, SpriteBorder{64, 40, 64, 24}));
    buttonImage->SetType(Image::Type::Sliced);
    auto* button = buttonObject->AddComponent<Engine::Button>();
    button->pressedScale = 0.95f;
    stat->_btnUpgrade = button;
    Text* upgrade = Label("textUpgrade", buttonObject, 40, 10, 240, 50, 38, 22, kGreenInk);
    UiBuild::Localize(upgrade, "UI_Upgrade");
    Picture("coin", buttonObject, 92, 64, 50, 50, "ui/coin.svg");
    stat->_txtUpgradeCoin =
        Label("txtUpgradeCoin", buttonObject, 148, 62, 120, 54, 44, 24, kGreenInk, TextAnchor::MiddleLeft);
}

}  // namespace

std::vector<Vector2> FarmBuilder::ReadSlots(const std::string& text) {
    std::vector<Vector2> slots;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank lines are counted before they are skipped, so the number in an error message
        // matches the line in the file.
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::istringstream fields(line);
        float x = 0, y = 0;
        std::string rest;
        // A line needs exactly two numbers: "120 340" is accepted, while "120" and "120 340 5" are
        // logged and dropped. A dropped line moves every later slot down by one index. A carriage
        // return at the end counts as white space and does no harm.
        if (!(fields >> x >> y) || (fields >> rest)) {
            Debug::LogError("tree_slots.txt line " + std::to_string(number) + ": expected \"x y\", found \"" +
                            line + "\"; left out");
            continue;
        }
        slots.push_back({x, y});
    }
    return slots;
}

std::optional<std::string> FarmBuilder::ReadSlotFile() {
    const std::string path = Engine::Application::packagedDataPath() + "/Art/garden/tree_slots.txt";
    // Binary mode leaves line endings as they are in the file; ReadSlots copes with both kinds.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Debug::LogError("FarmBuilder: cannot read the fruit positions at " + path);
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file gives an empty string, not nullopt, so it shows up as a wrong slot count
    // rather than as a read failure.
    return text.str();
}

Farm* FarmBuilder::Build(GameObject* parent) {
    CoinFruit::RegisterTemplate();
    // The scope lasts until the function returns and so spans all the wiring. Farm::VelqAwake and
    // CoinTreeStat::OnCreate skip references that are still null, so if they ran halfway through,
    // buttons and dragger would stay without listeners.
    Engine::World::BuildScope scope;
    GameObject* root =
        GameObject::CreateRect("Farm", parent, {GameConfig::DESIRED_WIDTH, GameConfig::DESIRED_HEIGHT});
    // Under a rectangle the root stretches to fill it; otherwise it keeps the design size. This
    // comes before any child is made, because Box measures from the root's size at the moment of
    // the call.
    if (parent && parent->transform().isRect()) {
        root->transform().SetAnchors({0, 0}, {1, 1});
        root->transform().SetSizeDelta({0, 0});
    }
    auto* farm = root->AddComponent<Farm>();

    auto* background = Box("background", root, 0, 0, GameConfig::DESIRED_WIDTH, GameConfig::DESIRED_HEIGHT);
    // Stretched like the root, so the picture still reaches the edges when the lobby is not of the
    // design size.
    background->transform().SetAnchors({0, 0}, {1, 1});
    background->transform().SetSizeDelta({0, 0});
    auto* backgroundImage = background->AddComponent<Image>();
    backgroundImage->SetSprite(
        Sprite("garden/bg_tree.svg", {GameConfig::DESIRED_WIDTH, GameConfig::DESIRED_HEIGHT}));
    backgroundImage->SetRaycastTarget(false);

    BuildTree(farm, root);
    BuildEquipment(farm, root);

    // Over the whole tree, under the controls: every press here is a harvest.
    GameObject* dragArea = Box("harvestDragger", root, 0, 340, GameConfig::DESIRED_WIDTH, 1210);
    auto* dragImage = dragArea->AddComponent<Image>();
    // A fully transparent image gives the dragger an area to receive presses without covering the
    // tree.
    dragImage->SetColor(Color::Clear());
    farm->_harvestDragger = dragArea->AddComponent<HarvestDragger>();

    farm->_transCoinEffectPosition = Box("transCoinEffectPosition", root, 490, 850, 100, 100);
    BuildBackButton(farm, root);
    BuildFood(farm, root);
    BuildStat(farm, root);

    // Placed beside the root under the same parent, not inside it, so deactivating the farm's root
    // does not deactivate the food object too.
    GameObject* foodObject = GameObject::CreateRect("food", parent, {0, 0});
    farm->_food = foodObject->AddComponent<Food>();

    // Done last, because the recursive call reaches only children that already exist. A negative
    // result means there is no layer of that name, and the objects then keep the layer they have.
    int uiLayer = Engine::LayerMask::NameToLayer(GameConfig::CAMERA_UI);
    if (uiLayer >= 0) root->SetLayer(uiLayer, true);
    return farm;
}

}  // namespace Velqua
