// Reads the player record straight from its bytes in one pass over the stream, without
// building an object graph: values go into flat tables, members are found through a
// slot table made once per class record, and the record is filled from those. It takes
// the streams this game's writer and the .NET writer make (typed class records, strings,
// single-dimension arrays, member references in either direction, null runs); for any
// other stream, any fault and any record the graph reader would refuse it declines and
// leaves the record untouched, so the graph reader reads it or names what is wrong.
#pragma once

#include <cstdint>
#include <span>

#include "game/save/CommonData.h"

namespace Velqua {

class CommonDataStream {
public:
    // True when the bytes were read into `data` exactly as the graph reader followed by
    // CommonDataRecord::FromGraph would read them; false leaves `data` as it was.
    static bool TryRead(std::span<const uint8_t> bytes, CommonData& data);
};

}  // namespace Velqua
