// Schedules and cancels the game's reminders through the device's local notifications:
// the food reminder, sent when the cat is fed for when the food runs out, and the
// come-back reminders kept ready for the leaving hook. Every return to the game cancels
// them all.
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
    // The leaving hook: it schedules nothing.
    void SendAllLocalPush() {}

    std::array<int, 5> idList{AFTER_QUIT_1, AFTER_QUIT_2, AFTER_QUIT_3, AFTER_QUIT_4, AFTER_QUIT_NO_FOOD};
};

}  // namespace Velqua
