#include "engine/nrbf/Graph.h"

namespace Velqua::Engine::Nrbf {

StringObject* Graph::NewString(std::string text) {
    return Keep(std::make_unique<StringObject>(std::move(text)));
}

ClassObject* Graph::NewClass(std::string typeName, std::string library) {
    return Keep(std::make_unique<ClassObject>(std::move(typeName), std::move(library)));
}

ClassObject* Graph::NewClass(std::shared_ptr<const ClassLayout> layout) {
    return Keep(std::make_unique<ClassObject>(std::move(layout)));
}

ArrayObject* Graph::NewArray(MemberType elementType, size_t length) {
    return Keep(std::make_unique<ArrayObject>(std::move(elementType), length));
}

ArrayObject* Graph::NewArray(MemberType elementType, std::vector<int32_t> lengths,
                             std::vector<int32_t> lowerBounds) {
    return Keep(
        std::make_unique<ArrayObject>(std::move(elementType), std::move(lengths), std::move(lowerBounds)));
}

ArrayObject* Graph::NewUnfilledArray(MemberType elementType, std::vector<int32_t> lengths,
                                     std::vector<int32_t> lowerBounds) {
    return Keep(std::make_unique<ArrayObject>(std::move(elementType), std::move(lengths),
                                              std::move(lowerBounds), ArrayObject::Unfilled{}));
}

Node* Graph::FindShared(std::string_view key) const {
    auto it = _shared.find(std::string(key));
    return it == _shared.end() ? nullptr : it->second;
}

void Graph::AddShared(std::string key, Node* node) {
    _shared[std::move(key)] = node;
}

}  // namespace Velqua::Engine::Nrbf
