/*
 * Computes the popup poses as plain functions of time and wraps them in two animator clips. Add
 * notes each part's position and scale once; on each pose both are multiplied by one factor, while
 * the backdrop's alpha follows a fade of its own. Poses start from the noted values and not from
 * the last frame, so no error builds up over repeated shows.
 */
#include "game/ui/PopupAnimations.h"

#include <algorithm>
#include <cmath>

#include "game/ui/AnimatorPopup.h"

namespace Velqua {

namespace {

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Ease-out with an overshoot of about 6 %.
float OutBack(float k) {
    // At k = 0 this gives 1 - 2.2 + 1.2 = 0 and at k = 1 exactly 1; in between it peaks at about
    // 1.05 near k = 0.64.
    constexpr float c1 = 1.2f, c3 = c1 + 1.0f;
    float u = k - 1.0f;
    return 1.0f + c3 * u * u * u + c1 * u * u;
}

void SetAlpha(const Engine::Handle<Engine::Image>& h, float alpha) {
    if (Engine::Image* img = h.Get()) {
        // Only the alpha changes; the backdrop keeps its colour.
        Engine::Color c = img->color();
        c.a = alpha;
        img->SetColor(c);
    }
}

}  // namespace

float PopupAnimations::ShowScale(float t) {
    // Runs from 0.7 to 1 and peaks near 1.016 at about 0.16 s. Clamping holds the end pose for
    // times past the clip.
    return 0.7f + 0.3f * OutBack(Clamp01(t / SHOW_SECONDS));
}
float PopupAnimations::HideScale(float t) {
    // Shrinks evenly to 0.85; halfway, at 0.075 s, it is 0.925.
    return 1.0f - 0.15f * Clamp01(t / HIDE_SECONDS);
}
float PopupAnimations::ShowFade(float t) {
    // The backdrop is fully dimmed after 0.15 s, before the window has settled at 0.25 s.
    return Clamp01(t / (SHOW_SECONDS * 0.6f));
}
float PopupAnimations::HideFade(float t) {
    return 1.0f - Clamp01(t / HIDE_SECONDS);
}

Engine::Animator* PopupAnimations::Add(Engine::GameObject* root,
                                       const std::vector<Engine::GameObject*>& parts, Engine::Image* backdrop,
                                       float dimAlpha) {
    auto* animator = root->AddComponent<Engine::Animator>();
    struct Part {
        Engine::Handle<Engine::GameObject> go;
        Engine::Vector3 position;
        Engine::Vector3 scale;
    };
    // Parts must be at their final places by now, as later moves would be overwritten by the next
    // pose. Null parts are left out.
    std::vector<Part> placed;
    for (Engine::GameObject* g : parts)
        if (g)
            placed.push_back({Engine::Handle<Engine::GameObject>(g), g->transform().localPosition(),
                              g->transform().localScale()});
    auto scaleAll = [placed](float k) {
        for (const Part& p : placed)
            if (Engine::GameObject* g = p.go.Get()) {
                // Scaling the position as well makes separate parts move like one window: at 0.7,
                // a button at y = -250 sits at -175. Depth is left alone.
                g->transform().SetLocalPosition({p.position.x * k, p.position.y * k, p.position.z});
                g->transform().SetLocalScale({p.scale.x * k, p.scale.y * k, p.scale.z});
            }
    };
    Engine::Handle<Engine::Image> dim(backdrop);
    Engine::Animator::Clip show;
    show.length = SHOW_SECONDS;
    // The clip holds its own copies of the handles and values, because it outlives this call.
    show.pose = [scaleAll, dim, dimAlpha](Engine::GameObject&, float t) {
        scaleAll(ShowScale(t));
        SetAlpha(dim, dimAlpha * ShowFade(t));
    };
    Engine::Animator::Clip hide;
    hide.length = HIDE_SECONDS;
    hide.pose = [scaleAll, dim, dimAlpha](Engine::GameObject&, float t) {
        scaleAll(HideScale(t));
        SetAlpha(dim, dimAlpha * HideFade(t));
    };
    animator->AddState(AnimatorPopup::POPUP_SHOW_ANIMATION_NAME, std::move(show));
    animator->AddState(AnimatorPopup::POPUP_HIDE_ANIMATION_NAME, std::move(hide));
    return animator;
}

}  // namespace Velqua
