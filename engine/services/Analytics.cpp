/*
 * Takes in events from any thread, routes them by the player's collection setting, and keeps them
 * as JSON lines on disk or in a list in memory. LogEvent stamps each event with the current user
 * id and, under the service lock, hands it to the subclass's Write, holds it or drops it.
 * SetCollectionEnabled settles the held events under that same lock. The dependency check is
 * separate from this path: its result goes to the callback and does not switch collection on.
 */
#include "engine/services/Analytics.h"

#include <filesystem>
#include <fstream>

#include "engine/time/Clock.h"

namespace Velqua::Engine {

namespace {
std::shared_ptr<Analytics>& Slot() {
    static std::shared_ptr<Analytics> s;
    return s;
}

nlohmann::json EventJson(const AnalyticsEvent& event) {
    nlohmann::json params = nlohmann::json::object();
    for (const auto& [key, value] : event.parameters) params[key] = value;
    nlohmann::json line = {
        {"time", DeviceClock::UtcNow().ToIso8601()}, {"event", event.name}, {"params", params}};
    // The user key is left out, rather than written empty, for events logged before an id was set.
    if (!event.userId.empty()) line["user"] = event.userId;
    return line;
}
}  // namespace

Analytics* Analytics::Current() {
    return Slot().get();
}
std::shared_ptr<Analytics> Analytics::CurrentShared() {
    return Slot();
}
void Analytics::SetCurrent(std::shared_ptr<Analytics> service) {
    Slot() = std::move(service);
}

void Analytics::SetUserId(const std::string& userId) {
    std::lock_guard lock(_mutex);
    _userId = userId;
}
std::string Analytics::userId() const {
    std::lock_guard lock(_mutex);
    return _userId;
}

void Analytics::LogEvent(const std::string& name,
                         const std::vector<std::pair<std::string, nlohmann::json>>& parameters) {
    std::lock_guard lock(_mutex);
    // The id is copied now, so a held event keeps the user it was logged under even if SetUserId
    // runs before it is written.
    AnalyticsEvent event{name, parameters, _userId};
    switch (_eCollect) {
        case Collect::ON:
            Write(event);
            break;
        case Collect::UNDECIDED:
            if (_held.size() < MAX_HELD_EVENTS) _held.push_back(std::move(event));
            break;
        case Collect::OFF:
            break;
    }
}

void Analytics::SetCollectionEnabled(bool enabled) {
    std::lock_guard lock(_mutex);
    _eCollect = enabled ? Collect::ON : Collect::OFF;
    // Held events are written before the lock is released, so they precede anything logged
    // afterwards. Turning collection off skips the writing, and the clear below discards them.
    if (enabled)
        for (const AnalyticsEvent& event : _held) Write(event);
    _held.clear();
}

bool Analytics::collectionEnabled() const {
    std::lock_guard lock(_mutex);
    return _eCollect == Collect::ON;
}

JsonLinesAnalytics::JsonLinesAnalytics(std::string path, uint64_t maxBytes)
    : _path(std::move(path)), _maxBytes(maxBytes) {}

JsonLinesAnalytics::~JsonLinesAnalytics() {
    // Destroying a joinable std::thread ends the process, as does assigning over one, so both this
    // and a repeated check join first.
    if (_check.joinable()) _check.join();
}

void JsonLinesAnalytics::CheckAndFixDependencies(std::function<void(int status)> onDone) {
    if (_check.joinable()) _check.join();
    // Nothing to fetch on the desktop: the file is the whole service.
    _check = std::thread([onDone = std::move(onDone)] {
        if (onDone) onDone(STATUS_AVAILABLE);
    });
}

void JsonLinesAnalytics::Write(const AnalyticsEvent& event) {
    // With the replace handler, invalid UTF-8 in a name or parameter becomes a replacement
    // character; the default handler would throw out of LogEvent.
    std::string line = EventJson(event).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::error_code ec;
    std::filesystem::path file(_path);
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    uint64_t size = std::filesystem::exists(file, ec) ? std::filesystem::file_size(file, ec) : 0;
    if (ec) size = 0;
    // A line larger than the whole bound is not kept at all (and rotates nothing away).
    if (line.size() > _maxBytes) return;
    // With a bound of 1000 and a file of 950 bytes, a 50-byte line still fits, while a 60-byte
    // line makes 1010 and moves the file aside first.
    if (size > 0 && size + line.size() > _maxBytes) std::filesystem::rename(file, _path + ".1", ec);
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << line;
}

ScriptedAnalytics::~ScriptedAnalytics() = default;

void ScriptedAnalytics::CheckAndFixDependencies(std::function<void(int status)> onDone) {
    if (_bAuto) {
        Finish(std::move(onDone), _autoStatus);
        return;
    }
    std::lock_guard lock(_mutex);
    _onDone = std::move(onDone);
}

void ScriptedAnalytics::Finish(std::function<void(int)> onDone, int status) {
    // The callback runs on a thread of its own but is joined at once, so it has finished by the
    // time the caller continues.
    std::thread worker([onDone = std::move(onDone), status] {
        if (onDone) onDone(status);
    });
    worker.join();
}

void ScriptedAnalytics::CompleteCheck(int status) {
    std::function<void(int)> onDone;
    {
        // The lock covers only taking the callback, because Finish waits for it: a callback that
        // called checkPending with the lock still held would deadlock.
        std::lock_guard lock(_mutex);
        onDone = std::move(_onDone);
        _onDone = nullptr;
    }
    Finish(std::move(onDone), status);
}

bool ScriptedAnalytics::checkPending() const {
    std::lock_guard lock(_mutex);
    return static_cast<bool>(_onDone);
}

void ScriptedAnalytics::Write(const AnalyticsEvent& event) {
    std::lock_guard lock(_eventsMutex);
    _events.push_back(event);
}

std::vector<AnalyticsEvent> ScriptedAnalytics::events() const {
    std::lock_guard lock(_eventsMutex);
    return _events;
}

}  // namespace Velqua::Engine
