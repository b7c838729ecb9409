// The quick record reader (straight from the bytes) must give exactly the record the
// graph reader gives, on the files the game and the .NET writer make and on damaged
// ones; whatever it declines it must leave untouched, so the graph reader reads it or
// names the fault. A divergence would load a different record depending on the path.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/nrbf/NrbfWriter.h"
#include "game/save/CommonDataRecord.h"
#include "game/save/CommonDataStream.h"
#include "game/save/PlayerRecordJson.h"
#include "tests/nrbf/PlayerRecordFixture.h"

namespace Velqua::Test {
namespace {

using namespace Engine::Nrbf;
using Bytes = std::vector<uint8_t>;

// A record that is not all defaults, so members a file lacks show which values were kept.
CommonData Start() {
    CommonData d;
    d._nNyangCoin = 77;
    d.catGrowTall = 5;
    d._listTutorialWatch = {9};
    d._catId = "kept";
    // Created first because this dictionary is optional in the record. Its one entry makes visible
    // whether a reader clears the dictionary, replaces it or leaves it alone.
    d._dicBestTall.emplace();
    d._dicBestTall->Set("kept", 1);
    d._listCatFlowerData.resize(2);
    d._listCatFlowerData[1].catId = "kept";
    return d;
}

// The comparison goes through the game's own JSON form, so it covers what ToJson writes out, and a
// mismatch shows as readable text.
std::string Json(const CommonData& d) {
    return PlayerRecordJson::ToJson(d).dump();
}

// Which of the two readers accepted the bytes. quick without graph is a failure, reported by
// ReadBoth; graph without quick is allowed, since the quick reader may decline.
struct Outcome {
    bool quick = false;
    bool graph = false;
};

// Reads the bytes both ways and checks they agree.
Outcome ReadBoth(const Bytes& bytes, const std::string& what) {
    Outcome o;
    CommonData quick = Start(), graph = Start();
    // Made once, because the damage test comes through here for a great many inputs and the
    // starting record is the same each time.
    static const std::string before = Json(Start());
    o.quick = CommonDataStream::TryRead(bytes, quick);
    std::string reason;
    o.graph = RecordBytes::DecodeGraph(bytes, graph, reason);
    // Which check applies depends on the quick reader's answer. After a decline only its own
    // record is compared with the start; what the graph reader made of the bytes is left to the
    // caller.
    if (o.quick) {
        EXPECT_TRUE(o.graph) << what << ": read quickly, refused by the graph reader: " << reason;
        EXPECT_EQ(Json(quick), Json(graph)) << what;
    } else {
        EXPECT_EQ(Json(quick), before) << what << ": declined, but the record was changed";
    }
    return o;
}

// A failed write is reported here and gives empty bytes, which the test of changed records skips
// so that it does not add a misleading read error.
Bytes Write(const Graph& g) {
    auto bytes = NrbfWriter::Write(g);
    EXPECT_TRUE(bytes.Ok()) << (bytes.Ok() ? "" : bytes.GetError().Message());
    return bytes.Ok() ? bytes.Get() : Bytes{};
}

// The player record of the .NET interop test (byte for byte what BinaryFormatter writes).
Bytes DotNetRecord(const std::function<void(Graph&, ClassObject&)>& change = {}) {
    Graph g;
    ClassObject* root = NrbfFixture::BuildPlayerRecord(g);
    g.SetRoot(Value(root));
    // The change runs after the root is set, so a case can also put another root in its place, as
    // the last one does.
    if (change) change(g, *root);
    return Write(g);
}

// A record written by this game's own writer, with every list and dictionary in use.
Bytes OwnRecord() {
    CommonData d;
    d._listCatFlowerData.resize(30);
    // Taken and free slots alternate, with an empty id in the free ones, so that filled and empty
    // strings, and both values of the flag, are mixed within one array.
    for (int i = 0; i < 30; ++i) {
        CatFlowerData& f = d._listCatFlowerData[static_cast<size_t>(i)];
        f.goalTime = 1000 + i;
        f.witherRemainTime = 50 - i;
        f.spawned = i % 2 == 0;
        f.catId = i % 2 == 0 ? "OWO-" + std::to_string(i) : "";
    }
    d._listBoosterData.resize(3);
    d._listBoosterData[1].eBooster = static_cast<E_Booster>(1);
    d._listEquipmentData.resize(3);
    d._listEquipmentData[2].level = 4;
    d._dicGoalTime.Set(E_GoalTime::FOOD, 1234);
    d._dicBestTall.emplace();
    d._dicHarvestCount.emplace();
    d._dicCatDetailView.emplace();
    // The same forty ids, OWO-31 to OWO-70, go into four dictionaries, one with class values and
    // three with plain numbers or flags, so that both shapes of pair are read in quantity.
    for (int i = 0; i < 40; ++i) {
        std::string id = "OWO-" + std::to_string(31 + i);
        CatCollectData c(id);
        c.count = i;
        c.isShowGold = i > 20;
        d._dicCatCollectData.Set(id, c);
        d._dicBestTall->Set(id, 100 + i);
        d._dicHarvestCount->Set(id, i);
        d._dicCatDetailView->Set(id, i % 3 == 0);
    }
    d._listTutorialWatch = {0, 1, 2, 5};
    d._catId = "OWO-02";
    // A string that is absent altogether, as opposed to the empty ids in the slots above.
    d._seedId.reset();
    d._nNyangCoin = 123456;
    d._catFlowerGrowData._happiness = 55.5f;
    std::string reason;
    auto bytes = RecordBytes::Encode(d, reason);
    EXPECT_TRUE(bytes) << reason;
    return bytes ? *bytes : Bytes{};
}

ClassObject& Member(ClassObject& c, const char* name) {
    ClassObject* m = c.GetClass(name);
    EXPECT_NE(m, nullptr) << name;
    return *m;
}

// Turns the log's echo off while a test runs, since many inputs here are refused on purpose, and
// on again for the tests that follow.
class RecordStream : public ::testing::Test {
protected:
    void SetUp() override { Engine::PlatformLog::SetEcho(false); }
    void TearDown() override { Engine::PlatformLog::SetEcho(true); }
};

TEST_F(RecordStream, TheUsualFilesAreReadQuicklyAndAlike) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    CommonData empty;
    std::string reason;
    const Case cases[] = {
        {".NET writer's record", DotNetRecord()},
        {"own writer's full record", OwnRecord()},
        {"own writer's empty record", *RecordBytes::Encode(empty, reason)},
    };
    for (const Case& c : cases) {
        Outcome o = ReadBoth(c.bytes, c.name);
        // Agreement alone is not enough here: a quick reader that declined everything would pass
        // ReadBoth, so these files must take the quick path.
        EXPECT_TRUE(o.quick) << c.name << " went the slow way";
        // Files rewritten in place keep an older tail behind the end marker.
        Bytes tail = c.bytes;
        tail.insert(tail.end(), {0x01, 0x02, 0x03});
        EXPECT_TRUE(ReadBoth(tail, std::string(c.name) + " with a tail").quick);
    }
}

TEST_F(RecordStream, ChangedRecordsReadAlikeOrAreLeftToTheGraphReader) {
    struct Case {
        const char* name;
        std::function<void(Graph&, ClassObject&)> change;
        bool read;  // what the graph reader makes of it
    };
    const Case cases[] = {
        {"negative coins", [](Graph&, ClassObject& r) { r.Set("_nNyangCoin", Value::Int32(-5)); }, true},
        {"an older build's record without best heights",
         [](Graph&, ClassObject& r) {
             // These three may be absent and the record still reads, whereas the loss of _health
             // from the care stats further down makes the graph reader refuse.
             r.Remove("_dicBestTall");
             r.Remove("_dicHarvestCount");
             r.Remove("_dicCatDetailView");
         },
         true},
        {"null dictionaries and strings",
         [](Graph&, ClassObject& r) {
             r.Set("_dicBestTall", Value::Null());
             r.Set("_dicGoalTime", Value::Null());
             r.Set("_catId", Value::Null());
         },
         true},
        {"a list without items array",
         [](Graph&, ClassObject& r) {
             ClassObject& list = Member(r, "_listCatFlowerData");
             list.Set("_items", Value::Null());
             list.Set("_size", Value::Int32(0));
         },
         true},
        {"a list longer than its items",
         [](Graph&, ClassObject& r) { Member(r, "_listTutorialWatch").Set("_size", Value::Int32(1000)); },
         true},
        {"a negative list size",
         [](Graph&, ClassObject& r) { Member(r, "_listBoosterData").Set("_size", Value::Int32(-1)); }, true},
        {"a list size of another type",
         [](Graph&, ClassObject& r) {
             // Removing and adding the member gives it a new declared type along with the value.
             // For a list size this is still readable, but the same change to _growStep further
             // down makes the graph reader refuse.
             ClassObject& list = Member(r, "_listEquipmentData");
             list.Remove("_size");
             list.Add("_size", MemberType::Primitive(PrimitiveType::Int64), Value::Int64(2));
         },
         true},
        {"a dictionary without buckets",
         [](Graph&, ClassObject& r) { Member(r, "_dicCatCollectData").Set("HashSize", Value::Int32(0)); },
         true},
        {"a dictionary without HashSize",
         [](Graph&, ClassObject& r) { Member(r, "_dicGoalTime").Remove("HashSize"); }, true},
        {"a pair with a null key",
         [](Graph&, ClassObject& r) {
             ArrayObject* pairs = Member(r, "_dicBestTall").GetArray("KeyValuePairs");
             // ASSERT_TRUE leaves only this lambda, not the test. The .NET record must hold at
             // least one pair here for the case to change anything.
             ASSERT_TRUE(pairs && pairs->Size() > 0);
             pairs->At(0).AsClass()->Set("key", Value::Null());
         },
         true},
        {"a null pair",
         [](Graph&, ClassObject& r) {
             ArrayObject* pairs = Member(r, "_dicCatDetailView").GetArray("KeyValuePairs");
             ASSERT_TRUE(pairs && pairs->Size() > 0);
             pairs->At(0) = Value::Null();
         },
         true},
        {"a fruit slot that is null",
         [](Graph&, ClassObject& r) {
             ArrayObject* items = Member(r, "_listCatFlowerData").GetArray("_items");
             ASSERT_TRUE(items && items->Size() > 0);
             items->At(0) = Value::Null();
         },
         true},
        {"a booster in a fruit slot",
         [](Graph& g, ClassObject& r) {
             ArrayObject* items = Member(r, "_listCatFlowerData").GetArray("_items");
             ArrayObject* boosters = Member(r, "_listBoosterData").GetArray("_items");
             ASSERT_TRUE(items && boosters && boosters->Size() > 0);
             // The same object now stands in two lists, so this covers a shared reference as well
             // as an element of the wrong class.
             items->At(1) = boosters->At(0);
             (void)g;
         },
         true},
        {"a collection entry that is a string",
         [](Graph& g, ClassObject& r) {
             ArrayObject* pairs = Member(r, "_dicCatCollectData").GetArray("KeyValuePairs");
             ASSERT_TRUE(pairs && pairs->Size() > 0);
             pairs->At(0).AsClass()->Set("value", Value(g.NewString("not an entry")));
         },
         true},
        {"an enum key that is a plain number",
         [](Graph&, ClassObject& r) {
             ArrayObject* pairs = Member(r, "_dicGoalTime").GetArray("KeyValuePairs");
             ASSERT_TRUE(pairs && pairs->Size() > 0);
             ClassObject* pair = pairs->At(0).AsClass();
             // Both members are replaced, so that the pair holds two plain Int32 values, key 2 and
             // value 99, in place of the enum key.
             pair->Remove("key");
             pair->Remove("value");
             pair->Add("key", MemberType::Primitive(PrimitiveType::Int32), Value::Int32(2));
             pair->Add("value", MemberType::Primitive(PrimitiveType::Int32), Value::Int32(99));
         },
         true},
        {"a member renamed",
         [](Graph&, ClassObject& r) {
             // To a reader that goes by names, a rename is both a missing member and an unknown
             // one.
             r.Remove("catGrowTall");
             r.Add("catGrowTalk", MemberType::Primitive(PrimitiveType::Int32), Value::Int32(1));
         },
         false},
        {"a member of another type",
         [](Graph&, ClassObject& r) {
             r.Remove("_growStep");
             r.Add("_growStep", MemberType::Primitive(PrimitiveType::Int64), Value::Int64(1));
         },
         false},
        {"an unknown member",
         [](Graph&, ClassObject& r) {
             r.Add("extra", MemberType::Primitive(PrimitiveType::Int32), Value::Int32(1));
         },
         false},
        {"a member of a part missing",
         [](Graph&, ClassObject& r) { Member(r, "_catFlowerGrowData").Remove("_health"); }, false},
        {"a class the game does not write",
         [](Graph& g, ClassObject& r) {
             ClassObject* other = g.NewClass("Velqua.Other", NrbfFixture::kLib);
             other->Add("x", MemberType::Primitive(PrimitiveType::Int32), Value::Int32(1));
             r.Set("_catFlowerGrowData", Value(other));
         },
         false},
        {"a root of another class",
         [](Graph& g, ClassObject& r) { g.SetRoot(Value(&Member(r, "_catFlowerGrowData"))); }, false},
    };
    for (const Case& c : cases) {
        Bytes bytes = DotNetRecord(c.change);
        if (bytes.empty()) continue;
        Outcome o = ReadBoth(bytes, c.name);
        // Only the graph reader's verdict is fixed. The quick reader may decline a case the other
        // reads, so its path is not checked beyond ReadBoth.
        EXPECT_EQ(o.graph, c.read) << c.name;
    }
}

// Every truncation and many single-byte changes of both usual files: each must read
// alike both ways or be declined untouched.
TEST_F(RecordStream, DamagedBytesReadAlikeOrAreLeftToTheGraphReader) {
    struct Damage {
        const char* name;
        std::function<void(Bytes&, size_t)> apply;
        // Damage is applied at byte 0 and then at steps of the stride, so the cuts leave lengths
        // 0, 41, 82 and so on. The strides are primes, which keeps the positions from falling on
        // the same byte of each four-byte or eight-byte value in a row.
        size_t stride;
    };
    const Damage damages[] = {
        {"cut", [](Bytes& b, size_t at) { b.resize(at); }, 41},
        {"low bit flipped", [](Bytes& b, size_t at) { b[at] ^= 0x01; }, 17},
        {"high bit flipped", [](Bytes& b, size_t at) { b[at] ^= 0x80; }, 23},
        {"set to 0xFF", [](Bytes& b, size_t at) { b[at] = 0xFF; }, 43},
        {"set to 0", [](Bytes& b, size_t at) { b[at] = 0; }, 47},
    };
    const std::pair<const char*, Bytes> files[] = {{".NET", DotNetRecord()}, {"own", OwnRecord()}};
    for (const auto& [file, original] : files)
        for (const Damage& d : damages) {
            int read = 0, declined = 0;
            for (size_t at = 0; at < original.size(); at += d.stride) {
                // A fresh copy each time, so that one input carries one damage and changes do not
                // add up.
                Bytes b = original;
                d.apply(b, at);
                Outcome o = ReadBoth(b, std::string(file) + " " + d.name + " at " + std::to_string(at));
                (o.quick ? read : declined)++;
                // Stops at the first disagreement, whose message names file, damage and position;
                // going on could bury it under many more.
                if (HasFailure()) return;
            }
            // Both kinds occur: values change harmlessly, and structure breaks.
            if (std::string(d.name) != "cut") {
                // Shows that the quick path is really exercised on damaged input: a changed coin
                // count, for instance, leaves the structure whole. Cuts are left out because a
                // shortened file need not be readable at any length.
                EXPECT_GT(read, 0) << file << " " << d.name;
            }
            EXPECT_GT(declined, 0) << file << " " << d.name;
        }
}

}  // namespace
}  // namespace Velqua::Test
