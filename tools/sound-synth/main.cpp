// Renders sound recipes into 16-bit WAV clips, one <recipe name>.wav per recipe.
// Usage: velqua-soundsynth --out DIR RECIPE...
// Prints one line of level figures per clip; on a bad recipe prints "file:line: reason"
// and exits with status 1 without writing that clip.
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/synth/ClipRenderer.h"
#include "engine/audio/synth/RecipeParser.h"
#include "engine/audio/synth/WavFile.h"

namespace fs = std::filesystem;
using namespace Velqua::Engine::Synth;

namespace {

// Returns the exit status for wrong arguments, so main can print the text and leave in one
// statement.
int Usage() {
    std::fprintf(stderr, "usage: velqua-soundsynth --out DIR RECIPE...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path outDir;
    std::vector<fs::path> recipes;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--out") {
            // Steps onto the folder name so the loop does not take it for a recipe. When --out is
            // repeated, the last one counts.
            if (++i >= argc) return Usage();
            outDir = argv[i];
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage();
        } else {
            recipes.emplace_back(arg);
        }
    }
    if (outDir.empty() || recipes.empty()) return Usage();

    std::error_code ec;
    // An existing folder is not an error here. The error code form reports a failure as a message
    // instead of an exception, before any recipe is rendered.
    fs::create_directories(outDir, ec);
    if (ec) {
        std::fprintf(stderr, "velqua-soundsynth: cannot create %s: %s\n", outDir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    int status = 0;
    for (const fs::path& path : recipes) {
        // The try sits inside the loop, so a failing recipe sets the exit status to 1 and the
        // remaining ones are still rendered.
        try {
            auto began = std::chrono::steady_clock::now();
            Recipe recipe = RecipeParser::Load(path);
            AudioBuffer clip = ClipRenderer::Render(recipe);
            // The clip is named after the recipe's own name, not its file. Two recipes with the
            // same name therefore share one output path.
            fs::path out = outDir / (recipe.name + ".wav");
            WavFile::Write(clip, out);
            // The time covers loading, rendering and writing together.
            double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            std::printf("%-20s %6.2f s  %d ch  peak %6.2f dBFS  rms %6.2f dBFS  (%.2f s to render)\n",
                        recipe.name.c_str(), clip.Seconds(), clip.Channels(), LinearToDb(clip.Peak()),
                        LinearToDb(clip.Rms()), seconds);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "velqua-soundsynth: %s\n", e.what());
            status = 1;
        }
    }
    return status;
}
