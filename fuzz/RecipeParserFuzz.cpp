// Sound recipes are hand-written text: whatever is in them, the parser must answer
// with a recipe or a RecipeError, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/audio/synth/RecipeParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        Velqua::Engine::Synth::RecipeParser::Parse(text, "fuzz.sound", "fuzz");
    } catch (const Velqua::Engine::Synth::RecipeError&) {
    }
    return 0;
}
