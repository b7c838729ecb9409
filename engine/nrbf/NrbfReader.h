// Reads an object graph in the .NET binary serialization format from untrusted bytes.
// It takes every valid stream of classes, strings and arrays, whatever the writer:
// metadata reused by ClassWithId from any earlier record, forward MemberReferences,
// null runs, ClassWithMembers / SystemClassWithMembers without member types (each
// value then carries its own record, and the member types are taken from the values),
// MemberPrimitiveTyped, a BinaryLibrary for mscorlib, every array layout and any
// member order. It never throws, never trusts a length before checking it against
// the bytes that remain and the limits below, and fails with the offset and reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/nrbf/Graph.h"
#include "engine/nrbf/NrbfTypes.h"

namespace Velqua::Engine::Nrbf {

struct ReaderSettings {
    // Larger inputs are refused before anything is parsed.
    size_t maxInputBytes = 16u << 20;  // 16 MiB
    // Records with an object id: class instances, arrays and strings.
    uint32_t maxObjects = 1u << 20;  // 1 Mi
    // Records nested inside another record's members (value types, inline arrays).
    uint32_t maxDepth = 64;
    // Bytes of one string (a string can never be longer than the input either).
    uint32_t maxStringBytes = 1u << 20;  // 1 MiB
    // Members of one class record.
    uint32_t maxMembers = 4096;
    // Elements of one array (the product of its lengths).
    uint32_t maxArrayLength = 1u << 20;  // 1 Mi
    // Member values and array elements of the whole graph. A run of nulls is a few
    // bytes for any length, so this caps what a small input can make us allocate
    // (each slot costs 24 bytes).
    uint64_t maxTotalSlots = 4u << 20;  // 4 Mi
    uint32_t maxLibraries = 1024;
    // A stream ends with MessageEnd and nothing may follow. Files rewritten in place
    // without truncation keep an older, longer record's tail behind the marker; set
    // this to read such files (ReadInfo::consumed then tells where the graph ended).
    bool allowTrailingBytes = false;
};

struct ReadInfo {
    size_t consumed = 0;  // bytes up to and including MessageEnd
};

class NrbfReader {
public:
    static Result<Graph> Read(std::span<const uint8_t> bytes, const ReaderSettings& settings = {},
                              ReadInfo* info = nullptr);
};

}  // namespace Velqua::Engine::Nrbf
