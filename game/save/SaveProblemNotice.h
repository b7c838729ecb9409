// Tells the player, once a run each, that progress cannot be kept (a record or the stored
// preferences could not be written for another reason than a full disk, such as a
// read-only folder) or that the old garden could not be read and was kept aside, so a new
// one has started. Both name the place, in the player's language. The full disk has its
// own notice, which retries; these only tell. While the disk-full notice is pending they
// wait for it, so neither dialog hides the other.
#pragma once

#include <string>

#include "engine/scene/Handle.h"
#include "engine/tasks/Task.h"

namespace Velqua {

class VelqSDK;

class SaveProblemNotice {
public:
    static constexpr const char* CANNOT_SAVE_ID = "Save_Failed";
    static constexpr const char* KEPT_ASIDE_ID = "Record_Kept_Aside";
    static constexpr const char* CANNOT_SAVE_FALLBACK =
        "Your progress can't be saved: the game can't write to {0}";
    static constexpr const char* KEPT_ASIDE_FALLBACK =
        "Your old garden couldn't be read so a new garden has started. The old record was kept at {0}";

    // A write into strWhere_ (a folder or a file) failed with strError_.
    static void ShowCannotSave(const std::string& strWhere_, const std::string& strError_);
    // The player record could not be read and was moved to strAsidePath_.
    static void ShowRecordKeptAside(const std::string& strAsidePath_);

    // Whether this run has told the player already (checks).
    static bool toldCannotSave();
    static bool toldKeptAside();

private:
    struct State {
        Engine::Handle<VelqSDK> shell;
        bool bCannotSave = false;
        bool bKeptAside = false;
    };
    static State& CurrentRun();
    static void Show(const std::string& strId_, const char* fallback_, const std::string& strWhere_);
    static Engine::Task ShowWhenFree(std::string strText_);
};

}  // namespace Velqua
