// A class (or struct) instance of a graph: its type name, its library, and its members
// in stored order, each with the member type information the writer needs. Member
// names and types live in a layout that instances read from one metadata record
// share; changing an instance's members copies its layout first.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/nrbf/Node.h"
#include "engine/nrbf/NrbfTypes.h"
#include "engine/nrbf/Value.h"

namespace Velqua::Engine::Nrbf {

struct ClassMember {
    std::string name;
    // Absent when the stream carried no types (ClassWithMembers); the type is then
    // taken from the member's value.
    std::optional<MemberType> type;
};

struct ClassLayout {
    std::string typeName;
    std::string library;  // "" for the system library
    std::vector<ClassMember> members;

    ClassLayout() = default;
    ClassLayout(std::string type, std::string lib) : typeName(std::move(type)), library(std::move(lib)) {}
    // Copies and moves leave the name index behind: it points into the members it was made from.
    ClassLayout(const ClassLayout& o) : typeName(o.typeName), library(o.library), members(o.members) {}
    ClassLayout(ClassLayout&& o) noexcept
        : typeName(std::move(o.typeName)), library(std::move(o.library)), members(std::move(o.members)) {
        o.byName.clear();
    }
    ClassLayout& operator=(const ClassLayout&) = delete;
    ClassLayout& operator=(ClassLayout&&) = delete;

    // Looks members up by name through an index once the member list is complete (a
    // layout read from a stream is shared by all its instances, so the index is made once).
    void IndexNames();
    void DropIndex() { byName.clear(); }
    std::optional<size_t> IndexOf(std::string_view name) const;

private:
    std::unordered_map<std::string_view, uint32_t> byName;
};

class ClassObject final : public Node {
public:
    ClassObject(std::string typeName, std::string library);
    // An instance of a layout read from a stream (shared with its other instances).
    explicit ClassObject(std::shared_ptr<const ClassLayout> layout);

    const std::string& TypeName() const { return _layout->typeName; }
    const std::string& Library() const { return _layout->library; }
    bool IsSystem() const { return IsSystemLibrary(_layout->library); }
    const std::shared_ptr<const ClassLayout>& Layout() const { return _layout; }

    // Value types (enums, KeyValuePair, boxed DateTime...) are written inline where
    // they are used; reference types are written once and referenced.
    bool IsValueType() const { return _valueType; }
    void SetValueType(bool valueType) { _valueType = valueType; }

    size_t MemberCount() const { return _values.size(); }
    const std::string& MemberName(size_t index) const { return _layout->members[index].name; }
    bool HasDeclaredType(size_t index) const { return _layout->members[index].type.has_value(); }
    // The declared type, or one inferred from the value when the stream had none.
    MemberType MemberTypeAt(size_t index) const;
    const Value& MemberValue(size_t index) const { return _values[index]; }
    Value& MemberValue(size_t index) { return _values[index]; }
    const std::vector<Value>& Values() const { return _values; }
    std::vector<Value>& Values() { return _values; }

    std::optional<size_t> IndexOf(std::string_view name) const;
    bool Has(std::string_view name) const { return IndexOf(name).has_value(); }
    const Value* Find(std::string_view name) const;
    Value* Find(std::string_view name);

    // Appends a member (names are not checked for duplicates here; the writer does).
    ClassObject& Add(std::string name, MemberType type, Value value);
    // Replaces the value of an existing member; false when there is none.
    bool Set(std::string_view name, Value value);
    // Removes a member; false when there is none.
    bool Remove(std::string_view name);

    // Typed getters: the default when the member is missing, null or of another type.
    bool GetBoolean(std::string_view name, bool fallback = false) const;
    uint8_t GetByte(std::string_view name, uint8_t fallback = 0) const;
    int16_t GetInt16(std::string_view name, int16_t fallback = 0) const;
    int32_t GetInt32(std::string_view name, int32_t fallback = 0) const;
    int64_t GetInt64(std::string_view name, int64_t fallback = 0) const;
    uint32_t GetUInt32(std::string_view name, uint32_t fallback = 0) const;
    uint64_t GetUInt64(std::string_view name, uint64_t fallback = 0) const;
    float GetSingle(std::string_view name, float fallback = 0.0f) const;
    double GetDouble(std::string_view name, double fallback = 0.0) const;
    uint64_t GetDateTime(std::string_view name, uint64_t fallback = 0) const;  // raw word
    int64_t GetTimeSpan(std::string_view name, int64_t fallback = 0) const;
    std::string GetString(std::string_view name, std::string fallback = {}) const;
    bool IsNull(std::string_view name) const;  // missing counts as null
    const ClassObject* GetClass(std::string_view name) const;
    ClassObject* GetClass(std::string_view name);
    const ArrayObject* GetArray(std::string_view name) const;
    ArrayObject* GetArray(std::string_view name);
    // An enum member: the nested instance's value__ (any integral type).
    int64_t GetEnum(std::string_view name, int64_t fallback = 0) const;

private:
    std::shared_ptr<const ClassLayout> _layout;
    std::vector<Value> _values;
    bool _valueType = false;

    ClassLayout& OwnLayout();
};

// The member type a field holding this value would be written with, for values
// whose stream carried no member types.
MemberType InferMemberType(const Value& value);

}  // namespace Velqua::Engine::Nrbf
