/*
 * Leads a new player through planting, sprouting, tapping, caring, opening the tree and swiping,
 * with one hint bubble and one arrow. Begin picks the first step, Enter notes the record's values
 * at that moment, and Update compares the record and the scene with them to see whether the step
 * is done. The guide watches results and needs no calls from the classes it explains. Update moves
 * on by adding one to the step, so the enum's order is the playing order, and a step without a
 * hint ends the guide. The end is stored as a preference, which keeps Begin from starting it
 * again.
 */
#include "game/garden/FirstRunGuide.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/garden/CatFlower.h"
#include "game/garden/CatFlowerState.h"
#include "game/garden/Farm.h"
#include "game/garden/FarmFlowerPot.h"
#include "game/garden/Lobby.h"
#include "game/save/PlayerPrefsManager.h"
#include "game/save/UserData.h"
#include "game/screens/PopupSelectSeed.h"
#include "game/sound/SoundManager.h"
#include "game/ui/LocalText.h"
#include "game/ui/PopupManager.h"
#include "game/ui/UiBuild.h"

namespace Velqua {

namespace {

// A null id is how Enter recognizes the end, so a new step needs its hint here or the guide
// finishes on reaching it.
const char* HintId(FirstRunGuide::E_Step step) {
    switch (step) {
        case FirstRunGuide::E_Step::PLANT:
            return "Guide_Plant";
        case FirstRunGuide::E_Step::SPROUT:
            return "Guide_Sprout";
        case FirstRunGuide::E_Step::TAP:
            return "Guide_Tap";
        case FirstRunGuide::E_Step::CARE:
            return "Guide_Care";
        case FirstRunGuide::E_Step::TREE:
            return "Guide_Tree";
        case FirstRunGuide::E_Step::SWIPE:
            return "Guide_Swipe";
        default:
            return nullptr;
    }
}

bool Shown(const Engine::GameObject* go) {
    // Checks the whole parent chain: a button that is active itself but sits in a hidden view
    // counts as not shown.
    return go && go->activeInHierarchy();
}

}  // namespace

void FirstRunGuide::VelqAwake() {
    Engine::Handle<FirstRunGuide> self(this);
    if (_btnSkip)
        _btnSkip->onClick.AddListener([self] {
            if (FirstRunGuide* g = self.Get()) g->Skip();
        });
    if (_goBubble) _goBubble->SetActive(false);
    if (_goArrow) _goArrow->SetActive(false);
}

bool FirstRunGuide::IsDone() {
    // A missing key reads as 0, so a fresh install counts as not done.
    return PlayerPrefsManager::GetInt(PREF_KEY, 0) == 1;
}

// Adds up the counts of all kinds, so another cat of a kind already owned raises the total too.
int FirstRunGuide::Collected() {
    int n = 0;
    for (const auto& [id, entry] : UserData::Record().catCollectDataDic()) n += entry.count;
    return n;
}

bool FirstRunGuide::Begin() {
    // Calling this again while the guide runs, or after it ended, changes nothing. The result
    // tells whether the guide was started by this call.
    if (IsDone() || _eStep != E_Step::NONE) return false;
    const CommonData& data = UserData::Record();
    // A garden already going needs no guide (a player from before the guide existed).
    if (data.GrowStep() > 0 || Collected() > 0) {
        PlayerPrefsManager::SetInt(PREF_KEY, 1);
        return false;
    }
    // A seed may already be in the ground from an earlier session; the guide then joins at the
    // sprouting step, as there is no seed question to point at.
    Enter(data.SeedId().empty() ? E_Step::PLANT : E_Step::SPROUT);
    return true;
}

void FirstRunGuide::Skip() {
    SoundManager::PlayButtonSound();
    Finish();
}

void FirstRunGuide::Finish() {
    // Shared by the skip button and by running out of steps. DONE stops Update, which would
    // otherwise show the bubble again.
    _eStep = E_Step::DONE;
    PlayerPrefsManager::SetInt(PREF_KEY, 1);
    if (_goBubble) _goBubble->SetActive(false);
    if (_goArrow) _goArrow->SetActive(false);
    _pointedAt = nullptr;
}

void FirstRunGuide::Enter(E_Step step) {
    _eStep = step;
    const char* hint = HintId(step);
    if (!hint) {
        Finish();
        return;
    }
    CommonData& data = UserData::Record();
    // These marks are taken afresh at each step, so progress made during earlier steps does not
    // count. With a total of 3 collected on entering the swipe step, the step ends at 4.
    _nStartTall = data.catGrowTall;
    _fStartCare = data.CatFlowerGrowData().GetAllAmount();
    _nStartCollected = Collected();
    if (_txtHint) _txtHint->SetText(LocalText::Get(hint));
    if (_goBubble) {
        // Under the seed question while it is open, over the trunk while the fruits are
        // swiped, else between the gauges and the pot.
        _goBubble->transform().SetAnchoredPosition(step == E_Step::PLANT   ? BUBBLE_LOW
                                                   : step == E_Step::SWIPE ? BUBBLE_TRUNK
                                                                           : BUBBLE_HIGH);
        _goBubble->SetActive(true);
    }
    // Forgetting the old target makes PointAt set place and picture anew, even if both steps point
    // at the same object.
    _pointedAt = nullptr;
    PointAt(Target());
}

bool FirstRunGuide::StepDone() const {
    const CommonData& data = UserData::Record();
    Farm* farm = _lobby ? _lobby->farm() : nullptr;
    switch (_eStep) {
        case E_Step::PLANT:
            // A cat id counts as well, so the step still ends if the seed has already become a cat
            // when this is checked.
            return !data.SeedId().empty() || !data.CatId().empty();
        case E_Step::SPROUT:
            return !data.CatId().empty();
        case E_Step::TAP:
            // Measures the cat's growth, not the touches themselves.
            return data.catGrowTall >= _nStartTall + TAPS_TO_LEARN;
        case E_Step::CARE:
            // A care command gives tens of points; a lucky tap's single point does not count.
            return const_cast<CommonData&>(data).CatFlowerGrowData().GetAllAmount() >
                   _fStartCare + CARE_POINTS;
        case E_Step::TREE:
            // Waiting for the slide to end means the swipe step first measures the tree at rest;
            // otherwise its arrow would follow a moving target.
            return farm && farm->IsShowInHierachy() && !farm->isSliding();
        case E_Step::SWIPE:
            return Collected() > _nStartCollected;
        default:
            return false;
    }
}

// Finds the object the current step is about, looked up anew on each call because popups and views
// come and go. The sprouting step has none, as the player can only wait, and null hides the arrow.
Engine::GameObject* FirstRunGuide::Target() const {
    FarmFlowerPot* pot = _lobby ? _lobby->FarmFlowerPot() : nullptr;
    Farm* farm = _lobby ? _lobby->farm() : nullptr;
    Engine::GameObject* target = nullptr;
    switch (_eStep) {
        case E_Step::PLANT:
            if (PopupManager* popups = PopupManager::InstanceIfExists())
                if (PopupSelectSeed* seed = popups->Get<PopupSelectSeed>(); seed && seed->_btnFree)
                    target = seed->_btnFree->gameObject();
            break;
        case E_Step::TAP:
            if (pot && pot->CatFlower() && pot->CatFlower()->_btnTouch)
                target = pot->CatFlower()->_btnTouch->gameObject();
            break;
        case E_Step::CARE:
            if (pot && pot->CatFlowerState() && pot->CatFlowerState()->_btnHappiness)
                target = pot->CatFlowerState()->_btnHappiness->gameObject();
            break;
        case E_Step::TREE:
            if (pot && pot->_btnCoinTree) target = pot->_btnCoinTree->gameObject();
            break;
        case E_Step::SWIPE:
            if (farm) target = farm->transCatBox();
            break;
        default:
            break;
    }
    // A target that is hidden, such as the tree after the player has left it, gives no arrow
    // instead of one over an empty spot.
    return Shown(target) ? target : nullptr;
}

// The arrow sits just above the target (at the tree's crown for the swipe), pointing down;
// it moves only when the target does, so a still screen is not redrawn.
void FirstRunGuide::PointAt(Engine::GameObject* target) {
    if (!_goArrow) return;
    if (!target) {
        if (_goArrow->activeSelf()) _goArrow->SetActive(false);
        _pointedAt = nullptr;
        return;
    }
    auto corners = target->transform().GetWorldCorners();
    // The extremes start far outside the screen so that the first corner replaces them. The centre
    // is the mean of four corners: x values 100, 100, 300 and 300 give 200.
    float top = -1e9f, bottom = 1e9f, right = -1e9f, cx = 0;
    for (Engine::Vector2 c : corners) {
        top = std::max(top, c.y);
        bottom = std::min(bottom, c.y);
        right = std::max(right, c.x);
        cx += c.x * 0.25f;
    }
    // A gauge sits under the coin counter: point at it from its right, not from above.
    const bool fromRight = _eStep == E_Step::CARE;
    // World y grows upwards. A tree box from 0 to 1000 gives a top of 620, and the arrow then
    // stands at 670.
    if (_eStep == E_Step::SWIPE) top = (top + bottom) * 0.5f + 120;
    Engine::Vector3 at =
        fromRight ? Engine::Vector3{right + 70, (top + bottom) * 0.5f, 0} : Engine::Vector3{cx, top + 50, 0};
    // The arrow must also be active for this shortcut, or it would stay hidden when nothing but
    // its visibility has changed.
    if (target == _pointedAt && at.x == _pointedFrom.x && at.y == _pointedFrom.y && _goArrow->activeSelf())
        return;
    _pointedAt = target;
    _pointedFrom = at;
    if (_imgArrow)
        _imgArrow->SetSprite(Engine::Sprite::Load(fromRight ? "ui/arrow_left.svg" : "ui/arrow_down.svg"));

    _goArrow->transform().SetPosition(at);
    _goArrow->SetActive(true);
}

void FirstRunGuide::Update() {
    if (_eStep == E_Step::NONE || _eStep == E_Step::DONE) return;
    // At most one step is passed per update, so each one gets its own marks from Enter. A step
    // that is already fulfilled is left at the next update.
    if (StepDone()) {
        Enter(static_cast<E_Step>(static_cast<int>(_eStep) + 1));
        return;
    }
    // A popup the player opened has the screen to itself: the guide steps aside until it
    // closes (the seed question is the planting step's own).
    const bool aside = PopupInTheWay();
    // Equal values mean the bubble is in the wrong state: visible while it should step aside, or
    // hidden while it should not. SetActive is thus called only on a change.
    if (_goBubble && _goBubble->activeSelf() == aside) _goBubble->SetActive(!aside);
    // Passing null hides the arrow and forgets its target, so it is placed again once the popup
    // closes.
    PointAt(aside ? nullptr : Target());
}

bool FirstRunGuide::PopupInTheWay() const {
    PopupManager* popups = PopupManager::InstanceIfExists();
    AbstractPopup* top = popups ? popups->currentPopup() : nullptr;
    if (!top) return false;
    // Only the topmost popup is looked at: during planting, another popup over the seed question
    // still makes the guide step aside.
    return !(_eStep == E_Step::PLANT && dynamic_cast<PopupSelectSeed*>(top));
}

FirstRunGuide* FirstRunGuide::Build(Engine::GameObject* parent, Lobby* lobby) {
    using namespace UiBuild;
    Engine::GameObject* root = Fill("FirstRunGuide", parent);
    // A canvas of its own gives the guide a sorting order independent of its place among the
    // parent's children.
    root->AddComponent<Engine::Canvas>()->SetSortingOrder(SORTING_ORDER);
    auto* guide = root->AddComponent<FirstRunGuide>();
    guide->_lobby = lobby;

    // Between the gauges and the pot, clear of the buttons on the right.
    Engine::GameObject* bubble = RectAt("goBubble", root, 360, 560, 640, 200);
    Picture(bubble, "ui/panel.svg", false, {56, 56, 56, 56})->SetColor({1, 1, 1, 0.95f});
    guide->_goBubble = bubble;
    guide->_txtHint = Label("txtHint", bubble, {0, 18}, {560, 130}, 46, 24, Ink::Brown);
    Engine::Text* skipLabel = nullptr;
    guide->_btnSkip =
        PillButton("btnSkip", bubble, {200, -70}, {200, 80}, "grey", Ink::Brown, "txtSkip", &skipLabel);
    Localize(skipLabel, "Guide_Skip");
    skipLabel->SetText(LocalText::Get("Guide_Skip"));

    // Position and picture are provisional; PointAt sets both before it shows the arrow.
    guide->_goArrow = Rect("goArrow", root, {0, 0}, {130, 130});
    guide->_imgArrow = Picture(guide->_goArrow, "ui/arrow_down.svg");
    return guide;
}

}  // namespace Velqua
