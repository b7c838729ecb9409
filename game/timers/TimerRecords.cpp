/*
 * Converts the two saved records to and from an object graph. Encoding builds the objects and
 * makes one the root; decoding checks the root's type first and returns false with a reason when
 * it does not fit. The type and member names belong to the saved format, so both directions must
 * use the same ones.
 */
#include "game/timers/TimerRecords.h"

#include "engine/nrbf/DotNetTypes.h"

namespace Velqua {

using namespace Engine::Nrbf;

namespace {

const std::string kLib(kGameLibrary);
constexpr const char* kListName = "Velqua.SerializableList`1";

}  // namespace

bool RecordCodec<Engine::DateTime>::Encode(const Engine::DateTime& t, Graph& graph) {
    graph.SetRoot(Value(DotNetTypes::NewBoxedDateTime(graph, t.ToBinaryRaw())));
    return true;
}

bool RecordCodec<Engine::DateTime>::Decode(const Graph& graph, Engine::DateTime& t, std::string& reason) {
    const ClassObject* root = graph.RootClass();
    if (!root || root->TypeName() != DotNetTypes::kDateTimeName) {
        reason = "the root is not a date-time";
        return false;
    }
    auto raw = DotNetTypes::ReadBoxedDateTime(*root);
    if (!raw) {
        reason = "the date-time has no value";
        return false;
    }
    // Assigned only after both checks, so a failed decode leaves the caller's value as it was.
    t = Engine::DateTime::FromBinaryRaw(*raw);
    return true;
}

bool RecordCodec<SerializableList<TimerItem>>::Encode(const SerializableList<TimerItem>& t, Graph& graph) {
    std::vector<Value> items;
    items.reserve(t.size());
    for (const TimerItem& item : t) {
        ClassObject* c = graph.NewClass("Velqua.TimerItem", kLib);
        c->Add("id", MemberType::Primitive(PrimitiveType::Int32), Value::Int32(item.id));
        c->Add("remainSeconds", MemberType::Primitive(PrimitiveType::Single),
               Value::Single(item.remainSeconds));
        items.emplace_back(c);
    }
    graph.SetRoot(Value(DotNetTypes::NewDerivedList(
        graph, kListName, kLib, TypeRef::Class("Velqua.TimerItem", kLib), std::move(items))));
    return true;
}

bool RecordCodec<SerializableList<TimerItem>>::Decode(const Graph& graph, SerializableList<TimerItem>& t,
                                                      std::string& reason) {
    const ClassObject* root = graph.RootClass();
    // rfind from position 0 is a starts-with test. It is enough here because a .NET generic type
    // name goes on with its type arguments after the `1.
    if (!root || root->TypeName().rfind(kListName, 0) != 0) {
        reason = "the root is not a timer list";
        return false;
    }
    auto view = DotNetTypes::ReadList(*root);
    if (!view) {
        reason = "the timer list is malformed";
        return false;
    }
    // Cleared only once the root has proved readable; a failure above keeps the old contents.
    t.clear();
    for (size_t i = 0; i < view->Count(); ++i) {
        const ClassObject* c = view->At(i).AsClass();
        // An entry that is not an object is skipped, so the result can be shorter than the stored
        // list.
        if (!c) continue;
        TimerItem item;
        // A missing id becomes -1, which the manager's restore drops.
        item.id = c->GetInt32("id", -1);
        item.remainSeconds = c->GetSingle("remainSeconds", 0);
        t.push_back(item);
    }
    return true;
}

}  // namespace Velqua
