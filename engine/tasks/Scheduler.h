// Resumes the tasks of every runner at the right point of the frame and tells the frame
// loop when the next one is due, so an idle game can sleep until then.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/tasks/Task.h"

namespace Velqua::Engine {

enum class TaskPhase { Update, FixedUpdate, EndOfFrame };

class Scheduler {
public:
    // Resumes every task whose wait belongs to the phase and is over.
    static void Run(TaskPhase phase);
    // Whether some task needs the very next frame (next-frame, predicate and end-of-frame waits).
    static bool WantsNextFrame();
    // Seconds of real time until the earliest timed wait ends, if any task has one.
    static std::optional<double> SecondsUntilNextDeadline();
    static size_t taskCount();

    // ---- runners ----
    static void Register(TaskRunner* r);
    static void Unregister(TaskRunner* r);
    static void Resume(TaskState& s);
    static uint64_t NextId() { return ++_nextId; }

private:
    static std::vector<TaskRunner*>& Runners();
    static bool IsDue(const TaskState& s, TaskPhase phase);
    // Closes the gaps runners left, keeping the order the rest were registered in.
    static void Compact();
    static inline uint64_t _nextId = 0;
    static inline size_t _removed = 0;
    static inline int _runDepth = 0;
};

}  // namespace Velqua::Engine
