/*
 * Shows rewarded, interstitial and banner adverts and brings the game back afterwards. Showing a
 * rewarded advert or an interstitial stores the caller's callbacks, pauses the music and starts
 * the unit; the unit's reports are queued to the main thread, where the cover is lifted, the music
 * resumed and the matching callback run. Both kinds share the closed and failed slots, so a new
 * advert replaces what the one before stored there. Units are built from the id lists on first
 * need, and each show method asks for that itself.
 */
#include "game/services/ADMobManager.h"

#include "game/shell/Debug.h"
#include "game/shell/MainThreadQueue.h"
#include "game/shell/VelqSDK.h"
#include "game/shell/YieldInstructionCache.h"
#include "game/sound/SoundManager.h"
#include "game/ui/CoverManager.h"
#include "game/ui/PopupCommon.h"
#include "game/ui/PopupManager.h"

namespace Velqua {

namespace {

// "a, b,,c" gives a, b and c: spaces are dropped and empty entries skipped. An empty list gives no
// ids, and then no units for that format.
std::vector<std::string> SplitIds(const char* list) {
    std::vector<std::string> out;
    std::string cur;
    for (const char* p = list; *p; ++p) {
        if (*p == ',') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else if (*p != ' ') {
            cur += *p;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// Runs an action on the main thread; the queue exists as long as the game does.
void OnMain(std::function<void()> action) {
    MainThreadQueue::Instance()->AddThread(std::move(action));
}

void Invoke(std::function<void()>& cb) {
    // The slot is emptied before the call, so a second report finds nothing to run, and a callback
    // that shows another advert can store new callbacks without losing them afterwards.
    auto taken = std::move(cb);
    cb = nullptr;
    if (taken) taken();
}

}  // namespace

const std::string ADMobManager::APP_ID = VELQUA_ADMOB_APP_ID;
const std::vector<std::string> ADMobManager::BANNER_UNIT_ID_LIST = SplitIds(VELQUA_ADMOB_BANNER_UNITS);
const std::vector<std::string> ADMobManager::INTERSTITIAL_UNIT_ID_LIST =
    SplitIds(VELQUA_ADMOB_INTERSTITIAL_UNITS);
const std::vector<std::string> ADMobManager::REWARD_UNIT_ID_LIST = SplitIds(VELQUA_ADMOB_REWARD_UNITS);

void ADMobManager::SetUnitIdsForTest(std::vector<std::string> reward, std::vector<std::string> interstitial,
                                     std::vector<std::string> banner) {
    _rewardIds = std::move(reward);
    _interstitialIds = std::move(interstitial);
    _bannerIds = std::move(banner);
    // Clearing the units together with their created flags makes the next CreateList build them
    // again from the new ids.
    _arrRewardAD.clear();
    _arrInterstitialAD.clear();
    _arrBannerAD.clear();
    _rewardCreated = _interstitialCreated = _bannerCreated = false;
}

void ADMobManager::CreateList() {
    // A format without ids gets no units; asking again later is harmless.
    if (!_bannerCreated && !_bannerIds.empty()) {
        // The flag keeps later calls from adding the same units again; each unit takes the index
        // of its id.
        _bannerCreated = true;
        for (auto& id : _bannerIds) {
            _arrBannerAD.push_back(std::make_unique<BannerAD>());
            _arrBannerAD.back()->SetAdUnitID(id);
        }
    }
    if (!_rewardCreated && !_rewardIds.empty()) {
        _rewardCreated = true;
        for (auto& id : _rewardIds) {
            _arrRewardAD.push_back(std::make_unique<RewardAD>());
            _arrRewardAD.back()->SetAdUnitID(id);
        }
    }
    if (!_interstitialCreated && !_interstitialIds.empty()) {
        _interstitialCreated = true;
        for (auto& id : _interstitialIds) {
            _arrInterstitialAD.push_back(std::make_unique<InterstitialAD>());
            _arrInterstitialAD.back()->SetAdUnitID(id);
        }
    }
}

std::string ADMobManager::GetBannerAdUnitID(int i) const {
    return i >= 0 && i < static_cast<int>(_bannerIds.size()) ? _bannerIds[i] : "";
}
std::string ADMobManager::GetInterstitialAdUnitID(int i) const {
    return i >= 0 && i < static_cast<int>(_interstitialIds.size()) ? _interstitialIds[i] : "";
}
std::string ADMobManager::GetRewardAdUnitID(int i) const {
    return i >= 0 && i < static_cast<int>(_rewardIds.size()) ? _rewardIds[i] : "";
}

void ADMobManager::ShowRewardAD(int nIndex_, std::function<void()> onRewared_,
                                std::function<void()> onClosed_, std::function<void()> onFailed_) {
    _onRewarded = std::move(onRewared_);
    _onClosed = std::move(onClosed_);
    _onFailed = std::move(onFailed_);
    CreateList();
    CoverManager::Instance()->ShowImmediately(CoverManager::E_Type::AD, true);
    SoundManager::Instance()->bgm()->Pause();
    RewardAD* unit = rewardUnit(nIndex_);
    if (!unit) {
        // No unit configured for this index: there is no advert to show.
        Debug::LogError("No rewarded advert unit at index " + std::to_string(nIndex_));
        // Takes the same path as a failed unit, so the cover and the pause set just above are
        // undone before onFailed_ runs.
        OnFailed();
        return;
    }
    unit->ShowAD([this] { OnRewared(); }, [this] { OnFailed(); }, [this] { OnClosed(); },
                 [this] { OnJustFailed(); });
}

// Runs twice for one advert when that advert reports both the reward and the closing.
void ADMobManager::ExecuteAfterWatchAD() {
    if (CoverManager* cover = CoverManager::InstanceIfExists()) cover->Hide(CoverManager::E_Type::AD);
    SoundManager::Instance()->bgm()->Resume();
}

void ADMobManager::OnRewared() {
    OnMain([] { ADMobManager::Instance().OnRewardedMainThread(); });
}
void ADMobManager::OnClosed() {
    OnMain([] { ADMobManager::Instance().OnClosedMainThread(); });
}
void ADMobManager::OnFailed() {
    OnMain([] { ADMobManager::Instance().OnAdFailedToLoadMainThread(); });
}
// Unlike OnFailed this shows no popup and runs no callback; it only lifts the cover and resumes
// the music.
void ADMobManager::OnJustFailed() {
    OnMain([] { ADMobManager::Instance().ExecuteAfterWatchAD(); });
}

void ADMobManager::OnRewardedMainThread() {
    ExecuteAfterWatchAD();
    Invoke(_onRewarded);
}

void ADMobManager::OnClosedMainThread() {
    ExecuteAfterWatchAD();
    Invoke(_onClosed);
}

void ADMobManager::OnAdFailedToLoadMainThread() {
    ExecuteAfterWatchAD();
    if (PopupCommon* popup = PopupManager::Instance()->Show<PopupCommon>())
        popup->OneButtonWithStringtable("130001");
    Invoke(_onFailed);
}

void ADMobManager::Initialize(std::function<void()> onInitialize_) {
    _onInitialize = std::move(onInitialize_);
    _bInitialize = false;
    Engine::AdvertNetwork::Current().Initialize([] {
        // The network's answer is moved to the main thread before it touches the manager or the
        // routines.
        OnMain([] {
            auto& m = ADMobManager::Instance();
            if (m._bInitialize) {
                m.ExecuteInitialize();
                if (auto* sdk = VelqSDK::InstanceIfExists()) sdk->StopRoutine(m._routineInitialize);
            } else {
                m._bInitialize = true;
            }
        });
    });
    _routineInitialize = VelqSDK::Instance()->StartRoutine(InitializeFallback());
}

// Waits three seconds and then initializes without the network's answer, unless the routine has
// been stopped by then.
Engine::Task ADMobManager::InitializeFallback() {
    co_await YieldInstructionCache::WaitForSeconds(3.0f);
    ExecuteInitialize();
}

// A second call builds no format twice and finds the slot already emptied by Invoke, so the
// callback given to one Initialize runs at most once.
void ADMobManager::ExecuteInitialize() {
    CreateList();
    Invoke(_onInitialize);
}

void ADMobManager::ShowBannerAD(int nIndex_, Engine::BannerPosition adPosition_) {
    CreateList();
    // An index with no banner is ignored without a report, as banners have no callbacks here.
    if (nIndex_ >= 0 && nIndex_ < static_cast<int>(_arrBannerAD.size()))
        _arrBannerAD[nIndex_]->ShowAD(adPosition_);
}

void ADMobManager::HideBannerAD(int nIndex_) {
    if (nIndex_ >= 0 && nIndex_ < static_cast<int>(_arrBannerAD.size())) _arrBannerAD[nIndex_]->HideAD();
}

void ADMobManager::ShowInterstitialAD(int nIndex_, std::function<void()> onClosed_,
                                      std::function<void()> onFailed_) {
    _onClosed = std::move(onClosed_);
    _onFailed = std::move(onFailed_);
    // The list has to be built first, or the range check below would turn down every index.
    CreateList();
    SoundManager::Instance()->bgm()->Pause();
    if (nIndex_ < 0 || nIndex_ >= static_cast<int>(_arrInterstitialAD.size())) {
        OnFailed();
        return;
    }
    _arrInterstitialAD[nIndex_]->ShowAD([this] { OnFailed(); }, [this] { OnClosed(); });
}

}  // namespace Velqua
