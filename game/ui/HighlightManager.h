// Lifts chosen objects onto the "Highlight" layer, under parents of its own, so they can
// be drawn apart from the rest of the screen (a tutorial's pointed-at button over a dimmed
// screen), and puts each back exactly where it was: parent, sibling place, local position
// and layers.
#pragma once

#include <utility>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "game/shell/SceneSingleton.h"

namespace Velqua {

struct HighlightObject {
    Engine::Handle<Engine::GameObject> obj;
    Engine::Handle<Engine::GameObject> prevParent;
    int prevSiblingIndex = 0;
    int prevLayerIndex = 0;
    Engine::Vector3 prevLocalPosotion{};
    // The layers of the descendants, so children on other layers than the object get theirs back.
    std::vector<std::pair<Engine::Handle<Engine::GameObject>, int>> prevChildLayers;

    bool operator==(const HighlightObject& o) const {
        return obj == o.obj && prevParent == o.prevParent && prevSiblingIndex == o.prevSiblingIndex &&
               prevLayerIndex == o.prevLayerIndex && prevLocalPosotion.x == o.prevLocalPosotion.x &&
               prevLocalPosotion.y == o.prevLocalPosotion.y && prevLocalPosotion.z == o.prevLocalPosotion.z;
    }
};

class HighlightManager : public SceneSingleton<HighlightManager> {
public:
    // Drawn above the popups, below the input cover.
    static constexpr int SORTING_ORDER = 900;

    // Scene references; built by the manager itself when the scene sets none.
    Engine::GameObject* transWorld = nullptr;
    Engine::GameObject* transCanvas = nullptr;

    void VelqAwake() override;
    void Regist(Engine::GameObject* obj);
    void Unregist(Engine::GameObject* obj);
    void Unregist(const HighlightObject& record);
    void UnregistAll();
    static void SetLayerObjAndChild(Engine::GameObject* obj, int layer);

    int layerIndex() const { return _nLayerIndex; }
    const std::vector<HighlightObject>& records() const { return _listHighlightObject; }

private:
    int _nLayerIndex = -1;
    std::vector<HighlightObject> _listHighlightObject;
};

}  // namespace Velqua
