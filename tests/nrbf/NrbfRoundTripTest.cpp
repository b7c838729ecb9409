// Round trips of the game's records: what is written reads back with every value,
// every shared object still shared, and writes back to the same bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "engine/nrbf/DotNetTypes.h"
#include "engine/nrbf/NrbfReader.h"
#include "engine/nrbf/NrbfWriter.h"
#include "tests/nrbf/NrbfTestUtil.h"
#include "tests/nrbf/PlayerRecordFixture.h"

using namespace Velqua::Engine::Nrbf;
using namespace Velqua::Test::Nrbf;
namespace Fixture = Velqua::Test::NrbfFixture;

namespace {

// Keeps both graphs alive side by side, since the tests hold pointers into them while they
// compare.
struct RoundTrip {
    Graph built;
    Bytes bytes;
    Graph read;
};

// A failed write or read is recorded and leaves `bytes` or `read` empty, so each test first
// asserts on the root or the size before it goes deeper.
RoundTrip WriteAndRead(ClassObject* (*build)(Graph&)) {
    RoundTrip t;
    build(t.built);
    auto bytes = NrbfWriter::Write(t.built);
    EXPECT_TRUE(bytes) << bytes.GetError().Message();
    if (!bytes) return t;
    t.bytes = *bytes;
    auto read = NrbfReader::Read(t.bytes);
    EXPECT_TRUE(read) << read.GetError().Message();
    if (read) t.read = std::move(*read);
    return t;
}

// Comparing floats directly would hide what matters here: -0 equals 0, and a NaN does not equal
// even itself.
uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

TEST(NrbfRoundTrip, PlayerRecordKeepsEveryMemberInOrder) {
    RoundTrip t = WriteAndRead(&Fixture::BuildPlayerRecord);
    const ClassObject* built = t.built.RootClass();
    const ClassObject* root = t.read.RootClass();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->TypeName(), "Velqua.CommonData");
    EXPECT_EQ(root->Library(), std::string(kGameLibrary));
    ASSERT_EQ(root->MemberCount(), 34u);
    for (size_t i = 0; i < 34; ++i) {
        EXPECT_EQ(root->MemberName(i), built->MemberName(i));
        EXPECT_EQ(root->MemberTypeAt(i), built->MemberTypeAt(i)) << built->MemberName(i);
        // Only primitives can be compared in this loop. Strings, classes and arrays are separate
        // objects in each graph and are checked through their contents below.
        if (built->MemberValue(i).IsPrimitive()) {
            EXPECT_TRUE(root->MemberValue(i).SameAs(built->MemberValue(i))) << built->MemberName(i);
        }
    }
    // The fallback 1 differs from the expected 0, so a missing member cannot pass as a zero date;
    // "none" does the same for _seedId.
    EXPECT_EQ(root->GetDateTime("growStepAdTime", 1), 0u);
    EXPECT_EQ(DateTimeKindOf(root->GetDateTime("defendHealthTime")), DateTimeKind::Utc);
    EXPECT_EQ(DateTimeKindOf(root->GetDateTime("coinTreeAdTime")), DateTimeKind::Local);
    EXPECT_EQ(root->GetString("_catId"), "POT_CAT-03");
    EXPECT_EQ(root->GetString("_seedId", "none"), "");

    // 30 fruits in 32 slots; every empty id is the one empty string object.
    auto fruits = DotNetTypes::ReadList(*root->GetClass("_listCatFlowerData"));
    ASSERT_TRUE(fruits);
    ASSERT_EQ(fruits->Count(), 30u);
    EXPECT_EQ(fruits->items->Size(), 32u);
    EXPECT_TRUE(fruits->items->At(30).IsNull() && fruits->items->At(31).IsNull());
    // A .NET List raises its version on every Add, so 30 added items leave it at 30.
    EXPECT_EQ(fruits->version, 30);
    // The object's address is taken, not its text, so the checks in the loop fail if the reader
    // makes a second empty string.
    const StringObject* empty = root->Find("_seedId")->AsStringObject();
    for (size_t i = 0; i < 30; ++i) {
        const ClassObject* f = fruits->At(i).AsClass();
        ASSERT_NE(f, nullptr);
        // Each fruit gets its own value, from 160000000 for the first to 160001740 for i = 29, so
        // swapped or repeated elements are noticed.
        EXPECT_EQ(f->GetInt32("goalTime"), 160000000 + static_cast<int>(i) * 60);
        EXPECT_EQ(f->Find("catIdBeforeWither")->AsStringObject(), empty);
        if (i % 3 == 0) {
            EXPECT_EQ(f->Find("catId")->AsStringObject(), empty);
        }
    }
    auto boosters = DotNetTypes::ReadList(*root->GetClass("_listBoosterData"));
    ASSERT_TRUE(boosters && boosters->Count() == 6);
    // The first booster's value is 0, so the fallback is -1: a missing enum must not look like a
    // valid one.
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(boosters->At(i).AsClass()->GetEnum("eBooster", -1), i);
    auto tutorials = DotNetTypes::ReadList(*root->GetClass("_listTutorialWatch"));
    ASSERT_TRUE(tutorials && tutorials->Count() == 2);
    EXPECT_EQ(tutorials->At(1).AsInt32(), 4);

    // Dictionaries: the string-keyed ones share one comparer; the enum-keyed one has its own.
    auto goal = DotNetTypes::ReadDictionary(*root->GetClass("_dicGoalTime"));
    auto collect = DotNetTypes::ReadDictionary(*root->GetClass("_dicCatCollectData"));
    auto best = DotNetTypes::ReadDictionary(*root->GetClass("_dicBestTall"));
    auto harvest = DotNetTypes::ReadDictionary(*root->GetClass("_dicHarvestCount"));
    auto viewed = DotNetTypes::ReadDictionary(*root->GetClass("_dicCatDetailView"));
    ASSERT_TRUE(goal && collect && best && harvest && viewed);
    EXPECT_EQ(DotNetTypes::ReadEnum(goal->entries.at(0).first), 0);
    EXPECT_EQ(goal->entries.at(0).second.AsInt32(), 161000000);
    // These compare pointers: equal comparer contents in separate objects would not be enough.
    EXPECT_EQ(collect->comparer, best->comparer);
    EXPECT_EQ(collect->comparer, harvest->comparer);
    EXPECT_NE(collect->comparer, goal->comparer);
    EXPECT_NE(goal->comparer->TypeName().find("EnumEqualityComparer"), std::string::npos);
    EXPECT_EQ(harvest->entries.size(), 0u);
    EXPECT_EQ(harvest->hashSize, 0);
    // An empty .NET Dictionary that has no buckets writes hash size 0 and leaves the KeyValuePairs
    // member out altogether, so the view must accept its absence.
    EXPECT_FALSE(root->GetClass("_dicHarvestCount")->Has("KeyValuePairs"));
    EXPECT_EQ(best->hashSize, 3);
    // The collection entry's id is the key object itself.
    EXPECT_EQ(collect->entries.at(1).first.AsStringObject(),
              collect->entries.at(1).second.AsClass()->Find("id")->AsStringObject());
    EXPECT_EQ(viewed->entries.at(0).second.AsBoolean(), true);

    // Care stats: -0, infinity and a NaN payload keep their bits.
    const ClassObject* grow = root->GetClass("_catFlowerGrowData");
    ASSERT_NE(grow, nullptr);
    EXPECT_EQ(Bits(grow->GetSingle("_happiness")), 0x80000000u);
    EXPECT_EQ(grow->GetSingle("_fullness"), std::numeric_limits<float>::infinity());
    // The raw bits are read without passing through a float, because some conversions alter a
    // NaN's payload.
    EXPECT_EQ(grow->Find("_health")->RawBits(), Fixture::kNaNBits);

    auto again = NrbfWriter::Write(t.read);
    ASSERT_TRUE(again);
    // Equal bytes cover sharing and order as well: a shared object that was read as two copies
    // would be written twice and shift the ids after it.
    EXPECT_EQ(FirstDifference(*again, t.bytes), "");
}

TEST(NrbfRoundTrip, PlayerRecordHasTheStandardRecordSequence) {
    RoundTrip t = WriteAndRead(&Fixture::BuildPlayerRecord);
    const Bytes& b = t.bytes;
    ASSERT_GT(b.size(), 100u);
    // Header, then the game's library as id 2, then the root's full class record.
    EXPECT_EQ(FirstDifference(Bytes(b.begin(), b.begin() + 17), StreamBuilder().Header()), "");
    EXPECT_EQ(b[17], static_cast<uint8_t>(RecordType::BinaryLibrary));
    // Ids are little-endian Int32 values, so for small ids the first byte alone holds the number.
    EXPECT_EQ(b[18], 2);
    // Skips the header and the library record: 17 bytes, then the type byte, a four-byte id, a
    // one-byte length prefix and the name. This holds only while the name is under 128 bytes.
    size_t root = 17 + 1 + 4 + 1 + kGameLibrary.size();
    EXPECT_EQ(b[root], static_cast<uint8_t>(RecordType::ClassWithMembersAndTypes));
    EXPECT_EQ(b[root + 1], 1);
    EXPECT_EQ(b.back(), static_cast<uint8_t>(RecordType::MessageEnd));
}

TEST(NrbfRoundTrip, TimerListAndSaveTime) {
    RoundTrip timers = WriteAndRead(&Fixture::BuildTimerList);
    const ClassObject* list = timers.read.RootClass();
    ASSERT_NE(list, nullptr);
    // The root class derives from List, and .NET puts the base class's name before its private
    // fields. ReadList has to find _items behind this prefix too.
    EXPECT_EQ(list->MemberName(0), "List`1+_items");
    EXPECT_FALSE(list->IsSystem());
    auto view = DotNetTypes::ReadList(*list);
    ASSERT_TRUE(view);
    ASSERT_EQ(view->Count(), 2u);
    EXPECT_EQ(view->At(0).AsClass()->GetInt32("id"), 1999999997);
    EXPECT_EQ(view->At(1).AsClass()->GetSingle("remainSeconds"), -3.25f);

    RoundTrip saved = WriteAndRead(&Fixture::BuildSaveTime);
    const ClassObject* d = saved.read.RootClass();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->TypeName(), "System.DateTime");
    EXPECT_EQ(DotNetTypes::ReadBoxedDateTime(*d), Fixture::kSaveTime);
    // The ticks member holds the bare tick count, while the value read above also carries the
    // kind.
    EXPECT_EQ(d->GetInt64("ticks"), DateTimeTicks(Fixture::kSaveTime));
}

TEST(NrbfRoundTrip, SpecialFloatsKeepTheirBits) {
    // Quiet NaNs of both signs, NaNs with a payload, a signaling NaN (0x7F800001), both
    // infinities, -0, the smallest denormal and 0.
    const uint32_t singles[] = {0x7FC00000, 0xFFC00000, 0x7FC00001, 0x7F800001, 0x7F800000,
                                0xFF800000, 0x80000000, 0x00000001, 0x00000000};
    const uint64_t doubles[] = {0x7FF8000000000000, 0xFFF8000000000001, 0x7FF0000000000000,
                                0xFFF0000000000000, 0x8000000000000000, 0x0000000000000001};
    Graph g;
    ClassObject* c = g.NewClass("Velqua.Floats", std::string(kGameLibrary));
    // The decimal form of the bits makes each member name unique, and Value::Bits avoids a float
    // conversion that could turn a signaling NaN into a quiet one.
    for (uint32_t s : singles)
        c->Add("f" + std::to_string(s), MemberType::Primitive(PrimitiveType::Single),
               Value::Bits(PrimitiveType::Single, s));
    for (uint64_t d : doubles)
        c->Add("d" + std::to_string(d), MemberType::Primitive(PrimitiveType::Double),
               Value::Bits(PrimitiveType::Double, d));
    // The same patterns go through an array too, since array elements are stored without a member
    // of their own.
    ArrayObject* arr = g.NewArray(MemberType::Primitive(PrimitiveType::Single), std::size(singles));
    for (size_t i = 0; i < std::size(singles); ++i)
        arr->At(i) = Value::Bits(PrimitiveType::Single, singles[i]);
    c->Add("array", MemberType::PrimitiveArray(PrimitiveType::Single), Value(arr));
    g.SetRoot(Value(c));
    auto bytes = NrbfWriter::Write(g);
    ASSERT_TRUE(bytes);
    auto r = NrbfReader::Read(*bytes);
    ASSERT_TRUE(r);
    const ClassObject* back = r->RootClass();
    for (size_t i = 0; i + 1 < c->MemberCount(); ++i)
        EXPECT_EQ(back->MemberValue(i).RawBits(), c->MemberValue(i).RawBits()) << c->MemberName(i);
    const ArrayObject* backArr = back->GetArray("array");
    for (size_t i = 0; i < std::size(singles); ++i) EXPECT_EQ(backArr->At(i).RawBits(), singles[i]);
}

TEST(NrbfRoundTrip, TypedGettersFallBackOnMissingNullAndOtherTypes) {
    Graph g;
    ClassObject* c = g.NewClass("Velqua.X", std::string(kGameLibrary));
    c->Add("n", MemberType::Primitive(PrimitiveType::Int32), Value::Int32(5));
    c->Add("s", MemberType::String(), Value::Null());
    EXPECT_EQ(c->GetInt32("n", -1), 5);
    EXPECT_EQ(c->GetInt32("missing", -1), -1);
    EXPECT_EQ(c->GetInt64("n", -1), -1);  // an Int32 is not read as Int64
    EXPECT_EQ(c->GetString("s", "default"), "default");
    EXPECT_TRUE(c->IsNull("s"));
    // IsNull does not tell a missing member from a null one; both give true.
    EXPECT_TRUE(c->IsNull("missing"));
    EXPECT_EQ(c->GetClass("n"), nullptr);
    EXPECT_TRUE(c->Set("n", Value::Int32(6)));
    // Set changes existing members only: for an unknown name it returns false.
    EXPECT_FALSE(c->Set("missing", Value::Int32(6)));
    EXPECT_EQ(c->GetInt32("n"), 6);
}

}  // namespace
