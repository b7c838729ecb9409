/*
 * Reads the system clock as UTC date values and holds the one replaceable clock behind
 * DeviceClock, created on first use.
 */
#include "engine/time/Clock.h"

#include <chrono>

namespace Velqua::Engine {

DateTime SystemClock::UtcNow() const {
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    return DateTime::FromUnixMicroseconds(us, DateTimeKind::Utc);
}

namespace {
std::shared_ptr<Clock>& DeviceSlot() {
    static std::shared_ptr<Clock> c = std::make_shared<SystemClock>();
    return c;
}
}  // namespace

const Clock& DeviceClock::Get() { return *DeviceSlot(); }
// Null puts a fresh SystemClock back, so Get still has an object to return.
void DeviceClock::Set(std::shared_ptr<Clock> clock) {
    DeviceSlot() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

}  // namespace Velqua::Engine
