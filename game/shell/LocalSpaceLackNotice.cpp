/*
 * Collects failed writes as retries and asks the player about them through the system dialog.
 * Request stores a retry and starts a delay on the shell; the delay opens the dialog, and its
 * buttons come back here to run or drop the list. MayClose, installed as the close guard, joins
 * the same path and switches the notice to its two-button form. The flags say how far the notice
 * has got, and the serial number makes outdated delays end quietly.
 */
#include "game/shell/LocalSpaceLackNotice.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/platform/Application.h"
#include "game/shell/Debug.h"
#include "game/shell/DialogManager.h"
#include "game/shell/VelqSDK.h"
#include "game/shell/YieldInstructionCache.h"

namespace Velqua {

namespace {

// The string table's text, or the fallback before the tables are loaded.
std::string LocalText(const std::string& id, const std::string& fallback) {
    // The fallback serves both when no lookup is installed and when the lookup has no text for the
    // id.
    std::optional<std::string> text = VelqSDK::localText ? VelqSDK::localText(id) : std::nullopt;
    return text.value_or(fallback);
}

}  // namespace

LocalSpaceLackNotice& LocalSpaceLackNotice::Instance() {
    static LocalSpaceLackNotice notice;
    return notice;
}

void LocalSpaceLackNotice::FollowShell() {
    VelqSDK* shell = VelqSDK::InstanceIfExists();
    if (_shell == shell) return;
    if (!_listRetry.empty())
        Debug::LogWarning("Disk-full notice: " + std::to_string(_listRetry.size()) +
                          " writes of the former run were not made");
    _listRetry.clear();
    _bPending = _bDialogOpen = _bQuitWanted = _bQuitWithoutSaving = false;
    // Raising the serial makes a delay started under the former shell stop without opening a
    // dialog.
    ++_nSerial;
    _shell.Reset(shell);
}

void LocalSpaceLackNotice::Request(const std::string& strKey_, std::function<void()> onRetry_) {
    // Fetched before FollowShell, so the new retry is stored under the shell that will run its
    // delay and is not cleared as a leftover.
    VelqSDK* shell = VelqSDK::Instance();
    FollowShell();
    Engine::Application::SetCloseGuard([] { return LocalSpaceLackNotice::Instance().MayClose(); });
    // An empty key matches nothing, so such writes each keep an entry. Keys a, b, a leave two
    // entries, the newer a still first.
    auto same = std::find_if(_listRetry.begin(), _listRetry.end(),
                             [&](const Retry& r) { return !strKey_.empty() && r.key == strKey_; });
    if (same != _listRetry.end())
        same->run = std::move(onRetry_);
    else
        _listRetry.push_back({strKey_, std::move(onRetry_)});
    if (_bPending) return;  // the notice on its way (or on screen) runs this one too
    _bPending = true;
    shell->StartRoutine(DelayRoutine(++_nSerial));
}

Engine::Task LocalSpaceLackNotice::DelayRoutine(unsigned serial) {
    co_await YieldInstructionCache::WaitForSeconds(DELAY_SECONDS);
    // If this delay began with serial 3 and a button press has since raised it to 4, the notice it
    // was meant for is over.
    if (serial != _nSerial || !_bPending || _bDialogOpen) co_return;
    ShowDialog();
}

void LocalSpaceLackNotice::ShowDialog() {
    _bDialogOpen = true;
    std::string text = LocalText("130003", VelqSDK::DISK_FULL_FALLBACK);
    // Read only when the dialog opens, so a close attempt during the delay already leads to two
    // buttons.
    if (_bQuitWanted) {
        // The left button saves and then closes; the right one closes without saving.
        DialogManager::Instance().ShowTwoButton(
            text,
            [](bool bRight) {
                if (bRight)
                    LocalSpaceLackNotice::Instance().OnQuitWithoutSavingPressed();
                else
                    LocalSpaceLackNotice::Instance().OnRetryPressed();
            },
            LocalText("1", "OK"), LocalText(QUIT_WITHOUT_SAVING_ID, QUIT_WITHOUT_SAVING_FALLBACK));
    } else {
        DialogManager::Instance().ShowOneButton(
            text, [] { LocalSpaceLackNotice::Instance().OnRetryPressed(); }, "OK");
    }
}

void LocalSpaceLackNotice::OnRetryPressed() {
    // After a shell change this empties the list, so a press on a leftover dialog runs nothing.
    FollowShell();
    // Cleared before the retries run: one that fails again calls Request, which starts a new delay
    // only if nothing is pending.
    _bPending = _bDialogOpen = false;
    ++_nSerial;
    // A retry that fails again queues itself anew, for the next notice.
    std::vector<Retry> retries = std::move(_listRetry);
    // The retries run from a local list because Request may append to the member meanwhile;
    // clear() makes the moved-from vector surely empty.
    _listRetry.clear();
    for (Retry& r : retries)
        if (r.run) r.run();
    // An empty list means no retry queued itself again. Otherwise _bQuitWanted stays set and the
    // next notice offers both buttons.
    if (_bQuitWanted && _listRetry.empty()) {
        Debug::Log("Disk-full notice: every write was made; the game closes");
        Engine::Application::Quit();
    }
}

void LocalSpaceLackNotice::OnQuitWithoutSavingPressed() {
    FollowShell();
    Debug::LogWarning("Quit without saving: " + std::to_string(_listRetry.size()) + " writes were not made");
    _listRetry.clear();
    _bPending = _bDialogOpen = false;
    ++_nSerial;
    // Set before Quit so that MayClose agrees even if another retry has been queued by then.
    _bQuitWithoutSaving = true;
    Engine::Application::Quit();
}

bool LocalSpaceLackNotice::MayClose() {
    FollowShell();
    if (_bQuitWithoutSaving || _listRetry.empty()) return true;
    Debug::LogWarning("The game stays open: " + std::to_string(_listRetry.size()) +
                      " writes wait for free space");
    VelqSDK* shell = VelqSDK::InstanceIfExists();
    if (!shell) {
        Debug::LogError("Disk-full notice: no shell to ask with; the game closes and " +
                        std::to_string(_listRetry.size()) + " writes are not made");
        return true;
    }
    // The earlier value tells a first close attempt from a repeated one: only the first replaces
    // an open dialog, while a repeat leaves the two-button dialog alone.
    bool bAsked = _bQuitWanted;
    _bQuitWanted = true;
    if (_bDialogOpen && !bAsked) {
        ShowDialog();  // the open one-button notice becomes the one that can also quit
    } else if (!_bPending) {
        _bPending = true;
        shell->StartRoutine(DelayRoutine(++_nSerial));
    }
    return false;
}

}  // namespace Velqua
