/*
 * Parses a serialized byte stream into a Graph in one forward pass. Run reads the header and then
 * the top-level records up to MessageEnd; class and array records read their contents through
 * ReadItem, which recurses into nested records. A class instance or array enters _objects under
 * its id before its contents are read, so a reference back to an enclosing object resolves at
 * once. A reference to an id not seen yet becomes a Fixup, which Resolve patches after the pass.
 * Failures travel up as false or null, while _error keeps the first reason and its offset.
 */
#include "engine/nrbf/NrbfReader.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/nrbf/NrbfWriter.h"
#include "engine/nrbf/Utf8.h"

namespace Velqua::Engine::Nrbf {

namespace {

// The range test relies on the class record types having consecutive numbers, from ClassWithId to
// ClassWithMembersAndTypes.
bool IsClassRecord(uint8_t t) {
    return t >= static_cast<uint8_t>(RecordType::ClassWithId) &&
           t <= static_cast<uint8_t>(RecordType::ClassWithMembersAndTypes);
}

// The three single-dimension array types are consecutive, but BinaryArray lies outside that range
// and needs its own test.
bool IsArrayRecord(uint8_t t) {
    return t == static_cast<uint8_t>(RecordType::BinaryArray) ||
           (t >= static_cast<uint8_t>(RecordType::ArraySinglePrimitive) &&
            t <= static_cast<uint8_t>(RecordType::ArraySingleString));
}

// Whether a value may sit in a slot of the declared type (null declared: no types).
bool Fits(const MemberType* declared, const Value& v) {
    if (!declared || v.IsNull()) return true;
    switch (declared->binaryType) {
        case BinaryType::Primitive:
            return v.IsPrimitive() && v.Type() == declared->primitive;
        case BinaryType::String:
            return v.AsStringObject() != nullptr;
        // For an array slot the element type has to match as well: an Object[] slot refuses a
        // String[], and a primitive array slot needs exactly the declared primitive type. The rank
        // is not compared.
        case BinaryType::ObjectArray:
        case BinaryType::StringArray:
        case BinaryType::PrimitiveArray: {
            const ArrayObject* a = v.AsArray();
            if (!a) return false;
            const MemberType& e = a->ElementType();
            if (declared->binaryType == BinaryType::ObjectArray) return e.binaryType == BinaryType::Object;
            if (declared->binaryType == BinaryType::StringArray) return e.binaryType == BinaryType::String;
            return e.binaryType == BinaryType::Primitive && e.primitive == declared->primitive;
        }
        default:
            // Object, and class types (which may be interfaces holding anything).
            return true;
    }
}

// Holds the state of one parse, so one Parser serves one Run. It keeps a raw pointer to the input
// and a reference to the settings, and both must outlive it. After Run returns true, call Consumed
// and TakeGraph; after false, call GetError.
class Parser {
public:
    Parser(std::span<const uint8_t> bytes, const ReaderSettings& settings)
        : _data(bytes.data()), _size(bytes.size()), _settings(settings) {}

    bool Run() {
        // ReadHeader takes the first byte without a bounds check and relies on this test.
        if (_size == 0) return Fail("empty input: not a serialized graph");
        if (_size > _settings.maxInputBytes)
            return Fail("input of " + std::to_string(_size) + " bytes exceeds the limit of " +
                        std::to_string(_settings.maxInputBytes));
        if (!ReadHeader()) return false;
        for (;;) {
            // The offset of the record's type byte. Record readers receive it because _pos has
            // moved on by then; the object id starts at at + 1, which is where id errors point.
            size_t at = _pos;
            uint8_t type;
            if (!U8(type)) return Fail("stream ends before MessageEnd");
            if (type == static_cast<uint8_t>(RecordType::MessageEnd)) break;
            if (type == static_cast<uint8_t>(RecordType::BinaryLibrary)) {
                if (!ReadLibrary()) return false;
            } else if (IsClassRecord(type)) {
                if (!ReadClass(type, at, 0, false)) return false;
            } else if (IsArrayRecord(type)) {
                if (!ReadArray(type, at, 0)) return false;
            } else if (type == static_cast<uint8_t>(RecordType::BinaryObjectString)) {
                if (!ReadObjectString(at)) return false;
            } else {
                return UnexpectedRecord(type, at, "at the top level");
            }
        }
        _consumed = _pos;
        if (_pos != _size && !_settings.allowTrailingBytes)
            return Fail(std::to_string(_size - _pos) + " bytes follow MessageEnd");
        // Has to wait until the loop has ended, because a forward reference may name an object
        // from the last record. The root is looked up afterwards for the same reason: its record
        // can be anywhere in the stream.
        if (!Resolve()) return false;
        Node* root = _objects.Find(_rootId);
        if (!root) {
            // The root id is stored right after the header's type byte, so the error points at
            // offset 1.
            _pos = 1;
            return Fail("the root object id " + std::to_string(_rootId) + " is not in the stream");
        }
        _graph.SetRoot(Value(root));
        return true;
    }

    // Moves the graph out of the parser, so it can be taken only once.
    Graph TakeGraph() { return std::move(_graph); }
    const Error& GetError() const { return _error; }
    size_t Consumed() const { return _consumed; }

private:
    // A MemberReference to an object not read yet, patched once the stream is read.
    struct Fixup {
        Node* holder;  // class instance or array
        // A position rather than a pointer to the slot, because an array's element vector can
        // reallocate while its remaining elements are read.
        size_t index;
        int32_t id;
        // Where the MemberReference record starts, so that an error found in Resolve can still
        // point at it.
        size_t offset;
    };
    // One member value or array element as read: a value, or a run of nulls.
    struct Item {
        Value value;
        // Above zero only for array elements, where a single null counts as a run of 1. A null
        // member leaves this at 0 and the value at its default.
        int64_t nulls = 0;
        // When set, value is still the default and forwardId names the object that Resolve must
        // put there.
        bool forward = false;
        int32_t forwardId = 0;
        size_t offset = 0;
    };

    const uint8_t* _data;
    size_t _size;
    size_t _pos = 0;
    const ReaderSettings& _settings;
    Graph _graph;
    int32_t _rootId = 0;
    size_t _consumed = 0;
    // Objects by id. Writers number objects from 1 with few gaps, so small ids sit in a
    // vector; far-off ones (any int32 is legal) in a map.
    class ObjectTable {
    public:
        size_t size() const { return _count; }
        Node* Find(int32_t id) const {
            // An empty vector slot does not prove the id is unknown. An id of 3000 inserted first
            // goes to the map, and the vector may later grow past 3000, so the lookup must go on
            // to the map.
            if (id > 0 && static_cast<size_t>(id) < _dense.size() && _dense[static_cast<size_t>(id)])
                return _dense[static_cast<size_t>(id)];
            if (_sparse.empty()) return nullptr;
            auto it = _sparse.find(id);
            return it == _sparse.end() ? nullptr : it->second;
        }
        bool Insert(int32_t id, Node* node) {
            if (Find(id)) return false;
            auto at = static_cast<size_t>(id);
            // The limit grows with the number of objects, so one huge id cannot force a huge
            // vector. With no objects yet, ids 1 to 1023 go to the vector and 1024 to the map;
            // after 100 objects the vector takes ids up to 1223. Zero and negative ids fail the
            // first test.
            if (id > 0 && at < 2 * _count + 1024) {
                if (at >= _dense.size()) _dense.resize(std::max(at + 1, 2 * _dense.size()));
                _dense[at] = node;
            } else {
                _sparse.emplace(id, node);
            }
            ++_count;
            return true;
        }

    private:
        std::vector<Node*> _dense;
        std::unordered_map<int32_t, Node*> _sparse;
        size_t _count = 0;
    };
    ObjectTable _objects;
    std::unordered_map<int32_t, std::string> _libraries;
    // Layouts keyed by the object id of the class record that spelled them out. Later ClassWithId
    // records look them up here and share the same layout object.
    std::unordered_map<int32_t, std::shared_ptr<const ClassLayout>> _metadata;
    std::vector<Fixup> _fixups;
    // Running total of members and array elements over the whole graph, raised by AddSlots.
    uint64_t _slots = 0;
    bool _failed = false;
    Error _error;

    // Keeps only the first failure, so a caller that fails again on the way out cannot hide the
    // cause. It returns false in either case, which lets callers write return Fail(...); functions
    // that return pointers call it and then return nullptr.
    bool Fail(std::string reason) {
        if (!_failed) {
            _failed = true;
            _error = Error{_pos, std::move(reason)};
        }
        return false;
    }
    // Moves _pos to the place the error should name. Parsing cannot go on after this, as the read
    // position is lost.
    bool FailAt(size_t offset, std::string reason) {
        _pos = offset;
        return Fail(std::move(reason));
    }
    bool UnexpectedRecord(uint8_t type, size_t at, const char* where) {
        std::string name(RecordTypeName(type));
        if (type == static_cast<uint8_t>(RecordType::MethodCall) ||
            type == static_cast<uint8_t>(RecordType::MethodReturn))
            return FailAt(at, "remoting record " + name + " is not supported");
        if (name == "unknown") return FailAt(at, "unknown record type " + std::to_string(type));
        return FailAt(at, "unexpected " + name + " record " + where);
    }

    // The subtraction needs _pos to be at most _size, so a read must check the bytes left before
    // it moves _pos.
    size_t Remaining() const { return _size - _pos; }

    bool Need(size_t n, const char* what) {
        if (Remaining() < n) return Fail(std::string("stream ends inside ") + what);
        return true;
    }
    // Sets no error at the end of the input, unlike Byte; the caller words the message for its own
    // context.
    bool U8(uint8_t& v) {
        if (Remaining() < 1) return false;
        v = _data[_pos++];
        return true;
    }
    // The caller must have checked that n bytes remain, and n may be at most 8. Assembling the
    // value byte by byte makes the result independent of the host's byte order: 01 02 gives
    // 0x0201.
    uint64_t Le(size_t n) {
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i) v |= static_cast<uint64_t>(_data[_pos + i]) << (8 * i);
        _pos += n;
        return v;
    }
    bool I32(int32_t& v, const char* what) {
        if (!Need(4, what)) return false;
        // Going through uint32_t keeps the bit pattern, so FF FF FF FF becomes -1.
        v = static_cast<int32_t>(static_cast<uint32_t>(Le(4)));
        return true;
    }
    bool Byte(uint8_t& v, const char* what) {
        if (!Need(1, what)) return false;
        v = _data[_pos++];
        return true;
    }

    // The text follows a length prefix of 1 to 5 bytes, each giving 7 bits, lowest first, with the
    // high bit meaning that another byte follows. AC 02 gives 0x2C + (0x02 << 7) = 300. The length
    // counts bytes, not characters.
    bool String(std::string& out, const char* what) {
        uint32_t length = 0;
        for (int i = 0;; ++i) {
            uint8_t b;
            if (!Byte(b, what)) return false;
            // The fifth byte lands at bit 28, so a value above 0x07 would take the length past
            // 2^31 - 1.
            if (i == 4 && b > 0x07) return Fail(std::string("length prefix of ") + what + " is out of range");
            length |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
            if ((b & 0x80) == 0) break;
            if (i == 4) return Fail(std::string("length prefix of ") + what + " is longer than 5 bytes");
        }
        if (length > _settings.maxStringBytes)
            return Fail(std::string(what) + " of " + std::to_string(length) + " bytes exceeds the limit of " +
                        std::to_string(_settings.maxStringBytes));
        // Comparing with the bytes left, instead of adding length to _pos, leaves no sum that
        // could overflow.
        if (length > Remaining())
            return Fail(std::string(what) + " of " + std::to_string(length) + " bytes, but only " +
                        std::to_string(Remaining()) + " remain");
        out = Utf8::Sanitize(std::string_view(reinterpret_cast<const char*>(_data + _pos), length));
        // Steps over the bytes the stream holds; the size of the text Sanitize returned plays no
        // part.
        _pos += length;
        return true;
    }

    // Decimal and Char come first because their size in the stream varies: a Decimal is
    // length-prefixed text and a Char is one UTF-8 sequence. The remaining types are read as a
    // fixed number of little-endian bytes. On failure out must not be used.
    bool Primitive(PrimitiveType type, Value& out) {
        if (type == PrimitiveType::Decimal) {
            std::string text;
            if (!String(text, "a Decimal")) return false;
            if (!IsDecimalText(text)) return Fail("Decimal \"" + text + "\" is not a number");
            out = Value::Decimal(std::move(text));
            return true;
        }
        if (type == PrimitiveType::Char) {
            uint32_t cp;
            size_t bad;
            size_t n = Utf8::Decode(_data + _pos, Remaining(), cp, bad);
            if (n == 0)
                return Remaining() == 0 ? Fail("stream ends inside a Char") : Fail("Char is not valid UTF-8");
            // Such a code point takes two UTF-16 units and cannot fit in the single char16_t of a
            // Char.
            if (cp > 0xFFFF) return Fail("Char outside the Basic Multilingual Plane");
            _pos += n;
            out = Value::Char(static_cast<char16_t>(cp));
            return true;
        }
        size_t size = PrimitiveWireSize(type);
        if (size == 0) return Fail("invalid primitive type " + std::to_string(static_cast<int>(type)));
        if (!Need(size, "a primitive value")) return false;
        uint64_t bits = Le(size);
        // Any nonzero byte means true and is stored as 1, so a Boolean has just two bit patterns.
        if (type == PrimitiveType::Boolean) bits = bits != 0 ? 1 : 0;
        out = Value::Bits(type, bits);
        return true;
    }

    bool PrimitiveTypeByte(PrimitiveType& type, const char* what) {
        uint8_t b;
        if (!Byte(b, what)) return false;
        type = static_cast<PrimitiveType>(b);
        if (!IsStoredPrimitive(type)) {
            // Steps back so that the error offset names the bad byte instead of the one after it.
            --_pos;
            return Fail("invalid primitive type " + std::to_string(b) + " in " + what);
        }
        return true;
    }

    // The header is 17 bytes: the type at 0, the root id at 1, the header id at 5, the major
    // version at 9 and the minor at 13. The fixed offsets in the errors below come from this
    // layout. The header id is read only to get past it.
    bool ReadHeader() {
        uint8_t type = _data[_pos++];
        if (type != static_cast<uint8_t>(RecordType::SerializedStreamHeader))
            return FailAt(0, "not a serialized graph: first record is " + std::string(RecordTypeName(type)) +
                                 " (" + std::to_string(type) + "), not SerializationHeader");
        int32_t headerId, major, minor;
        if (!I32(_rootId, "the header") || !I32(headerId, "the header") || !I32(major, "the header") ||
            !I32(minor, "the header"))
            return false;
        if (major != 1 || minor != 0)
            return FailAt(
                9, "unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
        if (_rootId == 0) return FailAt(1, "the header names no root object");
        return true;
    }

    // Enters an object under its stream id; at is the offset of its record's type byte. The graph
    // already owns the node by then, so a rejected node needs no cleanup here and goes away with
    // the graph.
    bool Register(int32_t id, Node* node, size_t at) {
        if (id == 0) return FailAt(at + 1, "object id 0 is reserved for null");
        if (_objects.size() >= _settings.maxObjects)
            return FailAt(at, "more than " + std::to_string(_settings.maxObjects) + " objects");
        if (!_objects.Insert(id, node))
            return FailAt(at + 1, "object id " + std::to_string(id) + " is used twice");
        node->SetStreamId(id);
        return true;
    }

    // Callers ask before they allocate the members or elements. A check against the bytes left
    // cannot do this job, because a null run of 5 bytes can stand for millions of array elements.
    bool AddSlots(uint64_t n, size_t at) {
        _slots += n;
        if (_slots > _settings.maxTotalSlots)
            return FailAt(at, "the graph holds more than " + std::to_string(_settings.maxTotalSlots) +
                                  " members and array elements");
        return true;
    }

    bool ReadLibrary() {
        // The type byte has already been consumed, so the record began one byte back.
        size_t at = _pos - 1;
        int32_t id;
        std::string name;
        if (!I32(id, "BinaryLibrary") || !String(name, "a library name")) return false;
        auto it = _libraries.find(id);
        if (it != _libraries.end()) {
            // Repeating a library id with the same name is accepted and changes nothing; only a
            // different name is an error.
            if (it->second != name)
                return FailAt(at + 1, "library id " + std::to_string(id) + " is used twice");
            return true;
        }
        if (_libraries.size() >= _settings.maxLibraries)
            return FailAt(at, "more than " + std::to_string(_settings.maxLibraries) + " libraries");
        _libraries.emplace(id, std::move(name));
        return true;
    }

    // Must be called right after the library id was read: on failure it steps back over those 4
    // bytes to point the error at the id.
    bool LibraryName(int32_t id, std::string& name) {
        auto it = _libraries.find(id);
        if (it == _libraries.end()) {
            _pos -= 4;
            return Fail("library id " + std::to_string(id) + " has no BinaryLibrary record before it");
        }
        name = it->second;
        return true;
    }

    bool ReadObjectString(size_t at) { return ReadObjectStringNode(at) != nullptr; }

    StringObject* ReadObjectStringNode(size_t at) {
        int32_t id;
        std::string text;
        if (!I32(id, "BinaryObjectString") || !String(text, "a string")) return nullptr;
        StringObject* s = _graph.NewString(std::move(text));
        return Register(id, s, at) ? s : nullptr;
    }

    // The stream holds one kind byte for every member first, and then the extra details in the
    // same member order. For an Int32, a String and a Class member that is three kind bytes, one
    // primitive type byte, and then a class name with a library id. The caller must have sized
    // members to count and filled in the names, which the errors use.
    bool MemberTypeInfo(size_t count, std::vector<ClassMember>& members) {
        // Covers the whole first loop, which therefore reads _data without further checks, and
        // comes before kinds is allocated.
        if (!Need(count, "the member types")) return false;
        std::vector<BinaryType> kinds(count);
        for (size_t i = 0; i < count; ++i) {
            uint8_t b = _data[_pos++];
            if (b > static_cast<uint8_t>(BinaryType::PrimitiveArray)) {
                --_pos;
                return Fail("invalid binary type " + std::to_string(b) + " for member " + members[i].name);
            }
            kinds[i] = static_cast<BinaryType>(b);
        }
        for (size_t i = 0; i < count; ++i) {
            MemberType t;
            t.binaryType = kinds[i];
            switch (kinds[i]) {
                case BinaryType::Primitive:
                case BinaryType::PrimitiveArray:
                    if (!PrimitiveTypeByte(t.primitive, "a member type")) return false;
                    break;
                case BinaryType::SystemClass:
                    if (!String(t.typeName, "a class name")) return false;
                    break;
                case BinaryType::Class: {
                    int32_t library;
                    if (!String(t.typeName, "a class name") || !I32(library, "a member type") ||
                        !LibraryName(library, t.library))
                        return false;
                    break;
                }
                // String, Object, ObjectArray and StringArray are complete with the kind byte and
                // have no details to read.
                default:
                    break;
            }
            members[i].type = std::move(t);
        }
        return true;
    }

    bool ReadClass(uint8_t type, size_t at, uint32_t depth, bool inlineValue) {
        return ReadClassNode(type, at, depth, inlineValue) != nullptr;
    }

    // Gets a layout, either shared from an earlier record or built from this one, then creates and
    // registers the object and reads its values in layout order. inlineValue is true when the
    // record sits directly in a member or element slot; it marks the object as a value type until
    // Referenced finds another use of it.
    ClassObject* ReadClassNode(uint8_t type, size_t at, uint32_t depth, bool inlineValue) {
        // Nested objects are read by recursion, so this limit also bounds the call stack.
        // Top-level records start at depth 0.
        if (depth > _settings.maxDepth) {
            FailAt(at, "objects nested deeper than " + std::to_string(_settings.maxDepth));
            return nullptr;
        }
        int32_t id;
        std::shared_ptr<const ClassLayout> layout;
        auto rt = static_cast<RecordType>(type);
        if (rt == RecordType::ClassWithId) {
            int32_t metadataId;
            if (!I32(id, "ClassWithId") || !I32(metadataId, "ClassWithId")) return nullptr;
            auto it = _metadata.find(metadataId);
            if (it == _metadata.end()) {
                // The metadata id follows the type byte and the 4-byte object id, hence at + 5.
                FailAt(at + 5, "ClassWithId refers to metadata id " + std::to_string(metadataId) +
                                   ", which no earlier class record has");
                return nullptr;
            }
            layout = it->second;
        } else {
            auto built = std::make_shared<ClassLayout>();
            int32_t count;
            if (!I32(id, "a class record") || !String(built->typeName, "a class name") ||
                !I32(count, "a class record"))
                return nullptr;
            // The sign is tested first, since the cast would turn a negative count into a large
            // positive one.
            if (count < 0 || static_cast<uint32_t>(count) > _settings.maxMembers) {
                _pos -= 4;
                Fail("member count " + std::to_string(count) + " of " + built->typeName +
                     " is out of range (0 to " + std::to_string(_settings.maxMembers) + ")");
                return nullptr;
            }
            // A member name takes at least one byte for its length prefix, so a larger count can
            // never be met. Testing this first avoids sizing the vector for it.
            if (static_cast<size_t>(count) > Remaining()) {
                _pos -= 4;
                Fail("member count " + std::to_string(count) + " of " + built->typeName +
                     " exceeds the bytes that remain");
                return nullptr;
            }
            built->members.resize(static_cast<size_t>(count));
            // The views point into the names inside built->members. That vector already has its
            // final size; growing it in the loop would leave them dangling.
            std::unordered_set<std::string_view> seen;
            for (size_t i = 0; i < built->members.size(); ++i) {
                size_t nameAt = _pos;
                std::string& name = built->members[i].name;
                if (!String(name, "a member name")) return nullptr;
                bool duplicate = false;
                // Up to 16 names are compared pairwise, at most 120 comparisons, without filling
                // the set. Longer lists use the set so the work does not grow with the square of
                // the count.
                if (count <= 16) {
                    for (size_t j = 0; j < i && !duplicate; ++j) duplicate = built->members[j].name == name;
                } else {
                    duplicate = !seen.insert(name).second;
                }
                if (duplicate) {
                    FailAt(nameAt, built->typeName + " has two members named " + name);
                    return nullptr;
                }
            }
            bool typed = rt == RecordType::ClassWithMembersAndTypes ||
                         rt == RecordType::SystemClassWithMembersAndTypes;
            // Records without type information leave each member's type empty, so their values are
            // read through ReadItem with no declared type to check.
            if (typed && !MemberTypeInfo(built->members.size(), built->members)) return nullptr;
            // The two system class records carry no library id, and their library name stays
            // empty.
            if (rt == RecordType::ClassWithMembersAndTypes || rt == RecordType::ClassWithMembers) {
                int32_t library;
                if (!I32(library, "a class record") || !LibraryName(library, built->library)) return nullptr;
            }
            // Has to happen while the layout can still be changed; from the next line on it is
            // shared as const.
            built->IndexNames();
            layout = std::move(built);
        }
        if (!AddSlots(layout->members.size(), at)) return nullptr;
        ClassObject* obj = _graph.NewClass(layout);
        obj->SetValueType(inlineValue);
        if (!Register(id, obj, at)) return nullptr;
        // Stored before the members are read, because a member may be another instance of the same
        // class, written as a ClassWithId that names this id. A linked list's next node is such a
        // case. Objects read from a ClassWithId add no entry of their own.
        if (rt != RecordType::ClassWithId) _metadata[id] = layout;
        for (size_t i = 0; i < layout->members.size(); ++i) {
            const auto& declared = layout->members[i].type;
            // A member declared as a primitive has no record type byte; its raw value follows
            // directly.
            if (declared && declared->binaryType == BinaryType::Primitive) {
                if (!Primitive(declared->primitive, obj->MemberValue(i))) return nullptr;
                continue;
            }
            Item item;
            if (!ReadItem(depth, false, declared ? &*declared : nullptr, item)) return nullptr;
            if (item.forward)
                _fixups.push_back(Fixup{obj, i, item.forwardId, item.offset});
            else
                obj->MemberValue(i) = std::move(item.value);
        }
        return obj;
    }

    // One member value or array element that is a record of its own.
    bool ReadItem(uint32_t depth, bool inArray, const MemberType* declared, Item& item) {
        // Goes round again only after a BinaryLibrary record, which supplies no value. at is taken
        // anew on each pass, so offsets name the record that holds the value. depth is the
        // holder's depth, and nested records get one more.
        for (;;) {
            size_t at = _pos;
            item.offset = at;
            uint8_t type;
            if (!U8(type)) return Fail("stream ends inside an object");
            auto rt = static_cast<RecordType>(type);
            switch (rt) {
                case RecordType::BinaryLibrary:
                    // Libraries may come just before the record that first needs them.
                    if (!ReadLibrary()) return false;
                    continue;
                case RecordType::ObjectNull:
                    item.nulls = inArray ? 1 : 0;
                    return true;
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple: {
                    if (!inArray) return FailAt(at, "a run of nulls outside an array");
                    int32_t n;
                    if (rt == RecordType::ObjectNullMultiple256) {
                        uint8_t b;
                        if (!Byte(b, "ObjectNullMultiple256")) return false;
                        n = b;
                    } else if (!I32(n, "ObjectNullMultiple")) {
                        return false;
                    }
                    // A run of 0 would reach the array loop as nulls == 0 and be taken for a
                    // value. The 4-byte form can also hold a negative count.
                    if (n < 1) return FailAt(at + 1, "a run of " + std::to_string(n) + " nulls");
                    item.nulls = n;
                    return true;
                }
                case RecordType::MemberReference: {
                    int32_t id;
                    if (!I32(id, "MemberReference")) return false;
                    Node* target = _objects.Find(id);
                    // The target's type is unknown at this point, so the check against the
                    // declared type is left to Resolve.
                    if (!target) {
                        item.forward = true;
                        item.forwardId = id;
                        return true;
                    }
                    item.value = Referenced(target);
                    break;
                }
                case RecordType::MemberPrimitiveTyped: {
                    PrimitiveType p;
                    if (!PrimitiveTypeByte(p, "MemberPrimitiveTyped") || !Primitive(p, item.value))
                        return false;
                    break;
                }
                case RecordType::BinaryObjectString: {
                    StringObject* s = ReadObjectStringNode(at);
                    if (!s) return false;
                    item.value = Value(s);
                    break;
                }
                default:
                    if (IsClassRecord(type)) {
                        // The object is written in place, so it is marked as a value type for now.
                        ClassObject* c = ReadClassNode(type, at, depth + 1, true);
                        if (!c) return false;
                        item.value = Value(c);
                    } else if (IsArrayRecord(type)) {
                        ArrayObject* a = ReadArrayNode(type, at, depth + 1);
                        if (!a) return false;
                        item.value = Value(a);
                    } else {
                        return UnexpectedRecord(type, at,
                                                inArray ? "as an array element" : "as a member value");
                    }
                    break;
            }
            // declared is not null inside this branch, because Fits accepts everything when there
            // is no declared type.
            if (!Fits(declared, item.value))
                return FailAt(at, "a " + declared->Describe() + " slot holds " + item.value.Describe());
            return true;
        }
    }

    bool ReadArray(uint8_t type, size_t at, uint32_t depth) {
        return ReadArrayNode(type, at, depth) != nullptr;
    }

    // Reads one of two header forms into the same lengths, lower bounds and element type, then
    // checks the total size before creating the array. Primitive elements follow as raw values,
    // while other elements are records read by ReadItem. Elements of a multidimensional array are
    // kept in one flat sequence, in stream order.
    ArrayObject* ReadArrayNode(uint8_t type, size_t at, uint32_t depth) {
        if (depth > _settings.maxDepth) {
            FailAt(at, "objects nested deeper than " + std::to_string(_settings.maxDepth));
            return nullptr;
        }
        auto rt = static_cast<RecordType>(type);
        int32_t id;
        std::vector<int32_t> lengths, lowerBounds;
        MemberType elem;
        if (!I32(id, "an array record")) return nullptr;
        if (rt == RecordType::BinaryArray) {
            uint8_t layoutByte;
            int32_t rank;
            if (!Byte(layoutByte, "BinaryArray") || !I32(rank, "BinaryArray")) return nullptr;
            if (layoutByte > static_cast<uint8_t>(ArrayLayout::RectangularOffset)) {
                FailAt(at + 5, "invalid array layout " + std::to_string(layoutByte));
                return nullptr;
            }
            auto layout = static_cast<ArrayLayout>(layoutByte);
            bool rectangular = layout == ArrayLayout::Rectangular || layout == ArrayLayout::RectangularOffset;
            // Only the rectangular layouts have more than one dimension; single and jagged arrays
            // must have rank 1.
            if (rank < 1 || rank > 32 || (!rectangular && rank != 1)) {
                _pos -= 4;
                Fail("array rank " + std::to_string(rank) + " is invalid for its layout");
                return nullptr;
            }
            lengths.resize(static_cast<size_t>(rank));
            for (int32_t& l : lengths)
                if (!I32(l, "BinaryArray")) return nullptr;
            bool offset = layout == ArrayLayout::SingleOffset || layout == ArrayLayout::JaggedOffset ||
                          layout == ArrayLayout::RectangularOffset;
            lowerBounds.assign(static_cast<size_t>(rank), 0);
            if (offset)
                for (size_t d = 0; d < lowerBounds.size(); ++d) {
                    if (!I32(lowerBounds[d], "BinaryArray")) return nullptr;
                    // The last index must fit in int32_t: a lower bound of 2147483647 allows
                    // length 1 but not 2. The sum is done in 64 bits, and negative lengths are
                    // left to the check further down.
                    if (lengths[d] >= 0 &&
                        static_cast<int64_t>(lowerBounds[d]) + lengths[d] - 1 > INT32_MAX) {
                        Fail("array bounds overflow");
                        return nullptr;
                    }
                }
            // The element type is encoded like the type of a single member, so MemberTypeInfo can
            // read it. The name given here appears only in its errors.
            std::vector<ClassMember> one(1);
            one[0].name = "element";
            if (!MemberTypeInfo(1, one)) return nullptr;
            elem = *one[0].type;
        } else {
            int32_t length;
            if (!I32(length, "an array record")) return nullptr;
            lengths = {length};
            lowerBounds = {0};
            if (rt == RecordType::ArraySinglePrimitive) {
                elem.binaryType = BinaryType::Primitive;
                if (!PrimitiveTypeByte(elem.primitive, "ArraySinglePrimitive")) return nullptr;
            } else {
                elem.binaryType =
                    rt == RecordType::ArraySingleString ? BinaryType::String : BinaryType::Object;
            }
        }
        uint64_t total = 1;
        for (int32_t l : lengths) {
            // Rejected before the multiplication, where the cast would turn it into an enormous
            // factor.
            if (l < 0) {
                FailAt(at, "negative array length " + std::to_string(l));
                return nullptr;
            }
            total *= static_cast<uint64_t>(l);
            // Tested after each dimension so the product is stopped early, before further factors
            // could make it wrap. Lengths 3 and 4 give 12, and a dimension of length 0 makes the
            // total 0.
            if (total > _settings.maxArrayLength) {
                FailAt(at, "array of " + std::to_string(total) + "+ elements exceeds the limit of " +
                               std::to_string(_settings.maxArrayLength));
                return nullptr;
            }
        }
        if (elem.binaryType == BinaryType::Primitive) {
            // Raw elements: the bytes must be there before anything is allocated.
            size_t size = PrimitiveWireSize(elem.primitive);
            // Ten Int32 elements need 40 bytes. A size of 0 means the type has no fixed width;
            // each element then counts as one byte, which makes this a lower bound, and the
            // element reads still check for themselves.
            uint64_t needed = total * (size == 0 ? 1 : size);
            if (needed > Remaining()) {
                FailAt(at, "array of " + std::to_string(total) + " " +
                               std::string(PrimitiveTypeName(elem.primitive)) + " needs " +
                               std::to_string(needed) + " bytes, but only " + std::to_string(Remaining()) +
                               " remain");
                return nullptr;
            }
        }
        if (!AddSlots(total, at)) return nullptr;
        // elem is copied, not moved, because the element reads below still use it.
        ArrayObject* array = _graph.NewUnfilledArray(elem, std::move(lengths), std::move(lowerBounds));
        if (!Register(id, array, at)) return nullptr;
        auto& elements = array->Elements();
        auto count = static_cast<size_t>(total);
        if (elem.binaryType == BinaryType::Primitive) {
            elements.resize(count);
            // Only this record form stores its chars as one run. In a BinaryArray each Char goes
            // through Primitive, which refuses code points above 0xFFFF.
            if (elem.primitive == PrimitiveType::Char && rt == RecordType::ArraySinglePrimitive) {
                if (!CharArray(elements)) return nullptr;
            } else {
                for (size_t i = 0; i < count; ++i)
                    if (!Primitive(elem.primitive, elements[i])) return nullptr;
            }
            return array;
        }
        // A record takes at least one byte, so the bytes left cap the reservation: with 1000000
        // elements declared and 20 bytes left, 20 are reserved. Null runs may still grow the
        // vector beyond that.
        elements.reserve(std::min<size_t>(count, Remaining()));
        while (elements.size() < count) {
            Item item;
            if (!ReadItem(depth, true, &elem, item)) return nullptr;
            if (item.nulls > 0) {
                // Compared with the room left before the resize, so the array never exceeds its
                // declared length.
                if (static_cast<uint64_t>(item.nulls) > count - elements.size()) {
                    FailAt(item.offset, "a run of " + std::to_string(item.nulls) +
                                            " nulls overflows the array (" +
                                            std::to_string(count - elements.size()) + " elements left)");
                    return nullptr;
                }
                elements.resize(elements.size() + static_cast<size_t>(item.nulls));
                continue;
            }
            // The size before the push is the index of the slot. The default value pushed below
            // holds the place, which keeps the later indexes right.
            if (item.forward) _fixups.push_back(Fixup{array, elements.size(), item.forwardId, item.offset});
            elements.push_back(std::move(item.value));
        }
        return array;
    }

    // A char[] is one UTF-8 run: n UTF-16 code units, supplementary characters as two.
    bool CharArray(std::vector<Value>& elements) {
        size_t i = 0;
        while (i < elements.size()) {
            uint32_t cp;
            size_t bad;
            size_t n = Utf8::Decode(_data + _pos, Remaining(), cp, bad);
            if (n == 0)
                return Remaining() == 0 ? Fail("stream ends inside a Char array")
                                        : Fail("Char array is not valid UTF-8");
            if (cp > 0xFFFF) {
                // A pair needs two slots, so it cannot start on the last one.
                if (i + 2 > elements.size()) return Fail("Char array splits a surrogate pair");
                // Splits the code point into a high and a low surrogate. U+1F600 leaves 0xF600,
                // whose top bits 0x3D give 0xD83D and whose low ten bits 0x200 give 0xDE00.
                cp -= 0x10000;
                elements[i++] = Value::Char(static_cast<char16_t>(0xD800 + (cp >> 10)));
                elements[i++] = Value::Char(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
            } else {
                elements[i++] = Value::Char(static_cast<char16_t>(cp));
            }
            // Moved only once the code point is accepted, so an error names its first byte.
            _pos += n;
        }
        return true;
    }

    // A value type that something refers to by id is a boxed object shared by those
    // references: the model keeps it as one object rather than copies in place.
    static Value Referenced(Node* node) {
        // ReadClassNode set the flag for an object read inside a slot. Clearing it also affects
        // that first slot, since both refer to the same node.
        if (node->NodeKind() == Node::Kind::Class) static_cast<ClassObject*>(node)->SetValueType(false);
        return Value(node);
    }

    // Fills the slots left open by forward references, in the order they were met. It needs the
    // complete object table and stops at the first id that is missing or of the wrong type.
    bool Resolve() {
        for (const Fixup& f : _fixups) {
            Node* found = _objects.Find(f.id);
            if (!found)
                return FailAt(f.offset, "MemberReference to object id " + std::to_string(f.id) +
                                            ", which the stream never defines");
            Value target = Referenced(found);
            const MemberType* declared = nullptr;
            Value* slot;
            if (f.holder->NodeKind() == Node::Kind::Class) {
                auto* c = static_cast<ClassObject*>(f.holder);
                // Class members may lack a declared type, whereas an array always has an element
                // type.
                const auto& t = c->Layout()->members[f.index].type;
                declared = t ? &*t : nullptr;
                slot = &c->MemberValue(f.index);
            } else {
                auto* a = static_cast<ArrayObject*>(f.holder);
                declared = &a->ElementType();
                slot = &a->At(f.index);
            }
            // Makes the check that ReadItem had to skip for this slot.
            if (!Fits(declared, target))
                return FailAt(f.offset, "a " + declared->Describe() + " slot refers to " + target.Describe());
            *slot = std::move(target);
        }
        return true;
    }
};

}  // namespace

// Runs one Parser over the bytes and returns its graph or its first error. info is optional and is
// written only on success.
Result<Graph> NrbfReader::Read(std::span<const uint8_t> bytes, const ReaderSettings& settings,
                               ReadInfo* info) {
    try {
        Parser parser(bytes, settings);
        if (!parser.Run()) return parser.GetError();
        if (info) info->consumed = parser.Consumed();
        return parser.TakeGraph();
    } catch (const std::bad_alloc&) {
        return Error{0, "out of memory while reading the graph"};
    } catch (const std::exception& e) {
        return Error{0, std::string("cannot read the graph: ") + e.what()};
    }
}

}  // namespace Velqua::Engine::Nrbf
