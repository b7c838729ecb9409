/*
 * Gives a root canvas a screen-sized, centred layout rectangle and leaves a nested one as it was
 * laid out.
 */
#include "engine/ui/Canvas.h"

#include "engine/scene/World.h"
#include "engine/ui/Screen.h"

namespace Velqua::Engine {

void Canvas::SetSortingOrder(int order) {
    _sortingOrder = order;
    World::MarkVisualChange();
}

void Canvas::OnCreate() {
    Transform& t = transform();
    t.MakeRect();
    // A root canvas is the screen; a nested one keeps the layout it was given.
    if (!gameObject()->parent()) {
        // Anchors and pivot at one half put the origin in the middle, so a 1080 x 1920 screen
        // spans -540 to 540 and -960 to 960.
        t.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        t.SetPivot({0.5f, 0.5f});
        t.SetAnchoredPosition({0, 0});
        t.SetSizeDelta({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
    }
}

Canvas* Canvas::Create(std::string name, int layer, GameObject* parent) {
    GameObject* go = GameObject::CreateRect(
        std::move(name), parent, {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
    go->SetLayer(layer);
    return go->AddComponent<Canvas>();
}

}  // namespace Velqua::Engine
