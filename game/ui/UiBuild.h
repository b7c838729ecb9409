// A few builders the game's views use to lay out their object trees in design pixels:
// rectangles placed by their centre, pictures, best-fit labels (Korean and English differ
// a lot in length, so labels shrink to fit and never spill out of their box), and the
// round and pill buttons of the art set.
#pragma once

#include <string>

#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Velqua::UiBuild {

// A rectangle whose centre sits at pos, relative to the parent's centre (y up).
Engine::GameObject* Rect(const std::string& name, Engine::GameObject* parent, Engine::Vector2 pos,
                         Engine::Vector2 size);
// The same with the centre at (x, y) in screen terms of a full-screen parent: pixels from
// the top-left of the 1080 x 1920 design, y down.
Engine::GameObject* RectAt(const std::string& name, Engine::GameObject* parent, float x, float y, float w,
                           float h);
// A rectangle that fills its parent.
Engine::GameObject* Fill(const std::string& name, Engine::GameObject* parent);

// A picture on the object (not a raycast target unless asked).
Engine::Image* Picture(Engine::GameObject* go, const std::string& sprite, bool raycast = false,
                       Engine::SpriteBorder border = {});
Engine::Image* Picture(const std::string& name, Engine::GameObject* parent, Engine::Vector2 pos,
                       Engine::Vector2 size, const std::string& sprite);

// A best-fit label on an existing object, no raycast target.
Engine::Text* BestFitText(Engine::GameObject* go, int maxSize, int minSize, Engine::Color color,
                          Engine::TextAnchor anchor = Engine::TextAnchor::MiddleCenter);
Engine::Text* Label(const std::string& name, Engine::GameObject* parent, Engine::Vector2 pos,
                    Engine::Vector2 size, int maxSize, int minSize, Engine::Color color,
                    Engine::TextAnchor anchor = Engine::TextAnchor::MiddleCenter);

// Gives a label the text of a string id, refreshed whenever it is shown (also when it was
// built before the string table was loaded).
void Localize(Engine::Text* label, const std::string& id);

// A round button (160 x 168 at scale 1) with an icon on its face.
Engine::Button* RoundButton(const std::string& name, Engine::GameObject* parent, Engine::Vector2 pos,
                            float size, const std::string& colour, const std::string& icon);
// A pill button with a label on its face; label is set to the label's text object.
Engine::Button* PillButton(const std::string& name, Engine::GameObject* parent, Engine::Vector2 pos,
                           Engine::Vector2 size, const std::string& colour, Engine::Color ink,
                           const std::string& labelName, Engine::Text** label);

// The inks of the art set: a dark tone of each button colour, and the text brown.
namespace Ink {
inline constexpr Engine::Color Brown = Engine::Color::Hex(0x5a3b2a);
inline constexpr Engine::Color Green = Engine::Color::Hex(0x2f6b3b);
inline constexpr Engine::Color Blue = Engine::Color::Hex(0x2b4f7a);
inline constexpr Engine::Color Pink = Engine::Color::Hex(0x7a3046);
inline constexpr Engine::Color Yellow = Engine::Color::Hex(0x6b4a12);
inline constexpr Engine::Color White = Engine::Color::Hex(0xffffff);
// Deeper inks for a few words that sit on mid-tone plates and must read at a glance
// (the title's start button, the result's record badge): about 6:1 against their plate.
inline constexpr Engine::Color Forest = Engine::Color::Hex(0x1d4a26);
inline constexpr Engine::Color Berry = Engine::Color::Hex(0x5e1f33);
}  // namespace Ink

}  // namespace Velqua::UiBuild
