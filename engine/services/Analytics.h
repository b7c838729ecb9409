// The analytics service: a dependency check that completes on a worker thread with a status
// (0 = available), a user id, and named events with parameters. Whether events are collected
// is the player's setting, which the game tells the service once its preferences are open;
// events logged before then are held in memory (a few at most) and written or dropped as
// the setting says. The desktop service appends events to a JSON-lines
// file of bounded size; the scripted one keeps them for tests and the headless driver.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Velqua::Engine {

struct AnalyticsEvent {
    std::string name;
    std::vector<std::pair<std::string, nlohmann::json>> parameters;
    std::string userId;
};

class Analytics {
public:
    static constexpr int STATUS_AVAILABLE = 0;

    virtual ~Analytics() = default;
    // Starts the check and returns; onDone runs on another thread with the status.
    virtual void CheckAndFixDependencies(std::function<void(int status)> onDone) = 0;

    // Any thread.
    void LogEvent(const std::string& name,
                  const std::vector<std::pair<std::string, nlohmann::json>>& parameters);
    void SetUserId(const std::string& userId);
    std::string userId() const;
    void SetCollectionEnabled(bool enabled);
    bool collectionEnabled() const;

    static constexpr size_t MAX_HELD_EVENTS = 16;

    static Analytics* Current();
    static void SetCurrent(std::shared_ptr<Analytics> service);
    static std::shared_ptr<Analytics> CurrentShared();

protected:
    // An event to keep, with collection on. Called under the service's lock.
    virtual void Write(const AnalyticsEvent& event) = 0;

private:
    enum class Collect { UNDECIDED, ON, OFF };
    mutable std::mutex _mutex;
    std::string _userId;
    Collect _eCollect = Collect::UNDECIDED;
    std::vector<AnalyticsEvent> _held;
};

// Events as JSON lines in one file; when the next line would take it past maxBytes the file
// moves to "<path>.1" (replacing the older one) and a new file starts, so the two together
// stay under twice the bound.
class JsonLinesAnalytics final : public Analytics {
public:
    JsonLinesAnalytics(std::string path, uint64_t maxBytes);
    ~JsonLinesAnalytics() override;

    void CheckAndFixDependencies(std::function<void(int status)> onDone) override;

    const std::string& path() const { return _path; }

protected:
    void Write(const AnalyticsEvent& event) override;

private:
    std::string _path;
    uint64_t _maxBytes;
    std::thread _check;
};

// Keeps the events it is given while collection is on; the dependency check ends when the
// test says so (or at once, with a status, when autoStatus is set), on a thread of its own.
class ScriptedAnalytics final : public Analytics {
public:
    ScriptedAnalytics() = default;
    explicit ScriptedAnalytics(int autoStatus) : _autoStatus(autoStatus), _bAuto(true) {}
    ~ScriptedAnalytics() override;

    void CheckAndFixDependencies(std::function<void(int status)> onDone) override;

    // Ends the pending check with this status on a worker thread and waits for it.
    void CompleteCheck(int status);
    bool checkPending() const;
    std::vector<AnalyticsEvent> events() const;

protected:
    void Write(const AnalyticsEvent& event) override;

private:
    void Finish(std::function<void(int)> onDone, int status);

    mutable std::mutex _mutex;
    mutable std::mutex _eventsMutex;
    std::function<void(int)> _onDone;
    std::vector<AnalyticsEvent> _events;
    int _autoStatus = 0;
    bool _bAuto = false;
};

}  // namespace Velqua::Engine
