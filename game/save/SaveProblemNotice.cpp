/*
 * Shows each of two save notices at most once per run. A public call checks and sets its flag in
 * the shared State, logs the problem, then has Show build the text and start a routine on the
 * shell. That routine waits for the disk-full notice before opening the dialog. The shell must
 * exist by then, as Show uses it unchecked.
 */
#include "game/save/SaveProblemNotice.h"

#include "engine/util/CompositeFormat.h"
#include "game/shell/Debug.h"
#include "game/shell/DialogManager.h"
#include "game/shell/LocalSpaceLackNotice.h"
#include "game/shell/VelqSDK.h"
#include "game/tables/TableManager.h"

namespace Velqua {

namespace {

std::string LocalText(const std::string& id, const std::string& fallback) {
    TableManager* tables = TableManager::InstanceIfExists();
    // A save can fail before the tables are loaded, so the built-in English text stands in.
    if (!tables || !tables->isLoadComplete()) return fallback;
    const Table_stringtableRow* row = tables->GetstringtableRow(id);
    return row ? row->GetLocalString() : fallback;
}

}  // namespace

SaveProblemNotice::State& SaveProblemNotice::CurrentRun() {
    static State state;
    VelqSDK* shell = VelqSDK::Instance();
    // A different shell instance marks a new run: both flags drop back to false and the notices
    // may appear again.
    if (!(state.shell == shell)) {
        state = State{};
        state.shell.Reset(shell);
    }
    return state;
}

bool SaveProblemNotice::toldCannotSave() {
    return CurrentRun().bCannotSave;
}
bool SaveProblemNotice::toldKeptAside() {
    return CurrentRun().bKeptAside;
}

void SaveProblemNotice::ShowCannotSave(const std::string& strWhere_, const std::string& strError_) {
    State& run = CurrentRun();
    if (run.bCannotSave) return;
    // Set before the dialog is queued, so further failures during the wait do not queue a second
    // one.
    run.bCannotSave = true;
    Debug::LogError("Progress cannot be saved in " + strWhere_ + " (" + strError_ + "); the player is told");
    Show(CANNOT_SAVE_ID, CANNOT_SAVE_FALLBACK, strWhere_);
}

void SaveProblemNotice::ShowRecordKeptAside(const std::string& strAsidePath_) {
    State& run = CurrentRun();
    if (run.bKeptAside) return;
    run.bKeptAside = true;
    Debug::LogError("The player record could not be read and was kept as " + strAsidePath_ +
                    "; a new garden starts and the player is told");
    Show(KEPT_ASIDE_ID, KEPT_ASIDE_FALLBACK, strAsidePath_);
}

void SaveProblemNotice::Show(const std::string& strId_, const char* fallback_, const std::string& strWhere_) {
    std::string text = Engine::CompositeFormat(LocalText(strId_, fallback_), {strWhere_});
    VelqSDK::Instance()->StartRoutine(ShowWhenFree(std::move(text)));
}

// The text is taken by value because the routine outlives the call that starts it; a reference
// would dangle after the first wait.
Engine::Task SaveProblemNotice::ShowWhenFree(std::string strText_) {
    // One system dialog at a time: the disk-full notice, which retries, goes first.
    while (LocalSpaceLackNotice::Instance().pending()) co_await Engine::NextFrame{};
    DialogManager::Instance().ShowOneButton(strText_, nullptr, LocalText("1", "OK"));
}

}  // namespace Velqua
