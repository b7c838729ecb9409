// The fuzz target's seed corpus is made of streams our writer produces. This test
// rebuilds them and checks the committed files still match (run it with
// VELQUA_UPDATE_NRBF_CORPUS=1 to rewrite them after a deliberate format change).
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/nrbf/DotNetTypes.h"
#include "engine/nrbf/NrbfReader.h"
#include "engine/nrbf/NrbfWriter.h"
#include "tests/nrbf/NrbfTestUtil.h"
#include "tests/nrbf/PlayerRecordFixture.h"

using namespace Velqua::Engine::Nrbf;
using namespace Velqua::Test::Nrbf;
namespace Fixture = Velqua::Test::NrbfFixture;
namespace fs = std::filesystem;

namespace {

struct Seed {
    const char* file;
    ClassObject* (*build)(Graph&);
};
const Seed kSeeds[] = {
    {"player-record.bin", &Fixture::BuildPlayerRecord},
    {"timer-list.bin", &Fixture::BuildTimerList},
    {"save-time.bin", &Fixture::BuildSaveTime},
    {"shapes.bin", &Fixture::BuildShapes},
};

TEST(NrbfCorpus, SeedFilesAreCurrentWriterOutput) {
    fs::path dir = fs::path(VELQUA_SOURCE_DIR) / "fuzz/corpus/NrbfReaderFuzz";
    bool update = std::getenv("VELQUA_UPDATE_NRBF_CORPUS") != nullptr;
    if (update) fs::create_directories(dir);
    for (const Seed& s : kSeeds) {
        Graph g;
        s.build(g);
        auto bytes = NrbfWriter::Write(g);
        ASSERT_TRUE(bytes) << s.file << ": " << bytes.GetError().Message();
        EXPECT_TRUE(NrbfReader::Read(*bytes)) << s.file;
        if (update) WriteFile(dir / s.file, *bytes);
        EXPECT_EQ(FirstDifference(ReadFile(dir / s.file), *bytes), "") << s.file;
    }
}

}  // namespace
