// The shell: turns the platform's focus, pause and quit notices into one application
// event (raised only when the focus state changes; quit always), runs tasks that must
// outlive hidden views, and shows the disk-full notice. Start-up brings up localization,
// fonts, content bundles and tables (VelqSDKInitializer, in the start-up room).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/tasks/Task.h"
#include "game/shell/SceneSingleton.h"

namespace Velqua {

class VelqSDK : public SceneSingleton<VelqSDK> {
public:
    enum class E_Application { FOCUS = 0, PAUSE = 1, QUIT = 2 };
    using DelegateApplication = std::function<void(E_Application)>;

    // Subscribers run in the order in which they subscribed; the id removes one.
    int AddDelegateApplication(DelegateApplication d);
    void RemoveDelegateApplication(int id);
    void ExecuteOnApplication(E_Application e);

    // The disk-full notice (LocalSpaceLackNotice): one dialog whose button runs every
    // retry asked for while it is pending. A retry with the key of a waiting one (the
    // file it writes) replaces it.
    void ShowLocalSpaceLackPopup(std::function<void()> onRetry_);
    void ShowLocalSpaceLackPopup(const std::string& strKey_, std::function<void()> onRetry_);

    // The shell's task runner.
    Engine::TaskHandle StartRoutine(Engine::Task task) { return StartCoroutine(std::move(task)); }
    void StopRoutine(const Engine::TaskHandle& handle) { StopCoroutine(handle); }

    void VelqAwake() override;
    void Term() override;

    // The platform's notices (focus changes, pause and resume, quit).
    void OnApplication(bool bFocus_);
    void OnApplicationQuit();

    bool focus() const { return _bFocus; }
    static bool showSpacePopupPending();

    // The fixed text of the disk-full notice when the string table is not available.
    static constexpr const char* DISK_FULL_FALLBACK = "Disk Full!\nPlease free up some space and try again";
    // A string table text in the player's language (the notices' texts and buttons), none
    // while the tables cannot give it; start-up sets it.
    static inline std::function<std::optional<std::string>(const std::string& id)> localText;

private:
    struct Subscriber {
        int id;
        DelegateApplication fn;
    };
    std::vector<Subscriber> delegateApplication;
    int _nextSubscriberId = 1;
    bool _bFocus = true;
    std::vector<int> _platformListeners;
};

}  // namespace Velqua
