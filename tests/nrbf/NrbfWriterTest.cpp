// Exact bytes of small graphs, spelled out record by record from the format's record
// layouts, and the writer's refusals.
#include <gtest/gtest.h>

#include "engine/nrbf/DotNetTypes.h"
#include "engine/nrbf/HashHelpers.h"
#include "engine/nrbf/NrbfWriter.h"
#include "tests/nrbf/NrbfTestUtil.h"

using namespace Velqua::Engine::Nrbf;
using namespace Velqua::Test::Nrbf;

namespace {

// Builds object graphs in memory, runs them through the writer and compares the result with
// streams spelled out by hand. Most tests follow one path: fill a Graph, set its root, write it
// with WriteOk, and expect an empty string from FirstDifference. The expected ids depend on the
// order in which the writer meets objects, so adding a member or a string to a graph shifts the
// ids after it. The last tests check refusals, hash sizes and the list and dictionary factories
// without comparing bytes.
const std::string kLib(kGameLibrary);
const std::string kInt32Aqn = "System.Int32, " + std::string(kMscorlib);
const std::string kStringAqn = "System.String, " + std::string(kMscorlib);

// A failed write is reported here with its message and then gives empty bytes, so the caller's
// comparison fails as well and the error value is never dereferenced.
Bytes WriteOk(const Graph& g) {
    auto r = NrbfWriter::Write(g);
    EXPECT_TRUE(r) << r.GetError().Message();
    return r ? *r : Bytes{};
}

TEST(NrbfWriter, ClassWithAnIntAndAString) {
    Graph g;
    ClassObject* c = g.NewClass("Velqua.Foo", kLib);
    c->Add("a", MemberType::Primitive(PrimitiveType::Int32), Value::Int32(5));
    c->Add("s", MemberType::String(), Value(g.NewString("hi")));
    g.SetRoot(Value(c));

    StreamBuilder want;
    want.Header().Library(2, kLib);
    // ClassWithMembersAndTypes: ClassInfo (id, name, count, names), MemberTypeInfo
    // (binary types, then Int32 for the primitive), library id.
    want.U8(5).I32(1).Str("Velqua.Foo").I32(2).Str("a").Str("s").U8(0).U8(1).U8(8).I32(2);
    // Member values follow in declaration order. The int is raw because its type is already in the
    // metadata, while the string is a record of its own in the member's place, with id 3 after
    // root 1 and library 2.
    want.I32(5).String(3, "hi").End();
    EXPECT_EQ(FirstDifference(WriteOk(g), want), "");
}

TEST(NrbfWriter, EnumMemberIsANestedValueTypeAndLaterValuesReuseItsMetadata) {
    Graph g;
    TypeRef kind = TypeRef::Enum("Velqua.Bar+E_Kind", kLib);
    ClassObject* c = g.NewClass("Velqua.Bar", kLib);
    c->Add("e", kind.AsMemberType(), Value(DotNetTypes::NewEnum(g, kind, 2)));
    c->Add("f", kind.AsMemberType(), Value(DotNetTypes::NewEnum(g, kind, 0)));
    g.SetRoot(Value(c));

    StreamBuilder want;
    want.Header().Library(2, kLib);
    // Both members have binary type 4, a class from a library, so each needs a type name and a
    // library id in the next line. The last 2 on that line is the library of Velqua.Bar itself.
    want.U8(5).I32(1).Str("Velqua.Bar").I32(2).Str("e").Str("f").U8(4).U8(4);
    want.Str("Velqua.Bar+E_Kind").I32(2).Str("Velqua.Bar+E_Kind").I32(2).I32(2);
    // Value types take the next id negated: -3, then -4 reusing -3's metadata.
    want.U8(5).I32(-3).Str("Velqua.Bar+E_Kind").I32(1).Str("value__").U8(0).U8(8).I32(2).I32(2);
    // Record type 1 carries only its own id and the id of the object whose metadata it repeats,
    // then the values. The names and types of -3 are not written again, and the 0 is the value of
    // f.
    want.U8(1).I32(-4).I32(-3).I32(0);
    want.End();
    EXPECT_EQ(FirstDifference(WriteOk(g), want), "");
}

TEST(NrbfWriter, ListOfIntHasSpareCapacityAndAPrimitiveArray) {
    Graph g;
    ClassObject* list = DotNetTypes::NewList(g, TypeRef::Primitive(PrimitiveType::Int32),
                                             {Value::Int32(7), Value::Int32(8), Value::Int32(9)});
    g.SetRoot(Value(list));

    StreamBuilder want;
    // No library record follows the header, because the list is a system class and its record has
    // no library id.
    want.Header();
    want.U8(4).I32(1).Str("System.Collections.Generic.List`1[[" + kInt32Aqn + "]]").I32(3);
    // Binary type 7 is a primitive array and 0 a primitive. Each of the three needs a primitive
    // type code after the list of binary types, hence three 8s: the element type of _items, then
    // _size and _version.
    want.Str("_items").Str("_size").Str("_version").U8(7).U8(0).U8(0).U8(8).U8(8).U8(8);
    // The array is only referred to here and comes after the list's record. Size and version are
    // both 3, as after three Adds.
    want.Ref(2).I32(3).I32(3);
    // ArraySinglePrimitive: id, length (the capacity, 4), type, raw values.
    want.U8(15).I32(2).I32(4).U8(8).I32(7).I32(8).I32(9).I32(0);
    want.End();
    EXPECT_EQ(FirstDifference(WriteOk(g), want), "");
}

std::string DictionaryName() {
    return "System.Collections.Generic.Dictionary`2[[" + kStringAqn + "],[" + kInt32Aqn + "]]";
}
std::string ComparerName() {
    return "System.Collections.Generic.GenericEqualityComparer`1[[" + kStringAqn + "]]";
}
std::string PairName() {
    return "System.Collections.Generic.KeyValuePair`2[[" + kStringAqn + "],[" + kInt32Aqn + "]]";
}

TEST(NrbfWriter, EmptyDictionaryHasThreeMembersAndHashSizeZero) {
    Graph g;
    g.SetRoot(Value(
        DotNetTypes::NewDictionary(g, TypeRef::String(), TypeRef::Primitive(PrimitiveType::Int32), {})));

    StreamBuilder want;
    want.Header();
    want.U8(4).I32(1).Str(DictionaryName()).I32(3).Str("Version").Str("Comparer").Str("HashSize");
    // Binary type 3, a system class, is followed by the class name alone, with no library id. The
    // two primitives around it take their type codes in member order.
    want.U8(0).U8(3).U8(0).U8(8).Str(ComparerName()).U8(8);
    want.I32(0).Ref(2).I32(0);
    // The comparer has no members, so its record ends right after the member count of 0.
    want.U8(4).I32(2).Str(ComparerName()).I32(0);
    want.End();
    EXPECT_EQ(FirstDifference(WriteOk(g), want), "");
}

TEST(NrbfWriter, NonEmptyDictionaryAddsKeyValuePairs) {
    Graph g;
    g.SetRoot(Value(DotNetTypes::NewDictionary(g, TypeRef::String(), TypeRef::Primitive(PrimitiveType::Int32),
                                               {{Value(g.NewString("a")), Value::Int32(1)}})));

    StreamBuilder want;
    want.Header();
    want.U8(4)
        .I32(1)
        .Str(DictionaryName())
        .I32(4)
        .Str("Version")
        .Str("Comparer")
        .Str("HashSize")
        .Str("KeyValuePairs");
    want.U8(0).U8(3).U8(0).U8(3).U8(8).Str(ComparerName()).U8(8).Str(PairName() + "[]");
    // One entry gives version 1 and hash size 3, the first prime a growing dictionary takes. The
    // comparer and the pair array get ids 2 and 3 in member order.
    want.I32(1).Ref(2).I32(3).Ref(3);
    want.U8(4).I32(2).Str(ComparerName()).I32(0);
    // BinaryArray: id, layout Single, rank 1, length 1, element SystemClass + name.
    want.U8(7).I32(3).U8(0).I32(1).I32(1).U8(3).Str(PairName());
    // The pair is a value type, so it stands inside the array with a negated id rather than behind
    // a reference. Ids count on across both signs: 3 for the array, -4 for the pair, 5 for its
    // key.
    want.U8(4).I32(-4).Str(PairName()).I32(2).Str("key").Str("value").U8(1).U8(0).U8(8);
    // The key string was created before the dictionary but gets id 5, since ids are given while
    // writing and not when objects are made.
    want.String(5, "a").I32(1);
    want.End();
    EXPECT_EQ(FirstDifference(WriteOk(g), want), "");
}

TEST(NrbfWriter, StringsAreSharedByIdentityAndIdsSkipLikeDotNet) {
    Graph g;
    StringObject* a = g.NewString("A");
    ClassObject* c = g.NewClass("Velqua.S", kLib);
    auto str = MemberType::String();
    c->Add("s1", str, Value(a));
    c->Add("s2", str, Value(a));                 // the object just looked up: no id used
    c->Add("s3", str, Value(g.NewString("A")));  // equal text, another object: written again
    c->Add("s4", str, Value(a));                 // a known object: still uses up id 5
    c->Add("s5", str, Value(g.NewString("C")));
    g.SetRoot(Value(c));

    StreamBuilder want;
    want.Header().Library(2, kLib);
    want.U8(5).I32(1).Str("Velqua.S").I32(5).Str("s1").Str("s2").Str("s3").Str("s4").Str("s5");
    want.U8(1).U8(1).U8(1).U8(1).U8(1).I32(2);
    // Ids in order: s1 takes 3, s2 refers back to it without using an id, s3 takes 4, s4 refers to
    // 3 but uses up 5, so s5 takes 6.
    want.String(3, "A").Ref(3).String(4, "A").Ref(3).String(6, "C").End();
    EXPECT_EQ(FirstDifference(WriteOk(g), want), "");
}

TEST(NrbfWriter, NullRunsInArraysUseTheShortestRecord) {
    struct Case {
        int nulls;
        // The builder converts to Bytes while the case is initialized, so the case holds its own
        // copy and does not refer to the temporary builder.
        Bytes tail;
    };
    // The cases sit on both sides of each limit: one null has its own record, 2 to 255 fit a
    // one-byte count, and 256 needs the 32-bit count.
    const Case cases[] = {
        {1, StreamBuilder().U8(10)},
        {2, StreamBuilder().U8(13).U8(2)},
        {255, StreamBuilder().U8(13).U8(255)},
        {256, StreamBuilder().U8(14).I32(256)},
    };
    for (const Case& c : cases) {
        Graph g;
        // One slot more than the nulls, because slot 0 holds a value and the run must reach
        // exactly to the end of the array.
        ArrayObject* a = g.NewArray(MemberType::Object(), static_cast<size_t>(c.nulls) + 1);
        a->At(0) = Value::Int32(7);  // boxed in an object[]: MemberPrimitiveTyped
        g.SetRoot(Value(a));
        StreamBuilder want;
        // The value carries its own type (record 8, then primitive type 8) because an object[]
        // says nothing about its elements. With one null the length is 2 and the tail a single
        // byte 10.
        want.Header().U8(16).I32(1).I32(c.nulls + 1).U8(8).U8(8).I32(7).Append(c.tail).End();
        EXPECT_EQ(FirstDifference(WriteOk(g), want), "") << c.nulls << " nulls";
    }
}

TEST(NrbfWriter, JaggedAndRectangularArraysWriteEachNullOnItsOwn) {
    Graph g;
    ArrayObject* jagged = g.NewArray(MemberType::PrimitiveArray(PrimitiveType::Int32), 3);
    g.SetRoot(Value(jagged));
    StreamBuilder want;
    // Layout 1 is jagged, with rank 1 and length 3. Three nulls in a row would fit a run record in
    // an object[], but here each has its own byte.
    want.Header().U8(7).I32(1).U8(1).I32(1).I32(3).U8(7).U8(8).Null().Null().Null().End();
    EXPECT_EQ(FirstDifference(WriteOk(g), want), "");

    Graph r;
    ArrayObject* rect = r.NewArray(MemberType::Object(), {2, 1}, {});
    r.SetRoot(Value(rect));
    StreamBuilder wantRect;
    // Layout 2 is rectangular, with rank 2 and lengths 2 and 1, so 2 * 1 = 2 elements follow.
    // Element type 2, object, needs no further type information.
    wantRect.Header().U8(7).I32(1).U8(2).I32(2).I32(2).I32(1).U8(2).Null().Null().End();
    EXPECT_EQ(FirstDifference(WriteOk(r), wantRect), "");
}

TEST(NrbfWriter, ObjectsAreWrittenBreadthFirstAfterTheirContainer) {
    Graph g;
    auto node = [&](const char* name) { return g.NewClass(std::string("Velqua.") + name, kLib); };
    ClassObject *root = node("R"), *a = node("A"), *b = node("B"), *a1 = node("A1");
    // The declared type takes its name from the object itself, so the member's metadata and the
    // referenced class's record cannot disagree.
    auto t = [](ClassObject* c) { return MemberType::Class(c->TypeName(), kLib); };
    root->Add("a", t(a), Value(a)).Add("b", t(b), Value(b));
    a->Add("a1", t(a1), Value(a1));
    b->Add("back", t(root), Value(root));  // a cycle back to the root
    g.SetRoot(Value(root));

    StreamBuilder want;
    want.Header().Library(2, kLib);
    want.U8(5)
        .I32(1)
        .Str("Velqua.R")
        .I32(2)
        .Str("a")
        .Str("b")
        .U8(4)
        .U8(4)
        .Str("Velqua.A")
        .I32(2)
        .Str("Velqua.B")
        .I32(2);
    // After the root's library id, both children get their ids, 3 and 4, before either is written.
    // This is what makes A1, found later inside A, number 5 and not 4.
    want.I32(2).Ref(3).Ref(4);
    want.U8(5).I32(3).Str("Velqua.A").I32(1).Str("a1").U8(4).Str("Velqua.A1").I32(2).I32(2).Ref(5);
    // The cycle ends in a reference to id 1. The root is already known, so it is neither numbered
    // nor written again.
    want.U8(5).I32(4).Str("Velqua.B").I32(1).Str("back").U8(4).Str("Velqua.R").I32(2).I32(2).Ref(1);
    // Even a class with no members keeps its library id, 2, after the member count of 0.
    want.U8(5).I32(5).Str("Velqua.A1").I32(0).I32(2);
    want.End();
    EXPECT_EQ(FirstDifference(WriteOk(g), want), "");
}

TEST(NrbfWriter, RefusesGraphsItCannotWrite) {
    struct Case {
        const char* name;
        // A plain function pointer suffices because the builders capture nothing; kLib is at
        // namespace scope and is reachable without a capture.
        void (*build)(Graph&);
        const char* reason;
    };
    // Each reason is a fragment of the writer's error text, so rewording an error there can break
    // a case here. The first builder does nothing, which leaves the root null.
    const Case cases[] = {
        {"null root", [](Graph&) {}, "root"},
        {"primitive root", [](Graph& g) { g.SetRoot(Value::Int32(1)); }, "root"},
        {"value in a member of another type",
         [](Graph& g) {
             ClassObject* c = g.NewClass("X", kLib);
             // Adding a mismatched value is accepted; the refusal comes from Write, which names
             // the class and member as X.n.
             c->Add("n", MemberType::Primitive(PrimitiveType::Int32), Value::Single(1));
             g.SetRoot(Value(c));
         },
         "X.n"},
        {"null primitive",
         [](Graph& g) {
             ClassObject* c = g.NewClass("X", kLib);
             c->Add("n", MemberType::Primitive(PrimitiveType::Int32), Value::Null());
             g.SetRoot(Value(c));
         },
         "cannot be null"},
        {"lone surrogate",
         [](Graph& g) {
             ClassObject* c = g.NewClass("X", kLib);
             // 0xD800 is half of a surrogate pair and has no UTF-8 form on its own.
             c->Add("c", MemberType::Primitive(PrimitiveType::Char), Value::Char(0xD800));
             g.SetRoot(Value(c));
         },
         "surrogate"},
        {"bad decimal",
         [](Graph& g) {
             ClassObject* c = g.NewClass("X", kLib);
             // The value is held as text, so a number in exponent form gets as far as the writer
             // and must be refused there.
             c->Add("d", MemberType::Primitive(PrimitiveType::Decimal), Value::Decimal("1e5"));
             g.SetRoot(Value(c));
         },
         "decimal"},
        {"duplicate member",
         [](Graph& g) {
             ClassObject* c = g.NewClass("X", kLib);
             c->Add("a", MemberType::Primitive(PrimitiveType::Int32), Value::Int32(1));
             // Add takes the second "a" without complaint, so duplicate names are caught only when
             // the graph is written.
             c->Add("a", MemberType::Primitive(PrimitiveType::Int32), Value::Int32(2));
             g.SetRoot(Value(c));
         },
         "two members"},
        {"value type containing itself",
         [](Graph& g) {
             ClassObject* root = g.NewClass("X", kLib);
             ClassObject* s = g.NewClass("S", kLib);
             // The flag matters: as a reference class S could point back to itself by id, as the
             // root does in the breadth-first test. A value type is written in place, so this
             // nesting would have no end, and a depth limit stops it.
             s->SetValueType(true);
             s->Add("self", MemberType::Class("S", kLib), Value(s));
             root->Add("s", MemberType::Class("S", kLib), Value(s));
             g.SetRoot(Value(root));
         },
         "nested deeper"},
    };
    for (const Case& c : cases) {
        Graph g;
        c.build(g);
        auto r = NrbfWriter::Write(g);
        // Stops the test at the first graph that is accepted, since the next line reads an error
        // that a successful result does not have.
        ASSERT_FALSE(r) << c.name;
        EXPECT_NE(r.GetError().reason.find(c.reason), std::string::npos)
            << c.name << ": " << r.GetError().Message();
    }
}

TEST(HashHelpers, SizesFollowDotNetDictionaryGrowth) {
    // Observed from .NET's Dictionary after n Adds to a new dictionary.
    const std::pair<int, int> grown[] = {{0, 0},   {1, 3},   {3, 3},   {4, 7},   {7, 7},     {8, 17},
                                         {10, 17}, {17, 17}, {18, 37}, {40, 89}, {100, 197}, {200, 431}};
    // Growth happens when an Add finds the table full: the size is doubled and raised to the next
    // prime in the table. The 8th Add goes from 7 through 14 to 17, and the 18th from 17 through
    // 34 to 37.
    for (auto [count, size] : grown) EXPECT_EQ(HashHelpers::SizeAfterAdds(count), size) << count;
    EXPECT_EQ(HashHelpers::GetPrime(10), 11);          // new Dictionary(10)
    // The second argument is the starting capacity. Without it, zero Adds give size 0, as in the
    // first pair above.
    EXPECT_EQ(HashHelpers::SizeAfterAdds(0, 10), 11);  // made with a capacity, still empty
    // Beyond the table: the next prime p with (p - 1) % 101 != 0.
    int32_t beyond = HashHelpers::GetPrime(7199370);
    EXPECT_TRUE(HashHelpers::IsPrime(beyond));
    EXPECT_GE(beyond, 7199370);
    EXPECT_NE((beyond - 1) % 101, 0);
}

TEST(DotNetTypes, DictionaryHashSizeAndPairsFollowItsHistory) {
    Graph g;
    auto key = TypeRef::String();
    auto value = TypeRef::Primitive(PrimitiveType::Int32);
    std::vector<std::pair<Value, Value>> ten;
    for (int i = 0; i < 10; ++i) ten.emplace_back(Value(g.NewString(std::to_string(i))), Value::Int32(i));
    // The fallback of -1 keeps a missing HashSize from looking like the real size 0 that a
    // never-filled dictionary has.
    auto hashSize = [](const ClassObject* d) { return d->GetInt32("HashSize", -1); };
    auto opts = [](bool hadEntries, std::optional<int32_t> size) {
        DictionaryOptions o;
        o.hadEntries = hadEntries;
        o.hashSize = size;
        return o;
    };

    // Ten Adds pass through sizes 3 and 7 and end at 17.
    EXPECT_EQ(hashSize(DotNetTypes::NewDictionary(g, key, value, ten)), 17);
    ClassObject* emptied = DotNetTypes::NewDictionary(g, key, value, {}, opts(true, std::nullopt));
    // An emptied dictionary keeps its buckets. With no entries to count and no size given, the
    // smallest grown size, 3, is used.
    EXPECT_EQ(hashSize(emptied), 3);
    EXPECT_TRUE(emptied->Has("KeyValuePairs"));  // .NET keeps the (empty) pairs once buckets exist
    ClassObject* never = DotNetTypes::NewDictionary(g, key, value, {});
    EXPECT_EQ(hashSize(never), 0);
    EXPECT_FALSE(never->Has("KeyValuePairs"));
    // HashSize 0 with entries would make .NET drop them on load: never written.
    EXPECT_EQ(hashSize(DotNetTypes::NewDictionary(g, key, value, ten, opts(false, 0))), 17);
    // A size read from a file is kept.
    EXPECT_EQ(hashSize(DotNetTypes::NewDictionary(g, key, value, ten, opts(false, 23))), 23);
    // One comparer per key type, shared.
    EXPECT_EQ(DotNetTypes::DefaultComparer(g, key), DotNetTypes::DefaultComparer(g, key));
}

TEST(DotNetTypes, ListCapacityFollowsAddGrowthAndEmptyListsShareTheirArray) {
    Graph g;
    auto elem = TypeRef::Class("Velqua.CatFlowerData", kLib);
    auto items = [&](int n) {
        std::vector<Value> v;
        for (int i = 0; i < n; ++i) v.emplace_back(g.NewClass("Velqua.CatFlowerData", kLib));
        return v;
    };
    // Capacity starts at 4 and doubles: the 5th item makes it 8, and 30 items pass 16 and end at
    // 32. The pair with 4 items covers a list that is exactly full.
    const std::pair<int, size_t> capacities[] = {{1, 4}, {4, 4}, {5, 8}, {30, 32}};
    for (auto [n, capacity] : capacities) {
        ClassObject* list = DotNetTypes::NewList(g, elem, items(n));
        auto view = DotNetTypes::ReadList(*list);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->items->Size(), capacity) << n;
        // Version equals the item count, as if the list had been filled by one Add per item.
        EXPECT_EQ(view->version, n);
        // The last slot is null when there is spare room. With 4 items in 4 slots it holds an
        // item, which the second condition allows.
        EXPECT_TRUE(view->items->At(capacity - 1).IsNull() || static_cast<size_t>(n) == capacity);
    }
    ListOptions thirty;
    thirty.capacity = 30;  // new List<T>(30)
    // A given capacity replaces the growth rule: 30 slots here, against 32 for the same items
    // above.
    EXPECT_EQ(DotNetTypes::ReadList(*DotNetTypes::NewList(g, elem, items(30), thirty))->items->Size(), 30u);
    ClassObject* e1 = DotNetTypes::NewList(g, elem, {});
    ClassObject* e2 = DotNetTypes::NewList(g, elem, {});
    // Compares pointers, not contents: both lists must refer to one array object within the graph,
    // so that it is written once.
    EXPECT_EQ(e1->GetArray("_items"), e2->GetArray("_items"));
}

}  // namespace
