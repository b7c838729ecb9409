/*
 * Stores the player's analytics choice and lets events through only after the service's dependency
 * check has succeeded. Initialize starts the check and returns; its handler records which service
 * passed and then raises the flag, and AnalyticsLogEvent tests both. The collection setting and
 * the user id go to the current service without waiting for the check.
 */
#include "game/services/FirebaseManager.h"

#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "game/save/PlayerPrefsManager.h"
#include "game/shell/MainThreadQueue.h"

#ifndef VELQUA_ANALYTICS_DEFAULT_ON
#define VELQUA_ANALYTICS_DEFAULT_ON 0
#endif

namespace Velqua {

bool FirebaseManager::DefaultAnalyticsOn() {
    return VELQUA_ANALYTICS_DEFAULT_ON != 0;
}

bool FirebaseManager::IsAnalyticsOn() {
    // The build's default is only a fallback for reading and is not stored, so a player who never
    // chose follows the default of whichever build is running.
    return PlayerPrefsManager::GetInt(PREFS_ANALYTICS, DefaultAnalyticsOn() ? 1 : 0) != 0;
}

void FirebaseManager::SetAnalyticsOn(bool bOn_) {
    PlayerPrefsManager::SetInt(PREFS_ANALYTICS, bOn_ ? 1 : 0);
    ApplyAnalyticsSetting();
}

void FirebaseManager::ApplyAnalyticsSetting() {
    if (Engine::Analytics* analytics = Engine::Analytics::Current())
        analytics->SetCollectionEnabled(IsAnalyticsOn());
}

void FirebaseManager::Initialize(std::function<void()> onComplete_) {
    std::shared_ptr<Engine::Analytics> analytics = Engine::Analytics::CurrentShared();
    if (!analytics) return;
    // The queue is reached here, on the main thread; the worker only adds to it.
    MainThreadQueue* queue = onComplete_ ? MainThreadQueue::Instance() : nullptr;
    const void* app = analytics.get();
    analytics->CheckAndFixDependencies([queue, app, onComplete = std::move(onComplete_)](int status) mutable {
        if (status != Engine::Analytics::STATUS_AVAILABLE) {
            Engine::PlatformLog::Write(
                Engine::LogLevel::Error,
                "Could not resolve all Firebase dependencies: " + std::to_string(status));
            if (queue && onComplete) queue->AddThread(std::move(onComplete));
            return;
        }
        // Stored before the flag is raised, so a thread that reads the flag as true also finds the
        // pointer it must compare with.
        _firebaseApp.store(app);
        if (queue && onComplete) queue->AddThread(std::move(onComplete));
        _bInitialized.store(true);
    });
}

void FirebaseManager::AnalyticsLogEvent(const std::string& strName,
                                        const std::vector<Parameter>& parameters) {
    if (!_bInitialized.load()) return;
    // If another service has become current since the check, the pointers differ and the event is
    // dropped.
    Engine::Analytics* analytics = Engine::Analytics::Current();
    // Only the service whose check succeeded takes events.
    if (!analytics || analytics != _firebaseApp.load()) return;
    analytics->LogEvent(strName, parameters);
}

void FirebaseManager::SetUserId(const std::string& strID) {
    if (Engine::Analytics* analytics = Engine::Analytics::Current()) analytics->SetUserId(strID);
}

}  // namespace Velqua
