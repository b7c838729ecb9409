// An object graph: owns every string, class instance and array node and names the
// root. Nodes are referred to by pointer from values, so they can be shared and can
// form cycles; they live as long as the graph. Move-only.
#pragma once

#include <memory>
#include <memory_resource>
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
    ~Graph();
    Graph(Graph&&) noexcept = default;
    Graph& operator=(Graph&& other) noexcept;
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
    // The nodes live in blocks of one arena (a read graph has hundreds of small nodes);
    // the graph runs their destructors and frees the blocks together.
    std::unique_ptr<std::pmr::monotonic_buffer_resource> _arena;
    std::vector<Node*> _nodes;
    std::unordered_map<std::string, Node*> _shared;
    Value _root;

    void Clear() noexcept;
    template <class T, class... Args>
    T* Make(Args&&... args) {
        if (!_arena) _arena = std::make_unique<std::pmr::monotonic_buffer_resource>(4096);
        void* at = _arena->allocate(sizeof(T), alignof(T));
        T* node = new (at) T(std::forward<Args>(args)...);
        try {
            _nodes.push_back(node);
        } catch (...) {
            node->~T();
            throw;
        }
        return node;
    }
};

}  // namespace Velqua::Engine::Nrbf
