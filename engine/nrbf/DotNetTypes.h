// Builders and readers for the .NET types the game's records are made of, laid out as
// a standard .NET Framework writer stores them: List<T> (_items with spare capacity,
// _size, _version), Dictionary<K,V> (Version, Comparer, HashSize and KeyValuePairs
// once it has buckets), enum values (value__), a boxed DateTime (ticks, dateData) and
// classes deriving from List<T> (members prefixed "List`1+").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/nrbf/Graph.h"

namespace Velqua::Engine::Nrbf {

// A .NET type used as a generic argument, a list element or a dictionary key/value.
struct TypeRef {
    enum class Kind : uint8_t { Primitive, String, Object, Class, Enum };
    Kind kind = Kind::Object;
    PrimitiveType primitive = PrimitiveType::None;
    std::string name;     // Class and Enum: the full name ("Velqua.CommonData+E_Booster")
    std::string library;  // Class and Enum: "" for system types

    static TypeRef Primitive(PrimitiveType type) { return {Kind::Primitive, type, {}, {}}; }
    static TypeRef String() { return {Kind::String, PrimitiveType::None, {}, {}}; }
    static TypeRef Object() { return {Kind::Object, PrimitiveType::None, {}, {}}; }
    static TypeRef Class(std::string name, std::string library) {
        return {Kind::Class, PrimitiveType::None, std::move(name), std::move(library)};
    }
    // An enum whose underlying type is Int32.
    static TypeRef Enum(std::string name, std::string library) {
        return {Kind::Enum, PrimitiveType::None, std::move(name), std::move(library)};
    }

    std::string FullName() const;               // "System.Int32"
    std::string AssemblyQualifiedName() const;  // "System.Int32, mscorlib, Version=4.0.0.0, ..."
    MemberType AsMemberType() const;            // a field of type T
    MemberType ArrayMemberType() const;         // a field of type T[]
};

// "Name`N[[Arg1, Library],[Arg2, Library]]".
std::string GenericTypeName(std::string_view genericName, const std::vector<TypeRef>& arguments);

struct ListOptions {
    // Length of _items. Default: what Add-ing the items one by one to a new List<T>
    // gives (0, then 4, 8, 16, 32...). Never below the item count.
    std::optional<int32_t> capacity;
    // Default: the item count (each Add counts one change).
    std::optional<int32_t> version;
};

struct DictionaryOptions {
    // Default: the entry count (each Add counts one change).
    std::optional<int32_t> version;
    // Default: HashHelpers::SizeAfterAdds(count), or 3 for an empty dictionary that had
    // entries, 0 for one that never had any. A dictionary with entries never stores
    // 0: .NET would drop its entries when loading it.
    std::optional<int32_t> hashSize;
    bool hadEntries = false;
    // Default: the graph's shared default comparer for the key type.
    ClassObject* comparer = nullptr;
};

class DotNetTypes {
public:
    static constexpr std::string_view kListName = "System.Collections.Generic.List`1";
    static constexpr std::string_view kDictionaryName = "System.Collections.Generic.Dictionary`2";
    static constexpr std::string_view kKeyValuePairName = "System.Collections.Generic.KeyValuePair`2";
    static constexpr std::string_view kDateTimeName = "System.DateTime";

    // List<T> holding `items` (values of the element type: primitives, string nodes,
    // class nodes or null).
    static ClassObject* NewList(Graph& graph, const TypeRef& element, std::vector<Value> items,
                                const ListOptions& options = {});
    // A game class deriving from List<T>, e.g. ("Velqua.SerializableList`1", kGameLibrary):
    // its inherited members carry the "List`1+" prefix.
    static ClassObject* NewDerivedList(Graph& graph, std::string_view genericName, std::string library,
                                       const TypeRef& element, std::vector<Value> items,
                                       const ListOptions& options = {});
    static ClassObject* NewDictionary(Graph& graph, const TypeRef& key, const TypeRef& value,
                                      std::vector<std::pair<Value, Value>> entries,
                                      const DictionaryOptions& options = {});
    // EqualityComparer<K>.Default as .NET Framework stores it: GenericEqualityComparer
    // for strings and primitives, EnumEqualityComparer for enums, ObjectEqualityComparer
    // otherwise. One per key type and graph, shared like the .NET singleton.
    static ClassObject* DefaultComparer(Graph& graph, const TypeRef& key);
    // The empty T[] every empty List<T> of one graph shares.
    static ArrayObject* SharedEmptyArray(Graph& graph, const TypeRef& element);
    static ClassObject* NewEnum(Graph& graph, const TypeRef& enumType, int32_t value);
    // A boxed DateTime, e.g. a whole record that is one date-time.
    static ClassObject* NewBoxedDateTime(Graph& graph, uint64_t raw);

    struct ListView {
        const ArrayObject* items = nullptr;  // null for an empty list without an array
        int32_t size = 0;
        int32_t version = 0;
        size_t Count() const { return static_cast<size_t>(size); }
        const Value& At(size_t index) const { return items->At(index); }
    };
    // A List<T> or a class deriving from it, in any member order. Empty when the
    // members are missing or inconsistent (_size beyond _items).
    static std::optional<ListView> ReadList(const ClassObject& list);

    struct DictionaryView {
        std::vector<std::pair<Value, Value>> entries;
        int32_t version = 0;
        int32_t hashSize = 0;
        const ClassObject* comparer = nullptr;  // any comparer type is accepted
    };
    // A Dictionary<K,V> in any member order; empty when it is malformed (missing
    // members, entries that are not key/value pairs, null keys).
    static std::optional<DictionaryView> ReadDictionary(const ClassObject& dictionary);
    // The raw word of a boxed DateTime (dateData, or ticks when dateData is absent).
    static std::optional<uint64_t> ReadBoxedDateTime(const ClassObject& boxed);
    // The value of an enum instance (its value__).
    static std::optional<int64_t> ReadEnum(const Value& value);
};

}  // namespace Velqua::Engine::Nrbf
