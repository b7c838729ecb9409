/*
 * Serializes a graph breadth first: Run writes the stream header, then takes nodes from a queue,
 * and WriteValue adds a node to that queue the first time a class instance or array is referenced.
 * Strings and value types are instead written where they are met. One counter hands out ids to
 * objects and libraries, so the order of the id lookups shapes the output as much as the order of
 * the writes. Pending nulls are counted and must be flushed before the next record. The first
 * failure sticks, and the bytes produced so far are then discarded.
 */
#include "engine/nrbf/NrbfWriter.h"

#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/nrbf/Utf8.h"

namespace Velqua::Engine::Nrbf {

// Accepts a sign, digits and at most one point, in any arrangement with at least one digit:
// "-1.50", "5." and ".5" pass, while "-", "." and "1.2.3" fail.
bool IsDecimalText(std::string_view text) {
    if (text.empty() || text.size() > 64) return false;
    size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    bool digit = false, point = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

namespace {

// Turns a Class type from a system library into SystemClass. TypeInfo looks up the library of
// every Class type, and system libraries are never registered, so such a type has to be converted
// before it gets there.
MemberType Normalized(MemberType t) {
    if (t.binaryType == BinaryType::Class && IsSystemLibrary(t.library)) {
        t.binaryType = BinaryType::SystemClass;
        t.library.clear();
    }
    return t;
}

bool IsArrayBinaryType(BinaryType t) {
    return t == BinaryType::ObjectArray || t == BinaryType::StringArray || t == BinaryType::PrimitiveArray;
}

class Emitter {
public:
    explicit Emitter(const WriterSettings& settings) : _settings(settings) { _out.reserve(16384); }

    bool Run(const Value& root) {
        const Node* top = root.AsNode();
        if (!top) return Fail("the root must be a string, class instance or array, not " + root.Describe());
        bool isNew;
        int32_t topId = GetId(top, isNew);
        Byte(static_cast<uint8_t>(RecordType::SerializedStreamHeader));
        Int32(topId);
        Int32(-1);
        Int32(1);
        Int32(0);
        _queue.push_back(top);
        while (!_queue.empty() && !_failed) {
            const Node* node = _queue.front();
            _queue.pop_front();
            // The id is already present, because nodes are queued only after GetId has assigned
            // one.
            int32_t id = _ids[node];
            switch (node->NodeKind()) {
                case Node::Kind::String:
                    ObjectString(id, static_cast<const StringObject*>(node)->Text());
                    break;
                case Node::Kind::Class: {
                    const auto* c = static_cast<const ClassObject*>(node);
                    LibraryId(c->Library());
                    WriteClass(c, id, 0);
                    break;
                }
                case Node::Kind::Array: {
                    const auto* a = static_cast<const ArrayObject*>(node);
                    // WriteArray registers only the library of a Class element type, so the
                    // array's own library has to be registered here.
                    LibraryId(a->Library());
                    WriteArray(a, id);
                    break;
                }
            }
        }
        // The size is otherwise checked at the start of a record and now and then inside arrays,
        // so the last record could have passed the limit unnoticed.
        if (_failed || OutputTooLarge()) return false;
        Byte(static_cast<uint8_t>(RecordType::MessageEnd));
        return true;
    }

    std::vector<uint8_t> TakeBytes() { return std::move(_out); }
    const Error& GetError() const { return _error; }

private:
    // What a later instance needs to refer back to an earlier class record. Holding the layout by
    // shared_ptr keeps its address from being reused, which the pointer comparison in Compatible
    // relies on.
    struct Metadata {
        int32_t objectId;
        std::shared_ptr<const ClassLayout> layout;  // the layout it was written from
        std::vector<std::string> names;
        std::vector<MemberType> types;
    };

    // Decides whether an instance can be written as ClassWithId. A reader then takes names and
    // types from the earlier record, so both must agree member by member and in the same order.
    static bool Compatible(const Metadata& m, const ClassLayout& layout,
                           const std::vector<const MemberType*>& types) {
        if (m.names.size() != types.size()) return false;
        // The shortcut needs every member type to be declared. An undeclared type is worked out
        // per instance, so two instances sharing one layout may still differ.
        bool typed = true;
        for (const ClassMember& member : layout.members) typed = typed && member.type.has_value();
        if (m.layout.get() == &layout && typed) return true;  // instances of one metadata record
        for (size_t i = 0; i < types.size(); ++i)
            if (m.names[i] != layout.members[i].name || !(m.types[i] == *types[i])) return false;
        return true;
    }

    // Up to 16 members are compared pairwise, at most 120 comparisons without allocating. Larger
    // layouts use a hash set of views into the layout's own names.
    static bool UniqueNames(const ClassLayout& layout) {
        const auto& m = layout.members;
        if (m.size() <= 16) {
            for (size_t i = 1; i < m.size(); ++i)
                for (size_t j = 0; j < i; ++j)
                    if (m[i].name == m[j].name) return false;
            return true;
        }
        std::unordered_set<std::string_view> seen;
        for (const ClassMember& member : m)
            if (!seen.insert(member.name).second) return false;
        return true;
    }

    const WriterSettings& _settings;
    std::vector<uint8_t> _out;
    int64_t _nextId = 1;
    // The node of the latest id lookup and the id it got. Both must change together, since GetId
    // answers a repeated lookup from them alone.
    const void* _previous = nullptr;
    int32_t _previousId = 0;
    std::unordered_map<const Node*, int32_t> _ids;
    std::unordered_map<std::string, int32_t> _libraries;
    std::unordered_map<std::string, Metadata> _metadata;
    std::deque<const Node*> _queue;
    // Nulls of the current array that have been counted but not yet written.
    int64_t _pendingNulls = 0;
    bool _failed = false;
    Error _error;
    // Library ids are looked up under a string .NET builds afresh each time, so that
    // lookup never matches the previous object; this address stands for it.
    char _libraryKey = 0;

    // Records only the first reason, with the output size at that moment as its offset. It returns
    // false so that bool methods can return its result directly; void methods return on their own
    // and leave _failed for their callers to test.
    bool Fail(std::string reason) {
        if (!_failed) {
            _failed = true;
            _error = Error{_out.size(), std::move(reason)};
        }
        return false;
    }

    // The counter is 64 bits wide so that it can be compared with the limit without overflowing.
    // After a failure the returned 0 is only a placeholder.
    int32_t NextId() {
        if (_nextId >= INT32_MAX) {
            Fail("too many objects for 32-bit ids");
            return 0;
        }
        return static_cast<int32_t>(_nextId++);
    }

    // .NET's id lookup for reference objects (and strings): the object looked up just
    // before keeps its id without using the counter; any other lookup uses one.
    int32_t GetId(const Node* node, bool& isNew) {
        if (node == _previous) {
            isNew = false;
            return _previousId;
        }
        // The candidate is drawn before the map is consulted, so a known node uses up a number
        // too. With 2 as the next id, looking up s, s, t, s gives 2, 2, 3, 2; the last lookup
        // discards 4, and the next new node gets 5.
        int32_t candidate = NextId();
        auto [it, inserted] = _ids.try_emplace(node, candidate);
        isNew = inserted;
        _previous = node;
        _previousId = it->second;
        return it->second;
    }

    // Leaves _previous alone, so an inline value type does not break a run of lookups of the same
    // node.
    int32_t ValueTypeId() { return -NextId(); }

    // Returns 0 for a system library and the stored id for a known one, neither of which touches
    // the counter. A new library writes its record at once, so this must not be called halfway
    // through another record's header.
    int32_t LibraryId(const std::string& library) {
        if (IsSystemLibrary(library)) return 0;
        auto it = _libraries.find(library);
        if (it != _libraries.end()) return it->second;
        int32_t id = NextId();
        // Makes the next GetId draw a number even if it asks for the same node as before the
        // library was registered.
        _previous = &_libraryKey;
        _previousId = id;
        _libraries.emplace(library, id);
        FlushNulls();
        Byte(static_cast<uint8_t>(RecordType::BinaryLibrary));
        Int32(id);
        String(library);
        return id;
    }

    // --- bytes ---
    void Byte(uint8_t b) { _out.push_back(b); }
    void Int32(int32_t v) { Raw(static_cast<uint32_t>(v), 4); }
    // Writes the lowest byte first whatever the host's byte order: 258 in four bytes becomes 02 01
    // 00 00.
    void Raw(uint64_t bits, size_t size) {
        for (size_t i = 0; i < size; ++i) _out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    }
    // Valid text is written without a copy. Otherwise the length prefix has to be that of the
    // sanitized text, because one bad byte becomes three.
    void String(std::string_view text) {
        if (Utf8::IsValid(text)) {
            Utf8Bytes(text);
            return;
        }
        Utf8Bytes(Utf8::Sanitize(text));
    }
    void Utf8Bytes(std::string_view clean) {
        if (clean.size() > static_cast<size_t>(INT32_MAX)) {
            Fail("string too long");
            return;
        }
        // The prefix counts bytes, not characters, in groups of seven bits with the lowest first
        // and the high bit set on all but the last. A length of 300 gives AC 02: the low seven
        // bits are 2C, plus 80, and the remaining value is 2.
        auto n = static_cast<uint32_t>(clean.size());
        while (n >= 0x80) {
            Byte(static_cast<uint8_t>(n | 0x80));
            n >>= 7;
        }
        Byte(static_cast<uint8_t>(n));
        _out.insert(_out.end(), clean.begin(), clean.end());
    }
    // Has no length prefix; the lead byte tells a reader how many bytes follow. Surrogates must be
    // rejected beforehand, as PrimitiveBytes does.
    void Char(char16_t c) {
        std::string s;
        Utf8::Append(s, c);
        _out.insert(_out.end(), s.begin(), s.end());
    }

    // Must run before any record that follows counted nulls, or the elements would change places.
    // A run of 255 is the longest whose count fits in the single byte; 256 switches to a four-byte
    // count.
    void FlushNulls() {
        if (_pendingNulls == 0) return;
        int64_t n = _pendingNulls;
        _pendingNulls = 0;
        if (n == 1) {
            Byte(static_cast<uint8_t>(RecordType::ObjectNull));
        } else if (n < 256) {
            Byte(static_cast<uint8_t>(RecordType::ObjectNullMultiple256));
            Byte(static_cast<uint8_t>(n));
        } else {
            Byte(static_cast<uint8_t>(RecordType::ObjectNullMultiple));
            // The count fits, since runs are collected only in one-dimensional arrays with a
            // 32-bit length and WriteArray flushes at its end.
            Int32(static_cast<int32_t>(n));
        }
    }

    void ObjectString(int32_t id, const std::string& text) {
        FlushNulls();
        Byte(static_cast<uint8_t>(RecordType::BinaryObjectString));
        Int32(id);
        String(text);
    }

    // The id may belong to an object that is still waiting in the queue, so references can point
    // forward in the stream.
    void Reference(int32_t id) {
        FlushNulls();
        Byte(static_cast<uint8_t>(RecordType::MemberReference));
        Int32(id);
    }

    // A primitive's bytes without a record header.
    bool PrimitiveBytes(const Value& v) {
        PrimitiveType t = v.Type();
        if (t == PrimitiveType::Decimal) {
            std::string text = *v.AsDecimal();
            if (!IsDecimalText(text)) return Fail("\"" + text + "\" is not decimal text");
            String(text);
            return true;
        }
        if (t == PrimitiveType::Char) {
            char16_t c = *v.AsChar();
            if (c >= 0xD800 && c <= 0xDFFF) return Fail("a lone surrogate Char cannot be written");
            Char(c);
            return true;
        }
        if (t == PrimitiveType::Boolean) {
            // Any nonzero bits are written as 1.
            Byte(v.RawBits() != 0 ? 1 : 0);
            return true;
        }
        // Zero marks a type without a fixed size; the variable-length ones, Decimal and Char, were
        // handled above.
        size_t size = PrimitiveWireSize(t);
        if (size == 0) return Fail("not a primitive value: " + v.Describe());
        Raw(v.RawBits(), size);
        return true;
    }

    // Writes the details that belong to a type's binaryType byte, which the caller has already
    // written. Kinds in the default branch have no details. A Class library must be registered by
    // now, because at() throws for an unknown key.
    void TypeInfo(const MemberType& t) {
        switch (t.binaryType) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                Byte(static_cast<uint8_t>(t.primitive));
                break;
            case BinaryType::SystemClass:
                String(t.typeName);
                break;
            case BinaryType::Class:
                String(t.typeName);
                Int32(_libraries.at(t.library));
                break;
            default:
                break;
        }
    }

    // Checked before a record is begun. The last line rejects values beyond the end of the
    // enumeration.
    static bool ValidType(const MemberType& t) {
        if (t.binaryType == BinaryType::Primitive || t.binaryType == BinaryType::PrimitiveArray)
            return IsStoredPrimitive(t.primitive);
        if (t.binaryType == BinaryType::SystemClass || t.binaryType == BinaryType::Class)
            return !t.typeName.empty();
        return static_cast<uint8_t>(t.binaryType) <= static_cast<uint8_t>(BinaryType::PrimitiveArray);
    }

    // The library a value needs registered before its container's record.
    void RegisterLibraryOf(const Value& v, const MemberType& declared) {
        if (const ClassObject* c = v.AsClass())
            LibraryId(c->Library());
        else if (const ArrayObject* a = v.AsArray())
            LibraryId(a->Library());
        if (declared.binaryType == BinaryType::Class) LibraryId(declared.library);
    }

    // Returns true once the limit is passed; Fail itself returns false, hence the negation.
    bool OutputTooLarge() {
        if (_out.size() <= _settings.maxOutputBytes) return false;
        return !Fail("the graph needs more than " + std::to_string(_settings.maxOutputBytes) + " bytes");
    }

    // Works in a fixed order: settle the member types, register libraries, write the class record,
    // then the member values. Checks and library records have to come first because nothing may
    // interrupt the record's header.
    void WriteClass(const ClassObject* c, int32_t id, uint32_t depth) {
        if (OutputTooLarge()) return;
        // Only inline value types increase the depth. Queued objects start again at 0, so long
        // chains or cycles of references neither count here nor recurse.
        if (depth > _settings.maxDepth) {
            Fail("value types nested deeper than " + std::to_string(_settings.maxDepth) + " in " +
                 c->TypeName() + " (does a value type contain itself?)");
            return;
        }
        size_t n = c->MemberCount();
        const ClassLayout& layout = *c->Layout();
        // Member types as written: the declared ones where the layout has them (no
        // copies), inferred or normalized ones kept in `owned`.
        std::vector<const MemberType*> types(n);
        std::vector<MemberType> owned;
        // The reservation is essential: types points into owned, and a reallocation would leave
        // those pointers dangling.
        owned.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            const auto& declared = layout.members[i].type;
            if (declared &&
                !(declared->binaryType == BinaryType::Class && IsSystemLibrary(declared->library))) {
                types[i] = &*declared;
            } else {
                owned.push_back(Normalized(c->MemberTypeAt(i)));
                types[i] = &owned.back();
            }
            if (!ValidType(*types[i])) {
                Fail(c->TypeName() + "." + layout.members[i].name + " has an invalid member type");
                return;
            }
        }
        if (n > 1 && !UniqueNames(layout)) {
            Fail(c->TypeName() + " has two members with the same name");
            return;
        }
        // Libraries first: .NET registers the library of every member that is not a
        // primitive or a string before it writes the instance.
        int32_t library = LibraryId(c->Library());
        for (size_t i = 0; i < n; ++i)
            if (types[i]->binaryType != BinaryType::Primitive && types[i]->binaryType != BinaryType::String)
                RegisterLibraryOf(c->MemberValue(i), *types[i]);
        // Registering libraries can run out of ids, so stop before starting the record.
        if (_failed) return;

        FlushNulls();
        auto meta = _metadata.find(c->TypeName());
        if (meta != _metadata.end() && Compatible(meta->second, layout, types)) {
            Byte(static_cast<uint8_t>(RecordType::ClassWithId));
            Int32(id);
            // Names the object whose record carried the metadata, not a separate type id. If that
            // object was an inline value type, the id is negative.
            Int32(meta->second.objectId);
        } else {
            Byte(static_cast<uint8_t>(library == 0 ? RecordType::SystemClassWithMembersAndTypes
                                                   : RecordType::ClassWithMembersAndTypes));
            Int32(id);
            String(c->TypeName());
            Int32(static_cast<int32_t>(n));
            // Grouped by kind rather than by member: all names, then all type bytes, then the
            // details of those types that have them, each group in layout order.
            for (const ClassMember& m : layout.members) String(m.name);
            for (const MemberType* t : types) Byte(static_cast<uint8_t>(t->binaryType));
            for (const MemberType* t : types) TypeInfo(*t);
            if (library != 0) Int32(library);
            // Only the first layout of a type name is remembered, as .NET does.
            if (meta == _metadata.end()) {
                Metadata m{id, c->Layout(), {}, {}};
                m.names.reserve(n);
                m.types.reserve(n);
                for (size_t i = 0; i < n; ++i) {
                    m.names.push_back(layout.members[i].name);
                    // Copied, because types may point into owned, which is gone when this call
                    // returns.
                    m.types.push_back(*types[i]);
                }
                _metadata.emplace(c->TypeName(), std::move(m));
            }
        }
        // Inline primitives carry neither name nor type, so a reader depends on the values
        // following the order of the names above.
        for (size_t i = 0; i < n && !_failed; ++i)
            WriteValue(*types[i], c->MemberValue(i), depth, false, Where{c, i, nullptr, false});
    }

    // Names the slot being written, for error messages only.
    struct Where {
        // Either owner or array is set, and Text falls back to array when there is no owner.
        // Unlike the other fields, nullRuns affects which records WriteValue writes.
        const ClassObject* owner = nullptr;
        size_t member = 0;
        const ArrayObject* array = nullptr;
        // .NET merges nulls into runs only in single-dimensional arrays; jagged and
        // rectangular arrays get one ObjectNull per null element.
        bool nullRuns = false;
        std::string Text() const {
            if (owner) return owner->TypeName() + "." + owner->MemberName(member);
            return array->TypeName() + " element";
        }
    };

    // One member value or array element of declared type t.
    void WriteValue(const MemberType& t, const Value& v, uint32_t depth, bool inArray, const Where& at) {
        switch (v.GetKind()) {
            case Value::Kind::Null:
                // An inline primitive has no record header, so there is no way to mark it as null.
                if (t.binaryType == BinaryType::Primitive) {
                    Fail(at.Text() + " is a " + t.Describe() + " and cannot be null");
                    return;
                }
                if (inArray && at.nullRuns) {
                    ++_pendingNulls;
                } else {
                    FlushNulls();
                    Byte(static_cast<uint8_t>(RecordType::ObjectNull));
                }
                return;
            case Value::Kind::Primitive:
                FlushNulls();
                if (t.binaryType == BinaryType::Primitive) {
                    // The types must be identical and nothing is widened: an Int16 value in an
                    // Int32 member fails, as it would take two bytes where a reader expects four.
                    if (v.Type() != t.primitive) {
                        Fail(at.Text() + " is a " + t.Describe() + " but holds " + v.Describe());
                        return;
                    }
                    PrimitiveBytes(v);
                } else if (t.binaryType == BinaryType::Object || t.binaryType == BinaryType::SystemClass ||
                           t.binaryType == BinaryType::Class) {
                    // A boxed primitive carries its type.
                    Byte(static_cast<uint8_t>(RecordType::MemberPrimitiveTyped));
                    Byte(static_cast<uint8_t>(v.Type()));
                    PrimitiveBytes(v);
                } else {
                    Fail(at.Text() + " is a " + t.Describe() + " but holds " + v.Describe());
                }
                return;
            case Value::Kind::Reference:
                break;
        }
        const Node* node = v.AsNode();
        if (t.binaryType == BinaryType::Primitive) {
            Fail(at.Text() + " is a " + t.Describe() + " but holds " + v.Describe());
            return;
        }
        bool isNew;
        switch (node->NodeKind()) {
            case Node::Kind::String: {
                // Only array types are refused here, so a string may also sit in a slot declared
                // as Object, SystemClass or Class.
                if (IsArrayBinaryType(t.binaryType)) {
                    Fail(at.Text() + " is a " + t.Describe() + " but holds " + v.Describe());
                    return;
                }
                int32_t id = GetId(node, isNew);
                if (isNew)
                    ObjectString(id, static_cast<const StringObject*>(node)->Text());
                else
                    Reference(id);
                return;
            }
            case Node::Kind::Class: {
                const auto* c = static_cast<const ClassObject*>(node);
                if (t.binaryType == BinaryType::String || IsArrayBinaryType(t.binaryType)) {
                    Fail(at.Text() + " is a " + t.Describe() + " but holds " + v.Describe());
                    return;
                }
                // Value types are written in place, except as elements of object[]
                // where .NET boxes them as objects of their own.
                bool boxedElement = inArray && t.binaryType == BinaryType::Object;
                if (c->IsValueType() && !boxedElement) {
                    FlushNulls();
                    // The id is drawn before WriteClass registers any libraries, so a new library
                    // found inside the value gets a later number.
                    WriteClass(c, ValueTypeId(), depth + 1);
                    return;
                }
                int32_t id = GetId(node, isNew);
                // Queued only on the first meeting, which means each node is written once and
                // cycles come to an end.
                if (isNew) _queue.push_back(node);
                Reference(id);
                return;
            }
            case Node::Kind::Array: {
                if (t.binaryType == BinaryType::String) {
                    Fail(at.Text() + " is a " + t.Describe() + " but holds " + v.Describe());
                    return;
                }
                int32_t id = GetId(node, isNew);
                if (isNew) _queue.push_back(node);
                Reference(id);
                return;
            }
        }
    }

    void CharArray(const ArrayObject* a) {
        // A char[] goes through one UTF-8 encoder: surrogate pairs become one 4-byte
        // sequence, a lone surrogate U+FFFD.
        std::string bytes;
        size_t n = a->Size();
        for (size_t i = 0; i < n; ++i) {
            // Dereferencing is valid because WriteArray has already checked that every element is
            // a Char.
            char16_t c = *a->At(i).AsChar();
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n) {
                char16_t d = *a->At(i + 1).AsChar();
                if (d >= 0xDC00 && d <= 0xDFFF) {
                    // D83D DE00 gives 10000 + (3D << 10) + 200 = 1F600 in hex, written as F0 9F 98
                    // 80. The array length in the record still counts two elements.
                    Utf8::Append(bytes, 0x10000 + ((static_cast<uint32_t>(c) - 0xD800) << 10) + (d - 0xDC00));
                    ++i;
                    continue;
                }
            }
            Utf8::Append(bytes, (c >= 0xD800 && c <= 0xDFFF) ? 0xFFFD : c);
        }
        _out.insert(_out.end(), bytes.begin(), bytes.end());
    }

    // Everything that can be checked up front is checked before the first byte, then the most
    // compact record that can describe the array is chosen.
    void WriteArray(const ArrayObject* a, int32_t id) {
        if (OutputTooLarge()) return;
        MemberType elem = Normalized(a->ElementType());
        if (!ValidType(elem)) {
            Fail("array " + a->TypeName() + " has an invalid element type");
            return;
        }
        // The product of the lengths must equal the number of elements: lengths 2 and 3 need six,
        // and a zero length needs none. An array without dimensions is refused below, so
        // Lengths()[0] exists further down.
        size_t expected = a->Lengths().empty() ? 0 : 1;
        for (int32_t l : a->Lengths()) {
            if (l < 0) {
                Fail("array with a negative length");
                return;
            }
            expected *= static_cast<size_t>(l);
        }
        if (a->Lengths().empty() || expected != a->Size() || a->LowerBounds().size() != a->Lengths().size()) {
            Fail("array " + a->TypeName() + " has a shape that does not match its elements");
            return;
        }
        if (elem.binaryType == BinaryType::Primitive)
            for (const Value& e : a->Elements())
                if (!e.IsPrimitive() || e.Type() != elem.primitive) {
                    Fail("array of " + elem.Describe() + " holds " + e.Describe());
                    return;
                }
        // TypeInfo looks this library up in the middle of the record, when it is too late to write
        // a library record.
        if (elem.binaryType == BinaryType::Class) LibraryId(elem.library);
        FlushNulls();

        bool jagged = elem.IsArrayType();
        bool offset = false;
        for (int32_t lb : a->LowerBounds()) offset = offset || lb != 0;
        int32_t length = a->Lengths()[0];
        // The short records have no field for rank, lower bounds or element class, so they serve
        // only zero-based, one-dimensional arrays whose elements are not arrays.
        if (a->Rank() == 1 && !offset && !jagged && elem.binaryType == BinaryType::Primitive) {
            Byte(static_cast<uint8_t>(RecordType::ArraySinglePrimitive));
            Int32(id);
            Int32(length);
            Byte(static_cast<uint8_t>(elem.primitive));
            if (elem.primitive == PrimitiveType::Char) {
                CharArray(a);
            } else {
                for (const Value& e : a->Elements())
                    if (!PrimitiveBytes(e)) return;
            }
            return;
        }
        if (a->Rank() == 1 && !offset && !jagged && elem.binaryType == BinaryType::String) {
            Byte(static_cast<uint8_t>(RecordType::ArraySingleString));
            Int32(id);
            Int32(length);
        } else if (a->Rank() == 1 && !offset && !jagged && elem.binaryType == BinaryType::Object) {
            Byte(static_cast<uint8_t>(RecordType::ArraySingleObject));
            Int32(id);
            Int32(length);
        } else {
            // Rank is tested first, so a two-dimensional array of arrays counts as Rectangular.
            // Lower bounds of 0 and 1 on a two-dimensional array give RectangularOffset.
            ArrayLayout layout = a->Rank() > 1
                                     ? (offset ? ArrayLayout::RectangularOffset : ArrayLayout::Rectangular)
                                 : jagged ? (offset ? ArrayLayout::JaggedOffset : ArrayLayout::Jagged)
                                          : (offset ? ArrayLayout::SingleOffset : ArrayLayout::Single);
            Byte(static_cast<uint8_t>(RecordType::BinaryArray));
            Int32(id);
            Byte(static_cast<uint8_t>(layout));
            Int32(a->Rank());
            for (int32_t l : a->Lengths()) Int32(l);
            // One nonzero bound is enough to write the bounds of all dimensions; the layout byte
            // tells a reader whether they are there.
            if (offset)
                for (int32_t lb : a->LowerBounds()) Int32(lb);
            Byte(static_cast<uint8_t>(elem.binaryType));
            TypeInfo(elem);
        }
        Where where{nullptr, 0, a, a->Rank() == 1 && !jagged};
        for (size_t i = 0; i < a->Size() && !_failed; ++i) {
            // Checks at elements 1023, 2047 and so on, so a huge array stops early without a check
            // for each element.
            if ((i & 1023) == 1023 && OutputTooLarge()) return;
            if (elem.binaryType == BinaryType::Primitive)
                PrimitiveBytes(a->At(i));
            else
                WriteValue(elem, a->At(i), 0, true, where);
        }
        // A run at the end of the array has no later element to flush it, and MessageEnd is
        // written without a flush.
        FlushNulls();
    }
};

}  // namespace

Result<std::vector<uint8_t>> NrbfWriter::Write(const Graph& graph, const WriterSettings& settings) {
    return Write(graph.Root(), settings);
}

// Each call uses a new Emitter, as ids, libraries and metadata hold for one stream only.
// Exceptions, such as a failed allocation, become an Error with offset 0.
Result<std::vector<uint8_t>> NrbfWriter::Write(const Value& root, const WriterSettings& settings) {
    try {
        Emitter emitter(settings);
        if (!emitter.Run(root)) return emitter.GetError();
        return emitter.TakeBytes();
    } catch (const std::exception& e) {
        return Error{0, std::string("cannot write the graph: ") + e.what()};
    }
}

}  // namespace Velqua::Engine::Nrbf
