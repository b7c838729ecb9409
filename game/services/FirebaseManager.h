// The game's analytics: started once at launch without waiting, it asks the analytics
// service to check its dependencies; that check ends on a worker thread, which only keeps the
// result and sets the flag. Events logged before then, after a failed check, or while the
// player has analytics turned off are dropped.
#pragma once

#include <atomic>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace Velqua {

class FirebaseManager {
public:
    using Parameter = std::pair<std::string, nlohmann::json>;

    // The stored preference of the player's analytics choice (1 on, 0 off).
    static constexpr const char* PREFS_ANALYTICS = "analytics";
    // Whether analytics is on for a player who has not chosen: a setting of the build.
    static bool DefaultAnalyticsOn();
    static bool IsAnalyticsOn();
    // Stores the player's choice and tells the analytics service at once.
    static void SetAnalyticsOn(bool bOn_);
    // Tells the analytics service the stored choice (start-up).
    static void ApplyAnalyticsSetting();

    // onComplete_ (if any) runs on the main thread once the check has finished.
    static void Initialize(std::function<void()> onComplete_);
    static void AnalyticsLogEvent(const std::string& strName, const std::vector<Parameter>& parameters = {});
    static void SetUserId(const std::string& strID);

    static bool isInitialized() { return _bInitialized.load(); }
    // Back to "not checked" (tests, and a soft restart's fresh start).
    static void ResetForTest() {
        _bInitialized.store(false);
        _firebaseApp.store(nullptr);
    }

private:
    static inline std::atomic<bool> _bInitialized{false};
    // The analytics service whose check succeeded (the default application instance).
    static inline std::atomic<const void*> _firebaseApp{nullptr};
};

}  // namespace Velqua
