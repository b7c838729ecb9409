// The collection-book entry of one fruit cat: how many of its fruits were harvested and
// which of its book and medal notices the player has already seen.
#pragma once

#include <string>

namespace Velqua {

class CatCollectData {
public:
    CatCollectData() = default;
    explicit CatCollectData(std::string strId) : id(std::move(strId)) {}

    void EncreasePrevCount() { ++prevCount; }

    std::string id;
    int count = 0;
    int prevCount = 0;
    bool isShowBook = false;
    bool isShowGold = false;
    bool isShowSilver = false;
    bool isShowBronze = false;
};

}  // namespace Velqua
