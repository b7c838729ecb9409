// Shared wait objects for tasks, so a task that waits once a second does not make a new
// wait object each time: one end-of-frame wait, one fixed-step wait, and one wait per
// exact number of seconds.
#pragma once

#include <map>
#include <memory>

#include "engine/tasks/Task.h"

namespace Velqua {

class YieldInstructionCache {
public:
    static inline Engine::WaitForEndOfFrame WaitForEndOfFrame{};
    static inline Engine::WaitForFixedUpdate WaitForFixedUpdate{};
    static const Engine::WaitForSeconds& WaitForSeconds(float seconds) {
        auto& cache = Cache();
        auto it = cache.find(seconds);
        if (it == cache.end())
            it = cache.emplace(seconds, std::make_unique<Engine::WaitForSeconds>(seconds)).first;
        return *it->second;
    }

private:
    static std::map<float, std::unique_ptr<Engine::WaitForSeconds>>& Cache() {
        static std::map<float, std::unique_ptr<Engine::WaitForSeconds>> c;
        return c;
    }
};

}  // namespace Velqua
