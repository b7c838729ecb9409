/*
 * Shows a sponsor card built from ordinary UI objects and turns what happens on it into advert
 * events. Show on an advert calls BuildCard, then hooks its own events to the card's two
 * callbacks. The card's coroutine counts down and fires the reward callback at zero; the button
 * closes the card at any time and fires the close callback. A full watch therefore raises the
 * reward first and closed second, an early close raises closed alone. The unit ids and the banner
 * position are ignored here.
 */
#include "engine/services/DesktopAdvertNetwork.h"

#include <string>

#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"
#include "engine/services/SandboxCard.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Velqua::Engine {

namespace {

using SandboxCard::AddText;

// Runs the card: counts down, then offers to collect; reports through the callbacks.
class SponsorCard : public Component {
public:
    std::function<void()> onReward, onClose;
    Text* countdown = nullptr;
    Text* buttonLabel = nullptr;
    bool interstitial = false;

    // The callback is moved out and cleared first, so a second press before the card is gone
    // reports nothing.
    void Close() {
        auto cb = std::move(onClose);
        onClose = nullptr;
        GameObject* root = gameObject();
        while (root->parent()) root = root->parent();
        GameObject::Destroy(root);
        if (cb) cb();
    }

protected:
    void OnCreate() override { StartCoroutine(Count()); }

private:
    Task Count() {
        // Five seconds give the texts 5, 4, 3, 2, 1 with a one-second wait after each, and the
        // reward follows the last wait.
        for (int left = static_cast<int>(DesktopAdvertNetwork::WATCH_SECONDS); left > 0; --left) {
            countdown->SetText(interstitial ? "Closes in " + std::to_string(left)
                                            : "Reward in " + std::to_string(left) + " s");
            co_await WaitForSecondsRealtime(1.0f);
        }
        countdown->SetText(interstitial ? "Thanks for watching" : "Reward earned!");
        buttonLabel->SetText(interstitial ? "Close" : "Collect");
        // The reward is paid here, when the countdown ends, not when Collect is pressed. Clearing
        // the member keeps it to one payment, and an interstitial has no callback set, so nothing
        // is paid.
        auto reward = std::move(onReward);
        onReward = nullptr;
        if (reward) reward();
    }
};

SponsorCard* BuildCard(bool interstitial) {
    // The card's parts come alive once all of them exist.
    World::BuildScope build;
    Canvas* canvas = Canvas::Create("SponsorCard");
    canvas->SetSortingOrder(30000);
    // A single-mode scene load while the card is up would otherwise unload it, and the closed
    // event would never come.
    World::DontDestroyOnLoad(canvas->gameObject());
    GameObject* root = canvas->gameObject();
    GameObject* dim = GameObject::CreateRect("dim", root, {0, 0});
    // Zero size with anchors at opposite corners makes the layer stretch over the whole canvas.
    dim->transform().SetAnchors({0, 0}, {1, 1});
    dim->AddComponent<Image>()->SetColor({0, 0, 0, 0.6f});  // also keeps touches off the game

    GameObject* card = GameObject::CreateRect("card", root, {860, 900});
    auto* panel = card->AddComponent<Image>();
    panel->SetSprite(Sprite::Load("ui/panel.svg"));
    auto* sponsor = card->AddComponent<SponsorCard>();
    sponsor->interstitial = interstitial;
    AddText(card, "title", {760, 110}, {0, 330}, 64, Color::Hex(0x7A4E9B))->SetText("Sponsored");
    GameObject* art = GameObject::CreateRect("picture", card, {300, 300});
    art->transform().SetAnchoredPosition({0, 100});
    auto* pic = art->AddComponent<Image>();
    pic->SetSprite(Sprite::Load("items/coinpack_3.svg"));
    pic->SetPreserveAspect(true);
    pic->SetRaycastTarget(false);
    AddText(card, "message", {760, 120}, {-0, -110}, 40, Color::Hex(0x5B4A3A))
        ->SetText("Grow happy cats with Velqua Garden!");
    sponsor->countdown = AddText(card, "countdown", {760, 80}, {0, -210}, 40, Color::Hex(0x8A7A6A));

    GameObject* button = GameObject::CreateRect("buttonClose", card, {420, 130});
    button->transform().SetAnchoredPosition({0, -300});
    button->AddComponent<Image>()->SetSprite(Sprite::Load("ui/button_pill_pink_normal.svg", {60, 0, 60, 0}));
    button->GetComponent<Image>()->SetType(Image::Type::Sliced);
    auto* b = button->AddComponent<Button>();
    sponsor->buttonLabel = AddText(button, "label", {360, 100}, {0, 0}, 48, Color::White());
    sponsor->buttonLabel->SetText("Close");
    // The listener holds a handle instead of the raw pointer, so a press after the component is
    // gone finds null and does nothing.
    Handle<SponsorCard> h(sponsor);
    b->onClick.AddListener([h] {
        if (SponsorCard* s = h.Get()) s->Close();
    });
    return sponsor;
}

// Both formats load at once and show the card; only the rewarded one pays a reward.
template <class Advert, bool Rewarded>
class DesktopAdvert final : public Advert,
                            public std::enable_shared_from_this<DesktopAdvert<Advert, Rewarded>> {
public:
    // Loading finishes inside the call, so the loaded handler must be set before Load and runs
    // before it returns.
    void Load() override {
        _loaded = true;
        if (this->events.loaded) this->events.loaded();
    }
    bool IsLoaded() const override { return _loaded; }
    void Show() override {
        // A load is used up by one showing; IsLoaded stays false until Load is called again.
        _loaded = false;
        SponsorCard* card = BuildCard(!Rewarded);
        // The card may outlive the advert, so its callbacks hold a weak pointer and do nothing
        // once the advert is released. This relies on adverts being owned by a shared_ptr, as the
        // Create methods below make them.
        auto w = this->weak_from_this();
        if constexpr (Rewarded) {
            card->onReward = [w] {
                if (auto s = w.lock(); s && s->events.userEarnedReward) s->events.userEarnedReward();
            };
        }
        card->onClose = [w] {
            if (auto s = w.lock(); s && s->events.closed) {
                auto handler = s->events.closed;  // the handler may replace this advert
                handler();
            }
        };
    }

private:
    bool _loaded = false;
};

using DesktopRewarded = DesktopAdvert<RewardedAdvert, true>;
using DesktopInterstitial = DesktopAdvert<InterstitialAdvert, false>;

// Banners have no place in the portrait layout on the desktop; they report loaded and stay hidden.
class DesktopBanner final : public BannerAdvert {
public:
    void Load() override {
        if (loaded) loaded();
    }
    void Show() override {}
    void Hide() override {}
};

}  // namespace

// Nothing has to start up, so onComplete runs on the caller's thread before Initialize returns.
void DesktopAdvertNetwork::Initialize(std::function<void()> onComplete) {
    if (onComplete) onComplete();
}

std::shared_ptr<RewardedAdvert> DesktopAdvertNetwork::CreateRewarded(const std::string&) {
    return std::make_shared<DesktopRewarded>();
}

std::shared_ptr<InterstitialAdvert> DesktopAdvertNetwork::CreateInterstitial(const std::string&) {
    return std::make_shared<DesktopInterstitial>();
}

std::shared_ptr<BannerAdvert> DesktopAdvertNetwork::CreateBanner(const std::string&, BannerPosition) {
    return std::make_shared<DesktopBanner>();
}

}  // namespace Velqua::Engine
