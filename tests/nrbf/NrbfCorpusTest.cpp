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

ClassObject* Shapes(Graph& g) {
    ClassObject* root = g.NewClass("Velqua.Shapes", Fixture::kLib);
    ArrayObject* rect = g.NewArray(MemberType::Primitive(PrimitiveType::Int16), {2, 2}, {});
    for (size_t i = 0; i < 4; ++i) rect->At(i) = Value::Int16(static_cast<int16_t>(i));
    root->Add("rect", rect->AsMemberType(), Value(rect));
    ArrayObject* offset = g.NewArray(MemberType::String(), {3}, {1});
    offset->At(1) = Value(g.NewString("b"));
    root->Add("offset", offset->AsMemberType(), Value(offset));
    ArrayObject* objects = g.NewArray(MemberType::Object(), 300);
    objects->At(0) = Value::Double(2.5);
    objects->At(1) = Value(root);
    objects->At(299) = Value(DotNetTypes::NewEnum(g, TypeRef::Enum("Velqua.E", Fixture::kLib), 4));
    root->Add("objects", MemberType::ObjectArray(), Value(objects));
    ArrayObject* jagged = g.NewArray(MemberType::StringArray(), 2);
    jagged->At(0) = Value(offset);
    root->Add("jagged", jagged->AsMemberType(), Value(jagged));
    root->Add("decimal", MemberType::Primitive(PrimitiveType::Decimal), Value::Decimal("-12.50"));
    root->Add("char", MemberType::Primitive(PrimitiveType::Char), Value::Char(u'\uD55C'));
    g.SetRoot(Value(root));
    return root;
}

struct Seed {
    const char* file;
    ClassObject* (*build)(Graph&);
};
const Seed kSeeds[] = {
    {"player-record.bin", &Fixture::BuildPlayerRecord},
    {"timer-list.bin", &Fixture::BuildTimerList},
    {"save-time.bin", &Fixture::BuildSaveTime},
    {"shapes.bin", &Shapes},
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
