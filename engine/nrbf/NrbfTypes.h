// The vocabulary of the .NET binary serialization format (MS-NRBF): record, member and
// primitive type codes, the member type information a class record carries, and the
// error result every reader and writer call returns instead of throwing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Velqua::Engine::Nrbf {

// Record type bytes (RecordTypeEnumeration).
enum class RecordType : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

// BinaryTypeEnumeration: how a member or array element is typed.
enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

// PrimitiveTypeEnumeration. 4 is unused by the format; Null and String never
// describe a stored primitive value.
enum class PrimitiveType : uint8_t {
    None = 0,
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

// BinaryArrayTypeEnumeration.
enum class ArrayLayout : uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

// True for the primitive codes a value can carry (not None, 4, Null or String).
bool IsStoredPrimitive(PrimitiveType type);
// Size on the wire of fixed-size primitives; 0 for Char (UTF-8, 1 to 3 bytes) and
// Decimal (length-prefixed text).
size_t PrimitiveWireSize(PrimitiveType type);
// "System.Int32" and so on; "" for codes that are not stored primitives.
std::string_view PrimitiveTypeName(PrimitiveType type);
std::string_view RecordTypeName(uint8_t recordType);

// Library (assembly) names. Types of the system library carry no library record.
inline constexpr std::string_view kMscorlib =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
inline constexpr std::string_view kGameLibrary =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
// Library "" and the full mscorlib name both mean the system library.
bool IsSystemLibrary(std::string_view library);

// The member type information written with a class record (or an array's element
// type): the binary type plus its additional information.
struct MemberType {
    BinaryType binaryType = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::None;  // Primitive and PrimitiveArray
    std::string typeName;                           // SystemClass and Class
    std::string library;                            // Class: the library's name

    static MemberType Primitive(PrimitiveType type) { return {BinaryType::Primitive, type, {}, {}}; }
    static MemberType String() { return {BinaryType::String, PrimitiveType::None, {}, {}}; }
    static MemberType Object() { return {BinaryType::Object, PrimitiveType::None, {}, {}}; }
    static MemberType SystemClass(std::string name) {
        return {BinaryType::SystemClass, PrimitiveType::None, std::move(name), {}};
    }
    // A class of a library; with a system library name it is a SystemClass.
    static MemberType Class(std::string name, std::string library);
    static MemberType ObjectArray() { return {BinaryType::ObjectArray, PrimitiveType::None, {}, {}}; }
    static MemberType StringArray() { return {BinaryType::StringArray, PrimitiveType::None, {}, {}}; }
    static MemberType PrimitiveArray(PrimitiveType type) {
        return {BinaryType::PrimitiveArray, type, {}, {}};
    }

    bool IsArrayType() const;  // the type of an array (for jagged arrays' elements)
    std::string Describe() const;
    bool operator==(const MemberType&) const = default;
};

// DateTime values are kept as the raw 64-bit word of the format: ticks (100 ns since
// 0001-01-01) in the low 62 bits, the kind in the top two.
enum class DateTimeKind : uint8_t { Unspecified = 0, Utc = 1, Local = 2, LocalAmbiguousDst = 3 };
inline constexpr uint64_t kDateTimeTicksMask = 0x3FFFFFFFFFFFFFFFull;
inline constexpr int64_t kDateTimeMaxTicks = 3155378975999999999;  // 9999-12-31 23:59:59.9999999
inline uint64_t MakeDateTime(int64_t ticks, DateTimeKind kind) {
    return (static_cast<uint64_t>(ticks) & kDateTimeTicksMask) | (static_cast<uint64_t>(kind) << 62);
}
inline int64_t DateTimeTicks(uint64_t raw) {
    return static_cast<int64_t>(raw & kDateTimeTicksMask);
}
inline DateTimeKind DateTimeKindOf(uint64_t raw) {
    return static_cast<DateTimeKind>(raw >> 62);
}

// Why a read or write failed: the byte offset (input offset for the reader, output
// offset for the writer) and a reason a log line can carry.
struct Error {
    size_t offset = 0;
    std::string reason;
    std::string Message() const;  // "offset 17: unknown record type 99"
};

// A value or an error; never throws.
template <class T>
class Result {
public:
    Result(T value) : _value(std::move(value)) {}
    Result(Error error) : _error(std::move(error)) {}
    bool Ok() const { return _value.has_value(); }
    explicit operator bool() const { return Ok(); }
    T& Get() { return *_value; }
    const T& Get() const { return *_value; }
    T& operator*() { return *_value; }
    T* operator->() { return &*_value; }
    const Error& GetError() const { return _error; }

private:
    std::optional<T> _value;
    Error _error;
};

}  // namespace Velqua::Engine::Nrbf
