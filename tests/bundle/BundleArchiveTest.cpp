/*
 * Packs small archives in memory and opens them again to check what is served by name, what is
 * skipped and what is refused. Well-formed archives go through MakeArchive, which adds the entries
 * to a BundleArchiveWriter and finishes it; entries the writer would turn down, or sizes that do
 * not match the data, come from MakeStoredZip. The bytes then go to OpenBytes, or through a
 * temporary file to OpenFile. Where a log line is expected, a LogCapture must exist before the
 * call it watches, and a fresh one is made per case so that counts start at zero.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/bundle/BundleArchive.h"
#include "engine/bundle/BundleArchiveWriter.h"
#include "engine/core/Log.h"
#include "tests/bundle/HandMadeZip.h"
#include "tests/support/TempDir.h"

namespace Velqua::Engine {
namespace {

using Velqua::Test::MakeStoredZip;
using Velqua::Test::TempDir;

using Bytes = std::vector<uint8_t>;

// A string literal given here ends at its first zero byte, while a std::string is taken at its
// full length.
Bytes ToBytes(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

// A deep folder, to show that assets are found by file name alone and not by path.
const std::string kRoot = "Assets/VelqProject/WorkAssets/TextAssets/v1/Table/";

// Uses EXPECT because googletest's ASSERT macros cannot be used in a function that returns a
// value. If finishing fails, the caller gets an empty vector and the failure is already recorded.
Bytes MakeArchive(const std::vector<std::pair<std::string, std::string>>& entries) {
    BundleArchiveWriter writer;
    for (auto& [path, text] : entries) EXPECT_TRUE(writer.Add(path, ToBytes(text)));
    std::string error;
    std::optional<Bytes> bytes = writer.Finish(&error);
    EXPECT_TRUE(bytes) << error;
    return bytes.value_or(Bytes{});
}

// ZIP numbers are stored low byte first: bytes 0x21 0x00 give 0x0021. There is no bounds check, so
// at + 1 must lie inside b.
uint16_t Read16(const Bytes& b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

// Silences the log's echo during a test; LogCapture still counts lines meanwhile. TearDown turns
// the echo on whatever it was before.
class BundleArchiveTest : public ::testing::Test {
protected:
    void SetUp() override { PlatformLog::SetEcho(false); }
    void TearDown() override { PlatformLog::SetEcho(true); }
};

TEST_F(BundleArchiveTest, ServesAssetsByNameFromBytesAndFromAFile) {
    Bytes zip = MakeArchive({{kRoot + "Config.csv", "id,value\nstring,int\ngrowStep1,30\n"},
                             {kRoot + "Cat.csv", "id,price\nstring,int\n"},
                             {kRoot + "Notes.v2.json", "{}"}});
    TempDir dir;
    {
        // The inner block closes the stream, so the bytes are on disk before OpenFile reads them.
        std::ofstream out(dir.path() / "table", std::ios::binary);
        out.write(reinterpret_cast<const char*>(zip.data()), static_cast<std::streamsize>(zip.size()));
    }
    std::unique_ptr<BundleArchive> fromBytes = BundleArchive::OpenBytes(std::span<const uint8_t>(zip));
    std::unique_ptr<BundleArchive> fromFile = BundleArchive::OpenFile(dir.path() / "table");
    for (BundleArchive* archive : {fromBytes.get(), fromFile.get()}) {
        ASSERT_NE(archive, nullptr);
        // Entries are written sorted by path.
        EXPECT_EQ(archive->AssetNames(), (std::vector<std::string>{"Cat", "Config", "Notes"}));
        EXPECT_TRUE(archive->Contains("Config"));
        EXPECT_TRUE(archive->Contains("config"));  // as the engine's lookups, case does not matter
        EXPECT_FALSE(archive->Contains("Config.csv"));
        EXPECT_FALSE(archive->Contains("Booster"));
        // The asset name ends at the first dot of the file name, not the last, so Notes.v2.json is
        // served as Notes. EntryPath gives back the full path.
        EXPECT_EQ(archive->EntryPath("Notes"), kRoot + "Notes.v2.json");
        EXPECT_EQ(archive->ReadText("Config"), "id,value\nstring,int\ngrowStep1,30\n");
        EXPECT_EQ(archive->ReadBytes("Notes"), ToBytes("{}"));
        EXPECT_FALSE(archive->ReadBytes("Booster"));
    }
    EXPECT_EQ(fromFile->Origin(), (dir.path() / "table").string());
}

TEST_F(BundleArchiveTest, OwnsMovedBytesAndForgetsEverythingOnUnload) {
    Bytes zip = MakeArchive({{kRoot + "Config.csv", "a"}});
    std::unique_ptr<BundleArchive> archive = BundleArchive::OpenBytes(std::move(zip));
    zip.assign(zip.size(), 0);  // whatever was left in the moved-from vector must not matter
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(archive->ReadText("Config"), "a");
    archive->Unload();
    // After Unload, lookups answer as they do for an unknown name: false, or no value.
    EXPECT_FALSE(archive->IsLoaded());
    EXPECT_FALSE(archive->Contains("Config"));
    EXPECT_FALSE(archive->ReadText("Config"));
    archive->Unload();  // twice is harmless
}

TEST_F(BundleArchiveTest, ReadTextDropsAByteOrderMarkButReadBytesKeepsIt) {
    Bytes zip = MakeArchive({{kRoot + "stringtable.csv", "\xEF\xBB\xBFid,ko\n"}});
    auto archive = BundleArchive::OpenBytes(std::span<const uint8_t>(zip));
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(archive->ReadText("stringtable"), "id,ko\n");
    // Three bytes of mark and six of text. In the literal the escape \xBF ends before "id" because
    // i is not a hex digit.
    EXPECT_EQ(archive->ReadBytes("stringtable")->size(), 9u);
}

TEST_F(BundleArchiveTest, SameContentGivesSameBytesWhateverTheOrderOfAdding) {
    Bytes a = MakeArchive({{kRoot + "B.csv", "b"}, {kRoot + "A.csv", "a"}});
    Bytes b = MakeArchive({{kRoot + "A.csv", "a"}, {kRoot + "B.csv", "b"}});
    EXPECT_EQ(a, b);
    // Time stamps are fixed, not the time of the build: local header time and date fields.
    ASSERT_GT(a.size(), 14u);
    // The first entry's local header starts at byte 0 of the archive, with the time in bytes 10
    // and 11 and the date in 12 and 13.
    EXPECT_EQ(Read16(a, 10), BundleArchiveWriter::FIXED_DOS_TIME);
    EXPECT_EQ(Read16(a, 12), BundleArchiveWriter::FIXED_DOS_DATE);
}

TEST_F(BundleArchiveTest, ContentHashFollowsTheContentOnly) {
    BundleArchiveWriter w1, w2, w3, w4;
    w1.Add(kRoot + "A.csv", ToBytes("1,2"));
    w2.Add(kRoot + "A.csv", ToBytes("1,3"));
    w3.Add(kRoot + "B.csv", ToBytes("1,2"));
    // Moving bytes between a path and its data must not give the same hash.
    w4.Add(kRoot + "A.cs", ToBytes("v1,2"));
    EXPECT_NE(w1.ContentHash(), w2.ContentHash());
    EXPECT_NE(w1.ContentHash(), w3.ContentHash());
    // Path and data joined read the same for w1 and w4, "A.csv" + "1,2" and "A.cs" + "v1,2", so
    // the hash has to mark where the path ends.
    EXPECT_NE(w1.ContentHash(), w4.ContentHash());

    Bytes zip = *w1.Finish();
    auto archive = BundleArchive::OpenBytes(std::span<const uint8_t>(zip));
    ASSERT_NE(archive, nullptr);
    // The reader arrives at the writer's hash from the packed bytes, so the two can be compared
    // across packing.
    EXPECT_EQ(archive->ContentHash(), w1.ContentHash());
}

// An archive of no entries still has its end record, unlike the empty input that is refused
// further down.
TEST_F(BundleArchiveTest, EmptyArchiveOpensWithNoAssets) {
    Bytes zip = *BundleArchiveWriter().Finish();
    auto archive = BundleArchive::OpenBytes(std::span<const uint8_t>(zip));
    ASSERT_NE(archive, nullptr);
    EXPECT_TRUE(archive->AssetNames().empty());
}

TEST_F(BundleArchiveTest, WriterRefusesWhatTheReaderWouldSkip) {
    struct Case {
        std::string path;
        const char* why;
    } cases[] = {
        {"../Config.csv", "leaves the archive"},
        {"/Config.csv", "absolute"},
        {"a\\Config.csv", "backslash"},
        {kRoot + ".csv", "empty asset name"},
        {kRoot + "Config.csv", "same path again"},
        {kRoot + "Config.json", "same asset name again"},
    };
    BundleArchiveWriter writer;
    // This entry has to go in first: the last two cases are refused because its path and its asset
    // name are taken.
    ASSERT_TRUE(writer.Add(kRoot + "Config.csv", ToBytes("x")));
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(writer.Add(c.path, ToBytes("y"), &error)) << c.why;
        EXPECT_FALSE(error.empty()) << c.why;
    }
    // A refused Add leaves the writer as it was.
    EXPECT_EQ(writer.SortedEntries().size(), 1u);
}

TEST_F(BundleArchiveTest, UnsafeEntriesAreSkippedWithALogLine) {
    Bytes zip = MakeStoredZip({
        {"Table/Config.csv", ToBytes("ok"), {}},
        {"../../evil.csv", ToBytes("evil"), {}},
        {"/etc/passwd", ToBytes("evil"), {}},
        {"Table\\win.csv", ToBytes("evil"), {}},
        {"Table/.hidden", ToBytes("evil"), {}},
        {"Table/sub/", {}, {}},  // a folder entry: nothing to serve, nothing to report
        {"Other/Config.csv", ToBytes("second"), {}},
    });
    LogCapture log(LogLevel::Error);
    auto archive = BundleArchive::OpenBytes(std::span<const uint8_t>(zip));
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(archive->AssetNames(), std::vector<std::string>{"Config"});
    EXPECT_EQ(archive->ReadText("Config"), "ok");  // the first entry of a name keeps it
    // One line each for the parent path, the absolute path, the backslash, the name that is empty
    // before its dot, and the second Config. The folder entry adds none.
    EXPECT_EQ(log.Count(), 5u);
    EXPECT_TRUE(log.Contains("../../evil.csv"));
    EXPECT_TRUE(log.Contains("/etc/passwd"));
    EXPECT_TRUE(log.Contains("Other/Config.csv"));
}

TEST_F(BundleArchiveTest, ArchivesClaimingTooMuchAreRefused) {
    Bytes big =
        MakeArchive({{kRoot + "A.csv", std::string(3000, 'a')}, {kRoot + "B.csv", std::string(3000, 'b')}});
    // The limits are the number of entries, the bytes of one entry and the bytes of all together.
    // Two entries of 3000 bytes break one limit per case: 3000 is over 2000, 6000 is over 5000,
    // and 2 entries are over 1.
    struct Case {
        const char* name;
        BundleArchive::Limits limits;
        const char* reason;
    } cases[] = {
        {"entry over the limit", {10, 2000, 100000}, "claims 3000 bytes"},
        {"total over the limit", {10, 5000, 5000}, "together"},
        {"too many entries", {1, 5000, 100000}, "entries"},
    };
    for (auto& c : cases) {
        LogCapture log(LogLevel::Error);
        std::string error;
        EXPECT_EQ(BundleArchive::OpenBytes(std::span<const uint8_t>(big), &error, c.limits), nullptr)
            << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(log.Count(), 1u) << c.name;
    }
    // Limits are inclusive: 3000 and 6000 are met exactly and the archive opens.
    EXPECT_NE(BundleArchive::OpenBytes(std::span<const uint8_t>(big), nullptr, {10, 3000, 6000}), nullptr);
}

TEST_F(BundleArchiveTest, ClaimOfFourGigabytesIsRefusedBeforeAnythingIsRead) {
    Bytes bomb = MakeStoredZip({{"Table/Config.csv", ToBytes("tiny"), 0xFFFFFFF0u}});
    LogCapture log(LogLevel::Error);
    EXPECT_EQ(BundleArchive::OpenBytes(std::span<const uint8_t>(bomb)), nullptr);
    EXPECT_GE(log.Count(), 1u);
}

TEST_F(BundleArchiveTest, DataThatDisagreesWithItsHeaderIsNeverHandedOut) {
    // Headers claim 3 bytes, the entry holds 10.
    Bytes lying = MakeStoredZip({{"Table/Config.csv", ToBytes("0123456789"), 3u}});
    LogCapture log(LogLevel::Error);
    auto archive = BundleArchive::OpenBytes(std::span<const uint8_t>(lying));
    // The archive may be refused on opening or the entry on reading; either will do, as long as
    // something is logged.
    if (archive) {
        EXPECT_FALSE(archive->ReadBytes("Config"));
    }
    EXPECT_GE(log.Count(), 1u);
}

TEST_F(BundleArchiveTest, DamagedDataIsRefusedWithALogLine) {
    Bytes good = MakeArchive({{kRoot + "Config.csv", std::string(500, 'x') + "tail"}});
    Bytes flippedData = good;
    // Inside the compressed data of the only entry, past its local header and name.
    size_t dataStart = 30u + Read16(good, 26) + Read16(good, 28);
    // A local header has 30 fixed bytes, with the lengths of name and extra field at 26 and 28.
    // The path here has 60 bytes, so with no extra field the data starts at 90 and byte 92 is
    // changed. XOR with 0xFF alters any value.
    flippedData[dataStart + 2] ^= 0xFF;
    // A ZIP is opened from its end. The first half of the file has lost the directory there, and
    // the last 11 bytes are half of the 22-byte end record.
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"text", ToBytes("id,value\nstring,int\n")},
        {"truncated", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"end record only half", Bytes(good.end() - 11, good.end())},
    };
    for (auto& c : cases) {
        LogCapture log(LogLevel::Error);
        std::string error;
        EXPECT_EQ(BundleArchive::OpenBytes(std::span<const uint8_t>(c.bytes), &error), nullptr) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_EQ(log.Count(), 1u) << c.name;
    }
    // A damaged entry in an archive that opens: the read fails, it does not return garbage.
    LogCapture log(LogLevel::Error);
    auto archive = BundleArchive::OpenBytes(std::span<const uint8_t>(flippedData));
    // The directory at the end is intact, so opening succeeds and the damage shows only when the
    // entry is read.
    ASSERT_NE(archive, nullptr);
    EXPECT_FALSE(archive->ReadBytes("Config"));
    EXPECT_TRUE(log.Contains("Config.csv"));
}

TEST_F(BundleArchiveTest, MissingOrEmptyFileIsRefusedWithALogLine) {
    TempDir dir;
    // Creates a file of no bytes; "absent" is never created.
    std::ofstream(dir.path() / "empty").close();
    for (const char* name : {"absent", "empty"}) {
        LogCapture log(LogLevel::Error);
        EXPECT_EQ(BundleArchive::OpenFile(dir.path() / name), nullptr) << name;
        EXPECT_TRUE(log.Contains(name)) << name;
    }
}

}  // namespace
}  // namespace Velqua::Engine
