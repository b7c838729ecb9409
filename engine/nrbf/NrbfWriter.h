// Writes an object graph in the .NET binary serialization format, record for record
// as a standard .NET Framework BinaryFormatter writes the same graph, so files stay
// readable by .NET and byte-identical to what it would produce.
//
// What the writer reproduces:
// - SerializationHeader (root id 1, header id -1, version 1.0) ... MessageEnd.
// - One BinaryLibrary per non-system library, written just before the first record
//   that needs it; system (mscorlib) types get none.
// - The first instance of a type gets ClassWithMembersAndTypes (or the System form);
//   later instances with the same member names and types get ClassWithId.
// - Primitives inline; strings as BinaryObjectString the first time a StringObject is
//   met, MemberReference afterwards; reference-type instances and arrays as
//   MemberReference, written after their container in queue (breadth-first) order;
//   value types (enums, KeyValuePair...) inline where they are used.
// - ArraySinglePrimitive / ArraySingleString / ArraySingleObject for plain T[] of
//   primitives, strings and objects, BinaryArray otherwise; null runs in arrays as
//   ObjectNull (1), ObjectNullMultiple256 (2 to 255) or ObjectNullMultiple (256+).
//
// Object ids follow .NET's counter: one counter for objects, strings and libraries,
// starting at 1 (the root), so the first library gets 2. Every lookup of an object
// that is not the one looked up just before advances the counter, even when the
// object already has an id, and every inline value type takes the next id negated;
// hence the gaps in the ids of .NET's files.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/nrbf/Graph.h"
#include "engine/nrbf/NrbfTypes.h"

namespace Velqua::Engine::Nrbf {

struct WriterSettings {
    // Value types nested in value types; guards against a value type containing itself.
    uint32_t maxDepth = 64;
    // Refuse to produce more. Instances of one type with differing members each carry
    // their metadata (only a type's first layout is reused, as .NET does), so a
    // hostile graph read from a small file could otherwise make a very large one.
    size_t maxOutputBytes = 64u << 20;  // 64 MiB
};

class NrbfWriter {
public:
    // Fails (never throws) on graphs that cannot be written: a root that is not an
    // object, a value that does not fit its member type, a lone surrogate Char, a
    // decimal that is not decimal text, an array whose shape and elements disagree.
    static Result<std::vector<uint8_t>> Write(const Graph& graph, const WriterSettings& settings = {});
    static Result<std::vector<uint8_t>> Write(const Value& root, const WriterSettings& settings = {});
};

// True for the text .NET writes for a decimal: optional '-', digits, optional
// '.' and digits (at most 64 characters).
bool IsDecimalText(std::string_view text);

}  // namespace Velqua::Engine::Nrbf
