/*
 * Builds an object graph's nodes and tears them down by hand. The factory functions forward their
 * arguments to Make, which places the node in one arena and records its pointer in _nodes.
 * Teardown walks that list, because releasing the arena frees memory without running a destructor.
 * The shared table and the root only point at nodes and own none of them.
 */
#include "engine/nrbf/Graph.h"

namespace Velqua::Engine::Nrbf {

Graph::~Graph() {
    Clear();
}

Graph& Graph::operator=(Graph&& other) noexcept {
    // Without this test, assigning a graph to itself would destroy its nodes before moving them.
    if (this != &other) {
        Clear();
        _arena = std::move(other._arena);
        _nodes = std::move(other._nodes);
        other._nodes.clear();
        _shared = std::move(other._shared);
        _root = std::move(other._root);
    }
    return *this;
}

void Graph::Clear() noexcept {
    // Values inside nodes only point at other nodes, so the order does not matter.
    _root = Value();
    _shared.clear();
    // Only destructors run here, since the memory belongs to the arena; they must finish before
    // the reset below frees the blocks.
    for (Node* n : _nodes) n->~Node();
    _nodes.clear();
    _arena.reset();
}

StringObject* Graph::NewString(std::string text) {
    return Make<StringObject>(std::move(text));
}

ClassObject* Graph::NewClass(std::string typeName, std::string library) {
    return Make<ClassObject>(std::move(typeName), std::move(library));
}

ClassObject* Graph::NewClass(std::shared_ptr<const ClassLayout> layout) {
    return Make<ClassObject>(std::move(layout));
}

ArrayObject* Graph::NewArray(MemberType elementType, size_t length) {
    return Make<ArrayObject>(std::move(elementType), length);
}

ArrayObject* Graph::NewArray(MemberType elementType, std::vector<int32_t> lengths,
                             std::vector<int32_t> lowerBounds) {
    return Make<ArrayObject>(std::move(elementType), std::move(lengths), std::move(lowerBounds));
}

ArrayObject* Graph::NewUnfilledArray(MemberType elementType, std::vector<int32_t> lengths,
                                     std::vector<int32_t> lowerBounds) {
    return Make<ArrayObject>(std::move(elementType), std::move(lengths), std::move(lowerBounds),
                             ArrayObject::Unfilled{});
}

Node* Graph::FindShared(std::string_view key) const {
    auto it = _shared.find(std::string(key));
    return it == _shared.end() ? nullptr : it->second;
}

void Graph::AddShared(std::string key, Node* node) {
    // A second node under the same key replaces the first, which stays alive in the graph.
    _shared[std::move(key)] = node;
}

}  // namespace Velqua::Engine::Nrbf
