// Wakes the main loop from any thread: a backend that sleeps while nothing happens sets
// the waker; work handed to the main thread calls Wake so it runs without waiting for
// the next input or deadline.
#pragma once

#include <atomic>
#include <functional>

namespace Velqua::Engine {

class MainLoop {
public:
    // Thread-safe.
    static void Wake();
    // Whether Wake was called since the last TakeWake (main thread, once a frame).
    static bool TakeWake() { return _woken.exchange(false); }
    // Set by the backend before the loop starts; called from any thread.
    static void SetWaker(void (*waker)()) { _waker.store(waker); }

private:
    static inline std::atomic<bool> _woken{false};
    static inline std::atomic<void (*)()> _waker{nullptr};
};

inline void MainLoop::Wake() {
    _woken.store(true);
    if (auto w = _waker.load()) w();
}

}  // namespace Velqua::Engine
