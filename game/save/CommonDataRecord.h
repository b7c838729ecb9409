// The stored form of the player record: CommonData and its parts as an object graph in
// the .NET binary serialization format, member by member in declaration order, with the
// class, enumeration and collection types a .NET writer gives them. Reading goes by
// member name: members a file lacks keep their defaults, members it has extra are
// skipped, and values of the wrong type count as missing.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>

#include "engine/nrbf/Graph.h"
#include "game/save/CommonData.h"
#include "game/save/RecordCodec.h"

namespace Velqua {

class CommonDataRecord {
public:
    static constexpr const char* TYPE_NAME = "Velqua.CommonData";

    static Engine::Nrbf::ClassObject* ToGraph(const CommonData& data, Engine::Nrbf::Graph& graph);
    // False when the root is not a player record.
    static bool FromGraph(const Engine::Nrbf::Graph& graph, CommonData& data, std::string& reason);

    // The members of each of the game's own classes as this writer lays them out
    // (type name → member name → type): a record that differs is not read.
    using Schema = std::map<std::string, std::map<std::string, Engine::Nrbf::MemberType>>;
    static const Schema& WriterSchema();
    // Members a record of an earlier build may lack (they were added later).
    static bool MayBeMissing(std::string_view typeName, std::string_view member);
};

template <>
struct RecordCodec<CommonData> {
    static std::string Name() { return "CommonData"; }
    static bool Encode(const CommonData& t, Engine::Nrbf::Graph& graph) {
        graph.SetRoot(Engine::Nrbf::Value(CommonDataRecord::ToGraph(t, graph)));
        return true;
    }
    static bool Decode(const Engine::Nrbf::Graph& graph, CommonData& t, std::string& reason) {
        return CommonDataRecord::FromGraph(graph, t, reason);
    }
    // The quick way for the usual file (see CommonDataStream); the graph reader reads the rest.
    static bool DecodeBytes(std::span<const uint8_t> bytes, CommonData& t);
};

}  // namespace Velqua
