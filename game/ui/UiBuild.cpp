/*
 * Assembles UI objects from a few layers: the rectangle builders make and place an object, the
 * picture and label builders add a component to it, and the button builders combine both. Sizes
 * inside a button are fractions of its own size, so the art's proportions hold at other scales.
 */
#include "game/ui/UiBuild.h"

#include "game/tables/LocalizationText.h"

namespace Velqua::UiBuild {

using Engine::GameObject;
using Engine::Vector2;

GameObject* Rect(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::CreateRect(name, parent, size);
    go->transform().SetAnchoredPosition(pos);
    return go;
}

GameObject* RectAt(const std::string& name, GameObject* parent, float x, float y, float w, float h) {
    // Moves the origin from the top-left corner to the centre and turns y up: (540, 960) becomes
    // (0, 0), and (100, 200) becomes (-440, 760).
    return Rect(name, parent, {x - 540.0f, 960.0f - y}, {w, h});
}

GameObject* Fill(const std::string& name, GameObject* parent) {
    GameObject* go = GameObject::CreateRect(name, parent, {0, 0});
    // With the anchors on the parent's corners, the size counts as a difference from the parent's,
    // so the size of {0, 0} means no margins.
    go->transform().SetAnchors({0, 0}, {1, 1});
    // A new rectangle keeps its spot at the parent's pivot; a filling one sits on its anchors.
    go->transform().SetAnchoredPosition({0, 0});
    return go;
}

Engine::Image* Picture(GameObject* go, const std::string& sprite, bool raycast, Engine::SpriteBorder border) {
    auto* img = go->AddComponent<Engine::Image>();
    img->SetSprite(Engine::Sprite::Load(sprite, border));
    // Only a sprite with a border is sliced, which keeps its corners unstretched when the
    // rectangle differs from the picture's size.
    if (border != Engine::SpriteBorder{}) img->SetType(Engine::Image::Type::Sliced);
    img->SetRaycastTarget(raycast);
    return img;
}

Engine::Image* Picture(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size,
                       const std::string& sprite) {
    return Picture(Rect(name, parent, pos, size), sprite);
}

Engine::Text* Label(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size, int maxSize,
                    int minSize, Engine::Color color, Engine::TextAnchor anchor) {
    return BestFitText(Rect(name, parent, pos, size), maxSize, minSize, color, anchor);
}

Engine::Text* BestFitText(GameObject* go, int maxSize, int minSize, Engine::Color color,
                          Engine::TextAnchor anchor) {
    auto* t = go->AddComponent<Engine::Text>();
    t->SetFontSize(maxSize);
    t->SetColor(color);
    t->SetAlignment(anchor);
    t->SetResizeTextForBestFit(true);
    t->SetResizeTextRange(minSize, maxSize);
    // A label on a button would otherwise lie over the picture that takes the touches.
    t->SetRaycastTarget(false);
    return t;
}

void Localize(Engine::Text* label, const std::string& id) {
    if (!label) return;
    auto* local = label->gameObject()->AddComponent<LocalizationText>();
    local->stringTableID = id;
    local->textComponent.Reset(label);
}

Engine::Button* RoundButton(const std::string& name, GameObject* parent, Vector2 pos, float size,
                            const std::string& colour, const std::string& icon) {
    GameObject* go = Rect(name, parent, pos, {size, size * 168.0f / 160.0f});
    Picture(go, "ui/button_round_" + colour + "_normal.svg", true);
    auto* b = go->AddComponent<Engine::Button>();
    b->pressedScale = 0.94f;
    if (!icon.empty()) {
        // The face is the upper part of the picture, above its 8 px lip.
        float s = size * 0.62f;
        // For size 160 the icon is 99.2 wide and sits 4.8 above the centre.
        Picture("icon", go, {0, size * 0.03f}, {s, s}, icon);
    }
    return b;
}

Engine::Button* PillButton(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size,
                           const std::string& colour, Engine::Color ink, const std::string& labelName,
                           Engine::Text** label) {
    GameObject* go = Rect(name, parent, pos, size);
    Picture(go, "ui/button_pill_" + colour + "_normal.svg", true, Engine::SpriteBorder{64, 40, 64, 24});
    auto* b = go->AddComponent<Engine::Button>();
    b->pressedScale = 0.95f;
    // The lip scales with the height. At 400 x 136 it is 16, so the label moves up 8, gets a box
    // of 330 x 90 and starts at font size 54.
    float lip = size.y * 16.0f / 136.0f;
    Engine::Text* t = Label(labelName, go, {0, lip / 2}, {size.x - 70, size.y - lip - 30},
                            static_cast<int>(size.y * 0.40f), 22, ink);
    // Callers that don't need the text object may pass null.
    if (label) *label = t;
    return b;
}

}  // namespace Velqua::UiBuild
