// The reader on streams our writer never produces: metadata reused across containers,
// forward references, null runs, classes without member types, boxed primitives, a
// library record for mscorlib, and every array layout.
#include <gtest/gtest.h>

#include "engine/nrbf/DotNetTypes.h"
#include "engine/nrbf/NrbfReader.h"
#include "engine/nrbf/NrbfWriter.h"
#include "tests/nrbf/NrbfTestUtil.h"

using namespace Velqua::Engine::Nrbf;
using namespace Velqua::Test::Nrbf;

namespace {

const std::string kLib(kGameLibrary);

// A failed read is recorded without stopping the test and yields an empty Graph, so callers check
// the root with ASSERT_NE before they use it.
Graph ReadOk(const Bytes& bytes) {
    auto r = NrbfReader::Read(bytes);
    EXPECT_TRUE(r) << r.GetError().Message();
    return r ? std::move(*r) : Graph{};
}

// Writing what was read and reading that again must give the same bytes: the model
// kept everything the writer needs.
void ExpectStableRewrite(const Graph& g) {
    auto first = NrbfWriter::Write(g);
    ASSERT_TRUE(first) << first.GetError().Message();
    auto reread = NrbfReader::Read(*first);
    ASSERT_TRUE(reread) << reread.GetError().Message();
    auto second = NrbfWriter::Write(*reread);
    ASSERT_TRUE(second) << second.GetError().Message();
    // The two rewrites are compared with each other and not with the input, because a hand-built
    // stream may use record forms that the writer does not choose.
    EXPECT_EQ(FirstDifference(*first, *second), "");
}

TEST(NrbfReader, ClassWithIdReusesMetadataFromAnotherContainerAndForwardReferencesResolve) {
    StreamBuilder s;
    s.Header().Library(2, kLib);
    // Record 5 is a class with members and types: object id, name, member count, all member names,
    // then one type byte per member. Here 4, 4, 1 means class, class, string.
    s.U8(5).I32(1).Str("Velqua.Root").I32(3).Str("a").Str("b").Str("s").U8(4).U8(4).U8(1);
    // Extra type information follows in member order: a class member adds its name and library id,
    // a string adds nothing. The last 2 is the library of Velqua.Root itself.
    s.Str("Velqua.Item").I32(2).Str("Velqua.Item").I32(2).I32(2);
    s.Ref(3).Ref(4).Ref(9);  // all three point forward
    s.U8(5)
        .I32(3)
        .Str("Velqua.Item")
        .I32(2)
        .Str("n")
        .Str("e")
        .U8(0)
        .U8(4)
        .U8(8)
        .Str("Velqua.E")
        .I32(2)
        .I32(2);
    // The values of object 3: n is 7, then e is a complete class record nested inline, with id -5
    // and value__ 1. Its type bytes 0 and 8 mean primitive and Int32.
    s.I32(7).U8(5).I32(-5).Str("Velqua.E").I32(1).Str("value__").U8(0).U8(8).I32(2).I32(1);
    // Object 4 reuses object 3's metadata, and its enum the metadata of the enum
    // nested in object 3.
    s.U8(1).I32(4).I32(3).I32(8).U8(1).I32(-6).I32(-5).I32(2);
    // The string that root's third member refers to comes last, so that member can be filled only
    // once the later records are read.
    s.String(9, "late").End();

    Graph g = ReadOk(s);
    const ClassObject* root = g.RootClass();
    ASSERT_NE(root, nullptr);
    const ClassObject* a = root->GetClass("a");
    const ClassObject* b = root->GetClass("b");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetInt32("n"), 7);
    EXPECT_EQ(a->GetEnum("e"), 1);
    EXPECT_EQ(b->GetInt32("n"), 8);
    EXPECT_EQ(b->GetEnum("e"), 2);
    EXPECT_EQ(b->TypeName(), "Velqua.Item");
    EXPECT_EQ(a->Layout(), b->Layout());  // shared, not copied per instance
    // The enum was nested inline under the negative id -6, while Item is object 4, reached through
    // a reference.
    EXPECT_TRUE(b->GetClass("e")->IsValueType());
    EXPECT_FALSE(b->IsValueType());
    EXPECT_EQ(root->GetString("s"), "late");
    ExpectStableRewrite(g);
}

TEST(NrbfReader, NullRunsBoxedPrimitivesAndSelfReferencesInObjectArrays) {
    StreamBuilder s;
    // Record 16 is an object array with id 1. The elements below must add up to its length: 3
    // nulls + 1 Int32 + 300 nulls + 1 string + 1 reference = 306.
    s.Header().U8(16).I32(1).I32(306);
    s.U8(13).U8(3);        // three nulls
    s.U8(8).U8(8).I32(5);  // boxed Int32
    // Record 13 keeps its count in one byte, which ends at 255, so a run of 300 needs record 14
    // with a four-byte count.
    s.U8(14).I32(300);     // three hundred nulls
    s.String(2, "x");      // a string element
    s.Ref(1);              // the array itself
    s.End();
    Graph g = ReadOk(s);
    const ArrayObject* a = g.Root().AsArray();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->Size(), 306u);
    EXPECT_TRUE(a->At(0).IsNull() && a->At(2).IsNull());
    EXPECT_EQ(a->At(3).AsInt32(), 5);
    // The first and last slot of the long run: it starts after index 3 and covers 4 to 303. A
    // count off by one would also shift "x" away from 304.
    EXPECT_TRUE(a->At(4).IsNull() && a->At(303).IsNull());
    EXPECT_EQ(a->At(304).AsString(), "x");
    // The same pointer must come back, which proves that the cycle was resolved to the array and
    // not to a copy.
    EXPECT_EQ(a->At(305).AsArray(), a);
    ExpectStableRewrite(g);
}

TEST(NrbfReader, StringArraysTakeForwardReferencesAndNullRuns) {
    StreamBuilder s;
    // One reference, a run of two nulls and one inline string fill the four slots, so the
    // undefined id 3 is the only thing wrong with this stream.
    s.Header().U8(17).I32(1).I32(4).Ref(3).U8(13).U8(2).String(2, "b").End();
    // Object 3 never appears: a dangling reference.
    auto bad = NrbfReader::Read(s.Get());
    ASSERT_FALSE(bad);
    // Checking the reason makes sure that the read failed on the missing object and not on some
    // other part of the stream.
    EXPECT_NE(bad.GetError().reason.find("never defines"), std::string::npos);

    StreamBuilder ok;
    ok.Header().U8(17).I32(1).I32(4).Ref(3).U8(13).U8(2).String(2, "b").String(3, "a").End();
    Graph g = ReadOk(ok);
    const ArrayObject* a = g.Root().AsArray();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->At(0).AsString(), "a");
    EXPECT_TRUE(a->At(1).IsNull() && a->At(2).IsNull());
    EXPECT_EQ(a->At(3).AsString(), "b");
}

TEST(NrbfReader, ClassWithMembersWithoutTypesTakesTypesFromTheValues) {
    StreamBuilder s;
    s.Header().Library(2, kLib);
    // Record 3 lists the names and the library id but no type bytes, so each value has to be a
    // record that tells its own type.
    s.U8(3).I32(1).Str("Velqua.Untyped").I32(5).Str("i").Str("s").Str("n").Str("o").Str("f").I32(2);
    s.U8(8).U8(8).I32(42);  // MemberPrimitiveTyped Int32
    s.String(2, "str");
    s.Null();
    s.Ref(3);                           // forward, to a system class without types
    // 0x3FC00000 has sign 0, exponent 127 (a factor of 1) and a fraction of one half, which gives
    // 1.5.
    s.U8(8).U8(11).Raw(0x3FC00000, 4);  // Single 1.5
    // Record 2 is the system-class form, which has no library id; its member also gets its type
    // from the boxed Int32 that follows.
    s.U8(2).I32(3).Str("System.Version").I32(1).Str("_Major").U8(8).U8(8).I32(4);
    s.End();
    Graph g = ReadOk(s);
    const ClassObject* root = g.RootClass();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetInt32("i"), 42);
    EXPECT_EQ(root->GetString("s"), "str");
    EXPECT_TRUE(root->IsNull("n"));
    EXPECT_EQ(root->GetSingle("f"), 1.5f);
    EXPECT_FALSE(root->HasDeclaredType(0));
    EXPECT_EQ(root->MemberTypeAt(0), MemberType::Primitive(PrimitiveType::Int32));
    EXPECT_EQ(root->MemberTypeAt(1), MemberType::String());
    // A null says nothing about its type, so the member falls back to Object.
    EXPECT_EQ(root->MemberTypeAt(2), MemberType::Object());
    EXPECT_EQ(root->MemberTypeAt(3), MemberType::SystemClass("System.Version"));
    EXPECT_EQ(root->GetClass("o")->GetInt32("_Major"), 4);

    // Written back with types, as a standard writer would.
    auto bytes = NrbfWriter::Write(g);
    ASSERT_TRUE(bytes);
    Graph again = ReadOk(*bytes);
    EXPECT_TRUE(again.RootClass()->HasDeclaredType(0));
    EXPECT_EQ(again.RootClass()->GetInt32("i"), 42);
    EXPECT_EQ(again.RootClass()->GetClass("o")->GetInt32("_Major"), 4);
}

TEST(NrbfReader, CollectionsWithAnMscorlibLibraryRecordReadAndRewriteAsSystemClasses) {
    std::string name = "System.Collections.Generic.List`1[[System.Int32, " + std::string(kMscorlib) + "]]";
    StreamBuilder s;
    s.Header().Library(3, kMscorlib);
    s.U8(5).I32(1).Str(name).I32(3).Str("_version").Str("_items").Str("_size");  // another member order
    // Type bytes come first (primitive, primitive array, primitive), then one element code 8,
    // Int32, for each of the three, then library id 3.
    s.U8(0).U8(7).U8(0).U8(8).U8(8).U8(8).I32(3);
    s.I32(9).Ref(4).I32(2);
    s.U8(15).I32(4).I32(2).U8(8).I32(10).I32(20).End();
    Graph g = ReadOk(s);
    // _version comes first in this stream, so the view must find members by name; by position, 9
    // would be taken for the items.
    auto list = DotNetTypes::ReadList(*g.RootClass());
    ASSERT_TRUE(list);
    ASSERT_EQ(list->Count(), 2u);
    EXPECT_EQ(list->At(1).AsInt32(), 20);
    EXPECT_EQ(list->version, 9);
    EXPECT_TRUE(g.RootClass()->IsSystem());

    auto bytes = NrbfWriter::Write(g);
    ASSERT_TRUE(bytes);
    ASSERT_GT(bytes->size(), 17u);
    // The header takes 17 bytes (one type byte and four Int32 values), so index 17 is the first
    // record. A system class there shows that no library record was written for mscorlib.
    EXPECT_EQ((*bytes)[17], static_cast<uint8_t>(RecordType::SystemClassWithMembersAndTypes));
}

// Record 7 gives an id, a layout code (0 single, 1 jagged, 2 rectangular, 3 single with lower
// bound), the rank and the lengths. Lower bounds follow only for the offset layout, then comes the
// element type.
TEST(NrbfReader, ArraysInEveryLayout) {
    StreamBuilder s;
    s.Header().Library(2, kLib);
    s.U8(5).I32(1).Str("Velqua.Arrays").I32(5).Str("rect").Str("jag").Str("off").Str("cls").Str("sng");
    s.U8(3).U8(3).U8(3).U8(4).U8(3);
    // A type byte of 3 adds just a name, and 4 adds a name and a library id, so only Velqua.P[] is
    // followed by a 2.
    s.Str("System.Int32[,]")
        .Str("System.Int32[][]")
        .Str("System.Int32[*]")
        .Str("Velqua.P[]")
        .I32(2)
        .Str("System.Int16[]");
    s.I32(2).Ref(10).Ref(11).Ref(12).Ref(13).Ref(14);
    // int[2,3], rectangular
    s.U8(7).I32(10).U8(2).I32(2).I32(2).I32(3).U8(0).U8(8);
    // 2 x 3 makes six values, 0 to 50. Element [i,j] lies at i * 3 + j, so [1,2] is index 5 and
    // holds 50.
    for (int i = 0; i < 6; ++i) s.I32(i * 10);
    // int[][], jagged: one int[] and a null
    s.U8(7).I32(11).U8(1).I32(1).I32(2).U8(7).U8(8).Ref(20).Null();
    // int[] with lower bound 5
    s.U8(7).I32(12).U8(3).I32(1).I32(2).I32(5).U8(0).U8(8).I32(-1).I32(-2);
    // struct array: one inline value, one ClassWithId
    s.U8(7).I32(13).U8(0).I32(1).I32(2).U8(4).Str("Velqua.P").I32(2);
    s.U8(5).I32(-15).Str("Velqua.P").I32(1).Str("x").U8(0).U8(8).I32(2).I32(100);
    // The second struct takes its layout from the first one, -15, so only its id and x = 200 are
    // written.
    s.U8(1).I32(-16).I32(-15).I32(200);
    // short[] as a BinaryArray rather than ArraySinglePrimitive
    s.U8(7).I32(14).U8(0).I32(1).I32(3).U8(0).U8(7).Raw(1, 2).Raw(2, 2).Raw(0xFFFF, 2);
    // Object 20 is the inner int[] of the jagged array, which referred to it before it was
    // defined.
    s.U8(15).I32(20).I32(1).U8(8).I32(77);
    s.End();

    Graph g = ReadOk(s);
    const ClassObject* root = g.RootClass();
    ASSERT_NE(root, nullptr);
    const ArrayObject* rect = root->GetArray("rect");
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->Rank(), 2);
    EXPECT_EQ(rect->Lengths(), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(rect->At(5).AsInt32(), 50);  // row-major: [1,2]
    EXPECT_EQ(rect->TypeName(), "System.Int32[,]");
    const ArrayObject* jag = root->GetArray("jag");
    ASSERT_NE(jag, nullptr);
    EXPECT_TRUE(jag->IsJagged());
    EXPECT_EQ(jag->At(0).AsArray()->At(0).AsInt32(), 77);
    EXPECT_TRUE(jag->At(1).IsNull());
    const ArrayObject* off = root->GetArray("off");
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(off->LowerBounds(), (std::vector<int32_t>{5}));
    EXPECT_FALSE(off->IsSzArray());
    // At counts from zero whatever the lower bound is: the element at .NET index 6 is At(1).
    EXPECT_EQ(off->At(1).AsInt32(), -2);
    const ArrayObject* cls = root->GetArray("cls");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->At(0).AsClass()->GetInt32("x"), 100);
    EXPECT_EQ(cls->At(1).AsClass()->GetInt32("x"), 200);
    const ArrayObject* sng = root->GetArray("sng");
    ASSERT_NE(sng, nullptr);
    EXPECT_EQ(sng->At(2).AsInt16(), -1);
    ExpectStableRewrite(g);
}

TEST(NrbfReader, EveryPrimitiveTypeAndCharArraysWithSurrogatePairs) {
    Graph g;
    ClassObject* c = g.NewClass("Velqua.All", kLib);
    auto add = [&](const char* name, PrimitiveType t, Value v) { c->Add(name, MemberType::Primitive(t), v); };
    add("b", PrimitiveType::Boolean, Value::Boolean(true));
    add("u8", PrimitiveType::Byte, Value::Byte(200));
    add("i8", PrimitiveType::SByte, Value::SByte(-100));
    add("c", PrimitiveType::Char, Value::Char(u'\uD55C'));  // 한
    add("i16", PrimitiveType::Int16, Value::Int16(-30000));
    add("u16", PrimitiveType::UInt16, Value::UInt16(60000));
    add("i32", PrimitiveType::Int32, Value::Int32(INT32_MIN));
    add("u32", PrimitiveType::UInt32, Value::UInt32(UINT32_MAX));
    add("i64", PrimitiveType::Int64, Value::Int64(INT64_MIN));
    add("u64", PrimitiveType::UInt64, Value::UInt64(UINT64_MAX));
    add("f", PrimitiveType::Single, Value::Single(-2.5f));
    add("d", PrimitiveType::Double, Value::Double(1e300));
    add("m", PrimitiveType::Decimal, Value::Decimal("-79228162514264337593543950335"));
    // Ticks are 100 ns each, so this is exactly minus one day.
    add("ts", PrimitiveType::TimeSpan, Value::TimeSpan(-864000000000));
    // The highest tick count together with a kind fills both parts of the 64-bit value, so a spill
    // from one into the other would show in the two checks below.
    add("dt", PrimitiveType::DateTime,
        Value::DateTime(MakeDateTime(kDateTimeMaxTicks, DateTimeKind::LocalAmbiguousDst)));
    ArrayObject* chars = g.NewArray(MemberType::Primitive(PrimitiveType::Char), 4);
    // The emoji is one character but two UTF-16 units. In UTF-8 the pair forms a single four-byte
    // sequence, so these four chars take 1 + 4 + 3 = 8 bytes, and neither half can be encoded
    // alone.
    const char16_t text[] = {u'A', 0xD83D, 0xDE00, u'\uD55C'};  // A😀한
    for (int i = 0; i < 4; ++i) chars->At(i) = Value::Char(text[i]);
    c->Add("chars", MemberType::PrimitiveArray(PrimitiveType::Char), Value(chars));
    g.SetRoot(Value(c));

    auto bytes = NrbfWriter::Write(g);
    ASSERT_TRUE(bytes) << bytes.GetError().Message();
    Graph r = ReadOk(*bytes);
    const ClassObject* back = r.RootClass();
    ASSERT_NE(back, nullptr);
    // The last member, chars, is left out: it is an array belonging to the other graph and is
    // compared element by element below.
    for (size_t i = 0; i + 1 < c->MemberCount(); ++i)
        EXPECT_TRUE(back->MemberValue(i).SameAs(c->MemberValue(i))) << c->MemberName(i);
    EXPECT_EQ(DateTimeKindOf(back->GetDateTime("dt")), DateTimeKind::LocalAmbiguousDst);
    EXPECT_EQ(DateTimeTicks(back->GetDateTime("dt")), kDateTimeMaxTicks);
    const ArrayObject* backChars = back->GetArray("chars");
    ASSERT_NE(backChars, nullptr);
    ASSERT_EQ(backChars->Size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(backChars->At(i).AsChar(), text[i]) << i;
}

TEST(NrbfReader, InvalidUtf8InStringsBecomesReplacementCharacters) {
    StreamBuilder s;
    // The literal is split because a hex escape takes in every hex digit after it: "\xFFb" would
    // be read as one escape.
    s.Header()
        .String(1,
                "a\xFF"
                "b\xED\xA0\x80"
                "c")
        .End();
    Graph g = ReadOk(s);
    // 0xFF gives one replacement character. ED A0 80 would encode the surrogate U+D800, which
    // UTF-8 forbids, and each of its three bytes is replaced separately.
    EXPECT_EQ(g.Root().AsString(),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
              "c");
}

}  // namespace
