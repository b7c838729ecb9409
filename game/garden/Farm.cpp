/*
 * Runs the coin-tree view: it wires the input, fills in the equipment and food displays, and
 * slides the view in and out over the pot view. Initialize prepares the tree and the food before
 * it starts a task that refreshes the countdowns once a second until it is stopped. Show and
 * OnClickMain share one slide handle, and each kills the running slide before starting its own.
 * The leaving flag tells the back key whether the view is still in front.
 */
#include "game/garden/Farm.h"

#include "engine/util/CompositeFormat.h"
#include "game/garden/CoinTreeStat.h"
#include "game/garden/Food.h"
#include "game/garden/HarvestDragger.h"
#include "game/garden/Tree.h"
#include "game/save/UserData.h"
#include "game/shell/CommonResource.h"
#include "game/shell/Debug.h"
#include "game/shell/GameConfig.h"
#include "game/shell/VelqSDK.h"
#include "game/shell/YieldInstructionCache.h"
#include "game/sound/SoundManager.h"
#include "game/timers/TimerManager.h"
#include "game/ui/LocalText.h"

namespace Velqua {

float Farm::LobbyWidth() {
    // The function is empty until start-up sets it, and calling an empty std::function throws, so
    // it is tested first. A null rectangle falls back to the design width as well.
    if (rootLobbyRect)
        if (Engine::GameObject* rtLobby = rootLobbyRect()) return rtLobby->transform().size().x;
    return GameConfig::DESIRED_WIDTH;
}

void Farm::VelqAwake() {
    if (_harvestDragger)
        _harvestDragger->delegateDrag.AddListener([this](Engine::Vector2 v) { DelegateDragHarvest(v); });
    if (_goFlowerBottle) _goFlowerBottle->SetActive(false);
    if (_btnMain) _btnMain->onClick.AddListener([this] { OnClickMain(); });
}

void Farm::OnDestroy() {
    // The task runs on the shell, which may outlive this view.
    StopCheckRoutine();
    DisplayBehaviour::OnDestroy();
}

void Farm::StopCheckRoutine() {
    if (!_checkRoutine.isRunning()) return;
    if (VelqSDK* sdk = VelqSDK::InstanceIfExists()) sdk->StopRoutine(_checkRoutine);
    // Cleared even when there is no shell to ask, so a later call does not try to stop the same
    // task again.
    _checkRoutine = {};
}

void Farm::Initialize() {
    if (_tree) _tree->Initialize();
    if (_food) _food->Initialize();
    SetFoodTime();
    // These calls set only the equipment pictures. The speaker's extra object is switched
    // separately by SetActiveSpeaker, so code that changes the speaker's shown level needs both
    // calls.
    SetEquipment(E_Equipment::SPEAKER);
    SetEquipment(E_Equipment::WATER);
    SetEquipment(E_Equipment::FENCE);
    // The speaker's extra look follows the shown level from the start too.
    if (const CommonData* record = UserData::Instance().commonData())
        if (const EquipmentData* speaker = record->GetEquipmentData(E_Equipment::SPEAKER))
            SetActiveSpeaker(speaker->displayLevel);
    // A repeated Initialize would otherwise leave two refresh loops running, with only the newer
    // one reachable through the handle.
    StopCheckRoutine();
    _checkRoutine = VelqSDK::Instance()->StartRoutine(CheckRoutine());
    SetInfiniteRarePlus();
    if (_coinTreeStat) _coinTreeStat->SetData();
}

Engine::Task Farm::CheckRoutine() {
    // Has no exit of its own and uses this view's members on every pass, so it must be stopped
    // before the view is destroyed. Refreshing before the wait means a pass does not begin with a
    // second of old texts.
    while (true) {
        if (_goFood) _goFood->SetActive(true);
        SetFoodTime();
        SetNextFruitTime();
        co_await YieldInstructionCache::WaitForSeconds(1.0f);
    }
}

void Farm::Show() {
    DisplayBehaviour::Show();
    _bLeaving = false;
    SoundManager::Instance()->bgm()->Play(E_BGM::bgm_cointree);
    // A slide still running the other way is cut short, so its end does not hide this view.
    _slide.Kill();
    Engine::Vector3 p = transform().position();
    // Entry starts two widths to the right, at x = 2000 for a lobby 1000 wide, wherever an
    // interrupted slide had left the view. Only z is kept.
    transform().SetPosition({2.0f * LobbyWidth(), 0, p.z});
    _slide = Engine::Tween::Move(gameObject(), {0, 0, p.z}, slideDuration, Engine::Ease::OutQuart);
    // The pot stays visible behind the moving view and is hidden only once it is covered.
    _slide.OnComplete([this] {
        if (_potView) _potView->Hide();
    });
    if (_coinTreeStat) _coinTreeStat->SetData();
}

bool Farm::OnBackKey() {
    // The flag is set as soon as leaving starts, so a second back press during the slide out is
    // not consumed here and does not restart the slide.
    if (!IsShowInHierachy() || _bLeaving) return false;
    OnClickMain();
    return true;
}

void Farm::OnClickMain() {
    SoundManager::Instance()->sfx()->Play(E_SFX::button);
    _bLeaving = true;
    // Shown before the slide begins, because the pot is uncovered while this view moves away. This
    // view hides itself only at the end, so the movement stays visible.
    if (_potView) _potView->Show();
    _slide.Kill();
    Engine::Vector3 p = transform().position();
    _slide = Engine::Tween::Move(gameObject(), {2.0f * LobbyWidth(), 0, p.z}, slideDuration);
    _slide.OnComplete([this] { Hide(); });
}

void Farm::SetNextFruitTime() {
    if (!_goNextFruit || !_txtNextFruit) return;
    // A tree that is not initialized yet does not count as empty, so the notice stays hidden
    // rather than showing a time too early. When this is true the tree pointer is known to be set.
    const bool empty = _tree && _tree->isInitialized() && _tree->catFlowerSpawned().empty();
    _goNextFruit->SetActive(empty);
    if (empty)
        _txtNextFruit->SetText(Engine::CompositeFormat(
            LocalText::Get("Tree_NextFruit"), {TimerManager::GetRemainMMSS(_tree->SecondsToNextFruit())}));
}

void Farm::SetFoodTime() {
    CommonData* record = UserData::Instance().commonData();
    if (!record) return;
    if (_goNoFood) _goNoFood->SetActive(false);
    if (_textFoodTime)
        _textFoodTime->SetText(TimerManager::GetRemainShortHHMM(record->GetCoolTime(E_GoalTime::FOOD)));
    if (_imageFood) _imageFood->SetSprite(CommonResource::Instance()->GetFood(record->foodIndex()));
}

void Farm::SetEquipment(E_Equipment eEquipment) {
    switch (eEquipment) {
        case E_Equipment::SPEAKER:
            SetEquipment(_imageSpeaker, eEquipment);
            break;
        case E_Equipment::WATER:
            SetEquipment(_imageWater, eEquipment);
            break;
        case E_Equipment::FENCE:
            SetEquipment(_imageFence, eEquipment);
            break;
        default:
            Debug::LogError("Farm.SetEquipment: no picture for equipment " +
                            std::to_string(static_cast<int>(eEquipment)));
            break;
    }
}

void Farm::SetEquipment(Engine::Image* image, E_Equipment eEquipment) {
    if (!image) return;
    const CommonData* record = UserData::Instance().commonData();
    const EquipmentData* equipment = record ? record->GetEquipmentData(eEquipment) : nullptr;
    // Without a record or an entry the level counts as 1, which has no picture. From level 2 on,
    // the sprite is set before the object is activated, so the previous picture does not appear.
    int level = equipment ? equipment->displayLevel : 1;
    if (level > 1) {
        image->SetSprite(CommonResource::Instance()->GetEquipmentSprite(eEquipment, level));
        image->gameObject()->SetActive(true);
    } else {
        image->gameObject()->SetActive(false);
    }
}

void Farm::SetActiveSpeaker(int nDisplayLevel) {
    // Uses the same threshold as the equipment picture, so both appear from shown level 2.
    if (_goSpeaker) _goSpeaker->SetActive(nDisplayLevel > 1);
}

void Farm::SetInfiniteRarePlus() {
    const CommonData* record = UserData::Instance().commonData();
    if (_goInfiniteRarePlus) _goInfiniteRarePlus->SetActive(record && record->infiniteRarePlus());
}

void Farm::DelegateDragHarvest(Engine::Vector2 vecPosition) {
    if (_tree) _tree->CheckHitCat(vecPosition);
}

}  // namespace Velqua
