#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/render/LayerMask.h"
#include "engine/scene/World.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ScreenCover.h"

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
    // A frame the renderer could not draw as recorded is recorded again (once is enough: what
    // it could not read is read another way the second time).
    for (int pass = 0; pass < 3; ++pass) {
        RecordFrame(renderer, clear);
        if (!renderer.TakeRecordAgain()) return;
    }
}

void RenderSystem::RecordFrame(Renderer& renderer, Color clear) {
    renderer.BeginFrame(clear);
    auto items = CollectDrawList();
    // What an opaque full-screen cover hides (the garden behind the title) is drawn hidden:
    // the renderer notes the pictures and their sizes without reading them, so the first
    // frame does not wait for pictures nobody sees, and what is drawn once the cover goes is
    // what it would have been. Only while the view fills the output: with bars beside it,
    // its edges fall inside output pixels, where a little of what is under the cover shows.
    const ScreenRect& view = Screen::visibleRect();
    const bool viewFillsOutput =
        std::abs(view.width * static_cast<float>(Screen::outputHeight()) -
                 view.height * static_cast<float>(Screen::outputWidth())) < 0.5f * view.height;
    for (const CameraPass& pass : CameraPasses()) {
        if (pass.camera && pass.camera->clearFlags() == CameraClearFlags::SolidColor) {
            const Screen::VisibleRect& v = Screen::visibleRect();
            renderer.FillRect(v.x, v.y, v.width, v.height, pass.camera->backgroundColor());
        }
        DrawContext ctx{renderer, pass.worldToScreen};
        for (const DrawItem& item : items) {
            if (!LayerMask::Contains(pass.cullingMask, item.layer)) continue;
            const bool hidden =
                viewFillsOutput && ScreenCover::HidesFromView(*item.graphic, pass.worldToScreen, view);
            if (hidden) renderer.BeginHidden();
            item.graphic->Draw(ctx);
            if (hidden) renderer.EndHidden();
        }
    }
    renderer.EndFrame();
}

}  // namespace Velqua::Engine
