// An array of a graph: its element type, its shape (rank, lengths, lower bounds) and
// its elements in row-major order. Single-dimensional zero-based arrays are what the
// game stores; jagged, rectangular and offset arrays are read into the same shape.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/nrbf/Node.h"
#include "engine/nrbf/NrbfTypes.h"
#include "engine/nrbf/Value.h"

namespace Velqua::Engine::Nrbf {

class ArrayObject final : public Node {
public:
    // A single-dimensional zero-based array of `length` null (or zero) elements.
    ArrayObject(MemberType elementType, size_t length);
    // Any shape; lowerBounds empty means all zero. Elements start null (or zero).
    ArrayObject(MemberType elementType, std::vector<int32_t> lengths, std::vector<int32_t> lowerBounds);
    // A shape without elements yet: the reader appends them as it reads them, so it
    // never allocates for elements the input does not hold.
    struct Unfilled {};
    ArrayObject(MemberType elementType, std::vector<int32_t> lengths, std::vector<int32_t> lowerBounds,
                Unfilled);

    const MemberType& ElementType() const { return _elementType; }
    int32_t Rank() const { return static_cast<int32_t>(_lengths.size()); }
    const std::vector<int32_t>& Lengths() const { return _lengths; }
    const std::vector<int32_t>& LowerBounds() const { return _lowerBounds; }
    // Rank 1 and lower bound 0: a plain T[].
    bool IsSzArray() const;
    // The elements are arrays themselves (T[][]).
    bool IsJagged() const { return _elementType.IsArrayType(); }

    size_t Size() const { return _elements.size(); }
    const Value& At(size_t index) const { return _elements[index]; }
    Value& At(size_t index) { return _elements[index]; }
    const std::vector<Value>& Elements() const { return _elements; }
    std::vector<Value>& Elements() { return _elements; }

    // "Velqua.CatFlowerData[]", "System.Int32[,]".
    std::string TypeName() const;
    // The library of the array's type: the element class's library, "" for system types.
    std::string Library() const;
    // The member type a field holding this array is written with.
    MemberType AsMemberType() const;

private:
    MemberType _elementType;
    std::vector<int32_t> _lengths;
    std::vector<int32_t> _lowerBounds;
    std::vector<Value> _elements;
};

// The zero value of a primitive element type (what unused List<int> slots hold).
Value DefaultElement(const MemberType& elementType);
// The .NET full name of an element type: "System.Int32", "System.String", a class name.
std::string ElementTypeName(const MemberType& elementType);

}  // namespace Velqua::Engine::Nrbf
