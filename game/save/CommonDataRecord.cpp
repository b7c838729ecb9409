/*
 * Converts the player record to a graph of .NET-serialized objects and back. On the way out,
 * ToGraph adds the members in stored order and sends nested objects through one Writer, which
 * shares strings and class layouts within that graph. On the way in, FromGraph first compares the
 * whole graph with WriterSchema and only then assigns to the record, so a refused graph leaves the
 * record as it was. The schema comes from running ToGraph on a small sample record, which ties
 * what is accepted to what is written. The reading code names its members separately, so a new
 * stored member needs a line in both directions.
 */
#include "game/save/CommonDataRecord.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/nrbf/ArrayObject.h"
#include "engine/nrbf/DotNetTypes.h"
#include "game/shell/Debug.h"

namespace Velqua {

using namespace Engine::Nrbf;
using Engine::DateTime;

namespace {

const std::string kLib(kGameLibrary);

MemberType Int() {
    return MemberType::Primitive(PrimitiveType::Int32);
}
MemberType Bool() {
    return MemberType::Primitive(PrimitiveType::Boolean);
}
MemberType Float() {
    return MemberType::Primitive(PrimitiveType::Single);
}
MemberType Date() {
    return MemberType::Primitive(PrimitiveType::DateTime);
}

// The plus sign is how .NET writes a type nested in another, so "E_Booster" becomes
// "Velqua.CommonData+E_Booster". The C++ enums sit in the namespace, but the stored name has to
// keep the nested form.
TypeRef NestedEnum(const char* name) {
    return TypeRef::Enum(std::string("Velqua.CommonData+") + name, kLib);
}
TypeRef GameClass(const char* name) {
    return TypeRef::Class(std::string("Velqua.") + name, kLib);
}

// Builds one graph. Equal texts become one string object, written once and referenced
// afterwards (as the thirty empty ids of the fruit slots are in .NET's files).
class Writer {
public:
    // Use one Writer per graph: its string map points at objects of this graph, so they must not
    // end up in another one. The graph has to outlive the Writer.
    explicit Writer(Graph& g) : _g(g) {}

    Value Str(const std::string& s) {
        // The lookup comes before NewString because the arguments of emplace are evaluated even
        // when the key exists, and each repeat would then create another string object in the
        // graph.
        auto it = _strings.find(s);
        if (it == _strings.end()) it = _strings.emplace(s, _g.NewString(s)).first;
        return Value(it->second);
    }
    // None is written as null and an empty text as a string object, so the two stay apart in the
    // record even though CatId() and SeedId() return an empty string for both.
    Value OptStr(const std::optional<std::string>& s) { return s ? Str(*s) : Value::Null(); }
    // GetDate reverses this with FromBinaryRaw. The two must stay a pair, or stored times would
    // change on a load.
    static Value DateValue(const DateTime& d) { return Value::DateTime(d.ToBinaryRaw()); }
    // Enum values: the first of a type is built in full, later ones share its layout.
    Value Enum(const char* name, int value) {
        // The full type name is the key into _layouts, the same map Instance uses for game
        // classes. The "CommonData+" part keeps enum keys apart from keys such as
        // "Velqua.BoosterData".
        std::string type = std::string("Velqua.CommonData+") + name;
        auto it = _layouts.find(type);
        if (it == _layouts.end()) {
            ClassObject* first = DotNetTypes::NewEnum(_g, NestedEnum(name), value);
            _layouts.emplace(type, first->Layout());
            return Value(first);
        }
        // An object made from a layout alone has not been through NewEnum, so it is marked as a
        // value type here and its number is put into member 0 by hand. With two boosters, the
        // first builds the E_Booster layout and the second takes this path.
        ClassObject* e = _g.NewClass(it->second);
        e->SetValueType(true);
        e->MemberValue(0) = Value::Int32(value);
        return Value(e);
    }
    static MemberType EnumType(const char* name) { return NestedEnum(name).AsMemberType(); }

    struct Member {
        const char* name;
        MemberType type;
        Value value;
    };
    // A game-class instance; every instance of a type after the first shares the first
    // one's member layout instead of building its own.
    ClassObject* Instance(const char* typeName, std::initializer_list<Member> members) {
        // Callers' member lists are evaluated before this body runs, so a nested Enum call has
        // already created its object and stored its layout by the time the owner is looked up.
        auto it = _layouts.find(typeName);
        if (it != _layouts.end()) {
            ClassObject* c = _g.NewClass(it->second);
            size_t i = 0;
            // On this path the values go in by position, and the names and types in the list are
            // not looked at. Every call for one type name must therefore list the same members in
            // the same order, or values land in the wrong members.
            for (const Member& m : members) c->MemberValue(i++) = m.value;
            return c;
        }
        ClassObject* c = _g.NewClass(typeName, kLib);
        for (const Member& m : members) c->Add(m.name, m.type, m.value);
        // The layout is taken after the last Add, since later instances rely on it holding the
        // complete member list.
        _layouts.emplace(typeName, c->Layout());
        return c;
    }

    // The names here are the ones ReadFlower looks up. Renaming one also changes the schema, and
    // records stored under the former name would then be refused on load.
    ClassObject* Flower(const CatFlowerData& d) {
        return Instance("Velqua.CatFlowerData",
                        {{"goalTime", Int(), Value::Int32(d.goalTime)},
                         {"witherRemainTime", Int(), Value::Int32(d.witherRemainTime)},
                         {"spawned", Bool(), Value::Boolean(d.spawned)},
                         {"catId", MemberType::String(), Str(d.catId)},
                         {"catIdBeforeWither", MemberType::String(), Str(d.catIdBeforeWither)}});
    }
    ClassObject* Booster(const BoosterData& d) {
        return Instance("Velqua.BoosterData", {{"goalTime", Int(), Value::Int32(d.goalTime)},
                                               {"eBooster", EnumType("E_Booster"),
                                                Enum("E_Booster", static_cast<int>(d.eBooster))}});
    }
    ClassObject* Equipment(const EquipmentData& d) {
        return Instance("Velqua.EquipmentData", {{"eEquipment", EnumType("E_Equipment"),
                                                  Enum("E_Equipment", static_cast<int>(d.eEquipment))},
                                                 {"level", Int(), Value::Int32(d.level)},
                                                 {"displayLevel", Int(), Value::Int32(d.displayLevel)}});
    }
    ClassObject* Collect(const CatCollectData& d) {
        return Instance("Velqua.CatCollectData", {{"id", MemberType::String(), Str(d.id)},
                                                  {"count", Int(), Value::Int32(d.count)},
                                                  {"prevCount", Int(), Value::Int32(d.prevCount)},
                                                  {"isShowBook", Bool(), Value::Boolean(d.isShowBook)},
                                                  {"isShowGold", Bool(), Value::Boolean(d.isShowGold)},
                                                  {"isShowSilver", Bool(), Value::Boolean(d.isShowSilver)},
                                                  {"isShowBronze", Bool(), Value::Boolean(d.isShowBronze)}});
    }
    ClassObject* Grow(const CatFlowerGrowData& d) {
        // A record holds one of these, so it is built directly and no layout is kept for reuse.
        ClassObject* c = _g.NewClass("Velqua.CatFlowerGrowData", kLib);
        c->Add("_happiness", Float(), Value::Single(d._happiness));
        c->Add("_fullness", Float(), Value::Single(d._fullness));
        c->Add("_health", Float(), Value::Single(d._health));
        c->Add("_happinessTime", Date(), DateValue(d._happinessTime));
        c->Add("_fullnessTime", Date(), DateValue(d._fullnessTime));
        c->Add("_healthTime", Date(), DateValue(d._healthTime));
        return c;
    }
    template <class V, class F>
    ClassObject* StringDictionary(const CommonData::Dictionary<std::string, V>& dic, const TypeRef& valueType,
                                  F value) {
        std::vector<std::pair<Value, Value>> entries;
        entries.reserve(dic.size());
        // Entries keep the dictionary's own order. Keys go through Str, so a collection entry with
        // key "OWO-01" and id "OWO-01" refers twice to one string object.
        for (const auto& [key, v] : dic) entries.emplace_back(Str(key), value(v));
        return DotNetTypes::NewDictionary(_g, TypeRef::String(), valueType, std::move(entries));
    }
    static void AddObject(ClassObject* owner, const char* name, ClassObject* member) {
        // The declared type name is taken from the object itself, and the member is declared as a
        // system class. That suits lists and dictionaries; a member of a game class needs
        // MemberType::Class with the library name instead, as _catFlowerGrowData has.
        owner->Add(name, MemberType::SystemClass(member->TypeName()), Value(member));
    }
    static void AddNull(ClassObject* owner, const char* name, const std::string& typeName) {
        // With no object to take a type name from, the caller supplies it. The member is still
        // added, so the class keeps its full member list even when the value is none.
        owner->Add(name, MemberType::SystemClass(typeName), Value::Null());
    }

    Graph& _g;

private:
    std::unordered_map<std::string, StringObject*> _strings;
    std::unordered_map<std::string, std::shared_ptr<const ClassLayout>> _layouts;
};

// Gives the type name for a null string-to-int dictionary, where AddObject would have read it from
// the dictionary object.
std::string StringIntDictionaryName() {
    return GenericTypeName(DotNetTypes::kDictionaryName,
                           {TypeRef::String(), TypeRef::Primitive(PrimitiveType::Int32)});
}

// ---- reading ----

DateTime GetDate(const ClassObject& c, const char* name, const DateTime& fallback) {
    const Value* v = c.Find(name);
    if (!v) return fallback;
    auto raw = v->AsDateTime();
    // A missing member and one that holds no date give the same result: the caller's fallback,
    // which throughout this code is the value the field already has.
    return raw ? DateTime::FromBinaryRaw(*raw) : fallback;
}

// A string member: its text, none when it is null, unchanged when missing or not a string.
void GetOptString(const ClassObject& c, const char* name, std::optional<std::string>& out) {
    const Value* v = c.Find(name);
    if (!v) return;
    if (v->IsNull()) {
        out.reset();
    } else if (auto s = v->AsString()) {
        out = std::string(*s);
    }
}

void GetString(const ClassObject& c, const char* name, std::string& out) {
    const Value* v = c.Find(name);
    if (!v) return;
    // A plain string cannot hold none, so null becomes empty text. A missing member or one of
    // another kind leaves the text untouched, which lets callers preset a fallback.
    if (v->IsNull())
        out.clear();
    else if (auto s = v->AsString())
        out = std::string(*s);
}

template <class F>
void ForEachListItem(const ClassObject* list, F each) {
    if (!list) return;
    auto view = DotNetTypes::ReadList(*list);
    if (!view || !view->items) return;
    // The view's Count() bounds the walk, since the array behind a .NET list can be longer than
    // the list and its spare places are not items.
    for (size_t i = 0; i < view->Count(); ++i) each(view->At(i));
}

// A list member: replaces `out` when the member holds a list; a null or broken list
// leaves `out` as it is (Initialize then fills what the game needs).
template <class T, class F>
void ReadObjectList(const ClassObject& owner, const char* name, std::vector<T>& out, F read) {
    const ClassObject* list = owner.GetClass(name);
    if (!list || !DotNetTypes::ReadList(*list)) return;
    // Clearing waits until the list has proved readable, so the early return above can leave the
    // caller's entries in place.
    out.clear();
    ForEachListItem(list, [&](const Value& v) {
        T item{};
        // An item that is null or not an object still adds a default entry, because slots and
        // boosters are fetched by position. If the second of three items is null, the third still
        // lands at index 2 and not at 1.
        if (const ClassObject* c = v.AsClass()) read(*c, item);
        out.push_back(std::move(item));
    });
}

template <class F>
bool ReadDictionary(const ClassObject& owner, const char* name, F each) {
    // The result says whether a dictionary was there at all, not whether it had entries. Callers
    // gather into a local and move it over on true, so an empty stored dictionary replaces the
    // current one while a null or unreadable one does not.
    const ClassObject* dic = owner.GetClass(name);
    if (!dic) return false;
    auto view = DotNetTypes::ReadDictionary(*dic);
    if (!view) return false;
    for (const auto& [k, v] : view->entries) each(k, v);
    return true;
}

// Each fallback is the field's present value. ReadObjectList passes a freshly made item, so here
// that means the type's own defaults.
void ReadFlower(const ClassObject& c, CatFlowerData& d) {
    d.goalTime = c.GetInt32("goalTime", d.goalTime);
    d.witherRemainTime = c.GetInt32("witherRemainTime", d.witherRemainTime);
    d.spawned = c.GetBoolean("spawned", d.spawned);
    GetString(c, "catId", d.catId);
    GetString(c, "catIdBeforeWither", d.catIdBeforeWither);
}

int EnumMember(const ClassObject& c, const char* name, int fallback) {
    const Value* v = c.Find(name);
    if (!v) return fallback;
    auto e = DotNetTypes::ReadEnum(*v);
    // The range is tested before the cast because narrowing would wrap: 4294967297 would come out
    // as 1, a plausible but wrong enum value.
    if (!e || *e < INT32_MIN || *e > INT32_MAX) return fallback;
    return static_cast<int>(*e);
}

void ReadGrow(const ClassObject& c, CatFlowerGrowData& d) {
    d._happiness = c.GetSingle("_happiness", d._happiness);
    d._fullness = c.GetSingle("_fullness", d._fullness);
    d._health = c.GetSingle("_health", d._health);
    d._happinessTime = GetDate(c, "_happinessTime", d._happinessTime);
    d._fullnessTime = GetDate(c, "_fullnessTime", d._fullnessTime);
    d._healthTime = GetDate(c, "_healthTime", d._healthTime);
}

}  // namespace

// Returns the record's object without making it the graph's root; the caller does that with
// SetRoot, as WriterSchema does. The names and their order are the stored form, so a C++ field can
// be moved freely but an Add line cannot without changing the output.
ClassObject* CommonDataRecord::ToGraph(const CommonData& d, Graph& g) {
    Writer w(g);
    ClassObject* r = g.NewClass(TYPE_NAME, kLib);
    r->Add("catGrowTall", Int(), Value::Int32(d.catGrowTall));
    r->Add("coinTreeAdTime", Date(), Writer::DateValue(d.coinTreeAdTime));
    r->Add("growStepAdTime", Date(), Writer::DateValue(d.growStepAdTime));
    r->Add("isIapLong", Bool(), Value::Boolean(d.isIapLong));
    r->Add("isIapSpeed", Bool(), Value::Boolean(d.isIapSpeed));
    r->Add("defendHealthTime", Date(), Writer::DateValue(d.defendHealthTime));
    r->Add("defendHappinessTime", Date(), Writer::DateValue(d.defendHappinessTime));
    r->Add("grassSpawnSec", Float(), Value::Single(d.grassSpawnSec));
    r->Add("coinTreeUpgradeCount", Int(), Value::Int32(d.coinTreeUpgradeCount));
    r->Add("happinessFreeTime", Date(), Writer::DateValue(d.happinessFreeTime));
    r->Add("happinessAdTime", Date(), Writer::DateValue(d.happinessAdTime));
    r->Add("fullnessFreeTime", Date(), Writer::DateValue(d.fullnessFreeTime));
    r->Add("fullnessAdTime", Date(), Writer::DateValue(d.fullnessAdTime));
    r->Add("healthFreeTime", Date(), Writer::DateValue(d.healthFreeTime));
    r->Add("healthAdTime", Date(), Writer::DateValue(d.healthAdTime));
    r->Add("_nNyangCoin", Int(), Value::Int32(d._nNyangCoin));

    std::vector<std::pair<Value, Value>> goals;
    // Each key is an enum object and not a bare number, which is why FromGraph unpacks keys with
    // ReadEnum and values with AsInt32.
    for (const auto& [key, value] : d._dicGoalTime)
        goals.emplace_back(w.Enum("E_GoalTime", static_cast<int>(key)), Value::Int32(value));
    Writer::AddObject(r, "_dicGoalTime",
                      DotNetTypes::NewDictionary(g, NestedEnum("E_GoalTime"),
                                                 TypeRef::Primitive(PrimitiveType::Int32), std::move(goals)));

    // List order must follow the vector: GetCatFlowerData and GetBoosterData index straight into
    // these lists after a load.
    std::vector<Value> flowers;
    for (const CatFlowerData& f : d._listCatFlowerData) flowers.emplace_back(w.Flower(f));
    Writer::AddObject(r, "_listCatFlowerData",
                      DotNetTypes::NewList(g, GameClass("CatFlowerData"), std::move(flowers)));
    std::vector<Value> boosters;
    for (const BoosterData& b : d._listBoosterData) boosters.emplace_back(w.Booster(b));
    Writer::AddObject(r, "_listBoosterData",
                      DotNetTypes::NewList(g, GameClass("BoosterData"), std::move(boosters)));
    std::vector<Value> equipment;
    for (const EquipmentData& e : d._listEquipmentData) equipment.emplace_back(w.Equipment(e));
    Writer::AddObject(r, "_listEquipmentData",
                      DotNetTypes::NewList(g, GameClass("EquipmentData"), std::move(equipment)));
    Writer::AddObject(r, "_dicCatCollectData",
                      w.StringDictionary(d._dicCatCollectData, GameClass("CatCollectData"),
                                         [&](const CatCollectData& c) { return Value(w.Collect(c)); }));
    r->Add("_nFoodIndex", Int(), Value::Int32(d._nFoodIndex));
    r->Add("_nLeaveTime", Int(), Value::Int32(d._nLeaveTime));
    r->Add("_bInfiniteRarePlus", Bool(), Value::Boolean(d._bInfiniteRarePlus));
    std::vector<Value> tutorials;
    // Tutorial pages are bare integers in a primitive list, so no class or layout is involved.
    for (int t : d._listTutorialWatch) tutorials.push_back(Value::Int32(t));
    Writer::AddObject(
        r, "_listTutorialWatch",
        DotNetTypes::NewList(g, TypeRef::Primitive(PrimitiveType::Int32), std::move(tutorials)));
    ClassObject* grow = w.Grow(d._catFlowerGrowData);
    r->Add("_catFlowerGrowData", MemberType::Class(grow->TypeName(), kLib), Value(grow));
    r->Add("_growStepTimer", Date(), Writer::DateValue(d._growStepTimer));
    r->Add("_growStep", Int(), Value::Int32(d._growStep));
    r->Add("_catId", MemberType::String(), w.OptStr(d._catId));
    r->Add("_seedId", MemberType::String(), w.OptStr(d._seedId));
    r->Add("_maxTall", Float(), Value::Single(d._maxTall));

    const TypeRef intType = TypeRef::Primitive(PrimitiveType::Int32);
    auto intValue = [](int v) { return Value::Int32(v); };
    // The three optional dictionaries are written even when none, as a null member of the same
    // declared kind. Null and an empty dictionary are thus different in the record.
    if (d._dicBestTall)
        Writer::AddObject(r, "_dicBestTall", w.StringDictionary(*d._dicBestTall, intType, intValue));
    else
        Writer::AddNull(r, "_dicBestTall", StringIntDictionaryName());
    if (d._dicHarvestCount)
        Writer::AddObject(r, "_dicHarvestCount", w.StringDictionary(*d._dicHarvestCount, intType, intValue));
    else
        Writer::AddNull(r, "_dicHarvestCount", StringIntDictionaryName());
    const TypeRef boolType = TypeRef::Primitive(PrimitiveType::Boolean);
    if (d._dicCatDetailView)
        Writer::AddObject(
            r, "_dicCatDetailView",
            w.StringDictionary(*d._dicCatDetailView, boolType, [](bool v) { return Value::Boolean(v); }));
    else
        Writer::AddNull(r, "_dicCatDetailView",
                        GenericTypeName(DotNetTypes::kDictionaryName, {TypeRef::String(), boolType}));
    return r;
}

namespace {

// The nodes met so far: an open-addressed table sized for the graph (no allocation a node).
class SeenNodes {
public:
    // The size is a power of two so that insert can wrap with a mask, and at least twice the node
    // count so that probes stay short. For 100 nodes it doubles from 16 to 256; for 16 nodes it
    // ends at 32.
    explicit SeenNodes(size_t nodes) {
        size_t n = 16;
        while (n < nodes * 2) n *= 2;
        _slots.assign(n, nullptr);
    }
    // False when the node was there already.
    bool insert(const void* p) {
        size_t mask = _slots.size() - 1;
        // Multiplication binds tighter than the mask, so the mask picks a slot from the finished
        // product. The shift drops low address bits that are usually zero for aligned objects and
        // would carry no information.
        size_t i = (reinterpret_cast<uintptr_t>(p) >> 4) * 0x9E3779B97F4A7C15ull & mask;
        // A null slot means free, so p must not be null. The probe ends at a free slot or at p
        // itself, and Grow keeps at least half the slots free, so a free one is always reached.
        while (_slots[i]) {
            if (_slots[i] == p) return false;
            i = (i + 1) & mask;
        }
        _slots[i] = p;
        // The table doubles once more than half is used: in a table of 16, the ninth insert gives
        // 18 > 16 and moves it to 32.
        if (++_count * 2 > _slots.size()) Grow();
        return true;
    }

private:
    void Grow() {
        std::vector<const void*> old = std::move(_slots);
        _slots.assign(old.size() * 2, nullptr);
        // The count restarts at zero because the inserts below count again. They cannot trigger
        // another Grow: nine entries in 32 slots give 18, well under the limit.
        _count = 0;
        for (const void* p : old)
            if (p) insert(p);
    }
    std::vector<const void*> _slots;
    size_t _count = 0;
};

void CollectClasses(const Value& v, std::vector<const ClassObject*>& out, SeenNodes& seen) {
    if (const ClassObject* c = v.AsClass()) {
        // A node is marked before its members are visited, so a reference back to it ends the walk
        // instead of looping, and a shared object is listed once. Owners come before the objects
        // they hold.
        if (!seen.insert(c)) return;
        out.push_back(c);
        for (const Value& m : c->Values()) CollectClasses(m, out, seen);
    } else if (const ArrayObject* a = v.AsArray()) {
        if (!seen.insert(a)) return;
        // Arrays are only passed through to reach the objects in them and never enter the result.
        // Values that are neither class nor array, such as strings and numbers, end the walk.
        for (const Value& e : a->Elements()) CollectClasses(e, out, seen);
    }
}

}  // namespace

const CommonDataRecord::Schema& CommonDataRecord::WriterSchema() {
    // Built on the first call and kept for the rest of the run; C++ makes the initialization of a
    // local static happen once even when threads race.
    static const Schema schema = [] {
        // A record with one of everything, so each of the game's classes is laid out.
        CommonData d;
        // One element per list is enough and also necessary. With an empty list no CatFlowerData
        // object would be in the graph, the schema would lack that class, and a real record with
        // fruit slots would be refused.
        d._listCatFlowerData.resize(1);
        d._listBoosterData.resize(1);
        d._listEquipmentData.resize(1);
        d._dicCatCollectData.Set("OWO-01", CatCollectData("OWO-01"));
        // One entry brings the E_GoalTime class into the graph through its key. The booster and
        // equipment enums arrive with their list elements.
        d._dicGoalTime.Set(E_GoalTime::FOOD, 0);
        d._dicBestTall.emplace();
        d._dicHarvestCount.emplace();
        d._dicCatDetailView.emplace();
        Graph g;
        // The collection below starts at the root, so it has to be set first.
        g.SetRoot(Value(CommonDataRecord::ToGraph(d, g)));
        std::vector<const ClassObject*> classes;
        SeenNodes seen(g.NodeCount());
        CollectClasses(g.Root(), classes, seen);
        Schema s;
        for (const ClassObject* c : classes) {
            // Lists, dictionaries and other system types are left out of the schema; the
            // comparison skips them in the same way, and their shape is judged later by ReadList
            // and ReadDictionary.
            if (c->IsSystem()) continue;
            auto& members = s[c->TypeName()];
            for (size_t i = 0; i < c->MemberCount(); ++i)
                members.emplace(c->MemberName(i), c->MemberTypeAt(i));
        }
        return s;
    }();
    return schema;
}

// Members a record of an earlier build may lack (they were added later).
bool CommonDataRecord::MayBeMissing(std::string_view typeName, std::string_view member) {
    // This excuses only an absent member; one that is present still has its type compared. When
    // ToGraph gains a member, it has to be listed here too, or every record saved before it
    // existed is refused as lacking it.
    return typeName == TYPE_NAME &&
           (member == "_dicBestTall" || member == "_dicHarvestCount" || member == "_dicCatDetailView");
}

namespace {

// A record whose classes have members this writer does not know, lack one it needs, or
// hold one of another kind was damaged (one flipped bit in a member name is enough) or
// written by something else: reading it would silently reset those members, so it is not
// read at all.
bool MatchesWriterSchema(const Graph& graph, std::string& reason) {
    std::vector<const ClassObject*> classes;
    classes.reserve(graph.NodeCount());
    SeenNodes seen(graph.NodeCount());
    CollectClasses(graph.Root(), classes, seen);
    const CommonDataRecord::Schema& schema = CommonDataRecord::WriterSchema();
    // Instances read from one class record share its layout (the thirty fruit slots): a
    // layout is looked at once.
    SeenNodes checked(16);
    for (const ClassObject* c : classes) {
        // The layout's address is the key, so thirty slots sharing one layout cost one comparison.
        // Objects of one class with separate layouts are each compared, since one of them could
        // differ.
        if (c->IsSystem() || !checked.insert(c->Layout().get())) continue;
        auto known = schema.find(c->TypeName());
        if (known == schema.end()) {
            reason = "a class this game does not write: " + c->TypeName();
            return false;
        }
        for (size_t i = 0; i < c->MemberCount(); ++i) {
            const std::string& name = c->MemberName(i);
            auto member = known->second.find(name);
            if (member == known->second.end()) {
                reason = "member " + name + " is not in the type " + c->TypeName();
                return false;
            }
            // Where a layout declares no type for a member, only its name is checked, and the
            // fallbacks of the reading code deal with a value of another kind.
            if (c->HasDeclaredType(i)) {
                const MemberType t = c->MemberTypeAt(i);
                // The comparison covers the binary kind and the primitive type: an Int32 stored
                // under a member written as Single fails here. The class name a member declares is
                // not part of it.
                if (t.binaryType != member->second.binaryType || t.primitive != member->second.primitive) {
                    reason = "member " + name + " of " + c->TypeName() + " has another type";
                    return false;
                }
            }
        }
        // The loop above finds members the schema does not have; this one goes the other way and
        // finds schema members the object does not have. Both are needed, because a damaged name
        // shows up as one of each.
        for (const auto& [name, type] : known->second)
            if (!c->Has(name) && !CommonDataRecord::MayBeMissing(c->TypeName(), name)) {
                reason = "member " + name + " of " + c->TypeName() + " is missing";
                return false;
            }
    }
    return true;
}

}  // namespace

// The values d holds on entry are the fallbacks for whatever the graph lacks, so they decide the
// outcome for absent members. On false, reason tells why and d is unchanged; after the schema
// check nothing fails any more, and an unusable value costs only itself.
bool CommonDataRecord::FromGraph(const Graph& graph, CommonData& d, std::string& reason) {
    const ClassObject* r = graph.RootClass();
    if (!r) {
        reason = "the root is not an object";
        return false;
    }
    if (r->TypeName() != TYPE_NAME) {
        reason = "the root is a " + r->TypeName() + ", not a player record";
        return false;
    }
    if (!MatchesWriterSchema(graph, reason)) return false;
    d.catGrowTall = r->GetInt32("catGrowTall", d.catGrowTall);
    d.coinTreeAdTime = GetDate(*r, "coinTreeAdTime", d.coinTreeAdTime);
    d.growStepAdTime = GetDate(*r, "growStepAdTime", d.growStepAdTime);
    d.isIapLong = r->GetBoolean("isIapLong", d.isIapLong);
    d.isIapSpeed = r->GetBoolean("isIapSpeed", d.isIapSpeed);
    d.defendHealthTime = GetDate(*r, "defendHealthTime", d.defendHealthTime);
    d.defendHappinessTime = GetDate(*r, "defendHappinessTime", d.defendHappinessTime);
    d.grassSpawnSec = r->GetSingle("grassSpawnSec", d.grassSpawnSec);
    d.coinTreeUpgradeCount = r->GetInt32("coinTreeUpgradeCount", d.coinTreeUpgradeCount);
    d.happinessFreeTime = GetDate(*r, "happinessFreeTime", d.happinessFreeTime);
    d.happinessAdTime = GetDate(*r, "happinessAdTime", d.happinessAdTime);
    d.fullnessFreeTime = GetDate(*r, "fullnessFreeTime", d.fullnessFreeTime);
    d.fullnessAdTime = GetDate(*r, "fullnessAdTime", d.fullnessAdTime);
    d.healthFreeTime = GetDate(*r, "healthFreeTime", d.healthFreeTime);
    d.healthAdTime = GetDate(*r, "healthAdTime", d.healthAdTime);
    d._nNyangCoin = r->GetInt32("_nNyangCoin", d._nNyangCoin);
    if (d._nNyangCoin < 0) {
        // No path spends below zero; a negative count was written by something else.
        Debug::LogWarning("Record: a negative coin count " + std::to_string(d._nNyangCoin) + " is read as 0");
        d._nNyangCoin = 0;
    }

    CommonData::Dictionary<E_GoalTime, int> goals;
    if (ReadDictionary(*r, "_dicGoalTime", [&](const Value& k, const Value& v) {
            auto key = DotNetTypes::ReadEnum(k);
            auto value = v.AsInt32();
            // An entry with an unreadable key or value is dropped alone and the others are kept.
            // The range test protects the cast to the enum, as in EnumMember.
            if (key && value && *key >= INT32_MIN && *key <= INT32_MAX)
                goals.Set(static_cast<E_GoalTime>(*key), *value);
        }))
        d._dicGoalTime = std::move(goals);

    ReadObjectList(*r, "_listCatFlowerData", d._listCatFlowerData, ReadFlower);
    ReadObjectList(*r, "_listBoosterData", d._listBoosterData, [](const ClassObject& c, BoosterData& b) {
        b.goalTime = c.GetInt32("goalTime", b.goalTime);
        // An unreadable enum member leaves the booster with the value a new BoosterData starts
        // with.
        b.eBooster = static_cast<E_Booster>(EnumMember(c, "eBooster", static_cast<int>(b.eBooster)));
    });
    ReadObjectList(
        *r, "_listEquipmentData", d._listEquipmentData, [](const ClassObject& c, EquipmentData& e) {
            e.eEquipment =
                static_cast<E_Equipment>(EnumMember(c, "eEquipment", static_cast<int>(e.eEquipment)));
            e.level = c.GetInt32("level", e.level);
            e.displayLevel = c.GetInt32("displayLevel", e.displayLevel);
        });

    CommonData::Dictionary<std::string, CatCollectData> collect;
    if (ReadDictionary(*r, "_dicCatCollectData", [&](const Value& k, const Value& v) {
            auto key = k.AsString();
            if (!key) return;
            // The entry is built from its key before the stored object is looked at. A value that
            // is not an object therefore still yields an entry, and the cat does not drop out of
            // the collection.
            CatCollectData entry{std::string(*key)};
            if (const ClassObject* c = v.AsClass()) {
                GetString(*c, "id", entry.id);
                entry.count = c->GetInt32("count", 0);
                entry.prevCount = c->GetInt32("prevCount", 0);
                entry.isShowBook = c->GetBoolean("isShowBook", false);
                entry.isShowGold = c->GetBoolean("isShowGold", false);
                entry.isShowSilver = c->GetBoolean("isShowSilver", false);
                entry.isShowBronze = c->GetBoolean("isShowBronze", false);
            }
            collect.Set(std::string(*key), std::move(entry));
        }))
        d._dicCatCollectData = std::move(collect);

    d._nFoodIndex = r->GetInt32("_nFoodIndex", d._nFoodIndex);
    d._nLeaveTime = r->GetInt32("_nLeaveTime", d._nLeaveTime);
    d._bInfiniteRarePlus = r->GetBoolean("_bInfiniteRarePlus", d._bInfiniteRarePlus);
    if (const ClassObject* list = r->GetClass("_listTutorialWatch"); list && DotNetTypes::ReadList(*list)) {
        d._listTutorialWatch.clear();
        ForEachListItem(list, [&](const Value& v) {
            // Unlike ReadObjectList, an item of the wrong kind is left out and not replaced by a
            // default, which would enter 0 as a watched page.
            if (auto n = v.AsInt32()) d._listTutorialWatch.push_back(*n);
        });
    }
    if (const ClassObject* grow = r->GetClass("_catFlowerGrowData")) ReadGrow(*grow, d._catFlowerGrowData);
    d._growStepTimer = GetDate(*r, "_growStepTimer", d._growStepTimer);
    d._growStep = r->GetInt32("_growStep", d._growStep);
    // Null resets the id to none, so a pot without a cat or seed reads back as it was written.
    GetOptString(*r, "_catId", d._catId);
    GetOptString(*r, "_seedId", d._seedId);
    d._maxTall = r->GetSingle("_maxTall", d._maxTall);

    auto readStringInts = [&](const char* name,
                              std::optional<CommonData::Dictionary<std::string, int>>& out) {
        CommonData::Dictionary<std::string, int> dic;
        if (ReadDictionary(*r, name, [&](const Value& k, const Value& v) {
                auto key = k.AsString();
                auto value = v.AsInt32();
                if (key && value) dic.Set(std::string(*key), *value);
            }))
            out = std::move(dic);
    };
    readStringInts("_dicBestTall", d._dicBestTall);
    readStringInts("_dicHarvestCount", d._dicHarvestCount);
    // Read separately because readStringInts accepts integer values only; the rule for filling the
    // optional is the same.
    CommonData::Dictionary<std::string, bool> viewed;
    if (ReadDictionary(*r, "_dicCatDetailView", [&](const Value& k, const Value& v) {
            auto key = k.AsString();
            auto value = v.AsBoolean();
            if (key && value) viewed.Set(std::string(*key), *value);
        }))
        d._dicCatDetailView = std::move(viewed);
    return true;
}

}  // namespace Velqua
