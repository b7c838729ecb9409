/*
 * Converts record bytes to an object graph and back through the NRBF reader and writer, turning a
 * failed result into an empty optional plus its message.
 */
#include "game/save/RecordCodec.h"

#include "engine/nrbf/NrbfReader.h"
#include "engine/nrbf/NrbfWriter.h"

namespace Velqua {

using namespace Engine::Nrbf;

std::optional<Graph> RecordBytes::Parse(std::span<const uint8_t> bytes, std::string& reason) {
    ReaderSettings settings;
    settings.allowTrailingBytes = true;
    auto result = NrbfReader::Read(bytes, settings);
    if (!result) {
        reason = result.GetError().Message();
        // reason is written only on failure, so after a success it holds whatever the caller put
        // there.
        return std::nullopt;
    }
    return std::move(result.Get());
}

std::optional<std::vector<uint8_t>> RecordBytes::Serialize(const Graph& graph, std::string& reason) {
    auto result = NrbfWriter::Write(graph);
    if (!result) {
        reason = result.GetError().Message();
        return std::nullopt;
    }
    return std::move(result.Get());
}

}  // namespace Velqua
