// content-build: turns a folder of text content (one sub-folder per bundle) into the
// packaged text bundle set the game copies to the device on first launch.
//   content-build --source content/text --out build/debug/packaged/TextAssets
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/bundle/ContentSetBuilder.h"
#include "engine/core/Log.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: content-build --source DIR --out DIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace Velqua::Engine;
    std::string source, out;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--source" && i + 1 < argc) {
            source = argv[++i];
        } else if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else {
            return Usage();
        }
    }
    if (source.empty() || out.empty()) return Usage();

    std::string error;
    std::optional<ContentSetBuilder::ContentSet> set = ContentSetBuilder::Make(source, &error);
    if (!set || !ContentSetBuilder::Write(*set, out, &error)) {
        PlatformLog::Write(LogLevel::Error, "content build failed: " + error);
        return 1;
    }
    std::printf("content-build: %zu bundles in %s\n", set->catalogue.Bundles().size(), out.c_str());
    return 0;
}
