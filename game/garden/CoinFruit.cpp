/*
 * Binds a pooled fruit object to one slot of the player record and carries it from growing to
 * harvest. SetData fixes the slot, the home position and the hit rectangle, and has to run before
 * the spawning methods, which reach the record through data(). These write to the record first and
 * call Show only if it then holds a fruit. Harvest enters the cat in the collection, empties the
 * slot, sends off the coin and ends in Hide, which gives the object back to its tree. Update
 * meanwhile refreshes the state once a second.
 */
#include "game/garden/CoinFruit.h"

#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Camera.h"
#include "game/content/ResourceManager.h"
#include "game/effects/EffectManager.h"
#include "game/garden/CollectionAlarm.h"
#include "game/garden/Farm.h"
#include "game/garden/Tree.h"
#include "game/garden/TutorialManager.h"
#include "game/save/UserData.h"
#include "game/shell/CommonResource.h"
#include "game/shell/Debug.h"
#include "game/shell/UICamera.h"
#include "game/sound/SoundManager.h"
#include "game/tables/TableManager.h"

namespace Velqua {

using Engine::GameObject;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// The template's face until the fruit knows its cat.
constexpr const char* kFaceSprite = "cats/cat_face_01.svg";
constexpr Vector2 kFruitSize{110, 101};
constexpr Vector2 kGlowSize{176, 176};

// Shadow, face and locked face share this one builder and sprite; only the colour and offset make
// them look different.
Engine::Image* FaceImage(const char* name, GameObject* parent, Vector2 offset, Engine::Color color) {
    GameObject* go = GameObject::CreateRect(name, parent, kFruitSize);
    go->transform().SetAnchoredPosition(offset);
    auto* image = go->AddComponent<Engine::Image>();
    image->SetSprite(Engine::Sprite(kFaceSprite, kFruitSize));
    image->SetColor(color);
    // The harvest dragger under the fruits takes the finger, not the fruits themselves.
    image->SetRaycastTarget(false);
    return image;
}

}  // namespace

void CoinFruit::RegisterTemplate() {
    if (ResourceManager::IsBuiltIn(TEMPLATE_NAME)) return;
    ResourceManager::RegisterBuiltIn(
        ResourceTemplate::Of<CoinFruit>(TEMPLATE_NAME, &CoinFruit::BuildTemplate));
}

// The children are made from back to front: shadow, glow, face, locked face. Changing the order of
// creation changes what covers what.
CoinFruit* CoinFruit::BuildTemplate(GameObject* parent) {
    Engine::World::BuildScope scope;
    GameObject* root = GameObject::CreateRect(TEMPLATE_NAME, parent, kFruitSize);
    auto* fruit = root->AddComponent<CoinFruit>();
    fruit->_rectTrans = &root->transform();
    // A soft shadow: the face's own outline, dark and faint, a little lower.
    fruit->_goShadow = FaceImage("goShadow", root, {3, -9}, {0.30f, 0.20f, 0.12f, 0.28f})->gameObject();
    // Behind the face, so a rare fruit stands out on a full tree.
    fruit->_goRare = GameObject::CreateRect("goRare", root, kGlowSize);
    auto* glow = fruit->_goRare->AddComponent<Engine::Image>();
    glow->SetSprite(Engine::Sprite("effects/rare_glow.svg", kGlowSize));
    glow->SetRaycastTarget(false);
    // The glow stays off until SetCatSprite knows the cat's rarity.
    fruit->_goRare->SetActive(false);
    fruit->_goDefault = GameObject::CreateRect("goDefault", root, kFruitSize);
    fruit->_imageFace = FaceImage("imageFace", fruit->_goDefault, {0, 0}, Engine::Color::White());
    fruit->_goLock = GameObject::CreateRect("goLock", root, kFruitSize);
    fruit->_imageFaceLock = FaceImage("imageFaceLock", fruit->_goLock, {0, 0}, {0.2f, 0.17f, 0.24f, 1});
    fruit->_goLock->SetActive(false);
    return fruit;
}

void CoinFruit::VelqAwake() {
    TransformBehaviour::VelqAwake();
    // Kept as the data has it; one hit harvests.
    if (const TableManager* tables = TableManager::InstanceIfExists())
        if (const Table_ConfigRow* row = tables->GetConfigRow("grassSecCount"))
            _nValidDragTotalCount = row->value;
}

void CoinFruit::SetTree(Tree* tree) {
    _tree.Reset(tree);
}

CommonData* CoinFruit::Record() {
    return UserData::Instance().commonData();
}

// Looked up afresh on each call, so the fruit holds no pointer into a list or record that may be
// replaced. The index is -1 until SetData, which gives null here, so callers must check the
// result.
CatFlowerData* CoinFruit::data() const {
    CommonData* record = Record();
    if (!record || _nIndex < 0 || static_cast<size_t>(_nIndex) >= record->catFlowerDataList().size())
        return nullptr;
    return &record->GetCatFlowerData(_nIndex);
}

void CoinFruit::SetData(int nIndex, Vector2 vec) {
    _nIndex = nIndex;
    Vector3 position = cachedTransform()->position();
    // Keeps the object's own depth and remembers the spot as home; Hide puts the fruit back there.
    _vecOriginal = {vec.x, vec.y, position.z};
    cachedTransform()->SetPosition(_vecOriginal);

    // The default mapping serves when there is no UI camera. The rectangle is centred on the
    // screen point: with a size of 110 by 101, the point (400, 300) gives x from 345 to 455 and y
    // from 249.5 to 350.5. It is worked out only here, so a fruit that is moved needs SetData
    // again.
    Vector2 screen = Engine::Camera::DefaultWorldToScreen().Apply(vec);
    if (Engine::Camera* camera = UICamera::Get()) screen = camera->WorldToScreenPoint(_vecOriginal);
    Vector2 size = _rectTrans ? _rectTrans->size() : kFruitSize;
    _nPosiMinX = screen.x - size.x * 0.5f;
    _nPosiMaxX = screen.x + size.x * 0.5f;
    _nPosiMinY = screen.y - size.y * 0.5f;
    _nPosiMaxY = screen.y + size.y * 0.5f;
    if (!data()) Debug::LogError("CoinFruit.SetData: no fruit record for slot " + std::to_string(nIndex));
}

bool CoinFruit::IsHit(Vector2 vec) const {
    return vec.x >= _nPosiMinX && vec.x <= _nPosiMaxX && vec.y >= _nPosiMinY && vec.y <= _nPosiMaxY;
}

void CoinFruit::Harvest() {
    CommonData* record = Record();
    CatFlowerData* slot = data();
    // Without a record the fruit just disappears: no book entry, no coin and no sound.
    if (!record || !slot) {
        Debug::LogError("CoinFruit.Harvest: no fruit record for slot " + std::to_string(_nIndex));
        Hide();
        return;
    }
    // With the check off, Update cannot turn the state back to BLOSSOM until a spawn or Recovery
    // switches it on again.
    _bCheckSec = false;
    // Copied before the slot is reset below, since the book entry needs it and strCatId() still
    // reports it afterwards.
    _strCatId = slot->catId;
    SetState(E_State::HARVESTING);

    if (_strCatId.empty())
        Debug::LogWarning("CoinFruit.Harvest: the fruit of slot " + std::to_string(_nIndex) +
                          " has no cat; nothing is added to the book");
    else {
        // Added first, so the count handed to the alarm is read after this harvest has been
        // entered.
        record->AddCatCollectData(_strCatId);
        CollectionAlarm::OnHarvest(*record, _strCatId, record->GetCatCollectData(_strCatId).count);
    }
    // Runs for a fruit without a cat too, so the slot is freed either way.
    slot->Reset();

    gameObject()->SetAsLastSibling();

    // Read before Hide, which moves the fruit back to its home position.
    Vector3 from = cachedTransform()->position();
    CommonEffect* effects = EffectManager::Instance()->common();
    // The lobby tells where its coin counter is; without a lobby the coin lands where it rose.
    Vector3 to = effects && effects->nyangCoinPosition ? effects->nyangCoinPosition() : from;
    if (effects) effects->CoinCollect(from, to, 1, nullptr);
    Hide();
    SoundManager::Instance()->sfx()->Play(E_SFX::sfx_coin_fly);
    SoundManager::Instance()->sfx()->Play(E_SFX::sfx_nyan_out);
}

// An empty slot is left as it is: this neither shows nor hides the object.
void CoinFruit::SpawnInit() {
    _bCheckSec = true;
    CatFlowerData* slot = data();
    if (slot && slot->spawned) {
        Show();
        SetState(E_State::BLOSSOM);
    }
}

void CoinFruit::Spawn() {
    _bCheckSec = true;
    CommonData* record = Record();
    CatFlowerData* slot = data();
    // The outcome is judged by the slot's spawned flag below, not by the call itself. The state is
    // not set here; Update makes it BLOSSOM at its next whole second.
    if (record && slot) slot->Spawn(CommonData::GetDiffFromStandard(), *record);
    if (!slot || !slot->spawned) {
        // A fruit on the tree without a record would pay a coin for nothing.
        Debug::LogError("CoinFruit.Spawn: slot " + std::to_string(_nIndex) + " could not grow a fruit");
        Hide();
        return;
    }
    Show();
    TutorialManager::CheckAndExecute(TutorialManager::E_Type::GRASS_ARROW);
}

void CoinFruit::SpawnByBooster(const std::string& strCatId, bool bBlossomImmedately) {
    // Checked like every other fruit on the tree, so it counts as blossomed after a second.
    _bCheckSec = true;
    CommonData* record = Record();
    CatFlowerData* slot = data();
    if (record && slot) {
        // The goal time is moved to now only after the slot has been filled, so that it replaces
        // the usual growth time.
        slot->SpawnCheat(strCatId, *record);
        if (bBlossomImmedately) slot->SetGoalTimeCurrent();
    }
    if (!slot || !slot->spawned) {
        Debug::LogError("CoinFruit.SpawnByBooster: slot " + std::to_string(_nIndex) +
                        " could not grow a fruit");
        Hide();
        return;
    }
    Show();
}

void CoinFruit::SetGoalTimeCurrent() {
    if (CatFlowerData* slot = data()) slot->SetGoalTimeCurrent();
}

// Also undoes what ShowInCatBook may have left behind: the locked look goes off and the shadow
// comes back. The cat is read from the record, so the slot must be filled before this call.
void CoinFruit::Show() {
    gameObject()->SetActive(true);
    if (_goDefault) _goDefault->SetActive(true);
    if (_goLock) _goLock->SetActive(false);
    if (_goShadow) _goShadow->SetActive(true);
    if (const CatFlowerData* slot = data()) SetCatSprite(slot->catId, false);
    _nDragCount = 0;
}

// A missing table or an unknown cat counts as not rare. Rarity 1 gets no glow, 2 and above do.
bool CoinFruit::IsRareCat(const std::string& strCatId) {
    const TableManager* tables = TableManager::InstanceIfExists();
    const Table_CatRow* row = tables ? tables->GetCatRow(strCatId) : nullptr;
    return row && row->rarity >= RARE_RARITY;
}

void CoinFruit::SetCatSprite(const std::string& strCatId, bool bLock) {
    // Switched off before the early returns, so a fruit whose new cat has no picture does not keep
    // the glow of the one before.
    if (_goRare) _goRare->SetActive(false);
    int n = CommonResource::CatNumber(strCatId);
    if (n <= 0) return;
    Engine::Sprite face = CommonResource::Instance()->GetCatFace(n);
    if (!face) return;
    if (_imageFace) _imageFace->SetSprite(face);
    if (_imageFaceLock) _imageFaceLock->SetSprite(face);
    // A template that draws bodies too gets the cat's own.
    if (_imageBody || _imageBodyLock) {
        Engine::Sprite body = CommonResource::Instance()->GetCatBody(n);
        if (_imageBody) _imageBody->SetSprite(body);
        if (_imageBodyLock) _imageBodyLock->SetSprite(body);
    }
    // The shadow takes the same face so that its outline matches the cat.
    if (_goShadow)
        if (auto* shadow = _goShadow->GetComponent<Engine::Image>()) shadow->SetSprite(face);
    if (_goRare) _goRare->SetActive(!bLock && IsRareCat(strCatId));
}

// Every way off the tree ends here, including failed spawns. A fruit without a tree skips the pool
// and is just reset and switched off. NONE is set here, so HARVESTING does not outlast Harvest.
void CoinFruit::Hide() {
    cachedTransform()->SetPosition(_vecOriginal);
    if (Tree* tree = _tree.Get()) tree->ReleaseToPool(this);
    SetState(E_State::NONE);
    gameObject()->SetActive(false);
}

// Works from the given id alone and never touches a slot record, so a book entry needs neither
// SetData nor a tree.
void CoinFruit::ShowInCatBook(const std::string& strId, bool bLock) {
    gameObject()->SetActive(true);
    if (_goDefault) _goDefault->SetActive(!bLock);
    if (_goLock) _goLock->SetActive(bLock);
    if (_goShadow) _goShadow->SetActive(false);
    SetCatSprite(strId, bLock);
}

void CoinFruit::ChangeCatId(const std::string& strCatId) {
    // The record changes even while the fruit is hidden; the picture then follows at the next
    // Show.
    if (CatFlowerData* slot = data()) slot->catId = strCatId;
    if (gameObject()->activeSelf()) SetCatSprite(strCatId, false);
}

void CoinFruit::Recovery() {
    CatFlowerData* slot = data();
    // Without a remembered cat nothing changes, so the slot's id is never overwritten with an
    // empty one.
    if (!slot || slot->catIdBeforeWither.empty()) return;
    slot->catId = slot->catIdBeforeWither;
    slot->SetWitherRemainTime();
    _bCheckSec = true;
    SetState(E_State::BLOSSOM);
}

void CoinFruit::Update() {
    _nSeconds += Engine::Time::deltaTime();
    // Whole seconds are used up one by one and the rest is carried over: 2.3 seconds gives two
    // checks and leaves 0.3. The subtraction stands before the skips, so the loop also ends when
    // checking is off or the slot has no record.
    while (_nSeconds >= 1.0f) {
        _nSeconds -= 1.0f;
        if (!_bCheckSec) continue;
        const CatFlowerData* slot = data();
        if (!slot) continue;
        // Only a slot that is both blossomed and withered keeps its state. A fruit still growing
        // becomes BLOSSOM as well, so that state does not tell whether it is ripe.
        if (!(slot->IsBlossom() && slot->IsWither())) SetState(E_State::BLOSSOM);
    }
}

}  // namespace Velqua
