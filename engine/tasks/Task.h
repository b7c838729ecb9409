// Resumable tasks as C++20 coroutines. A task runs on a component's runner: it runs at
// once up to its first wait, then the scheduler resumes it when its wait is over (next
// frame, N seconds of scaled game time, real time, end of frame, a predicate). Tasks may
// await other tasks. A task stops for good when its runner stops it or goes away.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Velqua::Engine {

class TaskRunner;
struct TaskPromise;

enum class WaitKind {
    Ready,
    NextFrame,
    Seconds,
    Realtime,
    EndOfFrame,
    FixedUpdate,
    Predicate,
    PassivePredicate
};

// The shared state of one started task (its outermost coroutine and whatever it awaits).
struct TaskState {
    std::coroutine_handle<TaskPromise> root;
    std::coroutine_handle<> leaf;  // the innermost coroutine, resumed when the wait ends
    WaitKind wait = WaitKind::Ready;
    double until = 0;    // game time (Seconds) or real time (Realtime) to resume at
    uint64_t frame = 0;  // frame in which the task suspended
    std::function<bool()> predicate;
    bool predicateUntil = true;  // resume when predicate() == predicateUntil
    bool running = false;
    bool stopRequested = false;
    bool done = false;
    TaskRunner* runner = nullptr;
    uint64_t id = 0;
    ~TaskState();
};

class Task {
public:
    using promise_type = TaskPromise;
    Task() = default;
    explicit Task(std::coroutine_handle<TaskPromise> h) : _h(h) {}
    Task(Task&& o) noexcept : _h(std::exchange(o._h, {})) {}
    Task& operator=(Task&& o) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task();

    bool valid() const { return static_cast<bool>(_h); }
    // Awaiting a task from another task runs it to its end before the awaiting one goes on.
    auto operator co_await() && noexcept;

private:
    friend class TaskRunner;
    std::coroutine_handle<TaskPromise> Release() { return std::exchange(_h, {}); }
    std::coroutine_handle<TaskPromise> _h;
};

struct TaskPromise {
    TaskState* state = nullptr;            // set when the task is started or awaited
    std::coroutine_handle<> continuation;  // the awaiting coroutine, if any

    Task get_return_object() { return Task(std::coroutine_handle<TaskPromise>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<TaskPromise> h) noexcept;
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
};

// Awaiting a task from inside another task.
struct TaskAwaiter {
    std::coroutine_handle<TaskPromise> child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<TaskPromise> parent) noexcept {
        child.promise().state = parent.promise().state;
        child.promise().continuation = parent;
        if (child.promise().state) child.promise().state->leaf = child;
        return child;
    }
    void await_resume() const noexcept {}
};

inline auto Task::operator co_await() && noexcept {
    return TaskAwaiter{_h};
}

// A weak reference to a started task.
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::weak_ptr<TaskState> s) : _state(std::move(s)) {}
    // Still started and not finished or stopped.
    bool isRunning() const;
    uint64_t id() const;
    std::shared_ptr<TaskState> lock() const { return _state.lock(); }

private:
    std::weak_ptr<TaskState> _state;
};

// Owns the tasks of one component (or of any owner that wants its tasks to stop together).
class TaskRunner {
public:
    TaskRunner();
    ~TaskRunner();
    TaskRunner(const TaskRunner&) = delete;
    TaskRunner& operator=(const TaskRunner&) = delete;

    TaskHandle Start(Task task);
    void Stop(const TaskHandle& handle);
    void StopAll();
    size_t count() const { return _tasks.size(); }

private:
    friend class Scheduler;
    friend struct TaskPromise;
    void Finish(TaskState* s);
    std::vector<std::shared_ptr<TaskState>> _tasks;
    size_t _slot = 0;  // where the scheduler keeps this runner
};

// ---- awaitables ----

// Waits until the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<TaskPromise> h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits the given seconds of scaled game time. Shared instances are handed out by the
// game's wait cache, so the object itself holds nothing but the duration.
class WaitForSeconds {
public:
    explicit WaitForSeconds(float seconds) : _seconds(seconds) {}
    float seconds() const { return _seconds; }
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<TaskPromise> h) const noexcept;
    void await_resume() const noexcept {}

private:
    float _seconds;
};

// Waits real (unscaled) seconds; resumes on the main thread at the first frame after.
class WaitForSecondsRealtime {
public:
    explicit WaitForSecondsRealtime(float seconds) : _seconds(seconds) {}
    float seconds() const { return _seconds; }
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<TaskPromise> h) const noexcept;
    void await_resume() const noexcept {}

private:
    float _seconds;
};

// Waits until this frame has been drawn.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<TaskPromise> h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits for the next fixed step.
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<TaskPromise> h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits until the predicate holds (checked once a frame, from the next frame on). A
// polled wait keeps the frames coming while it waits; a passive one is looked at only in
// frames that run anyway and when the loop is about to sleep, so it costs nothing while
// the game is still: for conditions that change only inside frames (the title closing, a
// popup going away), never for ones a clock or another thread changes.
class WaitUntil {
public:
    enum class Polling { EveryFrame, Passive };
    explicit WaitUntil(std::function<bool()> pred, bool until = true, Polling polling = Polling::EveryFrame)
        : _pred(std::move(pred)), _until(until), _polling(polling) {}
    bool await_ready() const { return _pred() == _until; }
    void await_suspend(std::coroutine_handle<TaskPromise> h) noexcept;
    void await_resume() const noexcept {}

private:
    std::function<bool()> _pred;
    bool _until;
    Polling _polling;
};

// Waits until the predicate holds without asking for frames (see WaitUntil).
inline WaitUntil WaitUntilPassive(std::function<bool()> pred) {
    return WaitUntil(std::move(pred), true, WaitUntil::Polling::Passive);
}

// Waits while the predicate holds.
inline WaitUntil WaitWhile(std::function<bool()> pred) {
    return WaitUntil(std::move(pred), false);
}

// Waits until another started task has ended.
inline WaitUntil WaitForTask(TaskHandle h) {
    return WaitUntil([h] { return !h.isRunning(); });
}

}  // namespace Velqua::Engine
