// The two records the timer manager keeps in local data: the UTC time of its last save
// (a boxed date-time as the whole file, "DateTime.dat") and the running timers
// ("SerializableList`1.dat", a list of TimerItem with its inherited list members).
#pragma once

#include <string>

#include "engine/nrbf/Graph.h"
#include "engine/time/DateTime.h"
#include "game/save/RecordCodec.h"
#include "game/shell/Serializable.h"
#include "game/timers/TimerItem.h"

namespace Velqua {

template <>
struct RecordCodec<Engine::DateTime> {
    static std::string Name() { return "DateTime"; }
    static bool Encode(const Engine::DateTime& t, Engine::Nrbf::Graph& graph);
    static bool Decode(const Engine::Nrbf::Graph& graph, Engine::DateTime& t, std::string& reason);
};

template <>
struct RecordCodec<SerializableList<TimerItem>> {
    static std::string Name() { return "SerializableList`1"; }
    static bool Encode(const SerializableList<TimerItem>& t, Engine::Nrbf::Graph& graph);
    static bool Decode(const Engine::Nrbf::Graph& graph, SerializableList<TimerItem>& t, std::string& reason);
};

}  // namespace Velqua
