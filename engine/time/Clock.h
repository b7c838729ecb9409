// The device clock. All game code asks this interface for "now", never the operating
// system, so time away, cool-downs and the driver's clock moves are exact and testable.
#pragma once

#include <memory>

#include "engine/time/DateTime.h"

namespace Velqua::Engine {

class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime UtcNow() const = 0;
    // Local time of the device (kind Local).
    virtual DateTime Now() const { return UtcNow().ToLocalTime(); }
};

class SystemClock final : public Clock {
public:
    DateTime UtcNow() const override;
};

// A clock that only moves when told to: the headless driver and tests use it.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(DateTime utcStart) : _utc(utcStart.ToUniversalTime()) {}
    DateTime UtcNow() const override { return _utc; }
    void Advance(TimeSpan span) { _utc = _utc.Add(span); }
    void Set(DateTime t) { _utc = t.ToUniversalTime(); }

private:
    DateTime _utc;
};

// The device clock the game asks: the system clock unless a host installs another.
class DeviceClock {
public:
    static const Clock& Get();
    static void Set(std::shared_ptr<Clock> clock);
    static DateTime Now() { return Get().Now(); }
    static DateTime UtcNow() { return Get().UtcNow(); }
};

}  // namespace Velqua::Engine
