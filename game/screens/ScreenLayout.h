// The building blocks the game screens' templates share, in the look of the common
// dialogs: a screen-sized root with a dimmed backdrop, the pink popup frame with its title
// ribbon, pill and picture buttons, pictures and best-fit labels (Korean and English
// differ a lot in length, so every label shrinks to fit its box). Positions are in design
// pixels from the parent's centre, y up.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/screens/CoinForPopup.h"
#include "game/ui/UiBuild.h"

namespace Velqua::ScreenLayout {

constexpr float DIM_ALPHA = 0.55f;
constexpr Engine::Color INK = UiBuild::Ink::Brown;
constexpr Engine::Color TITLE_INK = UiBuild::Ink::Pink;
// Labels in a dark tone of their button's colour read better than white on pastel.
constexpr Engine::Color GREEN_INK = UiBuild::Ink::Green;
constexpr Engine::Color BLUE_INK = UiBuild::Ink::Blue;
constexpr Engine::Color PINK_INK = Engine::Color::Hex(0x8a2f52);
constexpr Engine::Color YELLOW_INK = Engine::Color::Hex(0x7a5a12);
constexpr Engine::Color GREY_INK = Engine::Color::Hex(0x55585e);

// The parts every popup of the screens has.
struct Frame {
    Engine::GameObject* root = nullptr;
    Engine::Image* dim = nullptr;
    Engine::GameObject* window = nullptr;
    Engine::GameObject* ribbon = nullptr;
    Engine::Text* title = nullptr;
};

Engine::GameObject* Rect(const std::string& name, Engine::GameObject* parent, Engine::Vector2 pos,
                         Engine::Vector2 size);
Engine::Text* Label(const std::string& name, Engine::GameObject* parent, Engine::Vector2 pos,
                    Engine::Vector2 size, int maxSize, int minSize, Engine::Color color);
Engine::Image* Picture(const std::string& name, Engine::GameObject* parent, const std::string& sprite,
                       Engine::Vector2 pos, Engine::Vector2 size);
// A wide button; colour is green, pink, blue, yellow or grey. Its label is named labelName.
Engine::Button* PillButton(const std::string& name, Engine::GameObject* parent, Engine::Vector2 pos,
                           float width, const std::string& colour, Engine::Color ink,
                           const std::string& labelName, Engine::Text*& label);
// The label shows the text of the string id now and again on every show, in the
// player's language.
void SetLocalText(Engine::Text* label, const std::string& id);
// A button that is a picture of its own (close, arrows).
Engine::Button* PictureButton(const std::string& name, Engine::GameObject* parent, const std::string& sprite,
                              Engine::Vector2 pos, Engine::Vector2 size);
// The root (inactive, named after the popup type), the backdrop that takes every touch,
// the window and the ribbon with its title label "textTitle" showing titleId's text.
// The parts a popup adds go on the root, so each field's object is <Popup>/<field>.
Frame BuildFrame(Engine::GameObject* parent, const std::string& name, Engine::Vector2 window,
                 const std::string& titleId);
// The cream panel of the art set, nine-sliced, on an existing object (rows, cards).
Engine::Image* PanelImage(Engine::GameObject* go);
// The close button at the top-right corner of a popup window of that size.
Engine::Button* CloseButton(const std::string& name, Engine::GameObject* root, Engine::Vector2 window);
// The coin count at the top of a shopping popup: a plate with the coin icon and the label
// "textCoin", centred at pos, named "coinTop".
CoinForPopup* CoinTop(Engine::GameObject* parent, Engine::Vector2 pos);
// Adds the show and hide animations over every child of the root but the backdrop and
// puts the tree on the UI layer. Call once the tree is complete.
Engine::Animator* Finish(const Frame& frame);

}  // namespace Velqua::ScreenLayout
