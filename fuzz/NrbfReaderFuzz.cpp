// Fuzz target of the NRBF reader: any bytes must give a graph or an error with a
// reason, never a crash. A graph that reads must also survive a round trip: what the
// writer makes of it reads back, and writes back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/nrbf/NrbfReader.h"
#include "engine/nrbf/NrbfWriter.h"

using namespace Velqua::Engine::Nrbf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReaderSettings settings;
    auto graph = NrbfReader::Read(std::span<const uint8_t>(data, size), settings);
    if (!graph) {
        if (graph.GetError().reason.empty()) std::abort();
        return 0;
    }
    WriterSettings writerSettings;
    writerSettings.maxOutputBytes = settings.maxInputBytes;
    auto bytes = NrbfWriter::Write(*graph, writerSettings);
    // Some readable graphs cannot be written (a value type reached from itself, a
    // string in a slot typed Int32[]...): an error is the right answer there.
    if (!bytes) return 0;
    auto again = NrbfReader::Read(*bytes, settings);
    if (!again) std::abort();
    auto twice = NrbfWriter::Write(*again, writerSettings);
    if (!twice || *twice != *bytes) std::abort();
    return 0;
}
