/*
 * Builds bundle sets from small source trees in a temporary folder and reads the results back
 * through BundleArchive, BundleCatalogue and BundleManifestText, which must agree on names, hashes
 * and dependencies. Later tests change the source, build again and compare bytes, hashes or file
 * times with the first run. The last test calls no builder: it inspects the packaged set in the
 * build folder, so that set must exist before the test runs.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "engine/bundle/BundleArchive.h"
#include "engine/bundle/BundleManifestText.h"
#include "engine/bundle/BundleNaming.h"
#include "engine/bundle/ContentSetBuilder.h"
#include "engine/bundle/Crc32.h"
#include "engine/core/Log.h"
#include "tests/support/TempDir.h"

namespace Velqua::Engine {
namespace {

using Velqua::Test::TempDir;

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Replaces a file that is already there, which is how the tests edit the source. Binary mode keeps
// "\n" and "\r\n" as given, and the stream closes on return, so a following Build sees the whole
// text.
void WriteText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// Reads through the stream buffer, so whitespace is kept. A file that can't be opened gives an
// empty vector, not a failure.
Bytes ReadRaw(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string ReadString(const fs::path& p) {
    Bytes b = ReadRaw(p);
    return std::string(b.begin(), b.end());
}

// Lists one level only. The set puts the names in order, as directory iteration promises none.
std::set<std::string> FilesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// Skips the 10 characters of the prefix and takes the 32 hex digits of a 128-bit hash. With
// several hash lines the first counts, as in the loaders. No such line gives an empty string,
// which equals no hash text.
std::string HashLineOf(const std::string& manifest) {
    size_t at = manifest.find("    Hash: ");
    return at == std::string::npos ? "" : manifest.substr(at + 10, 32);
}

// A small source tree: three folders, one depending on another, and files that are not content.
class ContentSetBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformLog::SetEcho(false);
        WriteText(Source() / "Table" / "Config.csv",
                  "id,value\nstring,int\ngrassSpawnSec,60\ngrowStep1,30\n");
        WriteText(Source() / "Table" / "Cat.csv", "id,price\nstring,int\nOWO-01,10\n");
        WriteText(Source() / "String" / "stringtable.csv",
                  "id,ko,en\nstring,string,string\n130003,디스크,Disk\n");
        WriteText(Source() / "Json" / "Settings.json", "{\"volume\": 1}\n");
        // Mixes a comment, a capital letter, a blank line and a carriage return. The tests expect
        // it to read as table, string.
        WriteText(Source() / "Json" / "dependencies.txt", "# what Settings needs\nTable\n\nstring\r\n");
        // This hidden file, the editor backup and the loose README must leave no trace in the
        // output. The expected file and asset lists would show them.
        WriteText(Source() / "Table" / ".DS_Store", "junk");
        WriteText(Source() / "Table" / "Config.csv~", "editor backup");
        WriteText(Source() / "README.txt", "not a bundle");
    }
    void TearDown() override { PlatformLog::SetEcho(true); }

    fs::path Source() const { return _dir.path() / "text"; }
    fs::path Out(const std::string& name = "out") const { return _dir.path() / name; }

    // ASSERT macros return without a value and so can't be used in this function. It records the
    // failure with EXPECT and hands back an empty catalogue, so the caller's own checks go on
    // without a null pointer.
    BundleCatalogue CatalogueIn(const fs::path& out) {
        auto manage = BundleArchive::OpenFile(out / "Android");
        EXPECT_NE(manage, nullptr);
        if (!manage) return {};
        std::optional<BundleCatalogue> c = BundleCatalogue::FromManageFile(*manage);
        EXPECT_TRUE(c);
        return c.value_or(BundleCatalogue());
    }

    TempDir _dir;
};

TEST_F(ContentSetBuilderTest, MakesOneBundleAFolderWithManifestsAndACatalogue) {
    std::string error;
    ASSERT_TRUE(ContentSetBuilder::Build(Source(), Out(), &error)) << error;
    EXPECT_EQ(FilesIn(Out()),
              (std::set<std::string>{"Android", "Android.manifest", "json", "json.manifest", "string",
                                     "string.manifest", "table", "table.manifest"}));

    BundleCatalogue catalogue = CatalogueIn(Out());
    EXPECT_EQ(catalogue.GetAllAssetBundles(), (std::vector<std::string>{"json", "string", "table"}));
    // Dependencies keep the order of dependencies.txt and are not sorted: table comes before
    // string.
    EXPECT_EQ(catalogue.GetDirectDependencies("json"), (std::vector<std::string>{"table", "string"}));
    EXPECT_TRUE(catalogue.GetDirectDependencies("table").empty());

    // Cat comes before Config although SetUp writes Config first, so the expected order is by
    // name.
    std::map<std::string, std::vector<std::string>> expectedAssets = {
        {"json", {"Settings"}}, {"string", {"stringtable"}}, {"table", {"Cat", "Config"}}};
    for (auto& b : catalogue.Bundles()) {
        SCOPED_TRACE(b.name);
        Bytes bundle = ReadRaw(Out() / b.name);
        std::string manifestText = ReadString(Out() / (b.name + ".manifest"));
        std::optional<BundleManifestText> manifest = BundleManifestText::Parse(manifestText);
        ASSERT_TRUE(manifest);
        // One hash everywhere: the loaders' hash line, the catalogue and the archive's content.
        EXPECT_EQ(HashLineOf(manifestText), b.hash.ToString());
        EXPECT_EQ(manifest->assetFileHash, b.hash);
        // Taken over the whole bundle file as it lies on disk. This has to come before the bytes
        // are moved into the archive below.
        EXPECT_EQ(manifest->crc, Crc32::Of(bundle));
        EXPECT_EQ(manifest->dependencies, b.dependencies);
        auto archive = BundleArchive::OpenBytes(std::move(bundle));
        ASSERT_NE(archive, nullptr);
        EXPECT_EQ(archive->ContentHash(), b.hash);
        EXPECT_EQ(archive->AssetNames(), expectedAssets[b.name]);
        for (auto& path : manifest->assets) {
            // rfind with position 0 can only match at the very start, so this is a prefix test.
            EXPECT_EQ(path.rfind("Assets/VelqProject/WorkAssets/TextAssets/v1/", 0), 0u) << path;
            // Goes from path to asset name and back, which shows that the manifest and the archive
            // list the same entry.
            EXPECT_EQ(archive->EntryPath(AssetNameOfPath(path)), path);
        }
    }
    // Bytes arrive as they are in the source, Korean text included.
    auto strings = BundleArchive::OpenFile(Out() / "string");
    ASSERT_NE(strings, nullptr);
    EXPECT_EQ(strings->ReadText("stringtable"), ReadString(Source() / "String" / "stringtable.csv"));
    // The manage file's manifest numbers dependencies from 0, and json's first one is table.
    EXPECT_EQ(ReadString(Out() / "Android.manifest").find("Dependency_0: table") != std::string::npos, true);
}

TEST_F(ContentSetBuilderTest, SameContentGivesTheSameBytesAndRewritesNothing) {
    // Two builds go to separate folders, so the second can't simply find the first one's files and
    // keep them.
    ASSERT_TRUE(ContentSetBuilder::Build(Source(), Out("a")));
    // Different file times must not leak into the output.
    for (auto& e : fs::recursive_directory_iterator(Source()))
        if (e.is_regular_file())
            fs::last_write_time(e.path(), fs::last_write_time(e.path()) - std::chrono::hours(30 * 24));
    ASSERT_TRUE(ContentSetBuilder::Build(Source(), Out("b")));
    for (auto& name : FilesIn(Out("a")))
        EXPECT_EQ(ReadRaw(Out("a") / name), ReadRaw(Out("b") / name)) << name;
    // The loop above walks the names in "a" only. Comparing the sets also catches a file that
    // exists just in "b".
    EXPECT_EQ(FilesIn(Out("a")), FilesIn(Out("b")));

    // A rebuild of unchanged content leaves the files alone, so nothing downstream rebuilds.
    auto before = fs::last_write_time(Out("a") / "table");
    // Moves the time an hour back, so a rewrite would stand out even if it came within the same
    // clock tick as the first build.
    fs::last_write_time(Out("a") / "table", before - std::chrono::hours(1));
    ASSERT_TRUE(ContentSetBuilder::Build(Source(), Out("a")));
    EXPECT_EQ(fs::last_write_time(Out("a") / "table"), before - std::chrono::hours(1));
}

TEST_F(ContentSetBuilderTest, ChangedTableChangesExactlyItsBundlesHash) {
    ASSERT_TRUE(ContentSetBuilder::Build(Source(), Out()));
    BundleCatalogue before = CatalogueIn(Out());
    // Keeps the bytes of the first build, since the second goes into the same folder.
    std::map<std::string, Bytes> filesBefore;
    for (auto& name : FilesIn(Out())) filesBefore[name] = ReadRaw(Out() / name);

    // 60 becomes 61, so the file keeps its length and only a comparison of content can notice the
    // change.
    WriteText(Source() / "Table" / "Config.csv", "id,value\nstring,int\ngrassSpawnSec,61\ngrowStep1,30\n");
    ASSERT_TRUE(ContentSetBuilder::Build(Source(), Out()));
    BundleCatalogue after = CatalogueIn(Out());

    EXPECT_NE(after.GetAssetBundleHash("table"), before.GetAssetBundleHash("table"));
    EXPECT_EQ(after.GetAssetBundleHash("string"), before.GetAssetBundleHash("string"));
    EXPECT_EQ(after.GetAssetBundleHash("json"), before.GetAssetBundleHash("json"));
    // The loaders read the hash from the manifest text, so it must follow the catalogue.
    EXPECT_EQ(HashLineOf(ReadString(Out() / "table.manifest")), after.GetAssetBundleHash("table").ToString());
    for (auto& [name, bytes] : filesBefore) {
        // The comparison works in both directions: these four files must differ, and the remaining
        // ones must be the same byte for byte. The manage file and its manifest change because
        // they carry table's new hash.
        bool changes =
            name == "table" || name == "table.manifest" || name == "Android" || name == "Android.manifest";
        EXPECT_EQ(ReadRaw(Out() / name) != bytes, changes) << name;
    }
}

TEST_F(ContentSetBuilderTest, ChangedDependenciesChangeTheCatalogueButNotTheHash) {
    ASSERT_TRUE(ContentSetBuilder::Build(Source(), Out()));
    BundleCatalogue before = CatalogueIn(Out());
    // Drops string and keeps table, without touching any content file.
    WriteText(Source() / "Json" / "dependencies.txt", "table\n");
    ASSERT_TRUE(ContentSetBuilder::Build(Source(), Out()));
    BundleCatalogue after = CatalogueIn(Out());
    EXPECT_EQ(after.GetDirectDependencies("json"), std::vector<std::string>{"table"});
    // The hash covers content, not dependencies. A dependency change therefore reaches readers
    // through the catalogue and the manifest text, not through a new hash.
    EXPECT_EQ(after.GetAssetBundleHash("json"), before.GetAssetBundleHash("json"));
    EXPECT_NE(ReadString(Out() / "json.manifest").find("Dependencies:\n- table\n"), std::string::npos);
}

TEST_F(ContentSetBuilderTest, BundlesOfRemovedFoldersAreRemovedFromTheOutput) {
    ASSERT_TRUE(ContentSetBuilder::Build(Source(), Out()));
    // A file the builder did not make has to survive the clean-up.
    WriteText(Out() / "keep-me.txt", "not ours");
    fs::remove_all(Source() / "Json");
    ASSERT_TRUE(ContentSetBuilder::Build(Source(), Out()));
    // Both the json bundle and its manifest go, and the catalogue checked below no longer lists
    // it.
    EXPECT_EQ(FilesIn(Out()), (std::set<std::string>{"Android", "Android.manifest", "keep-me.txt", "string",
                                                     "string.manifest", "table", "table.manifest"}));
    EXPECT_EQ(CatalogueIn(Out()).GetAllAssetBundles(), (std::vector<std::string>{"string", "table"}));
}

TEST_F(ContentSetBuilderTest, ContentTheLoadersCouldNotServeFailsTheBuild) {
    // spoil makes one change to a fresh copy of the source, and reason is text that the error must
    // contain, so a build failing for another cause doesn't count. Asset names must be unique
    // across the whole set: Config.json in Json clashes with Config.csv in Table. The reasons
    // "android" and "temp" are lower case because a bundle takes its folder's name in lower case.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> spoil;
        const char* reason;
    } cases[] = {
        {"space in a file name", [](auto& s) { WriteText(s / "Table" / "Cat Pot.csv", "x"); }, "Cat Pot.csv"},
        {"space in a folder name", [](auto& s) { WriteText(s / "My Table" / "A.csv", "x"); }, "My Table"},
        {"question mark", [](auto& s) { WriteText(s / "Table" / "A?.csv", "x"); }, "A?.csv"},
        {"nested folder", [](auto& s) { WriteText(s / "Table" / "Old" / "A.csv", "x"); }, "Old"},
        {"empty folder", [](auto& s) { fs::create_directories(s / "Sound"); }, "Sound"},
        {"same asset name in one folder", [](auto& s) { WriteText(s / "Table" / "Cat.json", "{}"); }, "Cat"},
        {"same asset name in two folders", [](auto& s) { WriteText(s / "Json" / "Config.json", "{}"); },
         "Config"},
        {"folders equal but for case", [](auto& s) { WriteText(s / "table" / "Other.csv", "x"); }, "table"},
        {"unknown dependency", [](auto& s) { WriteText(s / "Json" / "dependencies.txt", "sound\n"); },
         "sound"},
        {"dependency on itself", [](auto& s) { WriteText(s / "Json" / "dependencies.txt", "json\n"); },
         "itself"},
        {"dependency with a path", [](auto& s) { WriteText(s / "Json" / "dependencies.txt", "../table\n"); },
         "../table"},
        {"folder named like the manage file", [](auto& s) { WriteText(s / "Android" / "A.csv", "x"); },
         "android"},
        {"folder named like the staging folder", [](auto& s) { WriteText(s / "Temp" / "A.csv", "x"); },
         "temp"},
    };
    for (auto& c : cases) {
        // A new folder for each case keeps the damage of one case out of the next.
        TempDir dir;
        fs::copy(Source(), dir.path() / "text", fs::copy_options::recursive);
        c.spoil(dir.path() / "text");
        std::string error;
        EXPECT_FALSE(ContentSetBuilder::Build(dir.path() / "text", dir.path() / "out", &error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_FALSE(fs::exists(dir.path() / "out")) << c.name << ": nothing is written";
    }
    std::string error;
    // A missing source folder is an error that names the path, not an empty set.
    EXPECT_FALSE(ContentSetBuilder::Build(_dir.path() / "absent", Out(), &error));
    EXPECT_NE(error.find("absent"), std::string::npos);
}

// The set the build made from content/text: what the game copies on first launch.
TEST(PackagedTextSetTest, EveryContentFolderIsAServableBundle) {
    fs::path source = fs::path(VELQUA_SOURCE_DIR) / "content" / "text";
    fs::path packaged = fs::path(VELQUA_BINARY_DIR) / "packaged" / "TextAssets";
    auto manage = BundleArchive::OpenFile(packaged / "Android");
    // The pointer is used on the next line, so the test has to stop here when the packaged set is
    // missing.
    ASSERT_NE(manage, nullptr) << "the build makes " << packaged.string();
    std::optional<BundleCatalogue> catalogue = BundleCatalogue::FromManageFile(*manage);
    ASSERT_TRUE(catalogue);

    std::set<std::string> folders;
    // Bundle names are lower case, so folder names are lowered before the comparison. Comparing
    // sets finds a folder without a bundle as well as a bundle without a folder.
    for (auto& e : fs::directory_iterator(source))
        if (e.is_directory()) folders.insert(ToLowerAscii(e.path().filename().string()));
    std::vector<std::string> listed = catalogue->GetAllAssetBundles();
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), folders);
    for (auto& b : catalogue->Bundles()) {
        std::string manifest = ReadString(packaged / (b.name + ".manifest"));
        // The manifest, the catalogue and the archive must give the same hash in the packaged set
        // too.
        EXPECT_EQ(HashLineOf(manifest), b.hash.ToString()) << b.name;
        auto archive = BundleArchive::OpenFile(packaged / b.name);
        ASSERT_NE(archive, nullptr) << b.name;
        EXPECT_EQ(archive->ContentHash(), b.hash) << b.name;
    }
    // Every source file is served, byte for byte, by the bundle of its folder.
    for (auto& folder : fs::directory_iterator(source)) {
        // Loose files beside the folders belong to no bundle.
        if (!folder.is_directory()) continue;
        auto archive = BundleArchive::OpenFile(packaged / ToLowerAscii(folder.path().filename().string()));
        ASSERT_NE(archive, nullptr) << folder.path();
        for (auto& file : fs::directory_iterator(folder.path())) {
            std::string name = file.path().filename().string();
            // The same kinds of file the builder leaves out: the dependency list, hidden files and
            // editor backups.
            if (name == "dependencies.txt" || name[0] == '.' || name.back() == '~') continue;
            // A bare file name works as a path of one part, so "Config.csv" asks the archive for
            // "Config".
            EXPECT_EQ(archive->ReadBytes(AssetNameOfPath(name)), ReadRaw(file.path())) << file.path();
        }
    }
    // With no content folders at all the loops above would check nothing, so one known bundle is
    // required.
    EXPECT_TRUE(catalogue->Find("table"));
}

}  // namespace
}  // namespace Velqua::Engine
