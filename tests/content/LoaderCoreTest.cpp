// The loader core on a small content set of its own: lookups by name, loads with
// dependencies, reference bookkeeping and unloading, the asynchronous load of bundles that
// depend on each other, the name table from manifest text, hashes, the manage file and
// the file cipher's failures.
#include <gtest/gtest.h>

#include "engine/bundle/ContentSetBuilder.h"
#include "game/content/AssetBundleManager.h"
#include "game/content/AssetBundleManifestUtility.h"
#include "game/shell/ObjectPool.h"
#include "tests/content/ContentFiles.h"
#include "tests/content/ContentFixture.h"

using namespace Velqua;
namespace VT = Velqua::Test;
namespace fs = std::filesystem;
using State = AssetBundleData::E_LoadState;

namespace {

// Folders -> files and dependencies: the set the test's packaged folder holds.
struct Folder {
    std::string name;
    std::vector<std::string> files;
    std::vector<std::string> dependencies;
};

// Each test describes its own small set of folders, lets StartWith build and install it, and then
// talks to the text loader that the manager owns. Bundle names are the folder names in lower case,
// so folder Alpha is looked up as alpha.
class LoaderCore : public VT::ContentFixture {
protected:
    // Writes the folders as source files, builds them into a packaged set below the temporary
    // folder and runs frames until the manager reports that it is initialized. The log is cleared
    // last, so a test sees only the messages that its own calls cause.
    AssetBundleTextAssets* StartWith(const std::vector<Folder>& folders) {
        fs::path source = tmp.path() / "src";
        for (const Folder& f : folders) {
            // Each file is a small table of a name row, a type row and one data row; a1.csv, for
            // example, ends with the row "a1.csv,1".
            for (const std::string& file : f.files)
                VT::WriteAll(source / f.name / file, "id,value\nstring,int\n" + file + ",1\n");
            std::string deps;
            for (const std::string& d : f.dependencies) deps += d + "\n";
            if (!deps.empty()) VT::WriteAll(source / f.name / "dependencies.txt", deps);
        }
        std::string error;
        EXPECT_TRUE(Engine::ContentSetBuilder::Build(source, tmp.path() / "pkg" / "TextAssets", &error))
            << error;
        // Replaces the build's packaged folder that the base fixture has set. It has to happen
        // before Initialize, or the manager would start on the build's content instead of this
        // set.
        Engine::Application::SetPackagedDataPath((tmp.path() / "pkg").string());
        bool done = false;
        AssetBundleManager::Instance()->Initialize([&] { done = true; });
        EXPECT_TRUE(RunUntil([&] { return done; }));
        log->Clear();
        return AssetBundleManager::Instance()->textAssets();
    }
    std::shared_ptr<AssetBundleData> Data(const std::string& bundle) {
        return text()->GetAssetBundleData(bundle);
    }
    AssetBundleTextAssets* text() { return AssetBundleManager::Instance()->textAssets(); }
};

}  // namespace

// Follows one dependency through both of its lives: loaded only because alpha needs it, and later
// requested by a caller as well. The isLoadedByDependencies flag tells the two apart and decides
// whether beta goes together with alpha.
TEST_F(LoaderCore, DependencyLoadedForAnotherBundleUnloadsWithItUnlessUsedDirectly) {
    StartWith({{"Alpha", {"a1.csv", "a2.csv"}, {"beta"}}, {"Beta", {"b1.csv"}, {}}});
    ASSERT_NE(text()->GetAssetFromAssetBundle<TextAsset>("a1", true, true), nullptr);
    EXPECT_EQ(Data("alpha")->eLoadState, State::LOADED);
    EXPECT_FALSE(Data("alpha")->isLoadedByDependencies);
    EXPECT_TRUE(Data("beta")->isLoaded());
    EXPECT_TRUE(Data("beta")->isLoadedByDependencies);
    // The list holds the bundles that needed beta, not the assets taken from it; it has to run
    // empty before a bundle loaded as a dependency may go.
    EXPECT_EQ(Data("beta")->loadedReferences(), std::vector<std::string>{"alpha"});

    // The last asset handed out from alpha goes: alpha and then beta unload.
    EXPECT_TRUE(text()->UnloadAsset("a1"));
    EXPECT_FALSE(Data("alpha")->isLoaded());
    EXPECT_EQ(Data("alpha")->eLoadState, State::UNLOAD);
    EXPECT_FALSE(Data("beta")->isLoaded());

    // A direct user of beta keeps it when alpha goes.
    ASSERT_NE(text()->GetAssetFromAssetBundle<TextAsset>("a1", true, true), nullptr);
    // The direct request clears the dependency flag. Beta then stays when alpha unloads, and goes
    // only when b1 itself is given back.
    ASSERT_NE(text()->GetAssetFromAssetBundle<TextAsset>("b1", true, true), nullptr);
    EXPECT_FALSE(Data("beta")->isLoadedByDependencies);
    text()->UnloadAsset("a1");
    EXPECT_FALSE(Data("alpha")->isLoaded());
    EXPECT_TRUE(Data("beta")->isLoaded());
    text()->UnloadAsset("b1");
    EXPECT_FALSE(Data("beta")->isLoaded());
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

// A bundle counts the assets handed out by name. With a1 and a2 out, returning a1 leaves a2 in
// usingAssets and the bundle loaded; returning a2 empties the list and unloads it.
TEST_F(LoaderCore, AssetStillHandedOutKeepsItsBundleLoaded) {
    StartWith({{"Alpha", {"a1.csv", "a2.csv"}, {}}});
    text()->GetAssetFromAssetBundle<TextAsset>("a1", true, true);
    text()->GetAssetFromAssetBundle<TextAsset>("a2", true, true);
    text()->UnloadAsset("a1");
    EXPECT_TRUE(Data("alpha")->isLoaded());
    EXPECT_EQ(Data("alpha")->usingAssets(), std::vector<std::string>{"a2"});
    text()->UnloadAsset("a2");
    EXPECT_FALSE(Data("alpha")->isLoaded());
    // False covers both an asset whose bundle is already unloaded and a name that no bundle has.
    EXPECT_FALSE(text()->UnloadAsset("a2")) << "nothing held any more";
    EXPECT_FALSE(text()->UnloadAsset("nope"));
}

TEST_F(LoaderCore, UnloadAllUnloadsEveryBundleAndKeepsTheNames) {
    StartWith({{"Alpha", {"a1.csv"}, {"beta"}}, {"Beta", {"b1.csv"}, {}}});
    text()->GetAssetFromAssetBundle<TextAsset>("a1", true, true);
    // Called with false, this leaves a bundle with a handed-out asset loaded; the manager's
    // UnloadAll below takes it down regardless.
    text()->UnloadAllAssetBundle(false);
    EXPECT_TRUE(Data("alpha")->isLoaded());
    AssetBundleManager::Instance()->UnloadAll();
    EXPECT_FALSE(Data("alpha")->isLoaded());
    EXPECT_FALSE(Data("beta")->isLoaded());
    // Finding b1 needs the name table, so this would fail if unloading had also dropped the names.
    EXPECT_NE(text()->GetAssetFromAssetBundle<TextAsset>("b1", true, true), nullptr)
        << "loads again on demand";
}

// Alpha needs beta and beta needs alpha. If each load waited for the other to finish first,
// neither callback would ever come, so the test bounds the wait and then checks that both bundles
// are loaded and the callback ran once.
TEST_F(LoaderCore, MutuallyDependentBundlesLoadAsynchronouslyWithoutWaitingForEachOther) {
    StartWith({{"Alpha", {"a1.csv"}, {"beta"}}, {"Beta", {"b1.csv"}, {"alpha"}}});
    using List = std::vector<std::shared_ptr<AssetBundleData>>;
    // The pool is shared, so the number of lists in use is taken before the load and compared
    // afterwards rather than expected to be zero.
    size_t poolInUse = ObjectPool<List>::use().size();
    int calls = 0;
    int fails = 0;
    std::shared_ptr<TextAsset> got;
    text()->GetAssetFromAssetBundleAsync<TextAsset>(
        "a1", true,
        [&](std::shared_ptr<TextAsset> asset) {
            ++calls;
            got = asset;
        },
        [&] { ++fails; });
    // No frame has run yet, so a callback made inside the call itself would show here.
    EXPECT_EQ(calls, 0) << "asynchronous";
    ASSERT_TRUE(RunUntil([&] { return calls > 0; }, 300)) << "the loads waited on each other";
    // Keeps running after the first callback, so that a second call or a late failure would still
    // be counted.
    RunFor(1.0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(fails, 0);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->name(), "a1");
    EXPECT_EQ(Data("alpha")->eLoadState, State::LOADED);
    EXPECT_EQ(Data("beta")->eLoadState, State::LOADED);
    // Alpha is listed once, although the cycle links the two bundles in both directions.
    EXPECT_EQ(Data("beta")->loadedReferences(), std::vector<std::string>{"alpha"});
    EXPECT_EQ(ObjectPool<List>::use().size(), poolInUse) << "the wait lists went back to the pool";
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

// One request for a1 has to bring in beta and, through it, gamma. Each bundle records only its
// direct user, so gamma lists beta and not alpha.
TEST_F(LoaderCore, AsynchronousLoadWaitsForADependencyChain) {
    StartWith({{"Alpha", {"a1.csv"}, {"beta"}}, {"Beta", {"b1.csv"}, {"gamma"}}, {"Gamma", {"g1.csv"}, {}}});
    bool done = false;
    // The callback also runs with a null asset when a load yields nothing, so done is set only for
    // a real asset.
    text()->GetAssetFromAssetBundleAsync<TextAsset>(
        "a1", true, [&](std::shared_ptr<TextAsset> a) { done = a != nullptr; }, nullptr);
    ASSERT_TRUE(RunUntil([&] { return done; }, 300));
    for (const char* b : {"alpha", "beta", "gamma"}) EXPECT_EQ(Data(b)->eLoadState, State::LOADED) << b;
    EXPECT_EQ(Data("gamma")->loadedReferences(), std::vector<std::string>{"beta"});
}

TEST_F(LoaderCore, LookupsOfUnknownNamesAreLoggedAndYieldNothing) {
    StartWith({{"Alpha", {"a1.csv"}, {}}});
    EXPECT_EQ(text()->GetAssetFromAssetBundle<TextAsset>("Nope", true, true), nullptr);
    EXPECT_TRUE(log->Contains("Cannot find AssetBundleName in _dicAssetBundleName [ AssetName = Nope"));

    log->Clear();
    // With two names the first is the bundle, so the lookup by asset name is skipped and the
    // message speaks of missing bundle data instead.
    EXPECT_EQ(text()->GetAssetFromAssetBundle<TextAsset>("zzz", "a1", true, true), nullptr);
    EXPECT_TRUE(log->Contains("AssetBundleData is null [ assetBundleName = zzz"));

    // Asynchronous: an unknown name calls only the fail callback; an empty one calls nothing.
    int done = 0, failed = 0;
    // Counts every call, with an asset or with null, so that the totals at the end show which
    // requests answered at all.
    auto onDone = [&](std::shared_ptr<TextAsset>) { ++done; };
    text()->GetAssetFromAssetBundleAsync<TextAsset>("Nope", true, onDone, [&] { ++failed; });
    // The failure arrives within the call; no frame has run in between.
    EXPECT_EQ(failed, 1);
    log->Clear();
    text()->GetAssetFromAssetBundleAsync<TextAsset>("", true, onDone, [&] { ++failed; });
    // The empty name is logged as one error. That it calls neither callback shows in the final
    // counts, which stay at one each.
    EXPECT_EQ(log->Count(Engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log->Contains("Dictionary에서 key는 null이 될 수 없습니다."));
    // A bundle that is not registered answers with nothing.
    std::string bundle = "zzz", asset = "a1";
    // This is the single call counted in done: the callback runs with a null asset, and no fail
    // callback is passed.
    text()->GetAssetFromAssetBundleAsync<TextAsset>(bundle, asset, true, onDone);
    RunFrames(10);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(failed, 1);
}

// After a failed decryption the bundle is marked LOADED although it holds no archive. That state
// is what stops a second attempt: the next request goes straight to the null archive message,
// without reading the file again.
TEST_F(LoaderCore, BundleWhoseStoredFileDoesNotDecryptIsNotTriedAgain) {
    StartWith({{"Alpha", {"a1.csv"}, {}}});
    // Has to come after StartWith, which stores the real file at this place, and before the first
    // request, which reads it.
    VT::WriteAll(TextFolder() / "alpha", "garbage that is not a ciphertext");
    EXPECT_EQ(text()->GetAssetFromAssetBundle<TextAsset>("a1", true, true), nullptr);
    EXPECT_TRUE(log->Contains("json에셋번들 복호화 진행중에 에러가 발생했습니다. strInputFile : "));
    EXPECT_TRUE(log->Contains("AssetBundle is null [assetBundleName_ = alpha"));
    EXPECT_TRUE(log->Contains(
        "리소스 에셋번들 파일이 유효하지 않습니다! = strAssetBundleName_alpha, strAssetName_ : a1"));
    EXPECT_EQ(Data("alpha")->eLoadState, State::LOADED);
    log->Clear();
    EXPECT_EQ(text()->GetAssetFromAssetBundle<TextAsset>("a1", true, true), nullptr);
    EXPECT_FALSE(log->Contains("복호화")) << "the broken file is not decrypted again";
    EXPECT_TRUE(log->Contains("AssetBundle is null [assetBundleName_ = alpha"));
}

// Feeds manifest texts straight to the loader to show which asset names are accepted. The
// extension is dropped, the folder has to match the bundle name apart from case, and a text
// without its Dependencies line adds nothing.
TEST_F(LoaderCore, NameTableFromManifestText) {
    StartWith({{"Alpha", {"a1.csv"}, {}}});
    // Builds a manifest text with one asset line per file. Leaving out the last line removes the
    // mark that ends the asset list.
    auto manifest = [](const std::string& folder, const std::vector<std::string>& files,
                       bool withDependencies = true) {
        std::string t = "ManifestFileVersion: 0\nAssets:\n";
        for (auto& f : files) t += "- Assets/VelqProject/WorkAssets/TextAssets/v1/" + folder + "/" + f + "\n";
        if (withDependencies) t += "Dependencies: []\n";
        return t;
    };
    AssetBundleTextAssets& loader = *text();
    // The order of the calls matters: Shared.csv and Shared.json both give the name Shared, so
    // bundle one claims it and bundle two adds only Only2.
    loader.AddAssetBundleDictionary(manifest("One", {"Shared.csv", "Only1.csv"}), "one");
    loader.AddAssetBundleDictionary(manifest("Two", {"Shared.json", "Only2.csv"}), "two");
    loader.AddAssetBundleDictionary(manifest("Three", {"Lost.csv"}, false), "three");
    loader.AddAssetBundleDictionary(manifest("Elsewhere", {"Wrong.csv"}), "four");
    const auto& names = loader.assetBundleNames();
    EXPECT_EQ(*names.Find("Shared"), "one") << "the first bundle to claim a name keeps it";
    EXPECT_EQ(*names.Find("Only2"), "two");
    EXPECT_EQ(names.Find("Lost"), nullptr) << "no Dependencies line, no names";
    EXPECT_EQ(names.Find("Wrong"), nullptr) << "the folder must be the bundle";
}

// GetMinimal keeps what stands between the Assets and Dependencies lines, removes the white space
// and turns each list dash into a question mark. The path "a/b c/C.csv" therefore becomes
// "?a/bc/C.csv", and a text without a Dependencies line gives an empty result.
TEST(AssetBundleManifestUtility, GetMinimalSqueezesTheAssetList) {
    struct Case {
        const char* text;
        const char* minimal;
    } cases[] = {
        {"Assets:\n- a/b/C.csv\n- a/b/D.csv\nDependencies: []\n", "?a/b/C.csv?a/b/D.csv"},
        {"Assets:\n- a/b c/C.csv\nDependencies:\n- x\n", "?a/bc/C.csv"},
        {"Assets:\n- a/b/C.csv\n", ""},
        {"Assets:\nDependencies: []", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AssetBundleManifestUtility::GetMinimal(c.text), c.minimal) << c.text;
    // One character is enough to be valid; the check does not ask for a list of assets.
    EXPECT_FALSE(AssetBundleManifestUtility::IsValid(""));
    EXPECT_TRUE(AssetBundleManifestUtility::IsValid("x"));
}

// The hash is taken from the first line that has exactly the expected indent before "Hash: ". In
// the first case the type tree hash stands on a line of the same form further down and must not
// win; where no line fits, the result is 32 zeros.
TEST(AssetBundleUtility, HashLineAndAddresses) {
    std::string hex = "0123456789abcdef0123456789abcdef";
    struct Case {
        std::string text;
        std::string hash;
    } cases[] = {
        {"Hashes:\n  AssetFileHash:\n    serializedVersion: 2\n    Hash: " + hex +
             "\n  TypeTreeHash:\n    Hash: " + std::string(32, 'f') + "\n",
         hex},
        {"Hash: " + hex + "\n", std::string(32, '0')},  // four spaces are part of the rule
        {"no hash at all", std::string(32, '0')},
        {"    Hash: " + hex + "\r\n", hex},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AssetBundleUtility::GetAssetBundleHash(c.text).ToString(), c.hash) << c.text;
    // The parts are joined in the order base, AssetBundles, version, type folder, platform. An
    // empty base leaves a relative path that starts at AssetBundles.
    EXPECT_EQ(
        AssetBundleUtility::GetURL("https://cdn.example/", "1", E_AssetBundleType::TEXT_ASSETS, "Android"),
        "https://cdn.example/AssetBundles/1/TextAssets/Android/");
    EXPECT_EQ(AssetBundleUtility::GetURL("", "1", E_AssetBundleType::RESOURCE_ASSETS, "Android"),
              "AssetBundles/1/ResourceAssets/Android/");
    EXPECT_EQ(AssetBundleUtility::GetJsonBundleLocalPath("1"), "VelqProject/WorkAssets/TextAssets/v1/");
}

// Each bundle is checked against the dependencies of the bundles it names, so the pair a and b is
// logged twice, once from each side. The link from b to c is not reported because c does not name
// b. Mutual pairs are only logged and the result stays true; a missing catalogue gives false.
TEST(AssetBundleUtility, MutualDependenciesAreReportedFromBothSides) {
    Engine::LogCapture log(Engine::LogLevel::Error);
    Engine::BundleCatalogue catalogue;
    catalogue.Add({"a", {}, {"b"}});
    catalogue.Add({"b", {}, {"a", "c"}});
    catalogue.Add({"c", {}, {}});
    EXPECT_TRUE(AssetBundleUtility::TestAssetBundleManifest(&catalogue, "Android"));
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"에셋번들이 서로 dependency관계입니다 [ a , b ]",
                                                     "에셋번들이 서로 dependency관계입니다 [ b , a ]"}));
    log.Clear();
    EXPECT_FALSE(AssetBundleUtility::TestAssetBundleManifest(nullptr, "Android"));
    EXPECT_TRUE(log.Contains("AssetBundleManifest is null"));
}

// A wrong pass phrase gives an empty optional and a log line with the path, not an exception for
// the caller. The round trip at the end shows that the same two bytes come back when the loader's
// own EncryptFile wrote them.
TEST_F(LoaderCore, FileWrittenWithAnotherPassPhraseIsLoggedAndYieldsNothing) {
    Engine::FileCipher other("Other#12");
    std::vector<uint8_t> plain = {'h', 'i'};
    ASSERT_TRUE(other.EncryptFile(plain, tmp.path() / "f"));
    EXPECT_EQ(AssetBundleLoaderBase::DecryptFile((tmp.path() / "f").string()), std::nullopt);
    EXPECT_TRUE(log->Contains("json에셋번들 복호화 진행중에 에러가 발생했습니다. strInputFile : " +
                              (tmp.path() / "f").string() + ", exception :  "));
    ASSERT_TRUE(AssetBundleLoaderBase::EncryptFile(plain, (tmp.path() / "g").string()));
    EXPECT_EQ(AssetBundleLoaderBase::DecryptFile((tmp.path() / "g").string()), plain);
}

// CreateManageFile has to return a usable archive even when the download is useless, and must not
// damage the stored copy on the way. The stored bytes are therefore read before the bad download
// and compared after it.
TEST_F(LoaderCore, DownloadedManageFileThatDoesNotOpenFallsBackToTheStoredOne) {
    StartWith({{"Alpha", {"a1.csv"}, {}}});
    auto stored = VT::ReadAll(TextFolder() / "Android");
    VT::WriteAll(tmp.path() / "bad", "not an archive");
    auto bad = Engine::WebRequest::Get("file://" + (tmp.path() / "bad").string());
    auto archive = text()->CreateManageFile(*bad);
    ASSERT_NE(archive, nullptr);
    // The archive handed back holds the catalogue entry, so it cannot have come from the bad
    // download.
    EXPECT_TRUE(archive->Contains("assetbundlemanifest"));
    EXPECT_EQ(VT::ReadAll(TextFolder() / "Android"), stored);

    // A good one replaces the stored copy; the staging file does not stay.
    auto good = Engine::WebRequest::Get("file://" + (VT::PackagedText() / "Android").string());
    // This file comes from the build's packaged set, not from the set made by StartWith, and has
    // to end up in the stored place byte for byte.
    ASSERT_NE(text()->CreateManageFile(*good), nullptr);
    EXPECT_EQ(VT::ReadAll(TextFolder() / "Android"), VT::ReadAll(VT::PackagedText() / "Android"));
    EXPECT_FALSE(fs::exists(TextFolder() / "temp.tmp"));
}

TEST_F(LoaderCore, ManageFileThatCannotBeStagedKeepsTheStoredOne) {
    StartWith({{"Alpha", {"a1.csv"}, {}}});
    auto stored = VT::ReadAll(TextFolder() / "Android");
    // WriteAll creates the parent folders, so temp.tmp becomes a folder and a file of that name
    // can no longer be written.
    VT::WriteAll(TextFolder() / "temp.tmp" / "in-the-way", "x");  // the staging name is taken
    auto good = Engine::WebRequest::Get("file://" + (VT::PackagedText() / "Android").string());
    auto archive = text()->CreateManageFile(*good);
    // A failed write is logged but not fatal: the caller still gets an archive, while the stored
    // file stays as it was.
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(VT::ReadAll(TextFolder() / "Android"), stored);
    EXPECT_TRUE(log->Contains("CreateManageFile: cannot write"));
}
