// How a record type becomes the bytes of its file and back: each stored type
// specialises RecordCodec with its record name (the file's name), an encoder to an
// object graph in the .NET binary serialization format and a decoder from one. The
// helpers here read and write the graphs with the limits that untrusted files need.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/nrbf/Graph.h"

namespace Velqua {

// Specialisations provide:
//   static std::string Name();
//   static bool Encode(const T& t, Engine::Nrbf::Graph& graph);   // sets the root
//   static bool Decode(const Engine::Nrbf::Graph& graph, T& t, std::string& reason);
template <class T>
struct RecordCodec;

class RecordBytes {
public:
    // Parses one graph. Files written in place by older builds keep the tail of a longer
    // record behind the end marker; reading stops at the marker.
    static std::optional<Engine::Nrbf::Graph> Parse(std::span<const uint8_t> bytes, std::string& reason);
    static std::optional<std::vector<uint8_t>> Serialize(const Engine::Nrbf::Graph& graph,
                                                         std::string& reason);

    template <class T>
    static std::optional<std::vector<uint8_t>> Encode(const T& t, std::string& reason) {
        Engine::Nrbf::Graph graph;
        if (!RecordCodec<T>::Encode(t, graph)) {
            reason = "record could not be encoded";
            return std::nullopt;
        }
        return Serialize(graph, reason);
    }
    // A type may read its usual files straight from the bytes (DecodeBytes, which leaves
    // t as it was when it declines); anything it declines goes through the graph.
    template <class T>
    static bool Decode(std::span<const uint8_t> bytes, T& t, std::string& reason) {
        if constexpr (requires { RecordCodec<T>::DecodeBytes(bytes, t); }) {
            if (RecordCodec<T>::DecodeBytes(bytes, t)) return true;
        }
        return DecodeGraph(bytes, t, reason);
    }
    // Always through the graph reader.
    template <class T>
    static bool DecodeGraph(std::span<const uint8_t> bytes, T& t, std::string& reason) {
        auto graph = Parse(bytes, reason);
        return graph && RecordCodec<T>::Decode(*graph, t, reason);
    }
};

}  // namespace Velqua
