// One value of an object graph: null, a primitive (kept as its raw bits, so NaN
// payloads, -0 and DateTime kinds survive a round trip), or a reference to a string,
// class instance or array node owned by a Graph. Small and cheap to copy.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/nrbf/NrbfTypes.h"

namespace Velqua::Engine::Nrbf {

class Node;
class StringObject;
class ClassObject;
class ArrayObject;

class Value {
public:
    enum class Kind : uint8_t { Null, Primitive, Reference };

    Value() = default;  // null
    Value(Node* node);  // a reference; a null pointer gives a null value
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    static Value Null() { return {}; }
    static Value Boolean(bool v) { return Bits(PrimitiveType::Boolean, v ? 1 : 0); }
    static Value Byte(uint8_t v) { return Bits(PrimitiveType::Byte, v); }
    static Value SByte(int8_t v) { return Bits(PrimitiveType::SByte, static_cast<uint8_t>(v)); }
    // A UTF-16 code unit. Surrogates cannot be written (the format stores one char as UTF-8).
    static Value Char(char16_t v) { return Bits(PrimitiveType::Char, v); }
    static Value Int16(int16_t v) { return Bits(PrimitiveType::Int16, static_cast<uint16_t>(v)); }
    static Value Int32(int32_t v) { return Bits(PrimitiveType::Int32, static_cast<uint32_t>(v)); }
    static Value Int64(int64_t v) { return Bits(PrimitiveType::Int64, static_cast<uint64_t>(v)); }
    static Value UInt16(uint16_t v) { return Bits(PrimitiveType::UInt16, v); }
    static Value UInt32(uint32_t v) { return Bits(PrimitiveType::UInt32, v); }
    static Value UInt64(uint64_t v) { return Bits(PrimitiveType::UInt64, v); }
    static Value Single(float v);
    static Value Double(double v);
    static Value DateTime(uint64_t raw) { return Bits(PrimitiveType::DateTime, raw); }
    static Value TimeSpan(int64_t ticks) {
        return Bits(PrimitiveType::TimeSpan, static_cast<uint64_t>(ticks));
    }
    // The invariant-culture text .NET writes for a decimal, e.g. "-12.50".
    static Value Decimal(std::string text);
    // A fixed-size primitive from its raw little-endian bits (zero-extended).
    static Value Bits(PrimitiveType type, uint64_t bits);

    Kind GetKind() const { return _kind; }
    bool IsNull() const { return _kind == Kind::Null; }
    bool IsPrimitive() const { return _kind == Kind::Primitive; }
    bool IsReference() const { return _kind == Kind::Reference; }
    PrimitiveType Type() const { return _type; }  // None unless primitive
    uint64_t RawBits() const { return _kind == Kind::Primitive ? _bits : 0; }

    // Typed reads: empty when the value is not of exactly that primitive type.
    std::optional<bool> AsBoolean() const;
    std::optional<uint8_t> AsByte() const;
    std::optional<int8_t> AsSByte() const;
    std::optional<char16_t> AsChar() const;
    std::optional<int16_t> AsInt16() const;
    std::optional<int32_t> AsInt32() const;
    std::optional<int64_t> AsInt64() const;
    std::optional<uint16_t> AsUInt16() const;
    std::optional<uint32_t> AsUInt32() const;
    std::optional<uint64_t> AsUInt64() const;
    std::optional<float> AsSingle() const;
    std::optional<double> AsDouble() const;
    std::optional<uint64_t> AsDateTime() const;  // the raw word
    std::optional<int64_t> AsTimeSpan() const;
    std::optional<std::string> AsDecimal() const;
    // Any integral primitive (Byte to UInt64; UInt64 above INT64_MAX is refused).
    std::optional<int64_t> AsInteger() const;

    Node* AsNode() const { return _kind == Kind::Reference ? _node : nullptr; }
    StringObject* AsStringObject() const;
    ClassObject* AsClass() const;
    ArrayObject* AsArray() const;
    // The text of a string reference; empty when this is not a string.
    std::optional<std::string_view> AsString() const;

    // Same kind, same primitive bits (or decimal text), same node.
    bool SameAs(const Value& other) const;
    std::string Describe() const;  // for error messages and test output

private:
    Kind _kind = Kind::Null;
    PrimitiveType _type = PrimitiveType::None;
    uint64_t _bits = 0;
    union {
        Node* _node = nullptr;
        std::string* _decimal;  // owned; only for PrimitiveType::Decimal
    };
    void Release();
    void CopyFrom(const Value& other);
};

}  // namespace Velqua::Engine::Nrbf
