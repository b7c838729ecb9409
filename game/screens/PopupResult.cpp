/*
 * Runs the last step of a growing cycle on the pot's saved record. Show reads the height, updates
 * the best height and the harvest count, and displays the price; Hide hands that price to the coin
 * effect and then resets the record and the pot. In between, a one-second guard keeps the close
 * button from acting.
 */
#include "game/screens/PopupResult.h"

#include <cmath>

#include "engine/util/CompositeFormat.h"
#include "game/effects/EffectManager.h"
#include "game/garden/CatFlower.h"
#include "game/garden/FarmFlowerPot.h"
#include "game/garden/Lobby.h"
#include "game/save/UserData.h"
#include "game/shell/Debug.h"
#include "game/shell/YieldInstructionCache.h"
#include "game/sound/SoundManager.h"
#include "game/tables/TableManager.h"

namespace Velqua {

namespace {

// A missing table or row yields 0, which shows as a zero price and makes Hide skip the coin
// effect, while the reset still happens.
int PriceOf(const std::string& catId) {
    TableManager* tables = TableManager::InstanceIfExists();
    const Table_Cat_PotRow* row = tables ? tables->GetCat_PotRow(catId) : nullptr;
    if (!row) {
        Debug::LogError("PopupResult: no pot cat row for [" + catId + "], the harvest pays nothing");
        return 0;
    }
    return row->price;
}

CatFlower* PotCat() {
    Lobby* lobby = Lobby::InstanceIfExists();
    FarmFlowerPot* pot = lobby ? lobby->FarmFlowerPot() : nullptr;
    return pot ? pot->CatFlower() : nullptr;
}

}  // namespace

void PopupResult::VelqAwake() {
    if (_btnClose) _btnClose->onClick.AddListener([this] { OnClickClose(); });
}

void PopupResult::Show() {
    AbstractPopup::Show();
    _isClose = false;
    // The button shows its guard: dimmed until it can be pressed.
    if (_btnClose) _btnClose->SetInteractable(false);
    // A guard left from an earlier showing would otherwise enable the button before this showing's
    // full second has passed.
    StopCoroutine(_guard);
    _guard = StartCoroutine(CloseGuardRoutine());

    CommonData& data = UserData::Record();
    const std::string catId = data.CatId();
    CatFlower* cat = PotCat();
    // Without a flower in the scene the height comes from the record alone: a catGrowTall of 25
    // gives 125.
    float height = cat ? cat->GetCatHeight() : 100.0f + static_cast<float>(data.catGrowTall);
    if (_txtRecord) _txtRecord->SetText(CatFlower::GetMeter(height));

    // Equalling the best is not a record: 150 against a stored 150 leaves the mark off.
    bool newRecord = height > static_cast<float>(data.GetBestTall(catId));
    if (newRecord) data.SetBestTall(catId, static_cast<int>(std::nearbyint(height)));
    if (_goNewRecord) _goNewRecord->SetActive(newRecord);

    data.AddHarvestCount(catId);
    if (_txtCoin) _txtCoin->SetText(Engine::CompositeFormat("{0}", {PriceOf(catId)}));
}

Engine::Task PopupResult::CloseGuardRoutine() {
    co_await YieldInstructionCache::WaitForSeconds(1.0f);
    _isClose = true;
    if (_btnClose) _btnClose->SetInteractable(true);
}

void PopupResult::OnClickClose() {
    // The second of two quick taps reaches a popup that is already closing.
    if (!_isClose || !bNowShow) return;
    SoundManager::Instance()->sfx()->Play(E_SFX::button);
    Hide();
}

void PopupResult::Hide() {
    // A repeated call stops here, so one showing pays and resets once.
    if (IsHide()) return;
    Engine::Vector3 from = _transCoinIcon ? _transCoinIcon->transform().position() : Engine::Vector3{};
    AbstractPopup::Hide();

    CommonData& data = UserData::Record();
    // The price depends on the cat id in the record, so it is looked up before ResetData.
    int reward = PriceOf(data.CatId());
    Lobby* lobby = Lobby::InstanceIfExists();
    Engine::Vector3 to = lobby ? lobby->nyangCoinPosition() : Engine::Vector3{};
    if (reward > 0) EffectManager::Instance()->common()->CoinCollect(from, to, reward, nullptr);
    data.ResetData();
    if (lobby && lobby->FarmFlowerPot()) lobby->FarmFlowerPot()->Initialize();
}

}  // namespace Velqua
