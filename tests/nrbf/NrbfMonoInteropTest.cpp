// Checks the codec against a real BinaryFormatter (Mono's, built from the .NET Framework
// reference implementation): Mono reads our files and compares every value, our
// reader reads Mono's files, and both writers produce the same bytes for the same graph.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/nrbf/DotNetTypes.h"
#include "engine/nrbf/NrbfReader.h"
#include "engine/nrbf/NrbfWriter.h"
#include "tests/nrbf/NrbfTestUtil.h"
#include "tests/nrbf/PlayerRecordFixture.h"
#include "tests/support/TempDir.h"

using namespace Velqua::Engine::Nrbf;
using namespace Velqua::Test::Nrbf;
namespace Fixture = Velqua::Test::NrbfFixture;
namespace fs = std::filesystem;

namespace {

// `command -v` exits with 0 only if the shell finds the tool, and std::system then returns 0 as
// well. The name goes in unquoted, so pass plain tool names such as "mcs".
bool OnPath(const char* tool) {
    std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// Runs a shell command; returns its exit code and fills `output` with stdout+stderr.
int RunShell(const std::string& command, std::string& output) {
    output.clear();
    // If reading ends early by an exception, the deleter closes the pipe. The added 2>&1 brings
    // compiler errors into `output`, which the asserts print on failure.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
    if (!pipe) return -1;
    std::array<char, 512> buf;
    while (fgets(buf.data(), buf.size(), pipe.get())) output += buf.data();
    // release() gives up ownership so that pclose runs once, here, where its status is needed;
    // with get() the deleter would close the same pipe again.
    int status = pclose(pipe.release());
    // A child ended by a signal has no exit code and gives -1, like a failed popen, so callers
    // that expect 0 fail in both cases.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Single quotes keep the shell from splitting or expanding the path, so the path must not contain
// one itself.
std::string Quote(const fs::path& p) {
    return "'" + p.string() + "'";
}

struct Record {
    const char* file;
    ClassObject* (*build)(Graph&);
};
const Record kRecords[] = {
    {"CommonData.dat", &Fixture::BuildPlayerRecord},
    {"SerializableList`1.dat", &Fixture::BuildTimerList},
    {"DateTime.dat", &Fixture::BuildSaveTime},
    {"Shapes.dat", &Fixture::BuildShapes},
};

class MonoInterop : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture for each test, so the compile and both sets of files are
    // redone every time. A skip or a failed ASSERT in here keeps the test body from running.
    void SetUp() override {
        if (!OnPath("mcs") || !OnPath("mono"))
            GTEST_SKIP()
                << "Mono (mcs, mono) is not installed; scripts/setup.sh installs mono-mcs and mono-runtime";
        // The output name becomes the assembly's name, which BinaryFormatter writes into its
        // library records, so renaming this file would change Mono's bytes.
        _exe = _dir.path() / "Assembly-CSharp.exe";
        fs::path source = fs::path(VELQUA_SOURCE_DIR) / "tests/nrbf/interop/NrbfInterop.cs";
        std::string out;
        ASSERT_EQ(RunShell("mcs -nologo -warn:0 -out:" + Quote(_exe) + " " + Quote(source), out), 0) << out;
        fs::create_directories(_dir.path() / "mono");
        fs::create_directories(_dir.path() / "ours");
        ASSERT_EQ(RunShell("mono " + Quote(_exe) + " write " + Quote(_dir.path() / "mono"), out), 0) << out;
        for (const Record& r : kRecords) {
            Graph g;
            r.build(g);
            auto bytes = NrbfWriter::Write(g);
            ASSERT_TRUE(bytes) << bytes.GetError().Message();
            WriteFile(_dir.path() / "ours" / r.file, *bytes);
        }
    }

    Velqua::Test::TempDir _dir;
    fs::path _exe;
};

// Replaces one length-prefixed string (short ones only) by another.
Bytes ReplaceName(Bytes b, const std::string& from, const std::string& to) {
    // The length prefix is a single byte, so names must stay under 128 bytes. "System.Int32[*]" is
    // searched as 15 plus its text and replaced by 14 plus "System.Int32[]"; changing the text
    // alone would leave a wrong length.
    Bytes f{static_cast<uint8_t>(from.size())}, t{static_cast<uint8_t>(to.size())};
    f.insert(f.end(), from.begin(), from.end());
    t.insert(t.end(), to.begin(), to.end());
    auto it = std::search(b.begin(), b.end(), f.begin(), f.end());
    // Only the first match is replaced, and without a match the bytes come back unchanged.
    if (it != b.end()) {
        it = b.erase(it, it + static_cast<long>(f.size()));
        b.insert(it, t.begin(), t.end());
    }
    return b;
}

TEST_F(MonoInterop, OurWriterMatchesBinaryFormatterByteForByte) {
    for (const Record& r : kRecords) {
        Bytes mono = ReadFile(_dir.path() / "mono" / r.file);
        Bytes ours = ReadFile(_dir.path() / "ours" / r.file);
        // Without this, two empty files would compare as equal.
        ASSERT_FALSE(mono.empty()) << r.file;
        // One known difference: Mono names a lower-bounded int array's type
        // "System.Int32[]"; .NET Framework's name for it, which we write, is
        // "System.Int32[*]" ("System.Int32[]" is the zero-based array type).
        if (std::string(r.file) == "Shapes.dat")
            ours = ReplaceName(ours, "System.Int32[*]", "System.Int32[]");
        EXPECT_EQ(FirstDifference(ours, mono), "") << r.file;
    }
}

TEST_F(MonoInterop, BinaryFormatterReadsOurFilesWithEveryValueIntact) {
    std::string out;
    ASSERT_EQ(RunShell("mono " + Quote(_exe) + " check " + Quote(_dir.path() / "ours"), out), 0) << out;
    EXPECT_EQ(out.find("DIFF"), std::string::npos) << out;
    // Exit code 0 and no "DIFF" would also fit a run that printed nothing, so the closing "checked
    // " must be there too.
    EXPECT_NE(out.find("checked "), std::string::npos) << out;
}

TEST_F(MonoInterop, OurReaderReadsBinaryFormatterFiles) {
    for (const Record& r : kRecords) {
        Bytes mono = ReadFile(_dir.path() / "mono" / r.file);
        auto graph = NrbfReader::Read(mono);
        ASSERT_TRUE(graph) << r.file << ": " << graph.GetError().Message();
        auto again = NrbfWriter::Write(*graph);
        ASSERT_TRUE(again) << again.GetError().Message();
        // Shapes.dat needs no name swap here: the rewrite has to repeat the type name that was
        // read from Mono's file.
        EXPECT_EQ(FirstDifference(*again, mono), "") << r.file << " rewritten";
    }
    {
        auto shapes = NrbfReader::Read(ReadFile(_dir.path() / "mono" / "Shapes.dat"));
        ASSERT_TRUE(shapes);
        const ClassObject* root = shapes->RootClass();
        EXPECT_EQ(root->GetArray("rect")->Lengths(), (std::vector<int32_t>{2, 2}));
        EXPECT_EQ(root->GetArray("offset")->LowerBounds(), (std::vector<int32_t>{1}));
        EXPECT_EQ(root->GetArray("objects")->At(1).AsClass(), root);
        EXPECT_EQ(DotNetTypes::ReadEnum(root->GetArray("objects")->At(299)), 4);
        EXPECT_EQ(root->Find("decimal")->AsDecimal(), "-12.50");
    }
    auto record = NrbfReader::Read(ReadFile(_dir.path() / "mono" / "CommonData.dat"));
    ASSERT_TRUE(record);
    const ClassObject* root = record->RootClass();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->MemberCount(), 34u);
    EXPECT_EQ(root->GetInt32("_nNyangCoin"), 987654);
    EXPECT_EQ(root->GetDateTime("coinTreeAdTime"), Fixture::Local(5));
    auto fruits = DotNetTypes::ReadList(*root->GetClass("_listCatFlowerData"));
    ASSERT_TRUE(fruits);
    EXPECT_EQ(fruits->Count(), 30u);
    // Count is the list's used size, while items is its whole backing array with two spare slots.
    EXPECT_EQ(fruits->items->Size(), 32u);
    EXPECT_EQ(fruits->At(1).AsClass()->GetString("catId"), "OWO-02");
    auto collect = DotNetTypes::ReadDictionary(*root->GetClass("_dicCatCollectData"));
    ASSERT_TRUE(collect);
    ASSERT_EQ(collect->entries.size(), 2u);
    EXPECT_EQ(collect->entries[1].second.AsClass()->GetInt32("count"), 31);
}

}  // namespace
