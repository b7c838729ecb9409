/*
 * Builds and reads the shapes that .NET lists, dictionaries, enums and boxed dates take in a
 * serialized graph. The builders create nodes in the caller's Graph and add members under their
 * stored names, with type names and member types derived from TypeRef. Empty list arrays and
 * default comparers are registered in the graph under a key, so later calls for the same type
 * reuse one node. The readers look up the same member names and return nothing when the shape does
 * not fit.
 */
#include "engine/nrbf/DotNetTypes.h"

#include "engine/nrbf/HashHelpers.h"

namespace Velqua::Engine::Nrbf {

std::string TypeRef::FullName() const {
    switch (kind) {
        case Kind::Primitive:
            return std::string(PrimitiveTypeName(primitive));
        case Kind::String:
            return "System.String";
        case Kind::Object:
            return "System.Object";
        case Kind::Class:
        case Kind::Enum:
            return name;
    }
    return "System.Object";
}

std::string TypeRef::AssemblyQualifiedName() const {
    // Only a class or enum from outside the system libraries names its own library; primitives,
    // strings, objects and system classes are placed in kMscorlib.
    bool user = (kind == Kind::Class || kind == Kind::Enum) && !IsSystemLibrary(library);
    return FullName() + ", " + std::string(user ? std::string_view(library) : kMscorlib);
}

MemberType TypeRef::AsMemberType() const {
    switch (kind) {
        case Kind::Primitive:
            return MemberType::Primitive(primitive);
        case Kind::String:
            return MemberType::String();
        case Kind::Object:
            return MemberType::Object();
        case Kind::Class:
        case Kind::Enum:
            return MemberType::Class(name, library);
    }
    return MemberType::Object();
}

// Arrays of primitives, strings and objects have member types of their own. An array of a class or
// enum goes by the element's name with "[]" added, in the element's library.
MemberType TypeRef::ArrayMemberType() const {
    switch (kind) {
        case Kind::Primitive:
            return MemberType::PrimitiveArray(primitive);
        case Kind::String:
            return MemberType::StringArray();
        case Kind::Object:
            return MemberType::ObjectArray();
        case Kind::Class:
        case Kind::Enum:
            return MemberType::Class(name + "[]", library);
    }
    return MemberType::ObjectArray();
}

// Each argument gets its own brackets inside the outer pair, because an assembly-qualified name
// holds commas itself. Two arguments give the form Name[[A, LibA],[B, LibB]].
std::string GenericTypeName(std::string_view genericName, const std::vector<TypeRef>& arguments) {
    std::string name(genericName);
    name += '[';
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) name += ',';
        name += '[' + arguments[i].AssemblyQualifiedName() + ']';
    }
    name += ']';
    return name;
}

namespace {

int32_t GrownCapacity(int32_t count) {
    // List<T>.Add grows an empty list to 4, then doubles.
    if (count <= 0) return 0;
    // Counts in 64 bits so that doubling cannot overflow. A count of 5 gives 8; a count above 2^30
    // would give 2^31, which does not fit, so the count itself is used.
    int64_t capacity = 4;
    while (capacity < count) capacity *= 2;
    return capacity > INT32_MAX ? count : static_cast<int32_t>(capacity);
}

ArrayObject* ItemsArray(Graph& graph, const TypeRef& element, std::vector<Value>& items,
                        const ListOptions& options) {
    auto count = static_cast<int32_t>(items.size());
    // A requested capacity wins over the grown one but is raised to the count, so the items always
    // fit. Three items get 4 slots by default, and 3 when a capacity of 2 is asked for.
    int32_t capacity = options.capacity.value_or(GrownCapacity(count));
    if (capacity < count) capacity = count;
    // Reached only without items, since the capacity is at least the count. .NET likewise points
    // lists without a capacity at one static empty array.
    if (capacity == 0) return DotNetTypes::SharedEmptyArray(graph, element);
    ArrayObject* array = graph.NewArray(element.AsMemberType(), static_cast<size_t>(capacity));
    for (size_t i = 0; i < items.size(); ++i) array->At(i) = std::move(items[i]);
    // Unused slots of a value-type array hold the type's zero value.
    if (element.kind == TypeRef::Kind::Enum)
        for (size_t i = items.size(); i < array->Size(); ++i)
            array->At(i) = DotNetTypes::NewEnum(graph, element, 0);
    return array;
}

// The order of the Add calls is the stored member order. The count is passed separately because
// the array may have spare slots: five items by default give 8 slots, with _size and _version both
// 5.
ClassObject* FillList(ClassObject* list, std::string_view prefix, const TypeRef& element, ArrayObject* items,
                      int32_t count, int32_t version) {
    std::string p(prefix);
    list->Add(p + "_items", element.ArrayMemberType(), Value(items));
    list->Add(p + "_size", MemberType::Primitive(PrimitiveType::Int32), Value::Int32(count));
    list->Add(p + "_version", MemberType::Primitive(PrimitiveType::Int32), Value::Int32(version));
    return list;
}

// A member by its own name or inherited with a "Base`1+" prefix.
const Value* FindMember(const ClassObject& c, std::string_view name) {
    // The exact name goes first, so a class's own member wins over an inherited one of the same
    // name.
    if (const Value* v = c.Find(name)) return v;
    for (size_t i = 0; i < c.MemberCount(); ++i) {
        const std::string& m = c.MemberName(i);
        // Needs a '+' right before the name and at least one character before that: "List`1+_size"
        // matches "_size", but "my_size" does not. The length test comes first because it keeps
        // the positions computed after it from wrapping below zero.
        if (m.size() > name.size() + 1 && m.compare(m.size() - name.size(), name.size(), name) == 0 &&
            m[m.size() - name.size() - 1] == '+')
            return &c.MemberValue(i);
    }
    return nullptr;
}

}  // namespace

ArrayObject* DotNetTypes::SharedEmptyArray(Graph& graph, const TypeRef& element) {
    // The key uses the assembly-qualified name, so classes of the same name from two libraries do
    // not share an array.
    std::string key = "List`1._emptyArray:" + element.AssemblyQualifiedName();
    // The cast relies on this key prefix being used for arrays alone.
    if (Node* n = graph.FindShared(key)) return static_cast<ArrayObject*>(n);
    ArrayObject* array = graph.NewArray(element.AsMemberType(), 0);
    graph.AddShared(std::move(key), array);
    return array;
}

ClassObject* DotNetTypes::NewList(Graph& graph, const TypeRef& element, std::vector<Value> items,
                                  const ListOptions& options) {
    auto count = static_cast<int32_t>(items.size());
    ArrayObject* array = ItemsArray(graph, element, items, options);
    ClassObject* list = graph.NewClass(GenericTypeName(kListName, {element}), {});
    // Without a given version the count is used, as if each item had come from one Add.
    return FillList(list, "", element, array, count, options.version.value_or(count));
}

ClassObject* DotNetTypes::NewDerivedList(Graph& graph, std::string_view genericName, std::string library,
                                         const TypeRef& element, std::vector<Value> items,
                                         const ListOptions& options) {
    auto count = static_cast<int32_t>(items.size());
    ArrayObject* array = ItemsArray(graph, element, items, options);
    ClassObject* list = graph.NewClass(GenericTypeName(genericName, {element}), std::move(library));
    // The fields belong to the base class List`1, and .NET stores a base class's private fields
    // with that class's name and a '+' in front. FindMember strips this prefix on reading.
    return FillList(list, "List`1+", element, array, count, options.version.value_or(count));
}

// Chooses by the kind of key alone; NewDictionary skips this when its options bring a comparer.
// The comparer has no members, so its type name is all that tells one from another.
ClassObject* DotNetTypes::DefaultComparer(Graph& graph, const TypeRef& key) {
    std::string_view generic;
    switch (key.kind) {
        case TypeRef::Kind::String:
        case TypeRef::Kind::Primitive:
            generic = "System.Collections.Generic.GenericEqualityComparer`1";
            break;
        case TypeRef::Kind::Enum:
            generic = "System.Collections.Generic.EnumEqualityComparer`1";
            break;
        default:
            generic = "System.Collections.Generic.ObjectEqualityComparer`1";
            break;
    }
    std::string name = GenericTypeName(generic, {key});
    // The name already includes the key type and its library, so each key type gets its own shared
    // comparer.
    std::string sharedKey = "EqualityComparer.Default:" + name;
    if (Node* n = graph.FindShared(sharedKey)) return static_cast<ClassObject*>(n);
    ClassObject* comparer = graph.NewClass(name, {});
    graph.AddShared(std::move(sharedKey), comparer);
    return comparer;
}

ClassObject* DotNetTypes::NewDictionary(Graph& graph, const TypeRef& key, const TypeRef& value,
                                        std::vector<std::pair<Value, Value>> entries,
                                        const DictionaryOptions& options) {
    auto count = static_cast<int32_t>(entries.size());
    // A given size wins. Otherwise a dictionary with entries gets the size that adding them would
    // lead to, an emptied one keeps the smallest buckets, and one that never had entries gets 0.
    int32_t hashSize = options.hashSize.value_or(
        count > 0 ? HashHelpers::SizeAfterAdds(count) : (options.hadEntries ? HashHelpers::GetPrime(0) : 0));
    // Entries are stored and read back only with a nonzero size, so a given size of 0 or less is
    // replaced when there are any; otherwise they would be lost.
    if (count > 0 && hashSize <= 0) hashSize = HashHelpers::SizeAfterAdds(count);
    ClassObject* comparer = options.comparer ? options.comparer : DefaultComparer(graph, key);

    ClassObject* dictionary = graph.NewClass(GenericTypeName(kDictionaryName, {key, value}), {});
    dictionary->Add("Version", MemberType::Primitive(PrimitiveType::Int32),
                    Value::Int32(options.version.value_or(count)));
    dictionary->Add("Comparer", MemberType::Class(comparer->TypeName(), comparer->Library()),
                    Value(comparer));
    dictionary->Add("HashSize", MemberType::Primitive(PrimitiveType::Int32), Value::Int32(hashSize));
    // .NET stores the pairs whenever the buckets exist, even for an emptied dictionary.
    if (hashSize != 0) {
        std::string pairName = GenericTypeName(kKeyValuePairName, {key, value});
        ArrayObject* pairs = graph.NewArray(MemberType::SystemClass(pairName), entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            ClassObject* pair = graph.NewClass(pairName, {});
            // KeyValuePair is a struct, so each pair is written inside the array rather than
            // referenced.
            pair->SetValueType(true);
            pair->Add("key", key.AsMemberType(), std::move(entries[i].first));
            // Keys and values are moved out of the entries, which are of no further use after this
            // loop.
            pair->Add("value", value.AsMemberType(), std::move(entries[i].second));
            pairs->At(i) = Value(pair);
        }
        dictionary->Add("KeyValuePairs", MemberType::SystemClass(pairName + "[]"), Value(pairs));
    }
    return dictionary;
}

// The number is stored as Int32 whatever the enum type. The value type mark makes the instance go
// inline where it is used, so each use gets its own node.
ClassObject* DotNetTypes::NewEnum(Graph& graph, const TypeRef& enumType, int32_t value) {
    ClassObject* e = graph.NewClass(enumType.name, enumType.library);
    e->SetValueType(true);
    e->Add("value__", MemberType::Primitive(PrimitiveType::Int32), Value::Int32(value));
    return e;
}

ClassObject* DotNetTypes::NewBoxedDateTime(Graph& graph, uint64_t raw) {
    ClassObject* d = graph.NewClass(std::string(kDateTimeName), {});
    d->SetValueType(true);
    // .NET writes both members: the bare ticks, and the raw word that also carries the kind of
    // date. Both come from the same word, so they agree.
    d->Add("ticks", MemberType::Primitive(PrimitiveType::Int64), Value::Int64(DateTimeTicks(raw)));
    d->Add("dateData", MemberType::Primitive(PrimitiveType::UInt64), Value::UInt64(raw));
    return d;
}

std::optional<DotNetTypes::ListView> DotNetTypes::ReadList(const ClassObject& list) {
    const Value* items = FindMember(list, "_items");
    const Value* size = FindMember(list, "_size");
    // These two members are required, whereas a missing _version reads as 0.
    if (!items || !size) return std::nullopt;
    auto count = size->AsInt32();
    if (!count || *count < 0) return std::nullopt;
    ListView view;
    view.size = *count;
    if (const Value* version = FindMember(list, "_version")) view.version = version->AsInt32().value_or(0);
    view.items = items->AsArray();
    if (!view.items) {
        // A null array is accepted only for a list of size 0. Null with a larger size, or a value
        // that is not an array, gives no result.
        if (!items->IsNull() || view.size != 0) return std::nullopt;
        return view;
    }
    // Spare slots are fine, such as 8 for a size of 5, but fewer slots than the size are refused,
    // so a reader of the view can go through Count() elements without leaving the array.
    if (!view.items->IsSzArray() || view.items->Size() < view.Count()) return std::nullopt;
    return view;
}

std::optional<DotNetTypes::DictionaryView> DotNetTypes::ReadDictionary(const ClassObject& dictionary) {
    const Value* hashSize = dictionary.Find("HashSize");
    // HashSize is the one required member, because it decides whether the pairs count at all. A
    // missing Version or Comparer leaves the view's default.
    if (!hashSize || !hashSize->AsInt32()) return std::nullopt;
    DictionaryView view;
    view.hashSize = *hashSize->AsInt32();
    if (const Value* version = dictionary.Find("Version")) view.version = version->AsInt32().value_or(0);
    if (const Value* comparer = dictionary.Find("Comparer")) view.comparer = comparer->AsClass();
    const Value* pairs = dictionary.Find("KeyValuePairs");
    // Like .NET: without buckets (HashSize 0) the pairs are not loaded.
    if (!pairs || pairs->IsNull() || view.hashSize == 0) return view;
    const ArrayObject* array = pairs->AsArray();
    if (!array) return std::nullopt;
    view.entries.reserve(array->Size());
    for (const Value& element : array->Elements()) {
        const ClassObject* pair = element.AsClass();
        // One malformed pair fails the whole dictionary, so a caller does not get a partial set of
        // entries.
        if (!pair) return std::nullopt;
        const Value* k = pair->Find("key");
        const Value* v = pair->Find("value");
        // A null key is refused, as a .NET dictionary cannot hold one; a null value is accepted.
        // Duplicate keys are not looked for here.
        if (!k || !v || k->IsNull()) return std::nullopt;
        view.entries.emplace_back(*k, *v);
    }
    return view;
}

std::optional<uint64_t> DotNetTypes::ReadBoxedDateTime(const ClassObject& boxed) {
    // Preferred over ticks because the raw word keeps the kind. Either signedness is accepted, and
    // the cast leaves the bits unchanged.
    if (const Value* data = boxed.Find("dateData")) {
        if (auto raw = data->AsUInt64()) return raw;
        if (auto raw = data->AsInt64()) return static_cast<uint64_t>(*raw);
    }
    // Ticks alone say nothing about the kind, so the mask keeps just the tick bits of the word.
    if (const Value* ticks = boxed.Find("ticks"))
        if (auto t = ticks->AsInt64()) return static_cast<uint64_t>(*t) & kDateTimeTicksMask;
    return std::nullopt;
}

// Accepts a nested instance with value__ as well as a bare integer. An instance without value__
// gives no result.
std::optional<int64_t> DotNetTypes::ReadEnum(const Value& value) {
    const ClassObject* e = value.AsClass();
    if (!e) return value.AsInteger();
    const Value* inner = e->Find("value__");
    return inner ? inner->AsInteger() : std::nullopt;
}

}  // namespace Velqua::Engine::Nrbf
