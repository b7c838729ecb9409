// Schedules and cancels the game's reminders through the device's local notifications:
// the food reminder, sent when the cat is fed for when the food runs out, and the four
// come-back reminders, sent when the player leaves. Every return to the game cancels them
// all.
#pragma once

#include <array>
#include <string>

#include "game/shell/Singleton.h"

namespace Velqua {

class LocalPushManager : public Singleton<LocalPushManager> {
public:
    static constexpr int AFTER_QUIT_1 = 1;
    static constexpr int AFTER_QUIT_2 = 2;
    static constexpr int AFTER_QUIT_3 = 3;
    static constexpr int AFTER_QUIT_4 = 4;
    static constexpr int AFTER_QUIT_NO_FOOD = 5;

    // A come-back reminder: its id, the string id of its text and its delay after leaving.
    struct AfterQuitReminder {
        int nNotiID;
        const char* strLabelID;
        int nSecondTime;
    };
    // The last one waits 96 hours although its text speaks of 48.
    static constexpr std::array<AfterQuitReminder, 4> AFTER_QUIT_REMINDERS{{
        {AFTER_QUIT_1, "Push_1h", 3600},
        {AFTER_QUIT_2, "Push_6h", 21600},
        {AFTER_QUIT_3, "Push_24h", 86400},
        {AFTER_QUIT_4, "Push_48h", 345600},
    }};

    // The small-icon colour every reminder uses.
    struct Color {
        float r = 1.0f, g = 0.3f, b = 0.15f, a = 1.0f;
    };

    // Schedules the text under the title with that id, after that many seconds; a
    // reminder already scheduled under the id is replaced.
    void SendLocalPushNotification(const std::string& strTitle_, const std::string& strLabel_, int nNotiID_,
                                   int nSecondTime_);
    void SendLocalPushNotification(const std::string& strTitle_, const std::string& strLabel_, int nNotiID_,
                                   int nSecondTime_, Color nColor_);
    void CancelLocalPushNotification(int nNotiID_);
    // Cancels every id of idList, in order.
    void CancelAllLocalPushNotification();
    // The leaving hook: schedules the four come-back reminders under the game's title.
    void SendAllLocalPush();
    void AfterQuit1(const std::string& strTitle);
    void AfterQuit2(const std::string& strTitle);
    void AfterQuit3(const std::string& strTitle);
    void AfterQuit4(const std::string& strTitle);
    // The desktop keeps no badge count on the game's icon.
    void ClearIconBadgeNumber() {}

    std::array<int, 5> idList{AFTER_QUIT_1, AFTER_QUIT_2, AFTER_QUIT_3, AFTER_QUIT_4, AFTER_QUIT_NO_FOOD};

private:
    void AfterQuit(const AfterQuitReminder& reminder, const std::string& strTitle);
};

}  // namespace Velqua
