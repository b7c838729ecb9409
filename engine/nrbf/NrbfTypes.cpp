/*
 * Classifies the type codes of the .NET binary serialization format and turns codes, member types
 * and errors into text for messages. The functions hold no state and need no call order; each
 * answer depends on the arguments or the object alone. MemberType::Class uses IsSystemLibrary to
 * choose between its two class forms, and Describe builds its text for primitives and primitive
 * arrays on PrimitiveTypeName. Codes may be raw bytes cast to an enum, so values without an
 * enumerator get a fallback answer: false, 0, an empty name, "unknown" or "?".
 */
#include "engine/nrbf/NrbfTypes.h"

namespace Velqua::Engine::Nrbf {

bool IsStoredPrimitive(PrimitiveType type) {
    auto v = static_cast<uint8_t>(type);
    // Testing the number instead of listing enumerators also covers bytes that name no enumerator:
    // 16 passes, while 17, 18 and 200 fail.
    return v >= 1 && v <= 16 && v != 4;
}

size_t PrimitiveWireSize(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
            return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return 8;
        default:
            // Zero covers two cases: Char and Decimal, whose size varies, and codes that are no
            // stored primitive. IsStoredPrimitive tells them apart, and a caller must rule out
            // zero before dividing by the size.
            return 0;
    }
}

// The views point at string literals, so they stay valid for the life of the program.
std::string_view PrimitiveTypeName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
            return "System.Boolean";
        case PrimitiveType::Byte:
            return "System.Byte";
        case PrimitiveType::Char:
            return "System.Char";
        case PrimitiveType::Decimal:
            return "System.Decimal";
        case PrimitiveType::Double:
            return "System.Double";
        case PrimitiveType::Int16:
            return "System.Int16";
        case PrimitiveType::Int32:
            return "System.Int32";
        case PrimitiveType::Int64:
            return "System.Int64";
        case PrimitiveType::SByte:
            return "System.SByte";
        case PrimitiveType::Single:
            return "System.Single";
        case PrimitiveType::TimeSpan:
            return "System.TimeSpan";
        case PrimitiveType::DateTime:
            return "System.DateTime";
        case PrimitiveType::UInt16:
            return "System.UInt16";
        case PrimitiveType::UInt32:
            return "System.UInt32";
        case PrimitiveType::UInt64:
            return "System.UInt64";
        default:
            return "";
    }
}

std::string_view RecordTypeName(uint8_t recordType) {
    switch (static_cast<RecordType>(recordType)) {
        case RecordType::SerializedStreamHeader:
            return "SerializationHeader";
        case RecordType::ClassWithId:
            return "ClassWithId";
        case RecordType::SystemClassWithMembers:
            return "SystemClassWithMembers";
        case RecordType::ClassWithMembers:
            return "ClassWithMembers";
        case RecordType::SystemClassWithMembersAndTypes:
            return "SystemClassWithMembersAndTypes";
        case RecordType::ClassWithMembersAndTypes:
            return "ClassWithMembersAndTypes";
        case RecordType::BinaryObjectString:
            return "BinaryObjectString";
        case RecordType::BinaryArray:
            return "BinaryArray";
        case RecordType::MemberPrimitiveTyped:
            return "MemberPrimitiveTyped";
        case RecordType::MemberReference:
            return "MemberReference";
        case RecordType::ObjectNull:
            return "ObjectNull";
        case RecordType::MessageEnd:
            return "MessageEnd";
        case RecordType::BinaryLibrary:
            return "BinaryLibrary";
        case RecordType::ObjectNullMultiple256:
            return "ObjectNullMultiple256";
        case RecordType::ObjectNullMultiple:
            return "ObjectNullMultiple";
        case RecordType::ArraySinglePrimitive:
            return "ArraySinglePrimitive";
        case RecordType::ArraySingleObject:
            return "ArraySingleObject";
        case RecordType::ArraySingleString:
            return "ArraySingleString";
        case RecordType::MethodCall:
            return "MethodCall";
        case RecordType::MethodReturn:
            return "MethodReturn";
    }
    // The switch has no default, so bytes outside the enumeration, such as 18 or 99, end up here.
    return "unknown";
}

bool IsSystemLibrary(std::string_view library) {
    // The match is exact and covers the whole name, so an mscorlib name with a different version
    // or key counts as an ordinary library.
    return library.empty() || library == kMscorlib;
}

MemberType MemberType::Class(std::string name, std::string library) {
    // Dropping the library name here gives a system type a single form, so the memberwise
    // operator== finds Class(name, kMscorlib) equal to SystemClass(name).
    if (IsSystemLibrary(library)) return SystemClass(std::move(name));
    return {BinaryType::Class, PrimitiveType::None, std::move(name), std::move(library)};
}

bool MemberType::IsArrayType() const {
    switch (binaryType) {
        case BinaryType::ObjectArray:
        case BinaryType::StringArray:
        case BinaryType::PrimitiveArray:
            return true;
        case BinaryType::SystemClass:
        case BinaryType::Class: {
            // "X[]", "X[*]", "X[,]"; not a generic argument list like "List`1[[X, Y]]".
            size_t open = typeName.rfind('[');
            // The npos test must come first: it also rules out an empty name, for which back()
            // would be undefined.
            if (open == std::string::npos || typeName.back() != ']') return false;
            // Checks what lies between the last '[' and the closing ']'. "X[]" has nothing there
            // and passes, "X[,]" passes on its comma, and "List`1[[X, Y]]" fails at 'X'. For
            // "X[][,]" the last pair of brackets decides.
            for (size_t i = open + 1; i + 1 < typeName.size(); ++i)
                if (typeName[i] != ',' && typeName[i] != '*') return false;
            return true;
        }
        default:
            return false;
    }
}

std::string MemberType::Describe() const {
    switch (binaryType) {
        case BinaryType::Primitive:
            return std::string(PrimitiveTypeName(primitive));
        case BinaryType::String:
            return "String";
        case BinaryType::Object:
            return "Object";
        case BinaryType::SystemClass:
            return "SystemClass " + typeName;
        case BinaryType::Class:
            return "Class " + typeName + " (" + library + ")";
        case BinaryType::ObjectArray:
            return "Object[]";
        case BinaryType::StringArray:
            return "String[]";
        case BinaryType::PrimitiveArray:
            // The name is a string_view, so it is copied into a std::string before the suffix is
            // added: Int32 gives "System.Int32[]".
            return std::string(PrimitiveTypeName(primitive)) + "[]";
    }
    return "?";
}

std::string Error::Message() const {
    return "offset " + std::to_string(offset) + ": " + reason;
}

}  // namespace Velqua::Engine::Nrbf
