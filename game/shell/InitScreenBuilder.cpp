/*
 * Assembles the title screen under the given canvas: a root with the InitScreen component, a start
 * button area, and an animator with one closing state, which the screen is given a pointer to.
 */
#include "game/shell/InitScreenBuilder.h"

#include <algorithm>

namespace Velqua {

using Engine::GameObject;

namespace {

// The title's out-animation: the title fades up and away over half a second.
Engine::Animator::Clip TitleOutClip() {
    Engine::Animator::Clip clip;
    clip.length = 0.5f;
    // Scale grows from 1.0 to 1.1: t = 0.25 gives k = 0.5 and scale 1.05. The clamp holds 1.1
    // after the clip's end.
    clip.pose = [](GameObject& root, float t) {
        float k = std::clamp(t / 0.5f, 0.0f, 1.0f);
        root.transform().SetLocalScale(1.0f + 0.1f * k);
    };
    return clip;
}

}  // namespace

InitScreen* BuildInitScreen(GameObject* canvas) {
    GameObject* go = GameObject::CreateRect("InitScreen", canvas, {0, 0});
    go->transform().SetAnchors({0, 0}, {1, 1});
    auto* screen = go->AddComponent<InitScreen>();
    GameObject* button = GameObject::CreateRect("buttonStart", go, {520, 160});
    button->transform().SetAnchoredPosition({0, -560});
    auto* animator = go->AddComponent<Engine::Animator>();
    animator->AddState("FX_Tilte_Out", TitleOutClip());
    screen->_animator = animator;
    return screen;
}

Engine::Component* BuildUICamera(GameObject* root) {
    (void)root;
    return nullptr;
}

}  // namespace Velqua
