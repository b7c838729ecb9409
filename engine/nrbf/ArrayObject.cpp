/*
 * Holds arrays of any rank as one flat element list beside their lengths and lower bounds, and
 * derives the type names and member types they go by. The sized constructors fill each slot with
 * the element type's default, while the unfilled one records the shape alone and leaves the
 * elements to its caller. Naming depends on the element type and the shape only, so it gives the
 * same answer before and after the elements arrive.
 */
#include "engine/nrbf/ArrayObject.h"

namespace Velqua::Engine::Nrbf {

namespace {
// Multiplies the lengths, so {2, 3} gives 6. A negative length counts as 0 and empties the whole
// array; an empty list of lengths gives 0, not the 1 the product starts from.
size_t ElementCount(const std::vector<int32_t>& lengths) {
    size_t n = 1;
    for (int32_t l : lengths) n *= static_cast<size_t>(l < 0 ? 0 : l);
    return lengths.empty() ? 0 : n;
}
}  // namespace

ArrayObject::ArrayObject(MemberType elementType, size_t length)
    : ArrayObject(std::move(elementType), {static_cast<int32_t>(length)}, {}) {}

ArrayObject::ArrayObject(MemberType elementType, std::vector<int32_t> lengths,
                         std::vector<int32_t> lowerBounds)
    : Node(Kind::Array),
      _elementType(std::move(elementType)),
      _lengths(std::move(lengths)),
      _lowerBounds(std::move(lowerBounds)) {
    // IsSzArray reads _lowerBounds[0], so there must be one bound per dimension. A list of any
    // other size is replaced by zeros as a whole.
    if (_lowerBounds.size() != _lengths.size()) _lowerBounds.assign(_lengths.size(), 0);
    _elements.assign(ElementCount(_lengths), DefaultElement(_elementType));
}

ArrayObject::ArrayObject(MemberType elementType, std::vector<int32_t> lengths,
                         std::vector<int32_t> lowerBounds, Unfilled)
    : Node(Kind::Array),
      _elementType(std::move(elementType)),
      _lengths(std::move(lengths)),
      _lowerBounds(std::move(lowerBounds)) {
    if (_lowerBounds.size() != _lengths.size()) _lowerBounds.assign(_lengths.size(), 0);
}

bool ArrayObject::IsSzArray() const {
    return _lengths.size() == 1 && _lowerBounds[0] == 0;
}

std::string ArrayObject::TypeName() const {
    std::string name = ElementTypeName(_elementType);
    if (IsSzArray()) return name + "[]";
    // Rank 1 with a lower bound other than 0, which .NET marks with a star.
    if (_lengths.size() == 1) return name + "[*]";
    // One comma fewer than the rank: rank 3 gives "[,,]".
    return name + "[" + std::string(_lengths.size() - 1, ',') + "]";
}

std::string ArrayObject::Library() const {
    if (_elementType.binaryType == BinaryType::Class && !IsSystemLibrary(_elementType.library))
        return _elementType.library;
    return {};
}

MemberType ArrayObject::AsMemberType() const {
    if (IsSzArray()) {
        // Only plain arrays of primitives, strings or objects have a member type of their own.
        // Others, such as Int32[,] or an array of a class, are described by name.
        switch (_elementType.binaryType) {
            case BinaryType::Primitive:
                return MemberType::PrimitiveArray(_elementType.primitive);
            case BinaryType::String:
                return MemberType::StringArray();
            case BinaryType::Object:
                return MemberType::ObjectArray();
            default:
                break;
        }
    }
    return MemberType::Class(TypeName(), Library());
}

Value DefaultElement(const MemberType& elementType) {
    if (elementType.binaryType != BinaryType::Primitive) return Value::Null();
    if (elementType.primitive == PrimitiveType::Decimal) return Value::Decimal("0");
    return Value::Bits(elementType.primitive, 0);
}

std::string ElementTypeName(const MemberType& t) {
    switch (t.binaryType) {
        case BinaryType::Primitive:
            return std::string(PrimitiveTypeName(t.primitive));
        case BinaryType::String:
            return "System.String";
        case BinaryType::Object:
            return "System.Object";
        case BinaryType::SystemClass:
        case BinaryType::Class:
            return t.typeName;
        case BinaryType::ObjectArray:
            return "System.Object[]";
        case BinaryType::StringArray:
            return "System.String[]";
        case BinaryType::PrimitiveArray:
            return std::string(PrimitiveTypeName(t.primitive)) + "[]";
    }
    return "System.Object";
}

}  // namespace Velqua::Engine::Nrbf
