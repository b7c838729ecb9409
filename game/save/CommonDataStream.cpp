/*
 * Reads a serialized player record straight from its bytes into a CommonData, without building an
 * object graph. FlatParser walks the stream once and fills flat tables of nodes, slots and class
 * layouts that refer to each other by index. MatchesWriterSchema then compares the layouts with
 * the writer's schema, and Fill copies the members out through Flat, a read-only view of those
 * tables. Strings stay views into the input until Fill copies them, so the bytes must outlive the
 * read. The tables sit in one Scratch per thread, cleared after each read. A false answer leaves
 * the CommonData untouched, so the caller can turn to another reader.
 */
#include "game/save/CommonDataStream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/nrbf/NrbfReader.h"
#include "engine/nrbf/NrbfTypes.h"
#include "engine/nrbf/Utf8.h"
#include "engine/nrbf/Value.h"
#include "game/save/CommonDataRecord.h"
#include "game/shell/Debug.h"

namespace Velqua {

using namespace Engine::Nrbf;
using Engine::DateTime;

namespace {

// ---- member names ----

// Every member name the record reader looks for gets a small number; each class record
// of a stream gets a table from those numbers to its member positions.
enum class Name : uint16_t {
    // CommonData
    catGrowTall,
    coinTreeAdTime,
    growStepAdTime,
    isIapLong,
    isIapSpeed,
    defendHealthTime,
    defendHappinessTime,
    grassSpawnSec,
    coinTreeUpgradeCount,
    happinessFreeTime,
    happinessAdTime,
    fullnessFreeTime,
    fullnessAdTime,
    healthFreeTime,
    healthAdTime,
    _nNyangCoin,
    _dicGoalTime,
    _listCatFlowerData,
    _listBoosterData,
    _listEquipmentData,
    _dicCatCollectData,
    _nFoodIndex,
    _nLeaveTime,
    _bInfiniteRarePlus,
    _listTutorialWatch,
    _catFlowerGrowData,
    _growStepTimer,
    _growStep,
    _catId,
    _seedId,
    _maxTall,
    _dicBestTall,
    _dicHarvestCount,
    _dicCatDetailView,
    // the parts
    goalTime,
    witherRemainTime,
    spawned,
    catId,
    catIdBeforeWither,
    eBooster,
    eEquipment,
    level,
    displayLevel,
    id,
    count,
    prevCount,
    isShowBook,
    isShowGold,
    isShowSilver,
    isShowBronze,
    _happiness,
    _fullness,
    _health,
    _happinessTime,
    _fullnessTime,
    _healthTime,
    // .NET's own types
    value__,
    _items,
    _size,
    HashSize,
    KeyValuePairs,
    key,
    value,
    // Enumerators count up from 0, so this last one equals how many names stand above it, 63. A
    // new name has to go before it, and its text into kNameTexts at the same place.
    Count  // not a name
};
constexpr size_t kNames = static_cast<size_t>(Name::Count);

// Indexed by Name, so the texts must stand in the order of the enumerators: coinTreeAdTime is
// number 1 and its text is at index 1. Two texts swapped would silently swap two members of the
// record. One text too few would leave a null pointer at the end, from which Names would then make
// a string_view.
constexpr const char* kNameTexts[kNames] = {
    "catGrowTall",
    "coinTreeAdTime",
    "growStepAdTime",
    "isIapLong",
    "isIapSpeed",
    "defendHealthTime",
    "defendHappinessTime",
    "grassSpawnSec",
    "coinTreeUpgradeCount",
    "happinessFreeTime",
    "happinessAdTime",
    "fullnessFreeTime",
    "fullnessAdTime",
    "healthFreeTime",
    "healthAdTime",
    "_nNyangCoin",
    "_dicGoalTime",
    "_listCatFlowerData",
    "_listBoosterData",
    "_listEquipmentData",
    "_dicCatCollectData",
    "_nFoodIndex",
    "_nLeaveTime",
    "_bInfiniteRarePlus",
    "_listTutorialWatch",
    "_catFlowerGrowData",
    "_growStepTimer",
    "_growStep",
    "_catId",
    "_seedId",
    "_maxTall",
    "_dicBestTall",
    "_dicHarvestCount",
    "_dicCatDetailView",
    "goalTime",
    "witherRemainTime",
    "spawned",
    "catId",
    "catIdBeforeWither",
    "eBooster",
    "eEquipment",
    "level",
    "displayLevel",
    "id",
    "count",
    "prevCount",
    "isShowBook",
    "isShowGold",
    "isShowSilver",
    "isShowBronze",
    "_happiness",
    "_fullness",
    "_health",
    "_happinessTime",
    "_fullnessTime",
    "_healthTime",
    "value__",
    "_items",
    "_size",
    "HashSize",
    "KeyValuePairs",
    "key",
    "value",
};

// Real numbers start at 0, so -1 can mark both a failed lookup and a free cell of the lookup
// table.
constexpr int kNoName = -1;

// The writer's classes with their members as name numbers, and every name a lookup may
// meet. Names of the writer's classes that the reader does not look for still get a
// number (after the ones above), so the schema check can be made on numbers alone.
struct KnownType {
    // One member as the writer lays it out, with its name already turned into a number, so that
    // LayoutMatches compares integers and not texts.
    struct Member {
        int name;
        BinaryType type;
        PrimitiveType primitive;
        bool mayBeMissing;
    };
    // In the order of the schema's map, which is sorted by name and not by declaration;
    // LayoutMatches therefore finds each member by number and never by position.
    std::vector<Member> members;
};

// Built once from the writer's schema and read-only afterwards. The keys of byText are views into
// kNameTexts or `extra`, and those of `types` are views into the schema itself, so the schema must
// live as long as this object.
struct Names {
    std::unordered_map<std::string_view, int> byText;
    std::vector<std::string> extra;  // texts of the numbers past Name::Count
    std::unordered_map<std::string_view, KnownType> types;
    // The next free number while the constructor runs, and afterwards the length of the name table
    // that NewLayout sets aside for each layout.
    size_t total = kNames;

    Names() {
        const CommonDataRecord::Schema& schema = CommonDataRecord::WriterSchema();
        for (size_t i = 0; i < kNames; ++i) byText.emplace(kNameTexts[i], static_cast<int>(i));
        // Counted before anything is added, so a new name found in two classes counts twice. The
        // sum may be too high but not too low, which is what the reserve needs.
        size_t extraCount = 0;
        for (const auto& [type, members] : schema)
            for (const auto& [name, t] : members)
                if (!byText.count(name)) ++extraCount;
        // A short std::string keeps its characters inside the object itself, so a reallocation
        // would leave the keys of byText pointing at freed memory.
        extra.reserve(extraCount);  // the views into it must not move
        for (const auto& [type, members] : schema) {
            KnownType known;
            for (const auto& [name, t] : members) {
                auto it = byText.find(name);
                if (it == byText.end()) {
                    extra.push_back(name);
                    // The key is a view of the stored copy in `extra`, not of the loop's variable.
                    // The first new name gets number 63, the next one 64, and so on.
                    it = byText.emplace(extra.back(), static_cast<int>(total++)).first;
                }
                known.members.push_back(
                    {it->second, t.binaryType, t.primitive, CommonDataRecord::MayBeMissing(type, name)});
            }
            types.emplace(type, std::move(known));
        }
        // Has to come last: the table is a copy of byText, and a name added after this would not
        // be found by Find.
        BuildTable();
    }
    // Walks from the hashed cell to the next free one. It must meet a free cell to stop, which it
    // does because BuildTable leaves at least three quarters of the table empty. The mask works
    // because the table's size is a power of two.
    int Find(std::string_view text) const {
        size_t mask = table.size() - 1;
        for (size_t i = Hash(text) & mask;; i = (i + 1) & mask) {
            const auto& [name, number] = table[i];
            if (number == kNoName) return kNoName;
            if (name == text) return number;
        }
    }

private:
    // Every name is looked up once per class record of a stream: a cheap hash of the
    // length and a few characters, open addressing, then a full compare.
    std::vector<std::pair<std::string_view, int>> table;
    // Samples four characters, whatever the length: for "isShowGold" (10 characters) those at 0,
    // 9, 5 and 3. With one character all four indices are 0, so none runs past the end. Names that
    // agree in length and in these places collide, which costs further probes but not a wrong
    // answer, since Find compares the full text.
    static size_t Hash(std::string_view t) {
        size_t n = t.size();
        if (n == 0) return 0;
        auto c = [&](size_t i) { return static_cast<size_t>(static_cast<uint8_t>(t[i])); };
        return (n * 0x9E3779B1u) ^ (c(0) * 0x85EBCA77u) ^ (c(n - 1) * 0xC2B2AE3Du) ^
               (c(n / 2) * 0x27D4EB2Fu) ^ (c(n / 3) * 0x165667B1u);
    }
    void BuildTable() {
        // Doubles until the table has at least four cells a name: 63 names need 252 cells and get
        // 256, while 70 would need 280 and get 512.
        size_t size = 16;
        while (size < byText.size() * 4) size *= 2;
        table.assign(size, {std::string_view(), kNoName});
        for (const auto& [text, number] : byText)
            for (size_t i = Hash(text) & (size - 1);; i = (i + 1) & (size - 1))
                if (table[i].second == kNoName) {
                    table[i] = {text, number};
                    break;
                }
    }
};

// A function-local static is initialized once even when several threads arrive together. They can
// then share it without a lock, since nothing changes it later.
const Names& TheNames() {
    static const Names names;
    return names;
}

// ---- the flat form of a stream ----

enum class SlotKind : uint8_t { Null, Primitive, Reference, Forward };

// One member value or array element: null, a primitive's raw bits, or a node number
// (a forward reference keeps the object id until the stream is read).
struct Slot {
    // Null is the default, so slots made by a resize already hold the right value for members and
    // elements the stream gives as null.
    SlotKind kind = SlotKind::Null;
    PrimitiveType type = PrimitiveType::None;
    // Index into Scratch::nodes; it has a meaning only when the kind is Reference.
    uint32_t node = 0;
    // Narrower values are zero-extended: an Int32 of -1 is held as 0x00000000FFFFFFFF, and AsInt32
    // cuts it back to 32 bits.
    uint64_t bits = 0;
};

enum class NodeKind : uint8_t { String, Class, Array };

// One object of the stream. `first` and `count` mean a run of slots for classes and arrays but a
// run of input bytes for strings, so the kind must be tested before they are used.
struct FlatNode {
    NodeKind kind;
    // A ClassWithId record may borrow its layout only from a node that has this set.
    bool definesLayout = false;  // a class record with its own member list
    BinaryType elementType = BinaryType::Object;
    PrimitiveType elementPrimitive = PrimitiveType::None;
    // Stays 0 until Register has entered the node in an id table; Clear relies on that to know
    // which table entries to wipe.
    int32_t id = 0;
    uint32_t layout = 0;  // classes
    uint32_t first = 0;   // classes and arrays: first slot; strings: offset in the input
    uint32_t count = 0;   // members, elements or string bytes
};

// The members of all layouts share one vector, and each layout owns the run from firstMember over
// memberCount entries.
struct Member {
    std::string_view name;
    BinaryType type;
    PrimitiveType primitive;
};

// The shape of a class, shared by its defining record and by the ClassWithId records that point
// back to it, so names are read and looked up once for many instances.
struct Layout {
    std::string_view typeName;
    // Filled only for ClassWithMembersAndTypes records, the one kind read here that carries a
    // library id.
    std::string_view library;
    uint32_t firstMember = 0;
    uint32_t memberCount = 0;
    uint32_t nameTable = 0;  // a slice of Scratch::nameSlots, one entry a name number
    bool system = false;
    // Written by MatchesWriterSchema after the parse; the parser leaves it false.
    bool mismatch = false;  // a game class not laid out as the writer lays it out
};

// A reference met before its object. The declared type is kept with it because whether the object
// fits can be tested only at the end of Run, when the object is known.
struct Fixup {
    uint32_t slot;
    int32_t id;
    bool declared;
    BinaryType type;
    PrimitiveType primitive;
};

// The tables of one read, kept between reads so a read allocates nothing once warm.
struct Scratch {
    // A class or array gets its number before the objects nested in it, so a parent written inline
    // has a lower number than its children.
    std::vector<FlatNode> nodes;
    // The slots of one object are contiguous. That holds because they are all added in one resize
    // before nested records add theirs.
    std::vector<Slot> slots;
    std::vector<Layout> layouts;
    std::vector<Member> members;
    // One slice of Names::total entries a layout, indexed by name number. Storing the position
    // plus 1 leaves 0, the value a resize gives, free to mean absent: the first member is stored
    // as 1.
    std::vector<uint16_t> nameSlots;  // member position + 1; 0 when the class has no such member
    std::vector<Fixup> fixups;
    std::vector<std::pair<int32_t, std::string_view>> libraries;
    // Keeps its size between reads, so Clear must zero the entries a read has set. The plus 1
    // leaves 0 for ids not seen yet.
    std::vector<uint32_t> byId;          // object id → node number + 1
    std::vector<uint32_t> byNegativeId;  // -id → node number + 1
    // Maps an id to an index in its table: 5 and -5 both give 5, in different tables. The negation
    // is done in 64 bits because Lookup may get whatever id a stream holds, and negating INT32_MIN
    // in 32 bits would overflow.
    static size_t IdIndex(int32_t id) {
        return id < 0 ? static_cast<size_t>(-static_cast<int64_t>(id)) : static_cast<size_t>(id);
    }
    std::vector<uint32_t> stack;
    std::vector<uint8_t> seen;
    // The pointers go into `slots`, so this may be filled only after the parse, when that vector
    // no longer grows.
    std::vector<std::pair<const Slot*, const Slot*>> entries;  // of one dictionary

    // Wipes only the id entries this read used, so the cost follows the size of the stream and not
    // that of the tables. It must do so before `nodes` is emptied, since the ids are taken from
    // there. An entry left behind would make the same id in the next stream look like a duplicate.
    // `stack` and `seen` are reset where they are used.
    void Clear() {
        for (const FlatNode& n : nodes)
            if (n.id != 0) (n.id < 0 ? byNegativeId : byId)[IdIndex(n.id)] = 0;
        nodes.clear();
        slots.clear();
        layouts.clear();
        members.clear();
        nameSlots.clear();
        fixups.clear();
        libraries.clear();
        entries.clear();
    }
};

// Primitive copies the stored little-endian bytes straight into integers; on a big-endian machine
// the values would come out with their bytes reversed.
static_assert(std::endian::native == std::endian::little, "primitives are copied as they are stored");

// The limits of the graph reader with its default settings (which the record uses).
const ReaderSettings kLimits;
// Object ids beyond this send the stream to the graph reader (writers number from 1).
constexpr int32_t kMaxDenseId = 1 << 22;
// Class records with their own member lists beyond this go to the graph reader too
// (each costs a name table here).
constexpr size_t kMaxLayouts = 1 << 16;

// One pass over the stream into the flat tables. Any fault, any limit reached and any
// record outside what it takes make it give up (false).
class FlatParser {
public:
    // Keeps only a pointer to the bytes and a reference to the tables; the tables must be empty
    // when Run starts, because node and slot numbers are taken from their sizes.
    FlatParser(std::span<const uint8_t> bytes, Scratch& s)
        : _data(bytes.data()), _size(bytes.size()), _s(s) {}

    // Checks the header, takes top-level records until MessageEnd, then fills in the forward
    // references and finds the root. On success no slot is left as Forward. On failure the tables
    // hold a partial read, which the caller has to clear.
    bool Run(uint32_t& root) {
        if (_size == 0 || _size > kLimits.maxInputBytes) return false;
        // The header is one type byte and four 32-bit integers, 1 + 4 * 4 = 17 bytes, so the four
        // unchecked reads below stay within the input.
        if (_size < 17 || _data[0] != static_cast<uint8_t>(RecordType::SerializedStreamHeader)) return false;
        _pos = 1;
        int32_t rootId = I32Unchecked();
        // The header id is not used; the read only moves past it.
        I32Unchecked();
        int32_t major = I32Unchecked();
        int32_t minor = I32Unchecked();
        if (major != 1 || minor != 0 || rootId == 0) return false;
        for (;;) {
            // A stream has to close with MessageEnd; running out of bytes between records counts
            // as a fault.
            if (_pos >= _size) return false;
            uint8_t type = _data[_pos++];
            if (type == static_cast<uint8_t>(RecordType::MessageEnd)) break;
            if (type == static_cast<uint8_t>(RecordType::BinaryLibrary)) {
                if (!Library()) return false;
            } else if (IsTypedClass(type)) {
                // A top-level object belongs to no slot, so nobody asks for its node number. It is
                // reached later through its id.
                if (!Class(type, 0, nullptr)) return false;
            } else if (IsArray(type)) {
                if (!Array(type, 0, nullptr)) return false;
            } else if (type == static_cast<uint8_t>(RecordType::BinaryObjectString)) {
                if (!ObjectString(nullptr)) return false;
            } else {
                return false;
            }
        }
        // Forward references, now that every object is known.
        for (const Fixup& f : _s.fixups) {
            // Lookup answers with the node number plus 1, so 0 is an id that no object in the
            // stream has, and the number itself is one less.
            uint32_t n = Lookup(f.id);
            if (n == 0) return false;
            if (!Fits(f.declared, f.type, f.primitive, n - 1)) return false;
            Slot& slot = _s.slots[f.slot];
            slot.kind = SlotKind::Reference;
            slot.node = n - 1;
        }
        // The root may turn out to be a string or an array here; TryRead is what insists on a
        // class.
        uint32_t r = Lookup(rootId);
        if (r == 0) return false;
        root = r - 1;
        return true;
    }

private:
    const uint8_t* _data;
    size_t _size;
    size_t _pos = 0;
    Scratch& _s;
    // In 64 bits, so that adding 32-bit counts cannot wrap round to a small number before the
    // limit is compared.
    uint64_t _slotTotal = 0;

    // The format also has two class records that list members without their types. They are not
    // taken here, and so end the parse, since their values cannot be read without knowing the
    // types.
    static bool IsTypedClass(uint8_t t) {
        return t == static_cast<uint8_t>(RecordType::ClassWithId) ||
               t == static_cast<uint8_t>(RecordType::SystemClassWithMembersAndTypes) ||
               t == static_cast<uint8_t>(RecordType::ClassWithMembersAndTypes);
    }
    // The three single-dimension array records have consecutive type numbers in the format, so a
    // range test covers them.
    static bool IsArray(uint8_t t) {
        return t == static_cast<uint8_t>(RecordType::BinaryArray) ||
               (t >= static_cast<uint8_t>(RecordType::ArraySinglePrimitive) &&
                t <= static_cast<uint8_t>(RecordType::ArraySingleString));
    }

    // Does not wrap, because _pos never passes _size: each step forward is made only after the
    // bytes it covers are known to be there. New reading code has to keep to that.
    size_t Remaining() const { return _size - _pos; }
    // ORs the bytes together and tests the top bit of all of them once at the end. A string of 11
    // bytes takes one 8-byte word and three single bytes, which land in the lowest byte of `high`.
    // The memcpy allows for text that starts at an unaligned address.
    static bool IsAscii(const uint8_t* p, size_t n) {
        uint64_t high = 0;
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t w;
            std::memcpy(&w, p + i, 8);
            high |= w;
        }
        for (; i < n; ++i) high |= p[i];
        return (high & 0x8080808080808080ull) == 0;
    }
    // The caller must have made sure that four bytes are left. The lowest byte comes first: 2C 01
    // 00 00 gives 0x12C, which is 300.
    int32_t I32Unchecked() {
        uint32_t v = static_cast<uint32_t>(_data[_pos]) | static_cast<uint32_t>(_data[_pos + 1]) << 8 |
                     static_cast<uint32_t>(_data[_pos + 2]) << 16 |
                     static_cast<uint32_t>(_data[_pos + 3]) << 24;
        _pos += 4;
        return static_cast<int32_t>(v);
    }
    bool I32(int32_t& v) {
        if (Remaining() < 4) return false;
        v = I32Unchecked();
        return true;
    }
    bool Byte(uint8_t& v) {
        if (Remaining() < 1) return false;
        v = _data[_pos++];
        return true;
    }

    // A length-prefixed string, as a view of the input; text that is not valid UTF-8
    // (the graph reader would mend it) is left to the graph reader.
    bool String(std::string_view& out) {
        // The length comes in groups of seven bits, lowest first, with the top bit set on all
        // bytes but the last: AC 02 gives 0x2C + (2 << 7) = 44 + 256 = 300.
        uint32_t length = 0;
        for (int i = 0;; ++i) {
            uint8_t b;
            if (!Byte(b)) return false;
            // Four bytes have already given 28 bits, so the fifth may add only three more to stay
            // within a positive 32-bit length. The test also refuses a fifth byte that asks for a
            // sixth.
            if (i == 4 && b > 0x07) return false;
            length |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
            if ((b & 0x80) == 0) break;
            if (i == 4) return false;
        }
        // Compared with what is left in the input before _pos moves, so a length that is too large
        // cannot carry the position past the end.
        if (length > kLimits.maxStringBytes || length > Remaining()) return false;
        const auto* p = reinterpret_cast<const char*>(_data + _pos);
        _pos += length;
        // _pos has already moved past the text, hence the step back by `length`. Plain ASCII is
        // valid UTF-8, so the slower check runs only for text with a high bit somewhere.
        if (!IsAscii(_data + _pos - length, length) && !Utf8::IsValid(std::string_view(p, length)))
            return false;
        out = std::string_view(p, length);
        return true;
    }

    // A fixed-size primitive; Char and Decimal are left to the graph reader.
    bool Primitive(PrimitiveType type, Slot& out) {
        size_t size = PrimitiveWireSize(type);
        // A size of 0 stands for a type that has no fixed width here and so is not read.
        if (size == 0 || Remaining() < size) return false;
        // Loads of the value's own width (a wider read of a narrower copy would stall).
        uint64_t bits;
        const uint8_t* p = _data + _pos;
        // The last case copies eight bytes for whatever size is left over. The sizes that get here
        // must therefore be 1, 2, 4 or 8, and a primitive of another width would need a case of
        // its own.
        switch (size) {
            case 1:
                bits = *p;
                break;
            case 2: {
                uint16_t v;
                std::memcpy(&v, p, 2);
                bits = v;
                break;
            }
            case 4: {
                uint32_t v;
                std::memcpy(&v, p, 4);
                bits = v;
                break;
            }
            default:
                std::memcpy(&bits, p, 8);
                break;
        }
        _pos += size;
        // A stored byte of 2 is true as well; bringing it to 1 gives each true value the same
        // bits.
        if (type == PrimitiveType::Boolean) bits = bits != 0 ? 1 : 0;
        out.kind = SlotKind::Primitive;
        out.type = type;
        out.bits = bits;
        return true;
    }
    bool PrimitiveTypeByte(PrimitiveType& type) {
        uint8_t b;
        if (!Byte(b)) return false;
        type = static_cast<PrimitiveType>(b);
        return IsStoredPrimitive(type);
    }

    // Returns the node number plus 1, or 0 for an id not seen so far. Id 0 always gives 0, because
    // Register does not accept it.
    uint32_t Lookup(int32_t id) const {
        const std::vector<uint32_t>& table = id < 0 ? _s.byNegativeId : _s.byId;
        size_t at = Scratch::IdIndex(id);
        return at < table.size() ? table[at] : 0;
    }
    // Enters a node under its id. The node must already be in `nodes`, since its id is written
    // there too. An id used twice in a stream is a fault.
    bool Register(int32_t id, uint32_t node) {
        // Value types written inline get negative ids.
        if (id == 0 || id > kMaxDenseId || id < -kMaxDenseId) return false;
        if (_s.nodes.size() > kLimits.maxObjects) return false;
        std::vector<uint32_t>& table = id < 0 ? _s.byNegativeId : _s.byId;
        size_t at = Scratch::IdIndex(id);
        // At least doubles the table, so ids that count upward do not cause a resize each time: a
        // table of 8 entries that meets id 9 grows to max(10, 16) = 16.
        if (at >= table.size()) table.resize(std::max(at + 1, 2 * table.size()), 0);
        if (table[at] != 0) return false;
        table[at] = node + 1;
        _s.nodes[node].id = id;
        return true;
    }
    // Called before the slots are made, so a count beyond the limit fails without taking the
    // memory for it.
    bool AddSlots(uint64_t n) {
        _slotTotal += n;
        return _slotTotal <= kLimits.maxTotalSlots;
    }

    // The same library may be declared again under the same id and name; the same id with another
    // name is a fault.
    bool Library() {
        int32_t id;
        std::string_view name;
        if (!I32(id) || !String(name)) return false;
        for (const auto& [known, text] : _s.libraries)
            if (known == id) return text == name;
        if (_s.libraries.size() >= kLimits.maxLibraries) return false;
        _s.libraries.emplace_back(id, name);
        return true;
    }
    // Knows only libraries already read, so a library record has to come before the first class
    // that names it.
    bool LibraryName(int32_t id, std::string_view& name) const {
        for (const auto& [known, text] : _s.libraries)
            if (known == id) {
                name = text;
                return true;
            }
        return false;
    }

    // Reads the types of `count` members into entries that must already exist. The format writes
    // all the type bytes first and only then the extra data of those types that have some, hence
    // two loops.
    bool MemberTypes(uint32_t first, uint32_t count) {
        if (Remaining() < count) return false;
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t b = _data[_pos++];
            // PrimitiveArray is the highest type number of the format; a byte beyond it would make
            // an enumerator that none of the cases below handle.
            if (b > static_cast<uint8_t>(BinaryType::PrimitiveArray)) return false;
            _s.members[first + i].type = static_cast<BinaryType>(b);
        }
        for (uint32_t i = 0; i < count; ++i) {
            Member& m = _s.members[first + i];
            m.primitive = PrimitiveType::None;
            switch (m.type) {
                case BinaryType::Primitive:
                case BinaryType::PrimitiveArray:
                    if (!PrimitiveTypeByte(m.primitive)) return false;
                    break;
                case BinaryType::SystemClass: {
                    std::string_view typeName;
                    // Read only to move past it: the class name declared for a member is not
                    // compared with the object found there.
                    if (!String(typeName)) return false;
                    break;
                }
                case BinaryType::Class: {
                    std::string_view typeName, library;
                    int32_t libraryId;
                    if (!String(typeName) || !I32(libraryId) || !LibraryName(libraryId, library))
                        return false;
                    break;
                }
                default:
                    break;
            }
        }
        return true;
    }

    // Whether node n may sit in a slot of the declared type.
    bool Fits(bool declared, BinaryType type, PrimitiveType primitive, uint32_t n) const {
        // Compares kinds, not class names: a member declared as a class takes a string or an array
        // as well. Flat tests the node's kind again before it uses the value.
        if (!declared) return true;
        const FlatNode& node = _s.nodes[n];
        switch (type) {
            case BinaryType::Primitive:
                // Primitive members are stored in place without a record of their own, so a
                // reference to an object cannot belong in one.
                return false;
            case BinaryType::String:
                return node.kind == NodeKind::String;
            case BinaryType::ObjectArray:
                // Only arrays whose elements are declared as plain objects fit. A BinaryArray with
                // elements of a particular class has another element type and is refused here.
                return node.kind == NodeKind::Array && node.elementType == BinaryType::Object;
            case BinaryType::StringArray:
                return node.kind == NodeKind::Array && node.elementType == BinaryType::String;
            case BinaryType::PrimitiveArray:
                return node.kind == NodeKind::Array && node.elementType == BinaryType::Primitive &&
                       node.elementPrimitive == primitive;
            default:
                return true;
        }
    }

    // Reads a class's name, member names and member types, then adds the layout. The layout is
    // pushed last, so its number is given out only once the whole description has been read.
    bool NewLayout(uint8_t type, uint32_t& layout) {
        Layout l;
        int32_t count;
        if (!String(l.typeName) || !I32(count)) return false;
        // Each member needs at least one byte for its name's length, so a count above the bytes
        // left cannot be true. This keeps a short stream from asking for a huge table.
        if (count < 0 || static_cast<uint32_t>(count) > kLimits.maxMembers ||
            static_cast<size_t>(count) > Remaining() || _s.layouts.size() >= kMaxLayouts)
            return false;
        l.firstMember = static_cast<uint32_t>(_s.members.size());
        l.memberCount = static_cast<uint32_t>(count);
        _s.members.resize(_s.members.size() + l.memberCount);
        const Names& names = TheNames();
        l.nameTable = static_cast<uint32_t>(_s.nameSlots.size());
        // The new entries are zero, meaning that no member has been seen under these numbers yet.
        _s.nameSlots.resize(_s.nameSlots.size() + names.total);
        for (uint32_t i = 0; i < l.memberCount; ++i) {
            // This reference into `members` stays valid because nothing inside the loop makes that
            // vector grow.
            std::string_view& name = _s.members[l.firstMember + i].name;
            if (!String(name)) return false;
            int n = names.Find(name);
            if (n != kNoName) {
                // Two members of one name: refused by the graph reader.
                if (_s.nameSlots[l.nameTable + static_cast<size_t>(n)] != 0) return false;
                _s.nameSlots[l.nameTable + static_cast<size_t>(n)] = static_cast<uint16_t>(i + 1);
            } else {
                // A name without a number has no entry to mark, so it is compared with all earlier
                // members of the class.
                for (uint32_t j = 0; j < i; ++j)
                    if (_s.members[l.firstMember + j].name == name) return false;
            }
        }
        if (!MemberTypes(l.firstMember, l.memberCount)) return false;
        if (type == static_cast<uint8_t>(RecordType::ClassWithMembersAndTypes)) {
            // In the format the library id follows the member types, so it can be read only now.
            int32_t library;
            if (!I32(library) || !LibraryName(library, l.library)) return false;
        }
        // Classes of system libraries are not in the writer's schema; the flag makes
        // MatchesWriterSchema pass over them.
        l.system = IsSystemLibrary(l.library);
        layout = static_cast<uint32_t>(_s.layouts.size());
        _s.layouts.push_back(l);
        return true;
    }

    // A class record (typed, or ClassWithId); `out` gets a reference to it.
    bool Class(uint8_t type, uint32_t depth, uint32_t* out) {
        if (depth > kLimits.maxDepth) return false;
        int32_t id;
        uint32_t layout;
        bool defines = type != static_cast<uint8_t>(RecordType::ClassWithId);
        if (!defines) {
            // The id of an earlier class record whose member list this one shares. It must already
            // be known: a later definition would leave the values that follow unreadable.
            int32_t metadataId;
            if (!I32(id) || !I32(metadataId)) return false;
            uint32_t m = Lookup(metadataId);
            if (m == 0 || _s.nodes[m - 1].kind != NodeKind::Class || !_s.nodes[m - 1].definesLayout)
                return false;
            layout = _s.nodes[m - 1].layout;
        } else {
            if (!I32(id) || !NewLayout(type, layout)) return false;
        }
        uint32_t count = _s.layouts[layout].memberCount;
        if (!AddSlots(count)) return false;
        auto n = static_cast<uint32_t>(_s.nodes.size());
        const auto first = static_cast<uint32_t>(_s.slots.size());
        {
            // The reference is confined to this block because nested records add to `nodes` and
            // may move it.
            FlatNode& node = _s.nodes.emplace_back();
            node.kind = NodeKind::Class;
            node.definesLayout = defines;
            node.layout = layout;
            node.first = first;
            node.count = count;
        }
        // The id is entered before the members are read, so a nested object that points back to
        // this one finds it at once and needs no fixup.
        if (!Register(id, n)) return false;
        // All slots of the object are made now, before a nested record can add its own, which
        // keeps them in one run starting at `first`.
        _s.slots.resize(_s.slots.size() + count);
        uint32_t firstMember = _s.layouts[layout].firstMember;
        for (uint32_t i = 0; i < count; ++i) {
            // Nested records may add members (and move them): the type is copied out.
            const BinaryType memberType = _s.members[firstMember + i].type;
            const PrimitiveType primitive = _s.members[firstMember + i].primitive;
            if (memberType == BinaryType::Primitive) {
                // Passing a reference into `slots` works here because reading a primitive adds no
                // slots; Item gets a slot number for the opposite reason.
                if (!Primitive(primitive, _s.slots[first + i])) return false;
                continue;
            }
            if (!Item(depth, false, true, memberType, primitive, first + i, nullptr)) return false;
        }
        if (out) *out = n;
        return true;
    }

    bool ObjectString(uint32_t* out) {
        int32_t id;
        std::string_view text;
        if (!I32(id) || !String(text)) return false;
        auto n = static_cast<uint32_t>(_s.nodes.size());
        FlatNode node{};
        node.kind = NodeKind::String;
        // Kept as an offset into the input, like the other 32-bit positions of a node;
        // Flat::AsString adds the start of the data again.
        node.first = static_cast<uint32_t>(text.data() - reinterpret_cast<const char*>(_data));
        node.count = static_cast<uint32_t>(text.size());
        _s.nodes.push_back(node);
        if (!Register(id, n)) return false;
        if (out) *out = n;
        return true;
    }

    // One member value or array element that is a record of its own, into slot `at`
    // (the slot vector may grow meanwhile, so it is named by number). In an array a
    // run of nulls gives `nulls`.
    bool Item(uint32_t depth, bool inArray, bool declared, BinaryType type, PrimitiveType primitive,
              uint32_t at, int64_t* nulls) {
        // Goes round again only after a library record, which may stand just before the object
        // that needs it.
        for (;;) {
            uint8_t record;
            if (!Byte(record)) return false;
            uint32_t target = 0;
            switch (static_cast<RecordType>(record)) {
                case RecordType::BinaryLibrary:
                    if (!Library()) return false;
                    continue;
                case RecordType::ObjectNull:
                    // The slot is null already, so only an array has to be told, to step over this
                    // element.
                    if (nulls) *nulls = 1;
                    return true;
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple: {
                    // A run of nulls covers several array elements; a class member is a single
                    // value. This test also ensures that `nulls` points somewhere when it is
                    // written below.
                    if (!inArray) return false;
                    int32_t n;
                    if (static_cast<RecordType>(record) == RecordType::ObjectNullMultiple256) {
                        uint8_t b;
                        if (!Byte(b)) return false;
                        n = b;
                    } else if (!I32(n)) {
                        return false;
                    }
                    // Array takes a count of 0 to mean that one element was filled, so a run of
                    // zero nulls must not get through.
                    if (n < 1) return false;
                    *nulls = n;
                    return true;
                }
                case RecordType::MemberReference: {
                    int32_t id;
                    if (!I32(id)) return false;
                    uint32_t n = Lookup(id);
                    if (n == 0) {
                        // The object has not come yet. The slot's number and declared type are
                        // noted for the end of Run, and `nulls` stays as it was, so an array
                        // counts this as one element.
                        _s.fixups.push_back(Fixup{at, id, declared, type, primitive});
                        _s.slots[at].kind = SlotKind::Forward;
                        return true;
                    }
                    target = n - 1;
                    break;
                }
                case RecordType::BinaryObjectString:
                    if (!ObjectString(&target)) return false;
                    break;
                default:
                    if (IsTypedClass(record)) {
                        // Each object written inline goes one level deeper, and the limit on depth
                        // bounds the recursion between Item, Class and Array.
                        if (!Class(record, depth + 1, &target)) return false;
                    } else if (IsArray(record)) {
                        if (!Array(record, depth + 1, &target)) return false;
                    } else {
                        return false;
                    }
                    break;
            }
            if (!Fits(declared, type, primitive, target)) return false;
            // Field by field: the slot was null, and nested records may have moved it.
            Slot& slot = _s.slots[at];
            slot.kind = SlotKind::Reference;
            slot.node = target;
            return true;
        }
    }

    bool Array(uint8_t type, uint32_t depth, uint32_t* out) {
        if (depth > kLimits.maxDepth) return false;
        auto rt = static_cast<RecordType>(type);
        int32_t id, length;
        FlatNode node{};
        node.kind = NodeKind::Array;
        if (!I32(id)) return false;
        if (rt == RecordType::BinaryArray) {
            // One dimension from zero only; other shapes go to the graph reader.
            uint8_t layoutByte;
            int32_t rank;
            if (!Byte(layoutByte) || !I32(rank)) return false;
            if (layoutByte != static_cast<uint8_t>(ArrayLayout::Single) || rank != 1 || !I32(length))
                return false;
            // A borrowed entry at the end of `members` lets MemberTypes read the element type too.
            // It is copied out and removed at once, because the next layout expects its members to
            // start at the end of the vector.
            uint32_t m = static_cast<uint32_t>(_s.members.size());
            _s.members.push_back(Member{});
            if (!MemberTypes(m, 1)) return false;
            node.elementType = _s.members[m].type;
            node.elementPrimitive = _s.members[m].primitive;
            _s.members.pop_back();
        } else {
            if (!I32(length)) return false;
            if (rt == RecordType::ArraySinglePrimitive) {
                node.elementType = BinaryType::Primitive;
                if (!PrimitiveTypeByte(node.elementPrimitive)) return false;
            } else {
                node.elementType =
                    rt == RecordType::ArraySingleString ? BinaryType::String : BinaryType::Object;
            }
        }
        if (length < 0 || static_cast<uint32_t>(length) > kLimits.maxArrayLength) return false;
        auto count = static_cast<uint32_t>(length);
        if (node.elementType == BinaryType::Primitive) {
            // Refused by type alone, so even an empty array of these goes to the graph reader.
            if (node.elementPrimitive == PrimitiveType::Char ||
                node.elementPrimitive == PrimitiveType::Decimal)
                return false;
            // The product is taken in 64 bits so that it cannot wrap. An array claiming more bytes
            // than are left is refused before its slots are made.
            if (static_cast<uint64_t>(count) * PrimitiveWireSize(node.elementPrimitive) > Remaining())
                return false;
        }
        // For arrays of objects the bytes left say little about the length, as five bytes can
        // stand for a long run of nulls. The limits on array length and on total slots bound the
        // memory there.
        if (!AddSlots(count)) return false;
        auto n = static_cast<uint32_t>(_s.nodes.size());
        node.first = static_cast<uint32_t>(_s.slots.size());
        node.count = count;
        _s.nodes.push_back(node);
        if (!Register(id, n)) return false;
        uint32_t first = node.first;
        if (node.elementType == BinaryType::Primitive) {
            _s.slots.resize(_s.slots.size() + count);
            for (uint32_t i = 0; i < count; ++i)
                if (!Primitive(node.elementPrimitive, _s.slots[first + i])) return false;
        } else {
            // The elements' slots come first (null until filled); records nested in
            // them add theirs after.
            _s.slots.resize(_s.slots.size() + count);
            // Counts elements done, nulls included. With a length of 5, an object, a run of three
            // nulls and another object take it to 1, 4 and 5. A run that would pass the end is a
            // fault.
            uint32_t filled = 0;
            while (filled < count) {
                int64_t nulls = 0;
                if (!Item(depth, true, true, node.elementType, node.elementPrimitive, first + filled, &nulls))
                    return false;
                if (nulls > 0) {
                    if (static_cast<uint64_t>(nulls) > count - filled) return false;
                    filled += static_cast<uint32_t>(nulls);
                    continue;
                }
                ++filled;
            }
        }
        if (out) *out = n;
        return true;
    }
};

// ---- reading the record from the flat form ----

class Flat {
public:
    // Holds a reference and a pointer, so both the tables and the input must outlive it. The
    // tables must not change either, because Find hands out pointers into `slots`.
    Flat(const Scratch& s, const uint8_t* data) : _s(s), _data(data) {}

    const FlatNode& At(uint32_t n) const { return _s.nodes[n]; }
    const Layout& LayoutOf(uint32_t n) const { return _s.layouts[_s.nodes[n].layout]; }

    // The slot of a member by name number; null when the class has none.
    const Slot* Find(uint32_t cls, int name) const {
        // `cls` must be a class node, since other kinds have no layout of their own. A stored
        // position of 3 means the third member, which is slot first + 2.
        const FlatNode& c = _s.nodes[cls];
        uint16_t i = _s.nameSlots[_s.layouts[c.layout].nameTable + static_cast<size_t>(name)];
        return i == 0 ? nullptr : &_s.slots[c.first + i - 1];
    }
    const Slot* Find(uint32_t cls, Name name) const { return Find(cls, static_cast<int>(name)); }
    // A member by its own name or inherited with a "Base`1+" prefix (List<T> and classes
    // deriving from it).
    const Slot* FindInherited(uint32_t cls, Name name) const {
        // The plain name is one table look-up; only when that fails are the member texts searched.
        // For "List`1+_items" the last six characters are "_items" and the one before them, at 13
        // - 6 - 1 = 6, is the plus sign, so it matches.
        if (const Slot* s = Find(cls, name)) return s;
        std::string_view want = kNameTexts[static_cast<size_t>(name)];
        const FlatNode& c = _s.nodes[cls];
        const Layout& l = _s.layouts[c.layout];
        for (uint32_t i = 0; i < l.memberCount; ++i) {
            std::string_view m = _s.members[l.firstMember + i].name;
            if (m.size() > want.size() + 1 && m.substr(m.size() - want.size()) == want &&
                m[m.size() - want.size() - 1] == '+')
                return &_s.slots[c.first + i];
        }
        return nullptr;
    }
    // Does not check the index; callers take it from a ListView, whose count ReadList has compared
    // with the array's length.
    const Slot& Element(uint32_t array, size_t i) const { return _s.slots[_s.nodes[array].first + i]; }

    static Value Primitive(const Slot& s) {
        return s.kind == SlotKind::Primitive ? Value::Bits(s.type, s.bits) : Value::Null();
    }
    // The stored type must be exactly Int32: a smaller or larger integer counts as missing and is
    // not converted.
    static std::optional<int32_t> AsInt32(const Slot* s) {
        if (!s || s->kind != SlotKind::Primitive || s->type != PrimitiveType::Int32) return std::nullopt;
        return static_cast<int32_t>(s->bits);
    }
    static std::optional<bool> AsBoolean(const Slot* s) {
        if (!s || s->kind != SlotKind::Primitive || s->type != PrimitiveType::Boolean) return std::nullopt;
        return s->bits != 0;
    }
    // The result is a view of the input and needs copying if it is to outlive the read.
    std::optional<std::string_view> AsString(const Slot* s) const {
        if (!s || s->kind != SlotKind::Reference || _s.nodes[s->node].kind != NodeKind::String)
            return std::nullopt;
        const FlatNode& n = _s.nodes[s->node];
        return std::string_view(reinterpret_cast<const char*>(_data + n.first), n.count);
    }
    std::optional<uint32_t> AsClass(const Slot* s) const {
        if (!s || s->kind != SlotKind::Reference || _s.nodes[s->node].kind != NodeKind::Class)
            return std::nullopt;
        return s->node;
    }
    std::optional<uint32_t> AsArray(const Slot* s) const {
        if (!s || s->kind != SlotKind::Reference || _s.nodes[s->node].kind != NodeKind::Array)
            return std::nullopt;
        return s->node;
    }

    // Gives the fallback when the member is absent, null or of another type. Fill mostly passes
    // the field's present value, which then stays as it is.
    int32_t GetInt32(uint32_t c, Name name, int32_t fallback) const {
        return AsInt32(Find(c, name)).value_or(fallback);
    }
    bool GetBoolean(uint32_t c, Name name, bool fallback) const {
        return AsBoolean(Find(c, name)).value_or(fallback);
    }
    float GetSingle(uint32_t c, Name name, float fallback) const {
        const Slot* s = Find(c, name);
        return s ? Primitive(*s).AsSingle().value_or(fallback) : fallback;
    }
    DateTime GetDate(uint32_t c, Name name, const DateTime& fallback) const {
        const Slot* s = Find(c, name);
        if (!s || s->kind != SlotKind::Primitive || s->type != PrimitiveType::DateTime) return fallback;
        return DateTime::FromBinaryRaw(s->bits);
    }
    // A null in the record empties the string, while an absent member or one of another type
    // leaves it alone.
    void GetString(uint32_t c, Name name, std::string& out) const {
        const Slot* s = Find(c, name);
        if (!s) return;
        if (s->kind == SlotKind::Null)
            out.clear();
        else if (auto text = AsString(s))
            out.assign(text->data(), text->size());
    }
    // Unlike GetString, a null becomes an empty optional, so null and an empty text remain
    // distinct.
    void GetOptString(uint32_t c, Name name, std::optional<std::string>& out) const {
        const Slot* s = Find(c, name);
        if (!s) return;
        if (s->kind == SlotKind::Null)
            out.reset();
        else if (auto text = AsString(s))
            out.emplace(text->data(), text->size());
    }
    std::optional<uint32_t> GetClass(uint32_t c, Name name) const { return AsClass(Find(c, name)); }

    // The value of an enum instance (its value__), or of an integral primitive.
    std::optional<int64_t> ReadEnum(const Slot& v) const {
        if (auto e = AsClass(&v)) {
            const Slot* inner = Find(*e, Name::value__);
            return inner ? Primitive(*inner).AsInteger() : std::nullopt;
        }
        return Primitive(v).AsInteger();
    }

    // Absent `items` go with a count of 0 and mean an empty list, which is a valid result and not
    // a failure.
    struct ListView {
        std::optional<uint32_t> items;
        size_t count = 0;
    };
    // A List<T> or a class deriving from it; empty when its members are missing or
    // inconsistent (_size beyond _items).
    std::optional<ListView> ReadList(uint32_t list) const {
        const Slot* items = FindInherited(list, Name::_items);
        const Slot* size = FindInherited(list, Name::_size);
        if (!items || !size) return std::nullopt;
        auto count = AsInt32(size);
        if (!count || *count < 0) return std::nullopt;
        ListView view;
        view.count = static_cast<size_t>(*count);
        view.items = AsArray(items);
        if (!view.items) {
            // A null array is accepted only together with a size of 0; elements promised but not
            // there make the list unreadable.
            if (items->kind != SlotKind::Null || view.count != 0) return std::nullopt;
            return view;
        }
        // Every array this reader takes has one dimension from zero.
        if (_s.nodes[*view.items].count < view.count) return std::nullopt;
        return view;
    }

    // The key/value slots of a Dictionary<K,V>; false when it is malformed (missing
    // HashSize, entries that are not key/value pairs, null keys).
    bool ReadDictionary(uint32_t dic, std::vector<std::pair<const Slot*, const Slot*>>& entries) const {
        entries.clear();
        auto hashSize = AsInt32(Find(dic, Name::HashSize));
        if (!hashSize) return false;
        const Slot* pairs = Find(dic, Name::KeyValuePairs);
        // An absent or null pair array, or a HashSize of 0, is an empty dictionary. The answer is
        // true, so Fill replaces the field with an empty one.
        if (!pairs || pairs->kind == SlotKind::Null || *hashSize == 0) return true;
        auto array = AsArray(pairs);
        if (!array) return false;
        const FlatNode& a = _s.nodes[*array];
        for (uint32_t i = 0; i < a.count; ++i) {
            auto pair = AsClass(&_s.slots[a.first + i]);
            if (!pair) return false;
            const Slot* k = Find(*pair, Name::key);
            const Slot* v = Find(*pair, Name::value);
            // A null value is let through for the caller to judge; only a null key makes the
            // dictionary malformed. On false, `entries` may hold the pairs read so far and must
            // not be used.
            if (!k || !v || k->kind == SlotKind::Null) return false;
            entries.emplace_back(k, v);
        }
        return true;
    }

private:
    const Scratch& _s;
    const uint8_t* _data;
};

// The game's classes reachable from the root must be laid out as this writer lays them
// out (see MatchesWriterSchema in CommonDataRecord.cpp): no unknown class or member,
// no member of another type, none missing but the ones older builds lacked.
bool LayoutMatches(const Scratch& s, const Layout& l) {
    const Names& names = TheNames();
    auto known = names.types.find(l.typeName);
    if (known == names.types.end()) return false;
    // Counts the writer's members found in the file, so that a surplus shows: if the writer has 3
    // and the file has those 3 and one more, 3 is not 4 and the layout fails.
    size_t present = 0;
    for (const KnownType::Member& m : known->second.members) {
        uint16_t i = s.nameSlots[l.nameTable + static_cast<size_t>(m.name)];
        if (i == 0) {
            if (!m.mayBeMissing) return false;
            continue;
        }
        ++present;
        // The stored position is one too high by design, hence the minus 1.
        const Member& member = s.members[l.firstMember + i - 1u];
        if (member.type != m.type || member.primitive != m.primitive) return false;
    }
    // Otherwise a member the type does not have.
    return present == l.memberCount;
}

// Marks the layouts that differ, then decides whether they matter. The usual file has none and is
// done after the first loop. Otherwise a walk from the root looks for an object of a marked class.
// It uses its own stack, because chains made by references can be longer than the depth limit on
// nesting.
bool MatchesWriterSchema(Scratch& s, uint32_t root) {
    bool all = true;
    for (Layout& l : s.layouts) {
        l.mismatch = !l.system && !LayoutMatches(s, l);
        all = all && !l.mismatch;
    }
    if (all) return true;
    // Only the classes the record reaches count.
    s.seen.assign(s.nodes.size(), 0);
    s.stack.clear();
    s.stack.push_back(root);
    // Nodes are marked when pushed, not when taken off, so each is pushed at most once and cycles
    // come to an end.
    s.seen[root] = 1;
    while (!s.stack.empty()) {
        uint32_t n = s.stack.back();
        s.stack.pop_back();
        const FlatNode& node = s.nodes[n];
        // Must come before the slot loop: a string's `first` and `count` are positions in the
        // input and would pick out unrelated slots.
        if (node.kind == NodeKind::String) continue;
        if (node.kind == NodeKind::Class && s.layouts[node.layout].mismatch) return false;
        for (uint32_t i = 0; i < node.count; ++i) {
            const Slot& slot = s.slots[node.first + i];
            if (slot.kind == SlotKind::Reference && !s.seen[slot.node]) {
                s.seen[slot.node] = 1;
                s.stack.push_back(slot.node);
            }
        }
    }
    return true;
}

void ReadFlower(const Flat& f, uint32_t c, CatFlowerData& d) {
    d.goalTime = f.GetInt32(c, Name::goalTime, d.goalTime);
    d.witherRemainTime = f.GetInt32(c, Name::witherRemainTime, d.witherRemainTime);
    d.spawned = f.GetBoolean(c, Name::spawned, d.spawned);
    f.GetString(c, Name::catId, d.catId);
    f.GetString(c, Name::catIdBeforeWither, d.catIdBeforeWither);
}

int EnumMember(const Flat& f, uint32_t c, Name name, int fallback) {
    const Slot* v = f.Find(c, name);
    if (!v) return fallback;
    auto e = f.ReadEnum(*v);
    // An enumeration may be stored as a wider integer; a value outside 32 bits is dropped for the
    // fallback, not cut down to some other value.
    if (!e || *e < INT32_MIN || *e > INT32_MAX) return fallback;
    return static_cast<int>(*e);
}

// Replaces `out` with the list's objects, or leaves it as it is when the list is absent, null or
// inconsistent. `read` fills a default-made item, so members absent from the file keep that item's
// defaults.
template <class T, class F>
void ReadObjectList(const Flat& f, uint32_t owner, Name name, std::vector<T>& out, F read) {
    auto list = f.GetClass(owner, name);
    if (!list) return;
    auto view = f.ReadList(*list);
    if (!view) return;
    // Emptied only now that the list is known to be readable.
    out.clear();
    if (!view->items) return;
    out.reserve(view->count);
    for (size_t i = 0; i < view->count; ++i) {
        T item{};
        // A null element, or one that is not a class, still adds a default item, so the items
        // after it keep their positions.
        if (auto c = f.AsClass(&f.Element(*view->items, i))) read(*c, item);
        out.push_back(std::move(item));
    }
}

using Entries = std::vector<std::pair<const Slot*, const Slot*>>;

// Fills the caller's buffer, which is shared by all dictionaries, so the pairs last only until the
// next call. When the member is absent the buffer still holds the previous dictionary's pairs, so
// the result must be tested first.
bool ReadDictionary(const Flat& f, uint32_t owner, Name name, Entries& entries) {
    auto dic = f.GetClass(owner, name);
    return dic && f.ReadDictionary(*dic, entries);
}

// Copies the record into `d`, which should come in with its defaults: whatever the file lacks
// stays as it was. It expects a parsed stream with a class as its root, and bad parts are passed
// over one by one without stopping the rest.
void Fill(const Flat& f, uint32_t r, CommonData& d, Entries& entries) {
    d.catGrowTall = f.GetInt32(r, Name::catGrowTall, d.catGrowTall);
    d.coinTreeAdTime = f.GetDate(r, Name::coinTreeAdTime, d.coinTreeAdTime);
    d.growStepAdTime = f.GetDate(r, Name::growStepAdTime, d.growStepAdTime);
    d.isIapLong = f.GetBoolean(r, Name::isIapLong, d.isIapLong);
    d.isIapSpeed = f.GetBoolean(r, Name::isIapSpeed, d.isIapSpeed);
    d.defendHealthTime = f.GetDate(r, Name::defendHealthTime, d.defendHealthTime);
    d.defendHappinessTime = f.GetDate(r, Name::defendHappinessTime, d.defendHappinessTime);
    d.grassSpawnSec = f.GetSingle(r, Name::grassSpawnSec, d.grassSpawnSec);
    d.coinTreeUpgradeCount = f.GetInt32(r, Name::coinTreeUpgradeCount, d.coinTreeUpgradeCount);
    d.happinessFreeTime = f.GetDate(r, Name::happinessFreeTime, d.happinessFreeTime);
    d.happinessAdTime = f.GetDate(r, Name::happinessAdTime, d.happinessAdTime);
    d.fullnessFreeTime = f.GetDate(r, Name::fullnessFreeTime, d.fullnessFreeTime);
    d.fullnessAdTime = f.GetDate(r, Name::fullnessAdTime, d.fullnessAdTime);
    d.healthFreeTime = f.GetDate(r, Name::healthFreeTime, d.healthFreeTime);
    d.healthAdTime = f.GetDate(r, Name::healthAdTime, d.healthAdTime);
    d._nNyangCoin = f.GetInt32(r, Name::_nNyangCoin, d._nNyangCoin);
    if (d._nNyangCoin < 0) {
        // No path spends below zero; a negative count was written by something else.
        Debug::LogWarning("Record: a negative coin count " + std::to_string(d._nNyangCoin) + " is read as 0");
        d._nNyangCoin = 0;
    }

    if (ReadDictionary(f, r, Name::_dicGoalTime, entries)) {
        // Built apart and moved in at the end, so the field gets the new dictionary whole. An
        // entry whose key or value has the wrong type is left out, and the others still count.
        CommonData::Dictionary<E_GoalTime, int> goals;
        goals.Reserve(entries.size());
        for (const auto& [k, v] : entries) {
            auto key = f.ReadEnum(*k);
            auto value = Flat::AsInt32(v);
            if (key && value && *key >= INT32_MIN && *key <= INT32_MAX)
                goals.Set(static_cast<E_GoalTime>(*key), *value);
        }
        d._dicGoalTime = std::move(goals);
    }

    ReadObjectList(f, r, Name::_listCatFlowerData, d._listCatFlowerData,
                   [&](uint32_t c, CatFlowerData& item) { ReadFlower(f, c, item); });
    ReadObjectList(f, r, Name::_listBoosterData, d._listBoosterData, [&](uint32_t c, BoosterData& b) {
        b.goalTime = f.GetInt32(c, Name::goalTime, b.goalTime);
        b.eBooster = static_cast<E_Booster>(EnumMember(f, c, Name::eBooster, static_cast<int>(b.eBooster)));
    });
    ReadObjectList(f, r, Name::_listEquipmentData, d._listEquipmentData, [&](uint32_t c, EquipmentData& e) {
        e.eEquipment =
            static_cast<E_Equipment>(EnumMember(f, c, Name::eEquipment, static_cast<int>(e.eEquipment)));
        e.level = f.GetInt32(c, Name::level, e.level);
        e.displayLevel = f.GetInt32(c, Name::displayLevel, e.displayLevel);
    });

    if (ReadDictionary(f, r, Name::_dicCatCollectData, entries)) {
        CommonData::Dictionary<std::string, CatCollectData> collect;
        collect.Reserve(entries.size());
        for (const auto& [k, v] : entries) {
            auto key = f.AsString(k);
            if (!key) continue;
            // The entry starts from its key, so a key whose value is null or not a class is still
            // kept, with what the constructor gives it.
            CatCollectData entry{std::string(*key)};
            if (auto c = f.AsClass(v)) {
                f.GetString(*c, Name::id, entry.id);
                entry.count = f.GetInt32(*c, Name::count, 0);
                entry.prevCount = f.GetInt32(*c, Name::prevCount, 0);
                entry.isShowBook = f.GetBoolean(*c, Name::isShowBook, false);
                entry.isShowGold = f.GetBoolean(*c, Name::isShowGold, false);
                entry.isShowSilver = f.GetBoolean(*c, Name::isShowSilver, false);
                entry.isShowBronze = f.GetBoolean(*c, Name::isShowBronze, false);
            }
            // Stored under the dictionary's own key, even if the id read from the value is a
            // different text.
            collect.Set(std::string(*key), std::move(entry));
        }
        d._dicCatCollectData = std::move(collect);
    }

    d._nFoodIndex = f.GetInt32(r, Name::_nFoodIndex, d._nFoodIndex);
    d._nLeaveTime = f.GetInt32(r, Name::_nLeaveTime, d._nLeaveTime);
    d._bInfiniteRarePlus = f.GetBoolean(r, Name::_bInfiniteRarePlus, d._bInfiniteRarePlus);
    if (auto list = f.GetClass(r, Name::_listTutorialWatch)) {
        if (auto view = f.ReadList(*list)) {
            // Unlike in ReadObjectList, an element that is not an Int32 is dropped here, so the
            // numbers after it move up.
            d._listTutorialWatch.clear();
            if (view->items)
                for (size_t i = 0; i < view->count; ++i)
                    if (auto n = Flat::AsInt32(&f.Element(*view->items, i)))
                        d._listTutorialWatch.push_back(*n);
        }
    }
    if (auto grow = f.GetClass(r, Name::_catFlowerGrowData)) {
        CatFlowerGrowData& g = d._catFlowerGrowData;
        g._happiness = f.GetSingle(*grow, Name::_happiness, g._happiness);
        g._fullness = f.GetSingle(*grow, Name::_fullness, g._fullness);
        g._health = f.GetSingle(*grow, Name::_health, g._health);
        g._happinessTime = f.GetDate(*grow, Name::_happinessTime, g._happinessTime);
        g._fullnessTime = f.GetDate(*grow, Name::_fullnessTime, g._fullnessTime);
        g._healthTime = f.GetDate(*grow, Name::_healthTime, g._healthTime);
    }
    d._growStepTimer = f.GetDate(r, Name::_growStepTimer, d._growStepTimer);
    d._growStep = f.GetInt32(r, Name::_growStep, d._growStep);
    f.GetOptString(r, Name::_catId, d._catId);
    f.GetOptString(r, Name::_seedId, d._seedId);
    d._maxTall = f.GetSingle(r, Name::_maxTall, d._maxTall);

    // Shared by the two optional dictionaries. An absent or malformed one leaves `out` as it was,
    // while an empty one sets it to an empty dictionary, so the two cases can be told apart.
    auto readStringInts = [&](Name name, std::optional<CommonData::Dictionary<std::string, int>>& out) {
        if (!ReadDictionary(f, r, name, entries)) return;
        CommonData::Dictionary<std::string, int> dic;
        dic.Reserve(entries.size());
        for (const auto& [k, v] : entries) {
            auto key = f.AsString(k);
            auto value = Flat::AsInt32(v);
            if (key && value) dic.Set(std::string(*key), *value);
        }
        out = std::move(dic);
    };
    readStringInts(Name::_dicBestTall, d._dicBestTall);
    readStringInts(Name::_dicHarvestCount, d._dicHarvestCount);
    if (ReadDictionary(f, r, Name::_dicCatDetailView, entries)) {
        CommonData::Dictionary<std::string, bool> viewed;
        viewed.Reserve(entries.size());
        for (const auto& [k, v] : entries) {
            auto key = f.AsString(k);
            auto value = Flat::AsBoolean(v);
            if (key && value) viewed.Set(std::string(*key), *value);
        }
        d._dicCatDetailView = std::move(viewed);
    }
}

}  // namespace

// Runs the three steps in order: parse, schema check, fill. `data` is written only in the last,
// once nothing can make the answer false any more.
bool CommonDataStream::TryRead(std::span<const uint8_t> bytes, CommonData& data) {
    // One set of tables a thread, so reads on different threads need no lock. A read must not
    // start another on the same thread, as both would use these tables.
    thread_local Scratch scratch;
    // Clears the tables on each way out, early returns and exceptions included, so the next read
    // starts with empty ones.
    struct Reset {
        Scratch& s;
        ~Reset() { s.Clear(); }
    } reset{scratch};
    uint32_t root = 0;
    // Covers only the steps that leave `data` alone, so running out of memory here can be answered
    // with a plain false. If memory runs out in Fill, the exception goes on to the caller, because
    // `data` may then be partly written.
    try {
        if (!FlatParser(bytes, scratch).Run(root)) return false;
        const FlatNode& r = scratch.nodes[root];
        if (r.kind != NodeKind::Class || scratch.layouts[r.layout].typeName != CommonDataRecord::TYPE_NAME)
            return false;
        if (!MatchesWriterSchema(scratch, root)) return false;
    } catch (const std::bad_alloc&) {
        return false;  // the graph reader says so
    }
    // From here on the record is read as the graph reader would read it: nothing fails.
    Fill(Flat(scratch, bytes.data()), root, data, scratch.entries);
    return true;
}

bool RecordCodec<CommonData>::DecodeBytes(std::span<const uint8_t> bytes, CommonData& t) {
    return CommonDataStream::TryRead(bytes, t);
}

}  // namespace Velqua
