/*
 * Implements construction, copying, typed reads, comparison and description of one tagged value.
 * The kind and primitive type decide which union member is live: the owned decimal string for a
 * Decimal, the node pointer otherwise. Copying, moving and releasing therefore consult the same
 * pair of tags, so a decimal string has exactly one owner. Factories store a number as
 * zero-extended bits, and the reads check the tag before turning those bits back into a number.
 * Nodes are only pointed at, never deleted here.
 */
#include "engine/nrbf/Value.h"

#include <cstring>

#include "engine/nrbf/ArrayObject.h"
#include "engine/nrbf/ClassObject.h"
#include "engine/nrbf/Node.h"

namespace Velqua::Engine::Nrbf {

Value::Value(Node* node) {
    if (node != nullptr) {
        _kind = Kind::Reference;
        _node = node;
    }
}

Value::Value(const Value& other) {
    CopyFrom(other);
}

// The source is reset to null so that its destructor does not delete the decimal string that now
// belongs to this value.
Value::Value(Value&& other) noexcept : _kind(other._kind), _type(other._type), _bits(other._bits) {
    _node = other._node;  // moves the decimal pointer too: same storage
    other._kind = Kind::Null;
    other._type = PrimitiveType::None;
    other._node = nullptr;
}

Value& Value::operator=(const Value& other) {
    // Without this check, self-assignment would delete the decimal string and then copy from it.
    if (this != &other) {
        Release();
        CopyFrom(other);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        // Has to run before the tags are overwritten, because Release reads them to decide whether
        // a string is owned.
        Release();
        _kind = other._kind;
        _type = other._type;
        _bits = other._bits;
        _node = other._node;
        other._kind = Kind::Null;
        other._type = PrimitiveType::None;
        other._node = nullptr;
    }
    return *this;
}

Value::~Value() {
    Release();
}

// Frees the decimal string if there is one. The kind and type stay as they were, so a caller must
// either overwrite them next, as the assignments do, or be the destructor.
void Value::Release() {
    if (_kind == Kind::Primitive && _type == PrimitiveType::Decimal) delete _decimal;
    _node = nullptr;
}

// Overwrites every field without freeing anything, so the old content must already be released or
// the value be freshly built. A decimal gets its own string, since each value deletes its own; a
// node pointer is shared.
void Value::CopyFrom(const Value& other) {
    _kind = other._kind;
    _type = other._type;
    _bits = other._bits;
    if (_kind == Kind::Primitive && _type == PrimitiveType::Decimal)
        _decimal = new std::string(*other._decimal);
    else
        _node = other._node;
}

Value Value::Bits(PrimitiveType type, uint64_t bits) {
    Value v;
    v._kind = Kind::Primitive;
    v._type = type;
    v._bits = bits;
    // A Decimal must always have a string, because copying, comparing and reading dereference it
    // unchecked. The bits say nothing about its text, so it starts as "0".
    if (type == PrimitiveType::Decimal) v._decimal = new std::string("0");
    return v;
}

Value Value::Single(float f) {
    uint32_t bits;
    // Copies the bit pattern instead of converting the number: 1.0f is stored as 0x3f800000, not
    // as 1.
    std::memcpy(&bits, &f, sizeof bits);
    return Bits(PrimitiveType::Single, bits);
}

Value Value::Double(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return Bits(PrimitiveType::Double, bits);
}

Value Value::Decimal(std::string text) {
    Value v;
    v._kind = Kind::Primitive;
    v._type = PrimitiveType::Decimal;
    v._decimal = new std::string(std::move(text));
    return v;
}

namespace {
// Shared by the integer reads. The cast keeps the low bits of T's width, which restores the sign:
// Int16(-2) is stored as 0xfffe and reads back as -2.
template <class T>
std::optional<T> Narrow(const Value& v, PrimitiveType type) {
    if (!v.IsPrimitive() || v.Type() != type) return std::nullopt;
    return static_cast<T>(v.RawBits());
}
}  // namespace

std::optional<bool> Value::AsBoolean() const {
    if (!IsPrimitive() || _type != PrimitiveType::Boolean) return std::nullopt;
    return _bits != 0;
}
std::optional<uint8_t> Value::AsByte() const {
    return Narrow<uint8_t>(*this, PrimitiveType::Byte);
}
std::optional<int8_t> Value::AsSByte() const {
    return Narrow<int8_t>(*this, PrimitiveType::SByte);
}
std::optional<char16_t> Value::AsChar() const {
    return Narrow<char16_t>(*this, PrimitiveType::Char);
}
std::optional<int16_t> Value::AsInt16() const {
    return Narrow<int16_t>(*this, PrimitiveType::Int16);
}
std::optional<int32_t> Value::AsInt32() const {
    return Narrow<int32_t>(*this, PrimitiveType::Int32);
}
std::optional<int64_t> Value::AsInt64() const {
    return Narrow<int64_t>(*this, PrimitiveType::Int64);
}
std::optional<uint16_t> Value::AsUInt16() const {
    return Narrow<uint16_t>(*this, PrimitiveType::UInt16);
}
std::optional<uint32_t> Value::AsUInt32() const {
    return Narrow<uint32_t>(*this, PrimitiveType::UInt32);
}
std::optional<uint64_t> Value::AsUInt64() const {
    return Narrow<uint64_t>(*this, PrimitiveType::UInt64);
}
std::optional<uint64_t> Value::AsDateTime() const {
    return Narrow<uint64_t>(*this, PrimitiveType::DateTime);
}
std::optional<int64_t> Value::AsTimeSpan() const {
    return Narrow<int64_t>(*this, PrimitiveType::TimeSpan);
}

std::optional<float> Value::AsSingle() const {
    if (!IsPrimitive() || _type != PrimitiveType::Single) return std::nullopt;
    // Narrowed to 32 bits first, so the copy takes the low half of the word whatever the byte
    // order of the machine.
    uint32_t bits = static_cast<uint32_t>(_bits);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

std::optional<double> Value::AsDouble() const {
    if (!IsPrimitive() || _type != PrimitiveType::Double) return std::nullopt;
    double d;
    std::memcpy(&d, &_bits, sizeof d);
    return d;
}

std::optional<std::string> Value::AsDecimal() const {
    if (!IsPrimitive() || _type != PrimitiveType::Decimal) return std::nullopt;
    return *_decimal;
}

// Widens whichever integer type is held. Boolean, Char, DateTime and TimeSpan are refused,
// although their bits would fit.
std::optional<int64_t> Value::AsInteger() const {
    if (!IsPrimitive()) return std::nullopt;
    switch (_type) {
        case PrimitiveType::Byte:
        case PrimitiveType::UInt16:
        case PrimitiveType::UInt32:
            return static_cast<int64_t>(_bits);
        // Signed types are cast to their own width before widening. SByte(-1) is stored as 0xff;
        // casting that straight to int64_t would give 255.
        case PrimitiveType::SByte:
            return static_cast<int8_t>(_bits);
        case PrimitiveType::Int16:
            return static_cast<int16_t>(_bits);
        case PrimitiveType::Int32:
            return static_cast<int32_t>(_bits);
        case PrimitiveType::Int64:
            return static_cast<int64_t>(_bits);
        case PrimitiveType::UInt64:
            if (_bits > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
            return static_cast<int64_t>(_bits);
        default:
            return std::nullopt;
    }
}

// The node's kind is checked before the static_cast, which checks nothing itself. Null, a
// primitive or another kind of node gives nullptr; AsClass and AsArray work the same way.
StringObject* Value::AsStringObject() const {
    Node* n = AsNode();
    return n && n->NodeKind() == Node::Kind::String ? static_cast<StringObject*>(n) : nullptr;
}

ClassObject* Value::AsClass() const {
    Node* n = AsNode();
    return n && n->NodeKind() == Node::Kind::Class ? static_cast<ClassObject*>(n) : nullptr;
}

ArrayObject* Value::AsArray() const {
    Node* n = AsNode();
    return n && n->NodeKind() == Node::Kind::Array ? static_cast<ArrayObject*>(n) : nullptr;
}

// Returns a view, not a copy, so it must not be used after the text it looks at has gone.
std::optional<std::string_view> Value::AsString() const {
    if (StringObject* s = AsStringObject()) return std::string_view(s->Text());
    return std::nullopt;
}

// Compares identity and representation, not numeric meaning. Two string nodes with equal text
// differ, as do 0.0 and -0.0 or the decimals "1.0" and "1.00", while a NaN equals another with the
// same bits.
bool Value::SameAs(const Value& other) const {
    if (_kind != other._kind) return false;
    switch (_kind) {
        case Kind::Null:
            return true;
        case Kind::Reference:
            return _node == other._node;
        case Kind::Primitive:
            if (_type != other._type) return false;
            if (_type == PrimitiveType::Decimal) return *_decimal == *other._decimal;
            return _bits == other._bits;
    }
    return false;
}

std::string Value::Describe() const {
    switch (_kind) {
        case Kind::Null:
            return "null";
        case Kind::Reference:
            if (auto s = AsString()) return "string \"" + std::string(*s) + "\"";
            if (ClassObject* c = AsClass()) return "instance of " + c->TypeName();
            if (ArrayObject* a = AsArray()) return "array of " + a->ElementType().Describe();
            // Reached for a node that is neither string, class nor array.
            return "reference";
        case Kind::Primitive:
            if (_type == PrimitiveType::Decimal) return "Decimal " + *_decimal;
            return std::string(PrimitiveTypeName(_type)) + " 0x" + [this] {
                static const char* hex = "0123456789abcdef";
                std::string s;
                uint64_t b = _bits;
                // Builds the hex digits from the lowest up, inserting each at the front. The test
                // comes last so that zero still prints one digit: Int32(0) gives 0x0, and
                // Int32(-1) gives 0xffffffff because the bits are zero-extended.
                do {
                    s.insert(s.begin(), hex[b & 15]);
                    b >>= 4;
                } while (b != 0);
                return s;
            }();
    }
    return "?";
}

}  // namespace Velqua::Engine::Nrbf
