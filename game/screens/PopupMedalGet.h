// The notice of a medal won by harvesting a tree cat 10, 20 or 30 times: the cat, the
// medal and how many harvests it took. The medal sound plays twice.
#pragma once

#include <string>

#include "engine/tasks/Task.h"
#include "game/screens/PopupNewFind.h"

namespace Velqua {

class PopupMedalGet : public PopupNewFind {
public:
    // The second medal sound follows the first after this long, so it is heard as a second.
    float secondSoundDelay = 0.35f;

    // Scene references, set by the template.
    Engine::Text* _textDesc = nullptr;
    Engine::Image* _imageMedal = nullptr;

    void OnShow() override;
    void SetData(const std::string& strCatId) override;
    // 0 gold, 1 silver, 2 bronze.
    void SetMedal(int nMedal);

    const std::string& strCatId() const { return _strCatId; }

private:
    Engine::Task SecondSoundRoutine();
    std::string _strCatId;
};

}  // namespace Velqua
