// Fuzz target of the player record's reader: any bytes must either read as a record or
// be refused with a reason, never crash. A record that reads is prepared as start-up
// prepares it and must then survive a round trip through the writer unchanged. The
// quick reader (straight from the bytes) must read the same record as the graph reader,
// or decline and leave the record as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/core/Log.h"
#include "game/save/CommonDataRecord.h"
#include "game/save/CommonDataStream.h"
#include "game/save/PlayerRecordJson.h"
#include "game/timers/TimerRecords.h"

using namespace Velqua;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        Engine::PlatformLog::SetEcho(false);
        return true;
    }();
    (void)quiet;
    std::span<const uint8_t> bytes(data, size);
    std::string reason;

    {
        CommonData quick, viaGraph;
        const std::string untouched = PlayerRecordJson::ToJson(quick).dump();
        bool quickRead = CommonDataStream::TryRead(bytes, quick);
        bool graphRead = RecordBytes::DecodeGraph(bytes, viaGraph, reason);
        if (quickRead && !graphRead) std::abort();
        if (quickRead && PlayerRecordJson::ToJson(quick).dump() != PlayerRecordJson::ToJson(viaGraph).dump())
            std::abort();
        if (!quickRead && PlayerRecordJson::ToJson(quick).dump() != untouched) std::abort();
        reason.clear();
    }

    // The bytes are parsed once (RecordBytes::Decode is Parse, then the type's decoder)
    // and the graph given to the decoder of each stored type: the timer records share
    // the reader and must hold up too.
    auto graph = RecordBytes::Parse(bytes, reason);
    if (!graph) {
        if (reason.empty()) std::abort();
        return 0;
    }
    Engine::DateTime saved;
    RecordCodec<Engine::DateTime>::Decode(*graph, saved, reason);
    SerializableList<TimerItem> timers;
    RecordCodec<SerializableList<TimerItem>>::Decode(*graph, timers, reason);

    CommonData record;
    reason.clear();
    if (!RecordCodec<CommonData>::Decode(*graph, record, reason)) {
        if (reason.empty()) std::abort();
        return 0;
    }
    record.Initialize();
    auto written = RecordBytes::Encode(record, reason);
    if (!written) std::abort();
    CommonData again;
    if (!RecordBytes::Decode(*written, again, reason)) std::abort();
    again.Initialize();
    // Compared as text: NaN stats are written as null there, and NaN never equals itself.
    if (PlayerRecordJson::ToJson(again).dump() != PlayerRecordJson::ToJson(record).dump()) std::abort();
    return 0;
}
