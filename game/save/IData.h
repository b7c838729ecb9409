// A record the player data keeps and saves with the others.
#pragma once

namespace Velqua {

class IData {
public:
    virtual ~IData() = default;
    virtual void Save() = 0;
};

}  // namespace Velqua
