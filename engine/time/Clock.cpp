#include "engine/time/Clock.h"

#include <chrono>

namespace Velqua::Engine {

DateTime SystemClock::UtcNow() const {
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    return DateTime::FromUnixMicroseconds(us, DateTimeKind::Utc);
}

}  // namespace Velqua::Engine
