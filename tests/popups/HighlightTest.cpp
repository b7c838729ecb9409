/*
 * Checks that HighlightManager can lift an object out of its place, for a UI object or a scene
 * object, and put it back exactly. A snapshot of parent, sibling index, local position and layers
 * is taken before Regist and compared with a second one after the object is released. In between,
 * the tests check the temporary parent, the layer and the position.
 */
#include <gtest/gtest.h>

#include "engine/render/LayerMask.h"
#include "game/ui/HighlightManager.h"
#include "tests/support/UiFixture.h"

using namespace Velqua;
using Engine::GameObject;

namespace {

class Highlight : public Test::UiFixture {
protected:
    struct Place {
        GameObject* parent;
        int sibling;
        Engine::Vector3 local;
        std::vector<int> layers;  // the object's, then its descendants' depth first
    };
    static Place PlaceOf(GameObject* g) {
        Place p{g->parent(), g->GetSiblingIndex(), g->transform().localPosition(), {}};
        // The walk visits the object and its descendants in a fixed order, so two lists can be
        // compared item by item as long as the hierarchy below has not changed.
        g->Walk([&](GameObject& x) { p.layers.push_back(x.layer()); });
        return p;
    }
    static void ExpectSame(const Place& a, const Place& b) {
        EXPECT_EQ(a.parent, b.parent);
        EXPECT_EQ(a.sibling, b.sibling);
        EXPECT_FLOAT_EQ(a.local.x, b.local.x);
        EXPECT_FLOAT_EQ(a.local.y, b.local.y);
        EXPECT_FLOAT_EQ(a.local.z, b.local.z);
        EXPECT_EQ(a.layers, b.layers);
    }
    HighlightManager& hm() { return *HighlightManager::Instance(); }
    int highlight = Engine::LayerMask::NameToLayer("Highlight");
};

}  // namespace

TEST_F(Highlight, AUiObjectGoesUnderTheCanvasInPlaceAndComesBackExactly) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeRectAt("panel", canvas, 540, 960, 800, 800);
    // A sibling on either side puts the button in the middle, so coming back as first or last
    // child would show up as a wrong index.
    MakeRectAt("before", panel, 300, 600, 100, 100);
    GameObject* button = MakeRectAt("button", panel, 400, 700, 200, 100);
    MakeRectAt("after", panel, 300, 800, 100, 100);
    GameObject* label = GameObject::CreateRect("label", button, {100, 50});
    // Restoring the whole subtree to the button's own layer would lose this 3, and the layer lists
    // would differ.
    label->SetLayer(3);  // a child on a layer of its own
    // Moving the panel off its spot makes sure that local and world position have to be converted
    // when the parent changes. The snapshot has to come after this move.
    panel->transform().SetLocalPosition(50, 20);
    Place before = PlaceOf(button);
    Engine::Vector3 world = button->transform().position();

    hm().Regist(button);
    EXPECT_EQ(button->parent(), hm().transCanvas);
    EXPECT_EQ(button->layer(), highlight);
    EXPECT_EQ(label->layer(), highlight);
    EXPECT_FLOAT_EQ(button->transform().position().x, world.x) << "stays where it was on screen";
    EXPECT_FLOAT_EQ(button->transform().position().y, world.y);

    hm().Unregist(button);
    ExpectSame(PlaceOf(button), before);
    EXPECT_TRUE(hm().records().empty());
}

TEST_F(Highlight, ASceneObjectGoesUnderTheWorldParentAtItsLocalXy) {
    GameObject* pot = GameObject::Create("pot");
    GameObject* cat = GameObject::Create("cat", pot);
    cat->transform().SetLocalPosition({12, 34, 5});
    cat->SetLayer(0);
    Place before = PlaceOf(cat);
    hm().Regist(cat);
    EXPECT_EQ(cat->parent(), hm().transWorld);
    EXPECT_FLOAT_EQ(cat->transform().localPosition().x, 12);
    // Unlike the UI case, x and y are taken over as local values and z is flattened from 5 to 0;
    // the 5 must return on release.
    EXPECT_FLOAT_EQ(cat->transform().localPosition().z, 0);
    hm().Regist(cat);
    EXPECT_EQ(hm().records().size(), 2u) << "the second record differs: its parent is the world parent now";
    // Two records are now stacked: pot first, then the world parent. They have to be undone newest
    // first, because the other order would leave the cat under the world parent.
    hm().UnregistAll();
    ExpectSame(PlaceOf(cat), before);
    EXPECT_TRUE(hm().records().empty());
}

TEST_F(Highlight, EmptyAndUnknownObjectsChangeNothing) {
    GameObject* loose = GameObject::Create("loose");
    hm().Regist(nullptr);
    // This object was never registered, so there is no place to restore and its parent must stay
    // null.
    hm().Unregist(loose);
    EXPECT_TRUE(hm().records().empty());
    EXPECT_EQ(loose->parent(), nullptr);
}
