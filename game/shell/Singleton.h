// The base of plain managers that need no place in the scene: one instance per type,
// made on first use and kept for the whole process. A soft restart swaps in a fresh
// instance; anyone still holding the old one keeps a detached object.
#pragma once

#include <memory>
#include <vector>

namespace Velqua {

template <class T>
class Singleton {
public:
    static T& Instance() {
        if (!_instance) _instance = std::make_shared<T>();
        return *_instance;
    }
    // Replaces the one instance with a new one. The old object stays alive for whoever
    // still refers to it, detached from the game.
    static void NewInstance() {
        if (_instance) Retired().push_back(_instance);
        _instance = std::make_shared<T>();
    }
    // Forgets the one instance, as a new process would not have it; the next use makes a
    // fresh one. Whoever still refers to the old one keeps a detached object.
    static void Forget() {
        if (_instance) Retired().push_back(_instance);
        _instance.reset();
    }

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    static std::vector<std::shared_ptr<T>>& Retired() {
        static std::vector<std::shared_ptr<T>> retired;
        return retired;
    }
    static inline std::shared_ptr<T> _instance;
};

}  // namespace Velqua
