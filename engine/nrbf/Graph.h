// An object graph: owns every string, class instance and array node and names the
// root. Nodes are referred to by pointer from values, so they can be shared and can
// form cycles; they live as long as the graph. Move-only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/nrbf/ArrayObject.h"
#include "engine/nrbf/ClassObject.h"
#include "engine/nrbf/Node.h"
#include "engine/nrbf/Value.h"

namespace Velqua::Engine::Nrbf {

class Graph {
public:
    Graph() = default;
    Graph(Graph&&) noexcept = default;
    Graph& operator=(Graph&&) noexcept = default;
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    StringObject* NewString(std::string text);
    ClassObject* NewClass(std::string typeName, std::string library = {});
    ClassObject* NewClass(std::shared_ptr<const ClassLayout> layout);
    ArrayObject* NewArray(MemberType elementType, size_t length);
    ArrayObject* NewArray(MemberType elementType, std::vector<int32_t> lengths,
                          std::vector<int32_t> lowerBounds);
    // An array whose elements the caller appends (see ArrayObject::Unfilled).
    ArrayObject* NewUnfilledArray(MemberType elementType, std::vector<int32_t> lengths,
                                  std::vector<int32_t> lowerBounds);

    const Value& Root() const { return _root; }
    void SetRoot(Value root) { _root = std::move(root); }
    ClassObject* RootClass() const { return _root.AsClass(); }

    size_t NodeCount() const { return _nodes.size(); }

    // .NET shares some objects process-wide: every empty List<T> of one T points at the
    // same empty array, and a key type has one default equality comparer. Builders
    // keep such nodes here by key so one graph shares them the same way.
    Node* FindShared(std::string_view key) const;
    void AddShared(std::string key, Node* node);

private:
    std::vector<std::unique_ptr<Node>> _nodes;
    std::unordered_map<std::string, Node*> _shared;
    Value _root;

    template <class T>
    T* Keep(std::unique_ptr<T> node) {
        T* raw = node.get();
        _nodes.push_back(std::move(node));
        return raw;
    }
};

}  // namespace Velqua::Engine::Nrbf
