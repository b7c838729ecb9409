// Moves work from other threads (advert callbacks and the like) onto the main thread:
// other threads add actions, and once a frame the main thread takes at most one plain
// action and one parameter action, in arrival order. Lives across scene changes.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "game/shell/SceneSingleton.h"

namespace Velqua {

using Hashtable = std::map<std::string, std::any>;

class MainThreadQueue : public SceneSingleton<MainThreadQueue> {
public:
    using Action = std::function<void()>;
    using ParamAction = std::function<void(const Hashtable&)>;

    // Any thread.
    void AddThread(Action callback_);
    void AddThread(Hashtable param_, ParamAction callback_);

    void VelqAwake() override;

protected:
    void Update() override;

private:
    std::mutex _mutex;
    std::vector<Action> _listAction;
    std::vector<ParamAction> _listActionParam;
    std::vector<Hashtable> _listParameter;
    int _nThreadCount = 0;
    int _nThreadParamCount = 0;
};

}  // namespace Velqua
