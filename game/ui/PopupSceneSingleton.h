// The popup registry: one popup object per popup type, made from the template of the
// type's name on first use, kept under the registry's own object and reused for the
// whole run. Showing moves a popup above its siblings, so the top popup is the most
// recently shown one still showing.
#pragma once

#include <string>
#include <vector>

#include "engine/render/LayerMask.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Canvas.h"
#include "engine/util/OrderedMap.h"
#include "game/content/ResourceManager.h"
#include "game/shell/Debug.h"
#include "game/shell/GameConfig.h"
#include "game/shell/SceneSingleton.h"
#include "game/shell/TypeName.h"

namespace Velqua {

template <class T, class P>
class PopupSceneSingleton : public SceneSingleton<T> {
public:
    using Map = Engine::OrderedMap<std::string, Engine::Handle<P>>;
    // Canvases drawn from this order up are overlays (the input cover, toasts), never the
    // screens' canvas the popups belong under.
    static constexpr int OVERLAY_SORTING_ORDER = 100;

    // The registered popup of type Q, made from its template first if there is none.
    template <class Q>
    Q* Get() {
        std::string key = PlainTypeName<Q>();
        if (Engine::Handle<P>* h = _dicPopups.Find(key)) {
            if (P* p = h->Get(); p && !p->isDestroying()) {
                auto* q = dynamic_cast<Q*>(p);
                if (!q) Debug::LogError("PopupManager: [" + key + "] is registered with another type");
                return q;
            }
            _dicPopups.Remove(key);  // its object was destroyed behind the registry's back
        }
        return Create<Q>(key);
    }
    template <class Q>
    void Create() {
        Get<Q>();
    }
    template <class Q>
    Q* PreloadAsync() {
        Q* q = Get<Q>();
        if (q) q->HideImmediately();
        return q;
    }
    template <class Q>
    Q* Show() {
        Q* q = Get<Q>();
        if (!q) return nullptr;
        q->gameObject()->SetAsLastSibling();
        q->Show();
        return q;
    }
    template <class Q>
    void SetAsLastSibling() {
        if (Q* q = Get<Q>()) q->SetAsLastSibling();
    }
    template <class Q>
    void Hide() {
        if (Q* q = Find<Q>(); q && q->gameObject()->activeInHierarchy()) q->Hide();
    }
    template <class Q>
    void HideImmediately() {
        if (Q* q = Find<Q>(); q && q->gameObject()->activeInHierarchy()) q->HideImmediately();
    }
    template <class Q>
    bool IsShow() const {
        Q* q = Find<Q>();
        return q && q->gameObject()->activeInHierarchy();
    }
    // Hides every popup whose object is itself active, at once and in registry order.
    void HideAll() {
        std::vector<Engine::Handle<P>> active;
        for (auto& [key, h] : _dicPopups)
            if (P* p = h.Get(); p && p->gameObject()->activeSelf()) active.push_back(h);
        for (auto& h : active)
            if (P* p = h.Get()) p->HideImmediately();
    }
    template <class Q>
    void Remove() {
        Remove(PlainTypeName<Q>());
    }
    void Remove(const std::string& key) { _dicPopups.Remove(key); }

    const Map& popups() const { return _dicPopups; }

    // Of popups open on top of each other only the top one shows its title ribbon, so two
    // ribbons never overlap; one that is closing keeps its own until it is gone.
    void LateUpdate() override {
        P* top = currentPopup();
        // The ribbons are looked up only when the stack changed since the last frame.
        size_t active = 0, showing = 0;
        for (auto& [key, h] : _dicPopups)
            if (P* p = h.Get(); p && p->gameObject()->activeSelf()) {
                ++active;
                if (p->bNowShow) ++showing;
            }
        if (top == _ribbonTop && active == _ribbonActive && showing == _ribbonShowing) return;
        _ribbonTop = top;
        _ribbonActive = active;
        _ribbonShowing = showing;
        for (auto& [key, h] : _dicPopups) {
            P* p = h.Get();
            if (!p || !p->gameObject()->activeSelf()) continue;
            const bool show = p == top || !p->bNowShow;
            for (const char* part : {"ribbon", "textTitle"})
                if (Engine::GameObject* go = p->gameObject()->Find(part); go && go->activeSelf() != show)
                    go->SetActive(show);
        }
    }
    // The showing popup highest among its siblings, or none.
    P* currentPopup() const {
        P* top = nullptr;
        int topIndex = -1;
        for (auto& [key, h] : _dicPopups) {
            P* p = h.Get();
            if (!p || !p->bNowShow) continue;
            int index = p->gameObject()->GetSiblingIndex();
            if (index > topIndex) {
                top = p;
                topIndex = index;
            }
        }
        return top;
    }

    void VelqAwake() override { PlaceUnderUiCanvas(); }

protected:
    template <class Q>
    Q* Find() const {
        const Engine::Handle<P>* h = _dicPopups.Find(PlainTypeName<Q>());
        return h ? dynamic_cast<Q*>(h->Get()) : nullptr;
    }

private:
    P* _ribbonTop = nullptr;
    size_t _ribbonActive = 0, _ribbonShowing = 0;

    template <class Q>
    Q* Create(const std::string& key) {
        Engine::GameObject* root = this->gameObject();
        // The popup's template comes from the resource manager by the popup's type name:
        // built in, or from a downloaded resource bundle.
        std::shared_ptr<const ResourceTemplate> source = ResourceManager::Instance()->Get(key);
        if (!source) return nullptr;
        Engine::GameObject* go = nullptr;
        {
            // Components start once the whole tree is in place.
            Engine::World::BuildScope scope;
            go = source->Instantiate(root);
        }
        if (!go) {
            Debug::LogError("PopupManager: the template [" + key + "] built nothing");
            return nullptr;
        }
        Q* q = go->GetComponent<Q>();
        if (!q) {
            Debug::LogError("PopupManager: the template [" + key + "] carries no " + key + " component");
            Engine::GameObject::Destroy(go);
            return nullptr;
        }
        q->SetRegistryName(key);
        if (go->parent() != root) go->SetParent(root);
        Engine::Transform& t = go->transform();
        Engine::Vector3 p = t.localPosition();
        t.SetLocalPosition({p.x, p.y, 0});
        t.SetLocalScale(1.0f);
        if (t.isRect()) {
            // Every popup covers the screen: no margins, and always the design height.
            t.SetAnchoredPosition({0, 0});
            t.SetSizeDelta({0, 0});
            t.SetSize({t.size().x, GameConfig::DESIRED_HEIGHT});
        }
        _dicPopups.Set(key, Engine::Handle<P>(q));
        return q;
    }

    // The registry lives on the UI layer under the game's UI canvas, so popups draw above
    // the screens. Without such a canvas it is a screen-sized canvas of its own.
    void PlaceUnderUiCanvas() {
        Engine::GameObject* go = this->gameObject();
        int uiLayer = Engine::LayerMask::NameToLayer(GameConfig::CAMERA_UI);
        if (uiLayer >= 0) go->SetLayer(uiLayer);
        Engine::Canvas* best = nullptr;
        for (Engine::Scene* sc : Engine::World::loadedScenes())
            for (size_t i = 0; i < sc->rootCount(); ++i) {
                Engine::GameObject* r = sc->GetRoot(i);
                if (r == go || r->isDestroying() || r->layer() != uiLayer) continue;
                auto* c = r->GetComponent<Engine::Canvas>();
                if (!c || c->sortingOrder() >= OVERLAY_SORTING_ORDER) continue;
                if (!best || c->sortingOrder() < best->sortingOrder()) best = c;
            }
        if (best) {
            go->SetParent(best->gameObject());
            go->transform().MakeRect();
            go->transform().SetAnchors({0, 0}, {1, 1});
            go->transform().SetAnchoredPosition({0, 0});
            go->transform().SetSizeDelta({0, 0});
        } else if (!go->GetComponent<Engine::Canvas>()) {
            go->AddComponent<Engine::Canvas>();
        }
        go->transform().SetLocalPosition({0, 0, 0});
    }

    Map _dicPopups;
};

}  // namespace Velqua
