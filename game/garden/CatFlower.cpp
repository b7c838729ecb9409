/*
 * Runs the cat in the pot: taps raise the growth stored in the user record, and the cat's height,
 * its scroll range and the height text are derived from that record. A tap goes from OnClickTouch
 * through GrowCat, which resizes the cat and scrolls it, and then to the pooled effects.
 * Initialize brings the view in line with the record. The size animation and the two scrolls have
 * separate tween handles, so stopping one leaves the others running.
 */
#include "game/garden/CatFlower.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/ui/Camera.h"
#include "engine/util/CompositeFormat.h"
#include "engine/util/Random.h"
#include "game/effects/EffectManager.h"
#include "game/garden/CatFlowerState.h"
#include "game/save/RecordTables.h"
#include "game/save/UserData.h"
#include "game/screens/PopupResult.h"
#include "game/shell/CommonResource.h"
#include "game/shell/Debug.h"
#include "game/shell/UICamera.h"
#include "game/sound/SoundManager.h"
#include "game/tables/TableManager.h"
#include "game/ui/LocalText.h"
#include "game/ui/PopupManager.h"

namespace Velqua {

using Engine::Vector2;
using Engine::Vector3;

namespace {

CommonData& Record() {
    return UserData::Record();
}

// The number after the hyphen of a cat id ("OWO-03" is 3); 0 when there is none.
int CatLevel(const std::string& catId) {
    size_t dash = catId.find('-');
    if (dash == std::string::npos) return 0;
    int n = 0;
    // Stops at the first character that is not a digit: "OWO-12b" gives 1, then 1 * 10 + 2 = 12.
    // The cast keeps isdigit defined for characters with a negative value.
    for (size_t i = dash + 1; i < catId.size() && std::isdigit(static_cast<unsigned char>(catId[i])); ++i)
        n = n * 10 + (catId[i] - '0');
    return n;
}

}  // namespace

void CatFlower::VelqAwake() {
    TransformBehaviour::VelqAwake();
    if (_btnTouch) _btnTouch->onClick.AddListener([this] { OnClickTouch(); });
    struct Arrow {
        Engine::Button* button;
        EnumMove move;
    };
    for (Arrow a : {Arrow{_btnTop, EnumMove::TOP}, Arrow{_btnUp, EnumMove::UP},
                    Arrow{_btnDown, EnumMove::DOWN}, Arrow{_btnBottom, EnumMove::BOTTOM}}) {
        if (!a.button) continue;
        // The move is copied into the listener, because the loop's Arrow is gone by the time a
        // button is pressed.
        a.button->onClick.AddListener([this, move = a.move] {
            SoundManager::Instance()->sfx()->Play(E_SFX::button);
            MoveCat(move);
        });
    }
}

float CatFlower::GetCatHeight() const {
    // This is the height on record; the cat's rect may still be animating towards it.
    return CAT_MIN_HEIGHT + static_cast<float>(Record().catGrowTall);
}

std::string CatFlower::GetCatFlowerTall() const {
    return GetMeter(GetCatHeight());
}

std::string CatFlower::GetMeter(float h) {
    // 250 gives 2 metres and a remainder of 50, so "2m 50cm"; 85 has no metre part and gives
    // "85cm".
    int meters = static_cast<int>(std::floor(h / 100.0f));
    // Centimetres round half to even, as the platform's rounding does.
    int centimeters = static_cast<int>(std::nearbyint(std::fmod(h, 100.0f)));
    std::string meterPart = meters > 0 ? Engine::CompositeFormat("{0}m ", {meters}) : std::string();
    if (centimeters <= 0) return meterPart;
    return Engine::CompositeFormat("{0}{1}cm", {meterPart, centimeters});
}

float CatFlower::GetCatMinPosition() const {
    // The lowest y the cat scrolls to, which brings its top into view. A cat 30 above the
    // threshold goes 30 below CAT_ORIGINAL_Y. The background shifts by the same amount, so the two
    // stay aligned. Below the threshold the result would lie above the original position, so
    // callers check the height first.
    return CAT_ORIGINAL_Y - (GetCatHeight() - CAT_MIN_HEIGHT_FOR_MOVE);
}

float CatFlower::GetBgMinPosition() const {
    return BG_ORIGINAL_Y - (GetCatHeight() - CAT_MIN_HEIGHT_FOR_MOVE);
}

bool CatFlower::IsCantGrowUp() const {
    const CommonData& data = Record();
    // Compares growth alone; CAT_MIN_HEIGHT is not part of the limit.
    if (data.MaxTall() <= static_cast<float>(data.catGrowTall)) return true;
    if (data.GrowStep() == 0) return true;
    // ShowResult turns the lower image on, so growth stays blocked until SetCatSprite hides it
    // again.
    if (_imgLower && _imgLower->gameObject()->activeSelf()) return true;
    PopupManager* popups = PopupManager::InstanceIfExists();
    return popups && popups->IsShow<PopupResult>();
}

void CatFlower::Initialize(bool bResumeSeed) {
    float height = GetCatHeight();
    if (_rtCat) {
        // A growth animation still running would overwrite the size set next.
        _grow.Kill();
        _rtCat->transform().SetSize({100, height});
    }
    if (height > CAT_MIN_HEIGHT_FOR_MOVE) {
        SetY(_rtCat, GetCatMinPosition());
        SetY(_rtBg, GetBgMinPosition());
        SetArrowsActive(true);
    } else {
        SetY(_rtCat, CAT_ORIGINAL_Y);
        SetY(_rtBg, BG_ORIGINAL_Y);
        SetArrowsActive(false);
    }
    // Done before ChangeCatFlower, whose text reads the grow step. With bResumeSeed the timer is
    // left as it is.
    if (Record().GrowStep() == 0 && !bResumeSeed) Record().SetGrowStepTimer(0);
    ChangeCatFlower();
}

void CatFlower::SetGrowStepText() {
    if (!_txtGrowStep) return;
    _txtGrowStep->SetText(Engine::CompositeFormat(LocalText::Get("grow_step"), {Record().GrowStep()}));
}

void CatFlower::SetCatName() {
    const std::string& catId = Record().CatId();
    const TableManager* tables = RecordTables::Loaded();
    // An empty id, tables not loaded and an unknown id all end as a null row, which hides the name
    // and clears its text.
    const Table_Cat_PotRow* row = catId.empty() || !tables ? nullptr : tables->GetCat_PotRow(catId);
    if (_goCatName) _goCatName->SetActive(row != nullptr);
    if (_txtCatName) _txtCatName->SetText(row ? LocalText::Get(row->name) : std::string());
}

void CatFlower::SetCatSprite() {
    // Also undoes what ShowResult did to the lower image and the pot; this happens even without a
    // cat id, while face, body and seed then keep their state.
    if (_imgLower) _imgLower->gameObject()->SetActive(false);
    SetPotActive(true);
    SetCatName();
    const std::string& catId = Record().CatId();
    if (catId.empty()) return;
    int level = CatLevel(catId);
    if (_imgSeed) _imgSeed->gameObject()->SetActive(false);
    if (_imgFace) _imgFace->gameObject()->SetActive(true);
    if (_imgBody) _imgBody->gameObject()->SetActive(true);
    CommonResource* art = CommonResource::Instance();
    if (_imgFace) _imgFace->SetSprite(art->GetCatFace(level));
    // The body keeps the size and nine-slice its builder gave it, so only the rows between
    // the shoulders and the paws stretch with the cat's height.
    if (_imgBody) {
        const Engine::Sprite& shown = _imgBody->sprite();
        // The new sprite takes its size and border from the current one before SetSprite replaces
        // it.
        _imgBody->SetSprite(Engine::Sprite(art->GetCatBody(level).path(), shown.size(), shown.border()));
    }
    if (_imgLower) _imgLower->SetSprite(art->GetCatLower(level));
}

void CatFlower::SetSad(bool bSad) {
    if (_goSad) _goSad->SetActive(bSad);
    if (_imgFace) _imgFace->SetColor(bSad ? Engine::Color{0.86f, 0.9f, 1.0f, 1.0f} : Engine::Color::White());
}

void CatFlower::ChangeCatFlower() {
    SetGrowStepText();
    SetCatSprite();
}

void CatFlower::ChangeSeed() {
    SetGrowStepText();
    if (_goCatName) _goCatName->SetActive(false);
    CommonResource* art = CommonResource::Instance();
    if (_imgSeed) {
        _imgSeed->gameObject()->SetActive(true);
        // Any id other than SEED-01 gets the second sprite.
        _imgSeed->SetSprite(Record().SeedId() == "SEED-01" ? art->_spriteSeed01 : art->_spriteSeed02);
    }
    if (_imgFace) _imgFace->gameObject()->SetActive(false);
    // The body belongs to the cat: a seed shows only itself in the pot.
    if (_imgBody) _imgBody->gameObject()->SetActive(false);
}

void CatFlower::OnClickTouch() {
    CommonData& data = Record();
    if (data.GrowStep() == 0) return;

    // The stat pick below needs an index under 3, so Range must exclude its upper bound for
    // integers; this roll then passes on 0 to 4, five values in 100. The bonus comes before the
    // growth check, so a cat at its height limit can still earn it.
    if (Engine::Random::Range(0, 100) <= 4) {
        static constexpr E_Stat kStats[] = {E_Stat::HEALTH, E_Stat::FULLNESS, E_Stat::HAPPINESS};
        E_Stat stat = kStats[Engine::Random::Range(0, 3)];
        data.CatFlowerGrowData().Increase(stat, 1);
        if (_catFlowerState) {
            EffectManager::Instance()->common()->StatPlus(0, _catFlowerState->PositionOf(stat));
            _catFlowerState->FillAmountIcons();
        }
        SoundManager::Instance()->sfx()->Play(E_SFX::parameter_up);
    }

    int growth = 1;
    // The booster value replaces the 1, it is not added to it.
    if (data.isIapLong) growth = RecordTables::BoosterValue("iap_long");
    GrowCat(growth);

    // The gain shows where the finger is, also when the cat is at its limit.
    Vector3 at{};
    if (Engine::Camera* camera = UICamera::Get())
        at = camera->ScreenToWorldPoint(Engine::Input::mousePosition());
    EffectManager::Instance()->common()->TallPlus(growth, at);
}

void CatFlower::GrowCat(int addTall) {
    if (IsCantGrowUp()) return;
    CommonData& data = Record();
    // Raised first, because the animation target and the scroll limits below read the height from
    // the record.
    data.catGrowTall += addTall;
    // The size on screen, which lags behind the record during an animation. A tap that takes the
    // cat over the threshold therefore does not scroll yet; a later tap that finds the rect past
    // it does. Without a cat object the 0 selects the branch that hides the arrows.
    float heightBefore = _rtCat ? _rtCat->transform().size().y : 0.0f;
    if (_rtCat) {
        _grow.Kill();
        _grow = Engine::Tween::Size(_rtCat, {100, GetCatHeight()}, GROW_DURATION);
    }
    if (heightBefore > CAT_MIN_HEIGHT_FOR_MOVE) {
        // Jumps to the top of the cat and cancels an arrow scroll in progress, so the growing end
        // stays in view.
        MoveCatImmediately();
        SetArrowsActive(true);
    } else {
        SetArrowsActive(false);
    }
    if (_onTouchCat) _onTouchCat();
}

void CatFlower::MoveCatImmediately() {
    SetY(_rtCat, GetCatMinPosition());
    SetY(_rtBg, GetBgMinPosition());
}

void CatFlower::MoveCat(EnumMove eMove) {
    // Read from the current position, so a press during a scroll steps from where the cat is now,
    // not from where it was heading.
    float catY = CatY();
    float bgY = BgY();
    float catTarget = catY;
    float bgTarget = bgY;
    switch (eMove) {
        case EnumMove::TOP:
            catTarget = GetCatMinPosition();
            bgTarget = GetBgMinPosition();
            break;
        case EnumMove::UP:
            // Looking up means moving the cat down, so UP lowers y and stops at the minimum. From
            // -100 with a minimum of -120, a step of 50 would reach -150, and max returns -120.
            catTarget = std::max(catY - MOVE_DISTANCE, GetCatMinPosition());
            bgTarget = std::max(bgY - MOVE_DISTANCE, GetBgMinPosition());
            break;
        case EnumMove::DOWN:
            catTarget = std::min(catY + MOVE_DISTANCE, CAT_ORIGINAL_Y);
            bgTarget = std::min(bgY + MOVE_DISTANCE, BG_ORIGINAL_Y);
            break;
        case EnumMove::BOTTOM:
            catTarget = CAT_ORIGINAL_Y;
            bgTarget = BG_ORIGINAL_Y;
            break;
    }
    MoveY(_rtCat, catTarget, ARROW_DURATION);
    MoveY(_rtBg, bgTarget, ARROW_DURATION);
}

void CatFlower::ShowResult() {
    if (_imgLower) _imgLower->gameObject()->SetActive(true);
    SetPotActive(false);
    SetArrowsActive(false);
    // The scroll back and the shrinking below use different handles, so they run together.
    MoveCat(EnumMove::BOTTOM);
    if (_rtCat) {
        _grow.Kill();
        // Just the rect shrinks; the recorded growth is untouched.
        _grow = Engine::Tween::Size(_rtCat, {100, CAT_MIN_HEIGHT}, 0.8f, Engine::Ease::OutBounce);
    }
}

void CatFlower::MoveToCenter() {
    // Takes over from the scroll that ShowResult started, since MoveY stops the cat's previous
    // move.
    MoveY(_rtCat, CAT_RESULT_Y, 1.0f);
}

void CatFlower::ShowCat() {
    if (_rtCat) _rtCat->SetActive(true);
}
void CatFlower::HideCat() {
    if (_rtCat) _rtCat->SetActive(false);
}
void CatFlower::ShowUI() {
    if (_goUIs) _goUIs->SetActive(true);
}
void CatFlower::HideUI() {
    if (_goUIs) _goUIs->SetActive(false);
}

void CatFlower::SetPotActive(bool on) {
    if (_goPot) _goPot->SetActive(on);
    if (_goPotFront) _goPotFront->SetActive(on);
}

bool CatFlower::arrowsShown() const {
    // One button stands for the four, as SetArrowsActive switches them together; without an up
    // button the answer is false.
    return _btnUp && _btnUp->gameObject()->activeSelf();
}

void CatFlower::SetArrowsActive(bool on) {
    for (Engine::Button* b : {_btnTop, _btnUp, _btnDown, _btnBottom})
        if (b) b->gameObject()->SetActive(on);
}

void CatFlower::MoveY(Engine::GameObject* go, float y, float duration) {
    if (!go) return;
    // Anything but the cat is tracked by the background's handle, so call this just for those two
    // objects.
    Engine::TweenHandle& move = go == _rtCat ? _catMove : _bgMove;
    move.Kill();
    Vector3 p = go->transform().localPosition();
    move = Engine::Tween::LocalMove(go, {p.x, y, p.z}, duration);
}

void CatFlower::SetY(Engine::GameObject* go, float y) {
    if (!go) return;
    // Only the scroll stops: a growth animation of the cat goes on.
    (go == _rtCat ? _catMove : _bgMove).Kill();
    Vector3 p = go->transform().localPosition();
    // x is set to 0 here, whereas MoveY keeps the current x.
    go->transform().SetLocalPosition({0, y, p.z});
}

float CatFlower::CatY() const {
    // Without a cat object the resting position is returned, so MoveCat can still do its
    // arithmetic.
    return _rtCat ? _rtCat->transform().localPosition().y : CAT_ORIGINAL_Y;
}
float CatFlower::BgY() const {
    return _rtBg ? _rtBg->transform().localPosition().y : BG_ORIGINAL_Y;
}

}  // namespace Velqua
