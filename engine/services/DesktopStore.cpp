/*
 * Shows a purchase sheet and turns the player's button press into a paid or cancelled purchase.
 * AskPlayer builds the sheet, whose PurchaseSheet component holds the product and a weak reference
 * to the store. A button calls PurchaseSheet::Answer, which removes the sheet and passes the
 * choice to DesktopStore::Answer, and that ends in Fail or in Pay followed by Deliver.
 */
#include "engine/services/DesktopStore.h"

#include <thread>

#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"
#include "engine/services/SandboxCard.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Velqua::Engine {

// Holds the answer until the player presses a button; the sheet goes with the answer.
class PurchaseSheet : public Component {
public:
    std::weak_ptr<DesktopStore> store;
    Product product;

    // The store reference is taken and cleared first, so a second press finds no store and cannot
    // buy twice. The sheet sits on the card, hence the climb to the root, which takes the dimming
    // layer away too.
    void Answer(bool bought) {
        auto s = store.lock();
        store.reset();
        Product answered = product;  // the sheet may be gone at once
        GameObject* root = gameObject();
        while (root->parent()) root = root->parent();
        GameObject::Destroy(root);
        if (s) s->Answer(answered, bought);
    }
};

namespace {

using SandboxCard::AddText;

Button* AddButton(GameObject* parent, const char* name, Vector2 at, const char* sprite,
                  const std::string& label) {
    GameObject* go = GameObject::CreateRect(name, parent, {330, 130});
    go->transform().SetAnchoredPosition(at);
    auto* image = go->AddComponent<Image>();
    image->SetSprite(Sprite::Load(sprite, {60, 0, 60, 0}));
    image->SetType(Image::Type::Sliced);
    auto* b = go->AddComponent<Button>();
    AddText(go, "label", {280, 100}, {0, 0}, 48, Color::White())->SetText(label);
    return b;
}

}  // namespace

// The delay is ignored. Because of the join the caller waits for the event, so it must not hold a
// lock the event needs, such as the store's _mutex.
void DesktopStore::Post(double, std::function<void()> event) {
    // Answers at once, from a thread of its own as a store's callbacks would come.
    if (!event) return;
    std::thread t(std::move(event));
    t.join();
}

void DesktopStore::AskPlayer(const Product& product) {
    World::BuildScope build;
    Canvas* canvas = Canvas::Create(SHEET_NAME);
    canvas->SetSortingOrder(30000);
    World::DontDestroyOnLoad(canvas->gameObject());
    GameObject* root = canvas->gameObject();
    GameObject* dim = GameObject::CreateRect("dim", root, {0, 0});
    dim->transform().SetAnchors({0, 0}, {1, 1});
    dim->AddComponent<Image>()->SetColor({0, 0, 0, 0.6f});  // also keeps touches off the game

    GameObject* card = GameObject::CreateRect("sheet", root, {860, 760});
    card->AddComponent<Image>()->SetSprite(Sprite::Load("ui/panel.svg"));
    auto* sheet = card->AddComponent<PurchaseSheet>();
    // The sheet keeps this as a weak reference, so an open sheet does not keep the store alive.
    sheet->store = std::static_pointer_cast<DesktopStore>(shared_from_this());
    sheet->product = product;
    AddText(card, "title", {760, 100}, {0, 260}, 56, Color::Hex(0x7A4E9B))->SetText("Test purchase");
    AddText(card, "productName", {760, 110}, {0, 120}, 52, Color::Hex(0x5B4A3A))->SetText(product.title);
    AddText(card, "price", {760, 110}, {0, -10}, 64, Color::Hex(0x3E8E41))
        ->SetText(product.localizedPriceString);
    AddText(card, "note", {760, 70}, {0, -100}, 34, Color::Hex(0x8A7A6A))->SetText("Nothing is charged");
    // The listeners hold a handle instead of a pointer, and do nothing once the sheet is gone.
    Handle<PurchaseSheet> h(sheet);
    // Buttons 330 wide centred at -190 and 190 leave a gap of 50 between them.
    AddButton(card, "buttonCancel", {-190, -215}, "ui/button_pill_pink_normal.svg", "Cancel")
        ->onClick.AddListener([h] {
            if (PurchaseSheet* s = h.Get()) s->Answer(false);
        });
    AddButton(card, "buttonBuy", {190, -215}, "ui/button_pill_green_normal.svg", "Buy")
        ->onClick.AddListener([h] {
            if (PurchaseSheet* s = h.Get()) s->Answer(true);
        });
}

void DesktopStore::Answer(const Product& product, bool bought) {
    if (!bought) {
        Fail(product.definitionId, PurchaseFailureReason::UserCancelled);
        return;
    }
    // Pay records the purchase on disk before Deliver tells the game, so a crash in between leaves
    // it to be delivered at the next Initialize.
    Deliver(Pay(product.definitionId));
}

}  // namespace Velqua::Engine
