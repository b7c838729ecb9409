// Fuzzes the readers of content that can come from a server or a damaged disk: the
// catalogue text, the ".manifest" text, the bundle archive (from bytes) and the manage
// file (an archive holding a catalogue). The first byte picks the reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/bundle/BundleArchive.h"
#include "engine/bundle/BundleCatalogue.h"
#include "engine/bundle/BundleManifestText.h"
#include "engine/core/Log.h"

using namespace Velqua::Engine;

namespace {

void ReadArchive(const uint8_t* data, size_t size, bool asManageFile) {
    std::unique_ptr<BundleArchive> archive = BundleArchive::OpenBytes(std::span<const uint8_t>(data, size));
    if (!archive) return;
    if (asManageFile) {
        if (auto catalogue = BundleCatalogue::FromManageFile(*archive)) (void)catalogue->ToText();
        return;
    }
    for (const auto& asset : archive->Assets()) {
        (void)archive->ReadBytes(asset.name);
        (void)archive->ReadText(asset.name);
    }
    (void)archive->ContentHash();
    archive->Unload();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        PlatformLog::SetEcho(false);
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    uint8_t pick = data[0] % 4;
    ++data;
    --size;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    switch (pick) {
        case 0:
            if (auto catalogue = BundleCatalogue::Parse(text)) {
                // What parses must write out and read back the same.
                auto again = BundleCatalogue::Parse(catalogue->ToText());
                if (!again || again->ToText() != catalogue->ToText()) __builtin_trap();
            }
            break;
        case 1:
            if (auto manifest = BundleManifestText::Parse(text)) (void)manifest->ToText();
            break;
        case 2:
            ReadArchive(data, size, false);
            break;
        default:
            ReadArchive(data, size, true);
            break;
    }
    return 0;
}
