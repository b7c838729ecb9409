// The disk-full notice: one dialog for every write that failed for lack of space. Each
// failed write leaves its retry here (a later retry of the same file replaces the earlier
// one, keeping its place); the dialog's button runs them all, in the order they came.
// While a notice is pending (its half-second delay, then the dialog on screen) nothing is
// dropped and no second dialog opens; a retry that fails again opens a new notice.
// Closing the game while retries wait keeps the game open: the notice then also offers to
// quit without saving, and once its OK has made every write the game closes.
// The notice belongs to one run of the shell: a new shell (a restart) starts with none.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/tasks/Task.h"

namespace Velqua {

class VelqSDK;

class LocalSpaceLackNotice {
public:
    static constexpr const char* QUIT_WITHOUT_SAVING_ID = "Quit_Without_Saving";
    static constexpr const char* QUIT_WITHOUT_SAVING_FALLBACK = "Quit without saving";
    static constexpr float DELAY_SECONDS = 0.5f;

    static LocalSpaceLackNotice& Instance();

    // A write failed for lack of space: onRetry_ does it again when the button is pressed.
    // A non-empty key names the file; a waiting retry with the same key is replaced.
    void Request(const std::string& strKey_, std::function<void()> onRetry_);

    // The close guard: true when the game may close now; false while retries wait (the
    // notice, with its second button, says so).
    bool MayClose();

    // The dialog's buttons.
    void OnRetryPressed();
    void OnQuitWithoutSavingPressed();

    // A notice on its way or on screen (of this run).
    bool pending() {
        FollowShell();
        return _bPending;
    }
    size_t waitingRetries() {
        FollowShell();
        return _listRetry.size();
    }

private:
    struct Retry {
        std::string key;
        std::function<void()> run;
    };
    // Forgets what a former shell left (its dialog and delay are gone with it).
    void FollowShell();
    Engine::Task DelayRoutine(unsigned serial);
    void ShowDialog();

    std::vector<Retry> _listRetry;
    bool _bPending = false;
    bool _bDialogOpen = false;
    bool _bQuitWanted = false;
    bool _bQuitWithoutSaving = false;
    unsigned _nSerial = 0;  // which delay is current
    Engine::Handle<VelqSDK> _shell;
};

}  // namespace Velqua
