// The base of the player's storable records: a brand-new record is filled by
// FirstLaunch, every record (new or loaded) is prepared by Initialize, and Save writes it
// to the local data store under its type's name. Records are shared objects, so a
// disk-full retry can write the record as it is when the player presses the button.
#pragma once

#include <memory>

#include "game/save/IData.h"
#include "game/save/LocalDataManager.h"

namespace Velqua {

template <class T>
class AbstractData : public IData, public std::enable_shared_from_this<T> {
public:
    virtual void FirstLaunch() = 0;
    virtual void Initialize() = 0;
    void Save() override { Save(static_cast<const T&>(*this)); }
    void Save(const T& t_) { LocalDataManager::Instance().Write<T>(t_); }
};

}  // namespace Velqua
