// The owner of effect pools: makes effects from their templates under its own object and
// hands out the first idle one of a pool, making another when all are playing. Pools only
// grow; no effect is ever destroyed.
#pragma once

#include <functional>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/World.h"
#include "game/shell/Debug.h"
#include "game/shell/SceneSingleton.h"

namespace Velqua {

// A template builds an effect's object tree under the parent and returns its root.
using EffectTemplate = std::function<Engine::GameObject*(Engine::GameObject* parent)>;

template <class E>
using EffectList = std::vector<Engine::Handle<E>>;

template <class TYPE>
class AbstractEffect : public SceneSingleton<AbstractEffect<TYPE>> {
protected:
    // A copy of the template under this object, at its origin, hidden.
    template <class E>
    E* MakeEffect(const EffectTemplate& effectTemplate) {
        Engine::GameObject* root = nullptr;
        {
            // The effect is created once its whole tree is in place.
            Engine::World::BuildScope build;
            root = effectTemplate ? effectTemplate(this->gameObject()) : nullptr;
        }
        E* effect = root ? root->GetComponent<E>() : nullptr;
        if (!effect) {
            Debug::LogError("effect template made no effect");
            if (root) Engine::GameObject::Destroy(root);
            return nullptr;
        }
        root->transform().SetLocalPosition({0, 0, 0});
        effect->Hide();
        return effect;
    }
    template <class E>
    E* MakeEffect(EffectList<E>& list, const EffectTemplate& effectTemplate) {
        E* effect = MakeEffect<E>(effectTemplate);
        if (effect) list.emplace_back(effect);
        return effect;
    }
    template <class E>
    void CreatePoolForCount(EffectList<E>& list, const EffectTemplate& effectTemplate, int nCount) {
        for (int i = 0; i < nCount; ++i) MakeEffect(list, effectTemplate);
    }
    // The first idle effect in list order, or a new one.
    template <class E>
    E* GetEffectFromPool(EffectList<E>& list, const EffectTemplate& effectTemplate) {
        for (auto& h : list)
            if (E* e = h.Get(); e && !e->gameObject()->activeInHierarchy()) return e;
        return MakeEffect(list, effectTemplate);
    }
};

}  // namespace Velqua
