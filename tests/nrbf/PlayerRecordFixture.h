// A graph shaped like the player record (CommonData with its 34 stored members, the
// fruit slots, boosters, equipment, collection and care stats), the timer list and
// the timer save time, with fixed values. The C# program of the interop test builds
// the same values, so the two writers can be compared byte for byte.
#pragma once

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "engine/nrbf/DotNetTypes.h"
#include "engine/nrbf/Graph.h"

namespace Velqua::Test::NrbfFixture {

using namespace Velqua::Engine::Nrbf;

// Builds fixed object graphs in a Graph given by the caller, sets the root and returns it, ready
// for writing. The order of Add calls is the member order in the stream, and reusing one
// StringObject or creating a second with the same text decides between a back reference and a new
// record. Both are therefore part of the fixture's data: reordering members or merging equal
// strings changes the bytes. Small helpers supply member types, type names and dates, and other
// builders make the nested entries.
inline const std::string kLib(kGameLibrary);
// Ticks are 100 nanoseconds, so an hour is 3600 * 10,000,000 = 36,000,000,000 of them.
inline constexpr int64_t kBaseTicks = 637134336000000000;  // 2020-01-01 00:00
inline constexpr int64_t kHour = 36000000000;

// A date the given number of hours after the base, marked as local time. Different hours keep the
// record's dates apart, so two swapped date members would show in the bytes.
inline uint64_t Local(int hours) {
    return MakeDateTime(kBaseTicks + hours * kHour, DateTimeKind::Local);
}

inline MemberType Int() {
    return MemberType::Primitive(PrimitiveType::Int32);
}
inline MemberType Bool() {
    return MemberType::Primitive(PrimitiveType::Boolean);
}
inline MemberType Float() {
    return MemberType::Primitive(PrimitiveType::Single);
}
inline MemberType Date() {
    return MemberType::Primitive(PrimitiveType::DateTime);
}
inline MemberType Str() {
    return MemberType::String();
}

// The plus sign is .NET's separator for a nested type: "E_Booster" becomes
// Velqua.CommonData+E_Booster. Top-level classes go through Game instead.
inline TypeRef Enum(const char* name) {
    return TypeRef::Enum(std::string("Velqua.CommonData+") + name, kLib);
}
inline TypeRef Game(const char* name) {
    return TypeRef::Class(std::string("Velqua.") + name, kLib);
}

inline Value Member(ClassObject* c) {
    return Value(c);
}

inline ClassObject* CatFlower(Graph& g, int i, StringObject* empty) {
    ClassObject* c = g.NewClass("Velqua.CatFlowerData", kLib);
    // Every third slot, starting with i = 0, is not spawned and has the shared empty string as its
    // cat id; of 30 slots that is 10.
    bool spawned = i % 3 != 0;
    char id[16];
    // The number is i + 1 with two digits, so i = 4 gives OWO-05.
    std::snprintf(id, sizeof id, "OWO-%02d", i + 1);
    c->Add("goalTime", Int(), Value::Int32(160000000 + i * 60));
    c->Add("witherRemainTime", Int(), Value::Int32(300 + i));
    c->Add("spawned", Bool(), Value::Boolean(spawned));
    // Each spawned slot makes a new string object. Slot 4's OWO-05 is thus a different object from
    // the later collection key with the same text, and both are written out.
    c->Add("catId", Str(), Value(spawned ? g.NewString(id) : empty));
    c->Add("catIdBeforeWither", Str(), Value(empty));
    return c;
}

inline ClassObject* CatCollect(Graph& g, StringObject* id, int count) {
    ClassObject* c = g.NewClass("Velqua.CatCollectData", kLib);
    c->Add("id", Str(), Value(id));
    c->Add("count", Int(), Value::Int32(count));
    // Integer division: 31 gives 15, and 12 gives 6.
    c->Add("prevCount", Int(), Value::Int32(count / 2));
    c->Add("isShowBook", Bool(), Value::Boolean(true));
    // The three flags are cumulative: a count of 12 sets only bronze, while 31 sets all three.
    c->Add("isShowGold", Bool(), Value::Boolean(count >= 30));
    c->Add("isShowSilver", Bool(), Value::Boolean(count >= 20));
    c->Add("isShowBronze", Bool(), Value::Boolean(count >= 10));
    return c;
}

// Float values the record carries: ordinary, negative zero, infinity and a NaN with
// a payload (the bits must survive).
inline constexpr uint32_t kNaNBits = 0x7FC00001;

inline ClassObject* BuildPlayerRecord(Graph& g) {
    // One empty string serves the fruit slots and _seedId, so after its first use the stream holds
    // only references to it.
    StringObject* empty = g.NewString("");
    ClassObject* r = g.NewClass("Velqua.CommonData", kLib);
    r->Add("catGrowTall", Int(), Value::Int32(123));
    r->Add("coinTreeAdTime", Date(), Value::DateTime(Local(5)));
    // All bits zero is the default DateTime, with no ticks and an unspecified kind.
    r->Add("growStepAdTime", Date(), Value::DateTime(0));
    r->Add("isIapLong", Bool(), Value::Boolean(true));
    r->Add("isIapSpeed", Bool(), Value::Boolean(false));
    // This member and the next use the UTC and unspecified kinds, so together with the local dates
    // around them the record covers all three.
    r->Add("defendHealthTime", Date(),
           Value::DateTime(MakeDateTime(kBaseTicks + 7 * kHour, DateTimeKind::Utc)));
    r->Add("defendHappinessTime", Date(),
           Value::DateTime(MakeDateTime(kBaseTicks, DateTimeKind::Unspecified)));
    r->Add("grassSpawnSec", Float(), Value::Single(12.5f));
    r->Add("coinTreeUpgradeCount", Int(), Value::Int32(3));
    const char* times[] = {"happinessFreeTime", "happinessAdTime", "fullnessFreeTime",
                           "fullnessAdTime",    "healthFreeTime",  "healthAdTime"};
    // Six dates an hour apart, from 10 to 15 hours after the base, in the order of the names.
    for (int i = 0; i < 6; ++i) r->Add(times[i], Date(), Value::DateTime(Local(10 + i)));
    r->Add("_nNyangCoin", Int(), Value::Int32(987654));

    ClassObject* goal = DotNetTypes::NewDictionary(
        g, Enum("E_GoalTime"), TypeRef::Primitive(PrimitiveType::Int32),
        {{Value(DotNetTypes::NewEnum(g, Enum("E_GoalTime"), 0)), Value::Int32(161000000)}});
    // The declared type name comes from the built object, so the long generic name is composed in
    // one place and the metadata matches the value. The other collections below do the same.
    r->Add("_dicGoalTime", MemberType::SystemClass(goal->TypeName()), Value(goal));

    std::vector<Value> fruits;
    for (int i = 0; i < 30; ++i) fruits.emplace_back(CatFlower(g, i, empty));
    // With no capacity given, 30 items get an array of 32 slots, so the record ends its item array
    // with two nulls.
    ClassObject* fruitList = DotNetTypes::NewList(g, Game("CatFlowerData"), std::move(fruits));
    r->Add("_listCatFlowerData", MemberType::SystemClass(fruitList->TypeName()), Value(fruitList));

    std::vector<Value> boosters;
    for (int i = 0; i < 6; ++i) {
        ClassObject* b = g.NewClass("Velqua.BoosterData", kLib);
        b->Add("goalTime", Int(), Value::Int32(i * 1000));
        // The enum is declared by its own type and not as an int, so each value is a nested value
        // type with its own metadata or a reference to earlier metadata.
        b->Add("eBooster", Enum("E_Booster").AsMemberType(),
               Value(DotNetTypes::NewEnum(g, Enum("E_Booster"), i)));
        boosters.emplace_back(b);
    }
    ClassObject* boosterList = DotNetTypes::NewList(g, Game("BoosterData"), std::move(boosters));
    r->Add("_listBoosterData", MemberType::SystemClass(boosterList->TypeName()), Value(boosterList));

    std::vector<Value> equipment;
    for (int i = 0; i < 3; ++i) {
        ClassObject* e = g.NewClass("Velqua.EquipmentData", kLib);
        e->Add("eEquipment", Enum("E_Equipment").AsMemberType(),
               Value(DotNetTypes::NewEnum(g, Enum("E_Equipment"), i)));
        e->Add("level", Int(), Value::Int32(i + 1));
        e->Add("displayLevel", Int(), Value::Int32(1));
        equipment.emplace_back(e);
    }
    ClassObject* equipmentList = DotNetTypes::NewList(g, Game("EquipmentData"), std::move(equipment));
    r->Add("_listEquipmentData", MemberType::SystemClass(equipmentList->TypeName()), Value(equipmentList));

    // The key and the entry's id are one string object, as in the game.
    StringObject* owo1 = g.NewString("OWO-01");
    StringObject* owo5 = g.NewString("OWO-05");
    // The two counts, 12 and 31, give one entry with only the bronze flag and one with all three.
    // Each entry gets the same string pointer as its key.
    ClassObject* collect = DotNetTypes::NewDictionary(
        g, TypeRef::String(), Game("CatCollectData"),
        {{Value(owo1), Value(CatCollect(g, owo1, 12))}, {Value(owo5), Value(CatCollect(g, owo5, 31))}});
    r->Add("_dicCatCollectData", MemberType::SystemClass(collect->TypeName()), Value(collect));
    r->Add("_nFoodIndex", Int(), Value::Int32(3));
    r->Add("_nLeaveTime", Int(), Value::Int32(160000500));
    r->Add("_bInfiniteRarePlus", Bool(), Value::Boolean(false));

    ClassObject* tutorials =
        DotNetTypes::NewList(g, TypeRef::Primitive(PrimitiveType::Int32), {Value::Int32(1), Value::Int32(4)});
    r->Add("_listTutorialWatch", MemberType::SystemClass(tutorials->TypeName()), Value(tutorials));

    ClassObject* grow = g.NewClass("Velqua.CatFlowerGrowData", kLib);
    grow->Add("_happiness", Float(), Value::Single(-0.0f));
    grow->Add("_fullness", Float(), Value::Single(std::numeric_limits<float>::infinity()));
    // Set from raw bits, so the NaN never passes through a float, where its payload could change.
    // The two values above cover the sign of zero and infinity.
    grow->Add("_health", Float(), Value::Bits(PrimitiveType::Single, kNaNBits));
    grow->Add("_happinessTime", Date(), Value::DateTime(Local(20)));
    grow->Add("_fullnessTime", Date(), Value::DateTime(Local(21)));
    grow->Add("_healthTime", Date(), Value::DateTime(Local(22)));
    r->Add("_catFlowerGrowData", MemberType::Class(grow->TypeName(), kLib), Value(grow));

    r->Add("_growStepTimer", Date(), Value::DateTime(Local(30)));
    r->Add("_growStep", Int(), Value::Int32(2));
    // This object is the value of _catId and also a key in _dicBestTall and _dicCatDetailView. It
    // is written once and referred to twice.
    StringObject* potCat = g.NewString("POT_CAT-03");
    r->Add("_catId", Str(), Value(potCat));
    r->Add("_seedId", Str(), Value(empty));
    r->Add("_maxTall", Float(), Value::Single(55.5f));

    ClassObject* best = DotNetTypes::NewDictionary(
        g, TypeRef::String(), TypeRef::Primitive(PrimitiveType::Int32),
        {{Value(potCat), Value::Int32(48)}, {Value(g.NewString("POT_CAT-01")), Value::Int32(30)}});
    r->Add("_dicBestTall", MemberType::SystemClass(best->TypeName()), Value(best));
    // Never filled, so it is stored with hash size 0 and without a KeyValuePairs member, unlike
    // the dictionaries around it.
    ClassObject* harvest =
        DotNetTypes::NewDictionary(g, TypeRef::String(), TypeRef::Primitive(PrimitiveType::Int32), {});
    r->Add("_dicHarvestCount", MemberType::SystemClass(harvest->TypeName()), Value(harvest));
    ClassObject* viewed =
        DotNetTypes::NewDictionary(g, TypeRef::String(), TypeRef::Primitive(PrimitiveType::Boolean),
                                   {{Value(potCat), Value::Boolean(true)}});
    r->Add("_dicCatDetailView", MemberType::SystemClass(viewed->TypeName()), Value(viewed));
    g.SetRoot(Value(r));
    return r;
}

// SerializableList<TimerItem> with two running timers.
inline ClassObject* BuildTimerList(Graph& g) {
    std::vector<Value> items;
    const int ids[] = {1999999997, 7};
    // The negative value stands for a timer past its end and checks that the sign is kept.
    const float seconds[] = {1799.5f, -3.25f};
    for (int i = 0; i < 2; ++i) {
        ClassObject* t = g.NewClass("Velqua.TimerItem", kLib);
        t->Add("id", Int(), Value::Int32(ids[i]));
        t->Add("remainSeconds", Float(), Value::Single(seconds[i]));
        items.emplace_back(t);
    }
    // Takes the class name and library of the derived list separately from the element type, since
    // the class comes from the game's library and not from the system's.
    ClassObject* list = DotNetTypes::NewDerivedList(g, "Velqua.SerializableList`1", kLib, Game("TimerItem"),
                                                    std::move(items));
    g.SetRoot(Value(list));
    return list;
}

// The timer save time: a boxed UTC DateTime as the whole record.
inline constexpr uint64_t kSaveTime = (uint64_t{1} << 62) | 637900000000000000ull;
inline ClassObject* BuildSaveTime(Graph& g) {
    // The top two bits of the value hold the kind and the other 62 the ticks. Bit 62 alone means
    // UTC, and the tick count is below 2^62, so the two do not overlap.
    ClassObject* d = DotNetTypes::NewBoxedDateTime(g, kSaveTime);
    g.SetRoot(Value(d));
    return d;
}

// The array forms the game's records do not use: rectangular, lower-bounded, object[]
// with boxed values and a long null run, jagged with nulls; plus Decimal and Char.
inline ClassObject* BuildShapes(Graph& g) {
    ClassObject* root = g.NewClass("Velqua.Shapes", kLib);
    ArrayObject* rect = g.NewArray(MemberType::Primitive(PrimitiveType::Int16), {2, 2}, {});
    // The 2 by 2 array is filled through one flat index, 0 to 3, and not by row and column.
    for (size_t i = 0; i < 4; ++i) rect->At(i) = Value::Int16(static_cast<int16_t>(i));
    root->Add("rect", rect->AsMemberType(), Value(rect));
    // Length 3 with lower bound 1, so its valid indices in .NET are 1 to 3.
    ArrayObject* offset = g.NewArray(MemberType::Primitive(PrimitiveType::Int32), {3}, {1});
    offset->At(1) = Value::Int32(7);
    root->Add("offset", offset->AsMemberType(), Value(offset));
    // Slots 0, 1 and 299 are filled, which leaves 297 nulls in a row from 2 to 298. That is over
    // 255, so the run needs the record with the 32-bit count.
    ArrayObject* objects = g.NewArray(MemberType::Object(), 300);
    objects->At(0) = Value::Double(2.5);
    // A cycle: the root holds the array and the array holds the root, which must come out as a
    // reference by id.
    objects->At(1) = Value(root);
    objects->At(299) = Value(DotNetTypes::NewEnum(g, TypeRef::Enum("Velqua.E", kLib), 4));
    root->Add("objects", MemberType::ObjectArray(), Value(objects));
    // Only the first of three inner arrays is set. The two nulls after it are written one by one,
    // as a jagged array has no null runs.
    ArrayObject* jagged = g.NewArray(MemberType::StringArray(), 3);
    ArrayObject* inner = g.NewArray(MemberType::String(), 1);
    inner->At(0) = Value(g.NewString("b"));
    jagged->At(0) = Value(inner);
    root->Add("jagged", jagged->AsMemberType(), Value(jagged));
    // The trailing zero counts: a .NET decimal keeps its scale, so -12.50 and -12.5 differ as
    // text.
    root->Add("decimal", MemberType::Primitive(PrimitiveType::Decimal), Value::Decimal("-12.50"));
    // A character that takes three bytes in UTF-8 and lies below the surrogate range, so it can be
    // written on its own.
    root->Add("char", MemberType::Primitive(PrimitiveType::Char), Value::Char(u'\uD55C'));
    g.SetRoot(Value(root));
    return root;
}

}  // namespace Velqua::Test::NrbfFixture
