// The heap objects of a graph: strings, class instances and arrays. They are owned by
// a Graph and referred to by Value, so one object can be referenced from many places
// (shared strings, a shared comparer) and a graph may even refer to itself.
#pragma once

#include <cstdint>
#include <string>

namespace Velqua::Engine::Nrbf {

class Node {
public:
    enum class Kind : uint8_t { String, Class, Array };

    virtual ~Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    Kind NodeKind() const { return _kind; }
    // The object id the node had in the stream it was read from; 0 for built nodes.
    // Informative only: the writer assigns its own ids.
    int32_t StreamId() const { return _streamId; }
    void SetStreamId(int32_t id) { _streamId = id; }

protected:
    explicit Node(Kind kind) : _kind(kind) {}

private:
    Kind _kind;
    int32_t _streamId = 0;
};

// A string object. Two members referring to the same StringObject are written once
// and referenced afterwards, as .NET does for one string instance.
class StringObject final : public Node {
public:
    explicit StringObject(std::string text) : Node(Kind::String), _text(std::move(text)) {}
    const std::string& Text() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }

private:
    std::string _text;
};

}  // namespace Velqua::Engine::Nrbf
