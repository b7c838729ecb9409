// Loads a list of further scenes additively, in order, then forgets the list. The game
// has no further scenes, so the list is empty.
#pragma once

#include <string>
#include <vector>

namespace Velqua {

class SceneLoader {
public:
    void LoadAll();
    std::vector<std::string> _arrScene;
    int _nLoadIndex = 0;
};

}  // namespace Velqua
