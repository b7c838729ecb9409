/*
 * Builds an alert out of ordinary scene objects and reports which button was pressed. Show
 * replaces the previous canvas and keeps the request; a click or a call to Press then ends in
 * Close, which clears the state and runs the request's callback. The root handle alone tells
 * whether a dialog is open.
 */
#include "engine/platform/DesktopNativeDialog.h"

#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Velqua::Engine {

namespace {

// The box looks like the desktop's own alerts rather than the game's art.
constexpr Color kBox = {0.97f, 0.97f, 0.97f, 1};
constexpr Color kButton = {0.86f, 0.88f, 0.92f, 1};
constexpr Color kInk = {0.12f, 0.12f, 0.14f, 1};

// Stretches the label over its parent, 40 narrower and 20 shorter: a 360 by 120 button leaves 320
// by 100 for text. Long text may shrink to half the given size, so 44 goes down to 22.
Text* AddLabel(GameObject* parent, const char* name, const std::string& text, int size) {
    GameObject* go = GameObject::CreateRect(name, parent, {0, 0});
    go->transform().SetAnchors({0, 0}, {1, 1});
    go->transform().SetSizeDelta({-40, -20});
    auto* t = go->AddComponent<Text>();
    t->SetText(text);
    t->SetFontSize(size);
    t->SetColor(kInk);
    t->SetAlignment(TextAnchor::MiddleCenter);
    t->SetResizeTextForBestFit(true);
    t->SetResizeTextRange(size / 2, size);
    // Keeps the text from taking the clicks meant for the button beneath it.
    t->SetRaycastTarget(false);
    return t;
}

}  // namespace

bool DesktopNativeDialog::isOpen() const {
    return static_cast<bool>(_root);
}

void DesktopNativeDialog::Show(NativeDialogRequest request) {
    // A dialog that is replaced goes without an answer: its request is overwritten and its
    // callback is not called.
    if (GameObject* old = _root.Get()) GameObject::Destroy(old);
    _open = std::move(request);
    World::BuildScope build;
    Canvas* canvas = Canvas::Create("NativeDialog");
    canvas->SetSortingOrder(32000);
    World::DontDestroyOnLoad(canvas->gameObject());
    GameObject* root = canvas->gameObject();
    _root.Reset(root);
    GameObject* dim = GameObject::CreateRect("dim", root, {0, 0});
    dim->transform().SetAnchors({0, 0}, {1, 1});
    dim->AddComponent<Image>()->SetColor({0, 0, 0, 0.45f});

    GameObject* box = GameObject::CreateRect("box", root, {820, _open.title.empty() ? 520.f : 600.f});
    box->AddComponent<Image>()->SetColor(kBox);
    if (!_open.title.empty()) {
        GameObject* title = GameObject::CreateRect("titleArea", box, {780, 80});
        title->transform().SetAnchoredPosition({0, 230});
        AddLabel(title, "title", _open.title, 46);
    }
    GameObject* message = GameObject::CreateRect("messageArea", box, {780, 300});
    message->transform().SetAnchoredPosition({0, 60});
    AddLabel(message, "message", _open.message, 44);

    auto addButton = [&](const char* name, const std::string& label, float x, float width, bool positive) {
        GameObject* b = GameObject::CreateRect(name, box, {width, 120});
        b->transform().SetAnchoredPosition({x, -170});
        b->AddComponent<Image>()->SetColor(kButton);
        auto* button = b->AddComponent<Button>();
        AddLabel(b, "label", label, 44);
        // Remembers which dialog the button belongs to, so a late click on a replaced one cannot
        // close its successor. The listener also holds this object's pointer, which must stay
        // valid as long as the button can be clicked.
        Handle<GameObject> mine(root);
        button->onClick.AddListener([this, mine, positive] {
            if (_root == mine) Close(positive);
        });
    };
    // Two buttons 360 wide with centres 400 apart leave a gap of 40; a single one is centred and
    // wider.
    if (_open.negative) {
        addButton("positive", _open.positive, -200, 360, true);
        addButton("negative", *_open.negative, 200, 360, false);
    } else {
        addButton("positive", _open.positive, 0, 420, true);
    }
}

bool DesktopNativeDialog::Press(bool positive) {
    // Refuses the negative answer when the dialog was shown with one button.
    if (!isOpen() || (!positive && !_open.negative)) return false;
    Close(positive);
    return true;
}

// The callback is moved out and run last, after the state is cleared, so it may call Show itself.
// Run earlier, the cleanup after it would remove the new dialog.
void DesktopNativeDialog::Close(bool positive) {
    auto cb = std::move(_open.onButton);
    _open = {};
    if (GameObject* root = _root.Get()) GameObject::Destroy(root);
    _root.Reset();
    if (cb) cb(positive);
}

}  // namespace Velqua::Engine
