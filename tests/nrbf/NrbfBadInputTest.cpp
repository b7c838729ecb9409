// The reader on hostile and broken bytes: every case must fail with a reason (and an
// offset), never crash, never allocate what the input cannot back (the suite runs
// under AddressSanitizer, which aborts on huge allocations), never loop on cycles.
#include <gtest/gtest.h>

#include <random>

#include "engine/nrbf/NrbfReader.h"
#include "engine/nrbf/NrbfWriter.h"
#include "tests/nrbf/NrbfTestUtil.h"
#include "tests/nrbf/PlayerRecordFixture.h"

using namespace Velqua::Engine::Nrbf;
using namespace Velqua::Test::Nrbf;

namespace {

const std::string kLib(kGameLibrary);

// Header() hands back the temporary builder it was called on, so its bytes are moved into the
// result before the temporary ends.
StreamBuilder Start() {
    return std::move(StreamBuilder().Header());
}
// A root class "X" (system) with one member of the given binary type and info.
StreamBuilder OneMember(uint8_t binaryType, const Bytes& info) {
    // The stream stops after the member's type info. Each case adds the value that it wants in the
    // member, and the end record if it needs one.
    StreamBuilder s = Start();
    s.U8(4).I32(1).Str("X").I32(1).Str("m").U8(binaryType).Append(info);
    return s;
}

// Each class is written in place as the member of the one before. The inner ones take the ids -2,
// -3 and so on, so none is used twice, and the null closes the innermost. Counting the outer
// class, a depth of 63 makes 64 levels.
Bytes NestedValueTypes(int depth) {
    StreamBuilder s = Start();
    s.U8(4).I32(1).Str("N").I32(1).Str("n").U8(2);
    for (int i = 0; i < depth; ++i) s.U8(4).I32(-2 - i).Str("N").I32(1).Str("n").U8(2);
    s.Null();
    return s.End();
}

// Makes bytes of the listed values: Bytes_({4}) is one byte holding 4, not four bytes.
Bytes Bytes_(std::initializer_list<uint8_t> b) {
    return Bytes(b);
}

struct BadCase {
    const char* name;
    Bytes bytes;
    const char* reason;  // a fragment of the error
};

// End() adds the MessageEnd record. Cases without it break off early, and still have to fail for
// the reason given here, which means the reader must notice the fault before it misses the end.
std::vector<BadCase> BadCases() {
    std::vector<BadCase> c;
    c.push_back({"no bytes", {}, "empty input"});
    c.push_back({"header byte only", Bytes_({0}), "stream ends inside the header"});
    c.push_back({"not a header", Bytes_({0x42, 0x4D, 0, 0}), "not a serialized graph"});
    c.push_back({"header without MessageEnd", Start(), "before MessageEnd"});
    c.push_back(
        {"other version", StreamBuilder().U8(0).I32(1).I32(-1).I32(2).I32(0).End(), "format version 2.0"});
    c.push_back({"unknown record", Start().U8(99), "unknown record type 99"});
    c.push_back({"remoting record", Start().U8(21), "remoting record MethodCall"});
    c.push_back({"null at top level", Start().Null().End(), "unexpected ObjectNull record at the top level"});
    // The length comes in groups of seven bits, lowest first, and a set top bit means another byte
    // follows. Four times 0xFF and then 0x07 make 2^31 - 1.
    c.push_back({"string claiming 2 GiB", Start().U8(6).I32(1).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x07),
                 "exceeds the limit"});
    // 0x80 and 0x01 make a length of 128, but just the two bytes written by Str follow.
    c.push_back({"string longer than the input", Start().U8(6).I32(1).U8(0x80).U8(0x01).Str("x"), "only"});
    // All five length bytes announce another one, which is more than a 32-bit length can have.
    c.push_back({"length prefix of 6 bytes",
                 Start().U8(6).I32(1).U8(0x80).U8(0x80).U8(0x80).U8(0x80).U8(0x80), "out of range"});
    c.push_back({"object array claiming 2^31-1 elements", Start().U8(16).I32(1).I32(INT32_MAX).End(),
                 "exceeds the limit"});
    // 1000 elements of four bytes each need 4000 bytes, while a single element follows. The count
    // has to be checked against the input before memory is taken for it.
    c.push_back({"int array claiming more than the input", Start().U8(15).I32(1).I32(1000).U8(8).I32(1).End(),
                 "needs 4000 bytes"});
    c.push_back({"negative array length", Start().U8(17).I32(1).I32(-1).End(), "negative array length"});
    // 65536 to the third power is 2^48, which would wrap to 0 in 32 bits and pass a check made
    // after the multiplication.
    c.push_back({"rectangular array overflowing the limit",
                 Start().U8(7).I32(1).U8(2).I32(3).I32(65536).I32(65536).I32(65536).U8(2).End(),
                 "exceeds the limit"});
    c.push_back({"rank 0", Start().U8(7).I32(1).U8(0).I32(0).U8(2).End(), "rank 0"});
    c.push_back({"member count of 2^31-1", Start().U8(4).I32(1).Str("X").I32(INT32_MAX), "member count"});
    c.push_back({"member count beyond the input", Start().U8(4).I32(1).Str("X").I32(1000).Str("a"),
                 "exceeds the bytes that remain"});
    c.push_back({"duplicate member name",
                 Start().U8(2).I32(1).Str("X").I32(2).Str("a").Str("a").Null().Null().End(),
                 "two members named a"});
    c.push_back({"invalid binary type", OneMember(9, {}), "invalid binary type 9"});
    c.push_back({"primitive type 4", OneMember(0, Bytes_({4})), "invalid primitive type 4"});
    c.push_back({"primitive type String", OneMember(0, Bytes_({18})), "invalid primitive type 18"});
    c.push_back({"MemberPrimitiveTyped of Null", OneMember(2, Bytes_({8, 17})), "invalid primitive type 17"});
    // A run of nulls fills several neighbouring elements of an array, and a single member has no
    // neighbours to fill.
    c.push_back({"null run in a member", OneMember(2, Bytes_({13, 2})), "outside an array"});
    // A run of four doesn't fit into three elements. The run of zero below fits, but would fill
    // nothing and so bring the array no further.
    c.push_back(
        {"null run overflowing the array", Start().U8(16).I32(1).I32(3).U8(14).I32(4).End(), "overflows"});
    c.push_back({"null run of zero", Start().U8(16).I32(1).I32(3).U8(13).U8(0).End(), "a run of 0 nulls"});
    c.push_back({"reference to nothing", Start().U8(16).I32(1).I32(1).Ref(7).End(), "object id 7"});
    c.push_back({"object id used twice", Start().String(1, "a").String(1, "b").End(), "used twice"});
    c.push_back({"object id 0", Start().String(0, "a").End(), "reserved for null"});
    c.push_back(
        {"root not in the stream", StreamBuilder().Header(5).String(1, "a").End(), "root object id 5"});
    c.push_back({"ClassWithId before any metadata", Start().U8(1).I32(1).I32(3).End(), "metadata id 3"});
    c.push_back(
        {"class of an unknown library", Start().U8(3).I32(1).Str("X").I32(0).I32(4).End(), "library id 4"});
    c.push_back({"member class of an unknown library", OneMember(4, StreamBuilder().Str("Y").I32(6)),
                 "library id 6"});
    c.push_back({"library id used twice", Start().Library(2, "A").Library(2, "B").End(), "library id 2"});
    c.push_back({"string member holding a class", OneMember(1, {}).U8(4).I32(-2).Str("Y").I32(0).End(),
                 "String slot holds instance of Y"});
    // Object 3 comes after the reference to it, so its type can't be checked when the member is
    // read. The check has to be made up for once the object is known.
    c.push_back({"string member referring forward to a class",
                 OneMember(1, {}).Ref(3).U8(4).I32(3).Str("Y").I32(0).End(),
                 "String slot refers to instance of Y"});
    c.push_back({"int[] member holding a string[]",
                 OneMember(7, Bytes_({8})).Ref(2).U8(17).I32(2).I32(0).End(), "Int32[] slot refers to"});
    c.push_back(
        {"MessageEnd inside an object", OneMember(2, {}).End(), "unexpected MessageEnd record as a member"});
    // A Decimal is stored as text, so its content has to be checked and not just its length.
    c.push_back({"bad decimal", OneMember(0, Bytes_({5})).Str("12abc").End(), "not a number"});
    // 0xC0 0x80 is a two-byte form of the character 0, which UTF-8 forbids because one byte is
    // enough.
    c.push_back({"bad UTF-8 Char", OneMember(0, Bytes_({3})).U8(0xC0).U8(0x80).End(), "not valid UTF-8"});
    // These four bytes are U+1F600. A Char holds one 16-bit unit, and this character would need
    // two.
    c.push_back({"Char beyond the BMP", OneMember(0, Bytes_({3})).U8(0xF0).U8(0x9F).U8(0x98).U8(0x80).End(),
                 "Basic Multilingual Plane"});
    c.push_back({"value types nested 100 deep", NestedValueTypes(100), "nested deeper than 64"});
    c.push_back({"trailing bytes", Start().String(1, "a").End().U8(0).U8(0), "2 bytes follow MessageEnd"});
    return c;
}

TEST(NrbfBadInput, EveryCaseFailsWithItsReason) {
    for (const BadCase& c : BadCases()) {
        auto r = NrbfReader::Read(c.bytes);
        ASSERT_FALSE(r) << c.name;
        EXPECT_NE(r.GetError().reason.find(c.reason), std::string::npos)
            << c.name << ": got \"" << r.GetError().Message() << "\"";
        // An offset equal to the size is allowed, since input that ends too early fails just
        // behind its last byte.
        EXPECT_LE(r.GetError().offset, c.bytes.size()) << c.name;
    }
}

TEST(NrbfBadInput, NestingWithinTheLimitIsRead) {
    EXPECT_TRUE(NrbfReader::Read(NestedValueTypes(63)));
    // The depth limit belongs to the settings: 150 inner classes fail at the default of 64 and
    // pass at 200.
    ReaderSettings deeper;
    deeper.maxDepth = 200;
    EXPECT_TRUE(NrbfReader::Read(NestedValueTypes(150), deeper));
}

TEST(NrbfBadInput, LimitsComeFromTheSettings) {
    Graph g;
    Velqua::Test::NrbfFixture::BuildPlayerRecord(g);
    auto bytes = NrbfWriter::Write(g);
    ASSERT_TRUE(bytes);
    struct Case {
        const char* name;
        ReaderSettings settings;
        const char* reason;
    };
    // Each case tightens one limit and leaves the others at their defaults. The same bytes are
    // read with default settings at the end, so it is the one limit that makes each case fail.
    std::vector<Case> cases(5);
    cases[0] = {"input size", {}, "exceeds the limit of 1000"};
    cases[0].settings.maxInputBytes = 1000;
    cases[1] = {"objects", {}, "more than 50 objects"};
    cases[1].settings.maxObjects = 50;
    cases[2] = {"slots", {}, "more than 100 members and array elements"};
    cases[2].settings.maxTotalSlots = 100;
    cases[3] = {"members", {}, "out of range (0 to 20)"};
    cases[3].settings.maxMembers = 20;
    cases[4] = {"string bytes", {}, "exceeds the limit of 10"};
    cases[4].settings.maxStringBytes = 10;
    for (const Case& c : cases) {
        auto r = NrbfReader::Read(*bytes, c.settings);
        ASSERT_FALSE(r) << c.name;
        EXPECT_NE(r.GetError().reason.find(c.reason), std::string::npos)
            << c.name << ": " << r.GetError().Message();
    }
    EXPECT_TRUE(NrbfReader::Read(*bytes));
}

TEST(NrbfBadInput, EveryTruncationOfAValidStreamFails) {
    Graph g;
    Velqua::Test::NrbfFixture::BuildPlayerRecord(g);
    auto bytes = NrbfWriter::Write(g);
    ASSERT_TRUE(bytes);
    // Runs from no bytes up to all but the last one. Even that longest prefix has to fail, because
    // it lacks the end record.
    for (size_t n = 0; n < bytes->size(); ++n) {
        auto r = NrbfReader::Read(std::span<const uint8_t>(bytes->data(), n));
        ASSERT_FALSE(r) << "prefix of " << n << " bytes";
        EXPECT_LE(r.GetError().offset, n);
    }
}

TEST(NrbfBadInput, RandomAndMutatedBytesNeverCrash) {
    Graph g;
    Velqua::Test::NrbfFixture::BuildTimerList(g);
    auto valid = NrbfWriter::Write(g);
    ASSERT_TRUE(valid);
    // The fixed seed repeats the same bytes in each run, so a failing round can be found again.
    std::mt19937 rng(20240607);
    size_t failures = 0;
    for (int i = 0; i < 3000; ++i) {
        Bytes b;
        // Even rounds are random bytes, and every fourth round gets a valid 17-byte header if
        // there is room, so the reader gets past the header into the records. Odd rounds change up
        // to three bytes of a valid stream.
        if (i % 2 == 0) {
            b.resize(rng() % 200);
            for (auto& x : b) x = static_cast<uint8_t>(rng());
            if (i % 4 == 0 && b.size() >= 17) std::copy(valid->begin(), valid->begin() + 17, b.begin());
        } else {
            b = *valid;
            for (int k = 0; k < 3; ++k) b[rng() % b.size()] = static_cast<uint8_t>(rng());
        }
        auto r = NrbfReader::Read(b);
        // A changed stream may still be readable, for instance when just a number differs, so a
        // success is no error here.
        if (!r) {
            ++failures;
            EXPECT_FALSE(r.GetError().reason.empty());
        }
    }
    // The random rounds number 1500, so more failures than that mean some of the changed streams
    // were refused too.
    EXPECT_GT(failures, 1500u);
}

TEST(NrbfBadInput, SelfReferencingGraphsReadAndWriteWithoutRecursing) {
    // A class whose member refers to itself, and two arrays that hold each other.
    StreamBuilder s = Start();
    // Object 1 refers to itself and to array 2; arrays 2 and 3 each hold the other as their one
    // element. A reader or writer that followed references by recursion would never come back.
    s.U8(4).I32(1).Str("Node").I32(2).Str("self").Str("other").U8(2).U8(2).Ref(1).Ref(2);
    s.U8(16).I32(2).I32(1).Ref(3).U8(16).I32(3).I32(1).Ref(2).End();
    auto r = NrbfReader::Read(s.Get());
    ASSERT_TRUE(r) << r.GetError().Message();
    const ClassObject* root = r->RootClass();
    EXPECT_EQ(root->GetClass("self"), root);
    const ArrayObject* a = root->GetArray("other");
    EXPECT_EQ(a->At(0).AsArray()->At(0).AsArray(), a);
    auto bytes = NrbfWriter::Write(*r);
    ASSERT_TRUE(bytes) << bytes.GetError().Message();
    // Writing the graph again must give the same bytes, which also shows that each object is
    // written once.
    EXPECT_EQ(FirstDifference(*bytes, s), "");
}

TEST(NrbfBadInput, TrailingBytesAreAcceptedOnlyWhenAskedFor) {
    Bytes valid = Start().String(1, "new").End();
    Bytes file = valid;
    Bytes tail = Start().String(1, "an older, longer record").End();
    // Builds what is left when a short record is written over a longer one: the new stream, then
    // the old bytes from that length on.
    file.insert(file.end(), tail.begin() + static_cast<long>(valid.size()), tail.end());
    EXPECT_FALSE(NrbfReader::Read(file));
    ReaderSettings lenient;
    lenient.allowTrailingBytes = true;
    ReadInfo info;
    auto r = NrbfReader::Read(file, lenient, &info);
    ASSERT_TRUE(r) << r.GetError().Message();
    EXPECT_EQ(r->Root().AsString(), "new");
    // The count of consumed bytes tells the caller where the graph ended and the tail begins.
    EXPECT_EQ(info.consumed, valid.size());
}

}  // namespace
