#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/render/LayerMask.h"
#include "engine/scene/World.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Screen.h"

namespace Velqua::Engine {

namespace {

void Collect(GameObject& go, int order, std::vector<DrawItem>& out) {
    if (!go.activeSelf() || go.isDestroying()) return;
    for (auto& c : go.components()) {
        if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->isActiveAndEnabled())
            order = canvas->sortingOrder();
    }
    for (auto& c : go.components()) {
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled())
            out.push_back({g, go.layer(), order});
    }
    for (size_t i = 0; i < go.childCount(); ++i) Collect(*go.GetChild(i), order, out);
}

}  // namespace

std::vector<DrawItem> RenderSystem::CollectDrawList() {
    std::vector<DrawItem> out;
    for (Scene* sc : World::loadedScenes())
        for (size_t i = 0; i < sc->rootCount(); ++i) Collect(*sc->GetRoot(i), 0, out);
    std::stable_sort(out.begin(), out.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.sortingOrder < b.sortingOrder; });
    return out;
}

std::vector<CameraPass> RenderSystem::CameraPasses() {
    std::vector<CameraPass> passes;
    if (!Camera::anyExists()) {
        passes.push_back({nullptr, Camera::DefaultWorldToScreen(), LayerMask::kEverything});
        return passes;
    }
    for (Camera* c : Camera::allCameras()) passes.push_back({c, c->worldToScreenMatrix(), c->cullingMask()});
    return passes;
}

void RenderSystem::Render(Renderer& renderer, Color clear) {
    renderer.BeginFrame(clear);
    auto items = CollectDrawList();
    for (const CameraPass& pass : CameraPasses()) {
        if (pass.camera && pass.camera->clearFlags() == CameraClearFlags::SolidColor) {
            const Screen::VisibleRect& v = Screen::visibleRect();
            renderer.FillRect(v.x, v.y, v.width, v.height, pass.camera->backgroundColor());
        }
        DrawContext ctx{renderer, pass.worldToScreen};
        for (const DrawItem& item : items)
            if (LayerMask::Contains(pass.cullingMask, item.layer)) item.graphic->Draw(ctx);
    }
    renderer.EndFrame();
}

}  // namespace Velqua::Engine
