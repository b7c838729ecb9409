#include "engine/tasks/Task.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tasks/Scheduler.h"

namespace Velqua::Engine {

TaskState::~TaskState() {
    if (root) root.destroy();
}

Task& Task::operator=(Task&& o) noexcept {
    if (this != &o) {
        if (_h) _h.destroy();
        _h = std::exchange(o._h, {});
    }
    return *this;
}

Task::~Task() {
    if (_h) _h.destroy();
}

std::coroutine_handle<> TaskPromise::FinalAwaiter::await_suspend(
    std::coroutine_handle<TaskPromise> h) noexcept {
    TaskPromise& p = h.promise();
    if (p.continuation) {
        // Back to the awaiting coroutine; it becomes the innermost one again.
        if (p.state) p.state->leaf = p.continuation;
        return p.continuation;
    }
    if (p.state) p.state->done = true;
    return std::noop_coroutine();
}

void TaskPromise::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        PlatformLog::Write(LogLevel::Exception, std::string("Task stopped by an exception: ") + e.what());
    } catch (...) {
        PlatformLog::Write(LogLevel::Exception, "Task stopped by an unknown exception");
    }
    if (state) state->stopRequested = true;
}

bool TaskHandle::isRunning() const {
    auto s = _state.lock();
    return s && !s->done && !s->stopRequested;
}

uint64_t TaskHandle::id() const {
    auto s = _state.lock();
    return s ? s->id : 0;
}

TaskRunner::TaskRunner() {
    Scheduler::Register(this);
}

TaskRunner::~TaskRunner() {
    Scheduler::Unregister(this);
    for (auto& s : _tasks) {
        s->stopRequested = true;
        // A task running right now (its owner destroyed from inside it) is finished by the
        // scheduler when it reaches its next wait; the rest end here.
        if (s->running)
            s->runner = nullptr;
        else if (s->root) {
            s->root.destroy();
            s->root = {};
            s->done = true;
        }
    }
}

TaskHandle TaskRunner::Start(Task task) {
    auto h = task.Release();
    if (!h) return {};
    auto state = std::make_shared<TaskState>();
    state->root = h;
    state->leaf = h;
    state->runner = this;
    state->id = Scheduler::NextId();
    h.promise().state = state.get();
    _tasks.push_back(state);
    TaskHandle handle{state};
    // The first pass runs at once, up to the first wait.
    Scheduler::Resume(*state);
    return handle;
}

void TaskRunner::Stop(const TaskHandle& handle) {
    auto s = handle.lock();
    if (!s || s->runner != this) return;
    s->stopRequested = true;
    if (!s->running) Finish(s.get());
}

void TaskRunner::StopAll() {
    // Tasks that are running right now (one stopping its own runner) end at their next wait.
    auto tasks = _tasks;
    for (auto& s : tasks) {
        s->stopRequested = true;
        if (!s->running) Finish(s.get());
    }
}

void TaskRunner::Finish(TaskState* s) {
    auto it = std::find_if(_tasks.begin(), _tasks.end(), [s](const auto& p) { return p.get() == s; });
    if (it == _tasks.end()) return;
    auto keep = *it;  // the state may be the last reference; destroy it after erasing
    _tasks.erase(it);
    keep->done = true;
    if (keep->root) {
        keep->root.destroy();
        keep->root = {};
    }
}

namespace {
TaskState* StateOf(std::coroutine_handle<TaskPromise> h) {
    return h.promise().state;
}
void Suspend(std::coroutine_handle<TaskPromise> h, WaitKind kind, double until = 0) {
    TaskState* s = StateOf(h);
    if (!s) return;
    s->leaf = h;
    s->wait = kind;
    s->until = until;
    s->frame = Time::frameCount();
    s->predicate = nullptr;
}
}  // namespace

void NextFrame::await_suspend(std::coroutine_handle<TaskPromise> h) const noexcept {
    Suspend(h, WaitKind::NextFrame);
}

void WaitForSeconds::await_suspend(std::coroutine_handle<TaskPromise> h) const noexcept {
    Suspend(h, WaitKind::Seconds, Time::time() + _seconds);
}

void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<TaskPromise> h) const noexcept {
    Suspend(h, WaitKind::Realtime, Time::unscaledTime() + _seconds);
}

void WaitForEndOfFrame::await_suspend(std::coroutine_handle<TaskPromise> h) const noexcept {
    Suspend(h, WaitKind::EndOfFrame);
}

void WaitForFixedUpdate::await_suspend(std::coroutine_handle<TaskPromise> h) const noexcept {
    Suspend(h, WaitKind::FixedUpdate);
}

void WaitUntil::await_suspend(std::coroutine_handle<TaskPromise> h) noexcept {
    Suspend(h, _polling == Polling::Passive ? WaitKind::PassivePredicate : WaitKind::Predicate);
    if (TaskState* s = StateOf(h)) {
        s->predicate = std::move(_pred);
        s->predicateUntil = _until;
    }
}

// ---------------- Scheduler ----------------

std::vector<TaskRunner*>& Scheduler::Runners() {
    // Never destroyed: runners owned by other statics may unregister during process exit.
    static auto* runners = new std::vector<TaskRunner*>();
    return *runners;
}

void Scheduler::Register(TaskRunner* r) {
    auto& rs = Runners();
    r->_slot = rs.size();
    rs.push_back(r);
}

// A runner knows its slot, so leaving costs the same however many runners there are. The
// gaps are closed once they are as many as the runners left (outside a pass over them),
// which keeps the passes over the list and the closing itself in proportion to the runners.
void Scheduler::Unregister(TaskRunner* r) {
    auto& rs = Runners();
    if (r->_slot >= rs.size() || rs[r->_slot] != r) return;
    rs[r->_slot] = nullptr;
    ++_removed;
    if (_runDepth == 0 && _removed > 32 && _removed * 2 > rs.size()) Compact();
}

void Scheduler::Compact() {
    auto& rs = Runners();
    size_t n = 0;
    for (TaskRunner* r : rs) {
        if (!r) continue;
        r->_slot = n;
        rs[n++] = r;
    }
    rs.resize(n);
    _removed = 0;
}

namespace {
// Waits are given in single-precision seconds (0.1f is a little over 0.1) while frames add
// up in double; a wait ends in the frame that reaches it within a few microseconds.
constexpr double kDueTolerance = 1e-5;
}  // namespace

bool Scheduler::IsDue(const TaskState& s, TaskPhase phase) {
    if (s.done || s.running || s.stopRequested) return false;
    switch (s.wait) {
        case WaitKind::Ready:
            return phase == TaskPhase::Update;
        case WaitKind::NextFrame:
            return phase == TaskPhase::Update && Time::frameCount() > s.frame;
        case WaitKind::Seconds:
            return phase == TaskPhase::Update && Time::time() >= s.until - kDueTolerance;
        case WaitKind::Realtime:
            return phase == TaskPhase::Update && Time::unscaledTime() >= s.until - kDueTolerance;
        case WaitKind::EndOfFrame:
            return phase == TaskPhase::EndOfFrame;
        case WaitKind::FixedUpdate:
            return phase == TaskPhase::FixedUpdate && Time::frameCount() >= s.frame;
        case WaitKind::Predicate:
        case WaitKind::PassivePredicate:
            return phase == TaskPhase::Update && Time::frameCount() > s.frame && s.predicate &&
                   s.predicate() == s.predicateUntil;
    }
    return false;
}

void Scheduler::Resume(TaskState& s) {
    if (s.done || !s.leaf) return;
    TaskRunner* runner = s.runner;
    if (!runner) return;
    std::shared_ptr<TaskState> keep;
    for (auto& p : runner->_tasks)
        if (p.get() == &s) keep = p;
    if (!keep) return;
    s.running = true;
    s.wait = WaitKind::Ready;
    s.predicate = nullptr;
    s.leaf.resume();
    s.running = false;
    if (!s.runner) {
        // The runner went away while this task ran.
        if (s.root) s.root.destroy();
        s.root = {};
        s.done = true;
        return;
    }
    if (s.done || s.stopRequested) runner->Finish(&s);
}

void Scheduler::Run(TaskPhase phase) {
    auto& rs = Runners();
    ++_runDepth;
    // Runners and tasks added while this runs are looked at too; removed ones are skipped.
    for (size_t i = 0; i < rs.size(); ++i) {
        TaskRunner* r = rs[i];
        if (!r) continue;
        for (size_t t = 0; t < r->_tasks.size();) {
            auto s = r->_tasks[t];
            if (!IsDue(*s, phase)) {
                ++t;
                continue;
            }
            Resume(*s);
            if (rs[i] != r) break;  // the runner went away while its task ran
            // A task that ended has left the list, and the next one has moved into its
            // place: look at that one now rather than a frame late.
            if (t < r->_tasks.size() && r->_tasks[t] == s) {
                ++t;
            } else {
                auto it = std::find(r->_tasks.begin(), r->_tasks.end(), s);
                if (it != r->_tasks.end()) t = static_cast<size_t>(it - r->_tasks.begin()) + 1;
            }
        }
    }
    if (--_runDepth == 0 && _removed > 32 && _removed * 2 > rs.size()) Compact();
}

bool Scheduler::WantsNextFrame() {
    for (TaskRunner* r : Runners()) {
        if (!r) continue;
        for (auto& s : r->_tasks) {
            if (s->done || s->stopRequested) continue;
            switch (s->wait) {
                case WaitKind::Ready:
                case WaitKind::NextFrame:
                case WaitKind::EndOfFrame:
                case WaitKind::FixedUpdate:
                case WaitKind::Predicate:
                    return true;
                case WaitKind::PassivePredicate:
                    // It became true after its look in the last frame: one more frame resumes it.
                    if (s->predicate && s->predicate() == s->predicateUntil) return true;
                    break;
                default:
                    break;
            }
        }
    }
    return false;
}

std::optional<double> Scheduler::SecondsUntilNextDeadline() {
    std::optional<double> best;
    for (TaskRunner* r : Runners()) {
        if (!r) continue;
        for (auto& s : r->_tasks) {
            if (s->done || s->stopRequested) continue;
            double dt;
            if (s->wait == WaitKind::Seconds) {
                float scale = Time::timeScale();
                if (scale <= 0) continue;
                dt = (s->until - Time::time()) / scale;
            } else if (s->wait == WaitKind::Realtime) {
                dt = s->until - Time::unscaledTime();
            } else {
                continue;
            }
            if (dt < 0) dt = 0;
            if (!best || dt < *best) best = dt;
        }
    }
    return best;
}

size_t Scheduler::taskCount() {
    size_t n = 0;
    for (TaskRunner* r : Runners())
        if (r) n += r->_tasks.size();
    return n;
}

}  // namespace Velqua::Engine
