/*
 * Decides whether a graphic is out of sight behind an opaque picture that fills its canvas. Covers
 * join a shared list when enabled and leave it when disabled or destroyed, and both static queries
 * walk that list. For each cover, Covers compares objects and layers, asks Covering for the
 * cover's present state, then compares canvas order and place in the hierarchy. No answer is
 * cached, so a fade, a move or a reparenting counts at the next query.
 */
#include "engine/ui/ScreenCover.h"

#include <algorithm>

#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace Velqua::Engine {

namespace {

// The canvas an object is drawn with: the nearest enabled one on it or above it.
const Canvas* CanvasOf(const GameObject* go) {
    for (; go; go = go->parent())
        if (const auto* c = go->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) return c;
    return nullptr;
}

// Root first, so that DrawnBefore can walk two chains down in step until they part.
std::vector<const GameObject*> Chain(const GameObject* go) {
    std::vector<const GameObject*> out;
    for (; go; go = go->parent()) out.push_back(go);
    std::reverse(out.begin(), out.end());
    return out;
}

// Where a root stands among everything drawn: its scene's place, then its own.
std::pair<size_t, size_t> RootPlace(const GameObject* root) {
    auto scenes = World::loadedScenes();
    for (size_t s = 0; s < scenes.size(); ++s)
        for (size_t r = 0; r < scenes[s]->rootCount(); ++r)
            if (scenes[s]->GetRoot(r) == root) return {s, r};
    // A root found in no loaded scene sorts after the roots of the loaded ones.
    return {scenes.size(), 0};
}

// Whether a's graphics come before b's in the depth-first drawing order (a parent's own
// graphics before its children's).
bool DrawnBefore(const GameObject* a, const GameObject* b) {
    auto ca = Chain(a), cb = Chain(b);
    size_t k = 0;
    while (k < ca.size() && k < cb.size() && ca[k] == cb[k]) ++k;
    if (k == ca.size()) return k < cb.size();  // a is b or above it
    if (k == cb.size()) return false;          // b is above a
    if (k == 0) return RootPlace(ca[0]) < RootPlace(cb[0]);
    // Here both objects lie below a shared parent, so the order of its two children decides: for
    // root/A/x against root/B/y the chains part at k = 1, and A's sibling index is compared with
    // B's.
    return ca[k]->GetSiblingIndex() < cb[k]->GetSiblingIndex();
}

}  // namespace

std::vector<ScreenCover*>& ScreenCover::Active() {
    // Allocated once and not deleted, so a component destroyed during program exit can still erase
    // itself from the list.
    static auto* active = new std::vector<ScreenCover*>();
    return *active;
}

void ScreenCover::OnEnable() {
    if (std::find(Active().begin(), Active().end(), this) == Active().end()) Active().push_back(this);
}

void ScreenCover::OnDisable() {
    std::erase(Active(), this);
}

void ScreenCover::OnDestroy() {
    std::erase(Active(), this);
}

bool ScreenCover::Covering() const {
    const GameObject* go = gameObject();
    if (!go || !go->activeInHierarchy() || go->isDestroying()) return false;
    const auto* picture = go->GetComponent<Graphic>();
    if (!picture || !picture->isActiveAndEnabled() || picture->drawColor().a < 1.0f) return false;
    const Canvas* canvas = CanvasOf(go);
    if (!canvas || !go->transform().isRect() || !canvas->transform().isRect()) return false;
    auto c = go->transform().GetWorldCorners();
    // Unrotated: corners 0-1 share x, 1-2 share y.
    if (c[0].x != c[1].x || c[1].y != c[2].y) return false;
    auto s = canvas->transform().GetWorldCorners();
    float minX = std::min(c[0].x, c[2].x), maxX = std::max(c[0].x, c[2].x);
    float minY = std::min(c[0].y, c[2].y), maxY = std::max(c[0].y, c[2].y);
    // Edges may touch: a picture of exactly the canvas's size counts as filling it.
    for (auto p : s)
        if (p.x < minX || p.x > maxX || p.y < minY || p.y > maxY) return false;
    return true;
}

bool ScreenCover::Covers(const Graphic& g) const {
    const GameObject* go = g.gameObject();
    const GameObject* co = gameObject();
    if (!go || co == go || co->layer() != go->layer() || !Covering()) return false;
    const Canvas* mine = CanvasOf(go);
    const Canvas* theirs = CanvasOf(co);
    int myOrder = mine ? mine->sortingOrder() : 0;
    int theirOrder = theirs ? theirs->sortingOrder() : 0;
    // A higher sorting order settles it; the place in the hierarchy counts only between equal
    // orders.
    if (theirOrder > myOrder) return true;
    return theirOrder == myOrder && DrawnBefore(go, co);
}

bool ScreenCover::Hides(const Graphic& g) {
    for (const ScreenCover* cover : Active())
        if (cover->Covers(g)) return true;
    return false;
}

bool ScreenCover::HidesFromView(const Graphic& g, const Affine2D& worldToScreen, const ScreenRect& view) {
    for (const ScreenCover* cover : Active()) {
        if (!cover->Covers(g)) continue;
        auto c = cover->gameObject()->transform().GetWorldCorners();
        // Min and max make the test independent of which corner lands where, as y points down on
        // the screen. A view from y = -200 with height 2320 needs a cover reaching from -200 or
        // less to 2120 or more.
        Vector2 p = worldToScreen.Apply(c[0]), q = worldToScreen.Apply(c[2]);
        if (std::min(p.x, q.x) <= view.x && std::max(p.x, q.x) >= view.x + view.width &&
            std::min(p.y, q.y) <= view.y && std::max(p.y, q.y) >= view.y + view.height)
            return true;
    }
    return false;
}

}  // namespace Velqua::Engine
