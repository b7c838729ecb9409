// A scene singleton that is also a scene controller: it shows and hides its own object.
#pragma once

#include "game/shell/SceneSingleton.h"

namespace Velqua {

template <class T>
class SceneBase : public SceneSingleton<T> {
public:
    void VelqAwake() override { SceneSingleton<T>::VelqAwake(); }
    virtual void Show() {
        if (auto* go = this->gameObject(); go && !go->activeSelf()) go->SetActive(true);
    }
    virtual void Hide() {
        if (auto* go = this->gameObject(); go && go->activeSelf()) go->SetActive(false);
    }
};

}  // namespace Velqua
