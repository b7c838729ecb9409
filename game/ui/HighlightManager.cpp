/*
 * Moves an object under one of two containers on the highlight layer and keeps a record of where
 * it came from. Regist fills the record before it touches the object, then picks the canvas
 * container for rect objects and the world container for the others. Unregist takes the record off
 * the list and replays it: parent first, then sibling place, position and layers. Objects are held
 * through handles, so one destroyed while highlighted is simply skipped on the way back.
 */
#include "game/ui/HighlightManager.h"

#include <algorithm>

#include "engine/render/LayerMask.h"
#include "engine/ui/Canvas.h"
#include "game/shell/Debug.h"
#include "game/shell/GameConfig.h"

namespace Velqua {

void HighlightManager::VelqAwake() {
    _nLayerIndex = Engine::LayerMask::NameToLayer(GameConfig::CAMERA_HIGHLIGHT);
    if (_nLayerIndex < 0) {
        Debug::LogError("HighlightManager: no layer named Highlight; highlighted objects stay on layer 0");
        _nLayerIndex = 0;
    }
    Engine::GameObject* go = gameObject();
    if (!transCanvas) {
        if (!go->GetComponent<Engine::Canvas>()) go->AddComponent<Engine::Canvas>();
        go->GetComponent<Engine::Canvas>()->SetSortingOrder(SORTING_ORDER);
        transCanvas = Engine::GameObject::CreateRect("transCanvas", go, {0, 0});
        transCanvas->transform().SetAnchors({0, 0}, {1, 1});
    }
    if (!transWorld) transWorld = Engine::GameObject::Create("transWorld", go);
    // Done last, so the containers take the layer too, whether built here or set by the scene.
    go->SetLayer(_nLayerIndex, true);
}

void HighlightManager::Regist(Engine::GameObject* obj) {
    if (!obj) return;
    // Everything must be read before SetParent below, which changes the parent and the sibling
    // place.
    HighlightObject record;
    record.obj.Reset(obj);
    record.prevParent.Reset(obj->parent());
    record.prevSiblingIndex = obj->GetSiblingIndex();
    record.prevLayerIndex = obj->layer();
    record.prevLocalPosotion = obj->transform().localPosition();
    obj->Walk([&](Engine::GameObject& g) {
        if (&g != obj) record.prevChildLayers.emplace_back(Engine::Handle<Engine::GameObject>(&g), g.layer());
    });
    if (std::find(_listHighlightObject.begin(), _listHighlightObject.end(), record) ==
        _listHighlightObject.end())
        _listHighlightObject.push_back(record);
    if (obj->transform().isRect()) {
        obj->SetParent(transCanvas, true);
    } else {
        obj->SetParent(transWorld);
        // Local x and y carry over and z is flattened to 0; the record still has the full
        // position.
        obj->transform().SetLocalPosition({record.prevLocalPosotion.x, record.prevLocalPosotion.y, 0});
    }
    SetLayerObjAndChild(obj, _nLayerIndex);
}

void HighlightManager::Unregist(Engine::GameObject* obj) {
    auto it = std::find_if(_listHighlightObject.begin(), _listHighlightObject.end(),
                           [obj](const HighlightObject& r) { return r.obj == obj; });
    if (it == _listHighlightObject.end()) return;
    // Copied because the other overload erases the list element, which would leave a reference to
    // it dangling.
    HighlightObject record = *it;
    Unregist(record);
}

void HighlightManager::Unregist(const HighlightObject& record) {
    // Equality ignores the children's layers, so a record without them still finds its listed
    // copy.
    auto it = std::find(_listHighlightObject.begin(), _listHighlightObject.end(), record);
    HighlightObject r = record;
    if (it != _listHighlightObject.end()) {
        r = *it;  // the listed copy knows the children's layers
        _listHighlightObject.erase(it);
    }
    Engine::GameObject* obj = r.obj.Get();
    if (!obj) return;
    Engine::GameObject* parent = r.prevParent.Get();
    // An empty handle means the object had no parent; one that is set but no longer resolves means
    // the parent was destroyed.
    if (!parent && r.prevParent == Engine::Handle<Engine::GameObject>())
        obj->SetParent(nullptr);
    else if (parent)
        obj->SetParent(parent);
    else
        Debug::LogWarning("HighlightManager: the former parent of " + obj->name() +
                          " is gone; it stays highlighted");
    // The index and the local position are relative to the parent, so both come after the
    // reparenting.
    obj->SetSiblingIndex(r.prevSiblingIndex);
    obj->transform().SetLocalPosition(r.prevLocalPosotion);
    // The whole subtree gets the object's own layer first, then each recorded child its own. A
    // child added while highlighted keeps the object's layer.
    SetLayerObjAndChild(obj, r.prevLayerIndex);
    for (auto& [child, layer] : r.prevChildLayers)
        if (Engine::GameObject* c = child.Get()) c->SetLayer(layer);
}

void HighlightManager::UnregistAll() {
    // Walks a copy, since Unregist erases from the list. Last in goes back first because sibling
    // indexes were read one after another: A and B at places 0 and 1 are both recorded as 0 if A
    // is lifted first. Putting B back at 0 and then A at 0 gives A, B again; the other order would
    // swap them.
    auto records = _listHighlightObject;
    for (auto it = records.rbegin(); it != records.rend(); ++it) Unregist(*it);
    _listHighlightObject.clear();
}

void HighlightManager::SetLayerObjAndChild(Engine::GameObject* obj, int layer) {
    if (!obj) return;
    obj->Walk([layer](Engine::GameObject& g) { g.SetLayer(layer); });
}

}  // namespace Velqua
