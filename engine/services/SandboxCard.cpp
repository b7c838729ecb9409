/*
 * Builds the sandbox cards' text labels and raises events from a separate thread.
 */
#include "engine/services/SandboxCard.h"

#include <thread>

namespace Velqua::Engine::SandboxCard {

Text* AddText(GameObject* parent, const char* name, Vector2 size, Vector2 at, int fontSize, Color color) {
    GameObject* go = GameObject::CreateRect(name, parent, size);
    go->transform().SetAnchoredPosition(at);
    auto* t = go->AddComponent<Text>();
    t->SetFontSize(fontSize);
    t->SetColor(color);
    t->SetAlignment(TextAnchor::MiddleCenter);
    t->SetResizeTextForBestFit(true);
    // A size of 48 may shrink to 24.
    t->SetResizeTextRange(fontSize / 2, fontSize);
    t->SetRaycastTarget(false);
    return t;
}

void RaiseOffThread(const std::function<void()>& event, bool sameThread) {
    if (!event) return;
    if (sameThread) {
        event();
        return;
    }
    // The join blocks the caller until the event returns, so the event must not need a lock the
    // caller holds.
    std::thread t(event);
    t.join();
}

}  // namespace Velqua::Engine::SandboxCard
