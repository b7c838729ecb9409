// The notice a player gets on coming back after a long absence: how long they were away,
// how many fruits grew on the tree, how much each care stat dropped and whether the food
// ran out, in one dialog shown before any other notice. The state is read before and after
// the time away is applied; short absences show nothing.
#pragma once

#include <optional>
#include <string>

namespace Velqua {

class CommonData;

class WelcomeBack {
public:
    // Absences shorter than this (seconds) pass without a notice; the configuration value
    // "welcomeBackSec" may set another.
    static constexpr int DEFAULT_MIN_SECONDS = 10800;

    struct Snapshot {
        int fruits = 0;
        float happiness = 0, fullness = 0, health = 0;
        bool hadFood = false;
        int leaveTime = 0;  // standard seconds
    };

    static Snapshot Take(CommonData& record);
    // The notice's text for an absence ending now, or none when there is nothing to say.
    static std::optional<std::string> Describe(const Snapshot& before, const Snapshot& after,
                                               int nowStandard);
    // Applies the time away to the record and shows the notice when it is due.
    static void ApplyTimeAwayAndGreet();
};

}  // namespace Velqua
