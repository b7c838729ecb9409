// The stored form of the player record: CommonData and its parts as an object graph in
// the .NET binary serialization format, member by member in declaration order, with the
// class, enumeration and collection types a .NET writer gives them. Reading goes by
// member name: members a file lacks keep their defaults, members it has extra are
// skipped, and values of the wrong type count as missing.
#pragma once

#include <string>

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
};

}  // namespace Velqua
