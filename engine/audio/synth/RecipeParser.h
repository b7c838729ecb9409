// Reads the text form of a sound recipe. One statement a line; a word starting with
// '#' begins a comment. Every mistake is reported as a RecipeError naming the file
// and line, so a typo in content/sound/ stops the build with a message, not a crash.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/audio/synth/Recipe.h"

namespace Velqua::Engine::Synth {

class RecipeParser {
public:
    // `file` is only used in messages; `name` becomes the clip's name.
    static Recipe Parse(std::string_view text, const std::string& file, const std::string& name);
    // The clip is named after the file, without its extension.
    static Recipe Load(const std::filesystem::path& path);
};

}  // namespace Velqua::Engine::Synth
