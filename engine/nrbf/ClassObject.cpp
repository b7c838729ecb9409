/*
 * Keeps an instance as two parallel lists: member names and types in a layout that may be shared,
 * and values in the instance itself. A lookup turns a name into a position in the layout and uses
 * the same position in the values, so Add and Remove change both lists together. They first get a
 * layout of their own through OwnLayout, while Set and the getters leave the layout alone. The
 * typed getters go through Find and turn a missing member or an unsuitable value into the
 * fallback.
 */
#include "engine/nrbf/ClassObject.h"

#include "engine/nrbf/ArrayObject.h"

namespace Velqua::Engine::Nrbf {

ClassObject::ClassObject(std::string typeName, std::string library)
    : Node(Kind::Class), _layout(std::make_shared<ClassLayout>(std::move(typeName), std::move(library))) {}

ClassObject::ClassObject(std::shared_ptr<const ClassLayout> layout)
    : Node(Kind::Class), _layout(std::move(layout)) {
    // Gives each member a slot at once, so that positions found in the layout are valid before the
    // values are filled in.
    _values.resize(_layout->members.size());
}

// The keys are views into the members' own names, so the index is valid only while the member list
// stays unchanged.
void ClassLayout::IndexNames() {
    byName.clear();
    // A few members are found as fast by looking through them in order.
    if (members.size() <= 6) return;
    byName.reserve(members.size());
    // emplace keeps the first of two equal names, the same member the search in order would find.
    for (size_t i = 0; i < members.size(); ++i) byName.emplace(members[i].name, static_cast<uint32_t>(i));
}

std::optional<size_t> ClassLayout::IndexOf(std::string_view name) const {
    // A filled index covers the whole list, so a miss in it is final. An empty one means that the
    // list is short or that the index was dropped or not built, and the search in order below
    // answers instead.
    if (!byName.empty()) {
        auto it = byName.find(name);
        if (it == byName.end()) return std::nullopt;
        return it->second;
    }
    for (size_t i = 0; i < members.size(); ++i)
        if (members[i].name == name) return i;
    return std::nullopt;
}

ClassLayout& ClassObject::OwnLayout() {
    // Copy on write: instances read from one metadata record share their layout. The
    // caller changes the members, so the index goes.
    if (_layout.use_count() > 1) _layout = std::make_shared<ClassLayout>(*_layout);
    auto& layout = const_cast<ClassLayout&>(*_layout);
    // Adding or erasing a member can move the name strings the index points into. Later lookups on
    // this layout search in order unless IndexNames is called again.
    layout.DropIndex();
    return layout;
}

MemberType ClassObject::MemberTypeAt(size_t index) const {
    const ClassMember& m = _layout->members[index];
    if (m.type) return *m.type;
    // Without a declared type the answer follows the current value, so it can change when the
    // value is replaced.
    return InferMemberType(_values[index]);
}

std::optional<size_t> ClassObject::IndexOf(std::string_view name) const {
    return _layout->IndexOf(name);
}

// The pointer leads into _values, so a later Add or Remove can leave it dangling.
const Value* ClassObject::Find(std::string_view name) const {
    auto i = IndexOf(name);
    return i ? &_values[*i] : nullptr;
}

Value* ClassObject::Find(std::string_view name) {
    auto i = IndexOf(name);
    return i ? &_values[*i] : nullptr;
}

// Appends to the layout and the values in step, so the new member has the same index in both.
// Returns the instance so that calls can be chained.
ClassObject& ClassObject::Add(std::string name, MemberType type, Value value) {
    OwnLayout().members.push_back(ClassMember{std::move(name), std::move(type)});
    _values.push_back(std::move(value));
    return *this;
}

// Replaces the value only: the declared type stays as it was, and a shared layout need not be
// copied.
bool ClassObject::Set(std::string_view name, Value value) {
    Value* v = Find(name);
    if (!v) return false;
    *v = std::move(value);
    return true;
}

bool ClassObject::Remove(std::string_view name) {
    auto i = IndexOf(name);
    if (!i) return false;
    // The index found above still holds if this copies the layout, since a copy keeps the member
    // order.
    ClassLayout& layout = OwnLayout();
    layout.members.erase(layout.members.begin() + static_cast<long>(*i));
    _values.erase(_values.begin() + static_cast<long>(*i));
    return true;
}

namespace {
// Shared path of the scalar getters. The getter returns an optional, and an empty one gives the
// fallback just as a missing name does.
template <class T, class Getter>
T Get(const ClassObject& c, std::string_view name, T fallback, Getter getter) {
    const Value* v = c.Find(name);
    if (!v) return fallback;
    auto got = getter(*v);
    return got ? static_cast<T>(*got) : fallback;
}
}  // namespace

bool ClassObject::GetBoolean(std::string_view name, bool fallback) const {
    return Get(*this, name, fallback, [](const Value& v) { return v.AsBoolean(); });
}
uint8_t ClassObject::GetByte(std::string_view name, uint8_t fallback) const {
    return Get(*this, name, fallback, [](const Value& v) { return v.AsByte(); });
}
int16_t ClassObject::GetInt16(std::string_view name, int16_t fallback) const {
    return Get(*this, name, fallback, [](const Value& v) { return v.AsInt16(); });
}
int32_t ClassObject::GetInt32(std::string_view name, int32_t fallback) const {
    return Get(*this, name, fallback, [](const Value& v) { return v.AsInt32(); });
}
int64_t ClassObject::GetInt64(std::string_view name, int64_t fallback) const {
    return Get(*this, name, fallback, [](const Value& v) { return v.AsInt64(); });
}
uint32_t ClassObject::GetUInt32(std::string_view name, uint32_t fallback) const {
    return Get(*this, name, fallback, [](const Value& v) { return v.AsUInt32(); });
}
uint64_t ClassObject::GetUInt64(std::string_view name, uint64_t fallback) const {
    return Get(*this, name, fallback, [](const Value& v) { return v.AsUInt64(); });
}
float ClassObject::GetSingle(std::string_view name, float fallback) const {
    return Get(*this, name, fallback, [](const Value& v) { return v.AsSingle(); });
}
double ClassObject::GetDouble(std::string_view name, double fallback) const {
    return Get(*this, name, fallback, [](const Value& v) { return v.AsDouble(); });
}
uint64_t ClassObject::GetDateTime(std::string_view name, uint64_t fallback) const {
    return Get(*this, name, fallback, [](const Value& v) { return v.AsDateTime(); });
}
int64_t ClassObject::GetTimeSpan(std::string_view name, int64_t fallback) const {
    return Get(*this, name, fallback, [](const Value& v) { return v.AsTimeSpan(); });
}

std::string ClassObject::GetString(std::string_view name, std::string fallback) const {
    const Value* v = Find(name);
    if (!v) return fallback;
    auto s = v->AsString();
    return s ? std::string(*s) : fallback;
}

bool ClassObject::IsNull(std::string_view name) const {
    const Value* v = Find(name);
    return !v || v->IsNull();
}

// Null stands both for a missing member and for a value that is not a class instance.
const ClassObject* ClassObject::GetClass(std::string_view name) const {
    const Value* v = Find(name);
    return v ? v->AsClass() : nullptr;
}
ClassObject* ClassObject::GetClass(std::string_view name) {
    Value* v = Find(name);
    return v ? v->AsClass() : nullptr;
}
const ArrayObject* ClassObject::GetArray(std::string_view name) const {
    const Value* v = Find(name);
    return v ? v->AsArray() : nullptr;
}
ArrayObject* ClassObject::GetArray(std::string_view name) {
    Value* v = Find(name);
    return v ? v->AsArray() : nullptr;
}

// Expects the nested instance form. A member that holds a bare integer gives the fallback here,
// whereas DotNetTypes::ReadEnum accepts it.
int64_t ClassObject::GetEnum(std::string_view name, int64_t fallback) const {
    const ClassObject* e = GetClass(name);
    if (!e) return fallback;
    const Value* inner = e->Find("value__");
    if (!inner) return fallback;
    auto n = inner->AsInteger();
    return n ? *n : fallback;
}

// Tests the value's own form in turn. An array is described by its element type and shape, so a
// plain Int32 array becomes a primitive array type; a value that passes none of the tests is typed
// as Object.
MemberType InferMemberType(const Value& value) {
    if (value.IsPrimitive()) return MemberType::Primitive(value.Type());
    if (value.AsStringObject()) return MemberType::String();
    if (const ClassObject* c = value.AsClass()) return MemberType::Class(c->TypeName(), c->Library());
    if (const ArrayObject* a = value.AsArray()) return a->AsMemberType();
    return MemberType::Object();
}

}  // namespace Velqua::Engine::Nrbf
