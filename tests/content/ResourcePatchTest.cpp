// Patching of resource bundles against a content server the test runs on 127.0.0.1: the
// check, the download with progress, registration of the fetched assets, every failure
// reason a caller can meet, and names from the server that must not leave the folder.
#include <gtest/gtest.h>

#include "engine/bundle/BundleArchiveWriter.h"
#include "engine/bundle/ContentSetBuilder.h"
#include "engine/net/WebRequest.h"
#include "game/content/AssetBundleResourceAssets.h"
#include "tests/content/ContentFiles.h"
#include "tests/content/ContentFixture.h"
#include "tests/content/LocalContentServer.h"

using namespace Velqua;
namespace VT = Velqua::Test;
namespace fs = std::filesystem;
using Reason = AssetBundleResourceAssets::E_FailReason;

namespace {

// The path the loader asks for below the server's base address. It begins with a slash because the
// server looks files up by the full request path.
const std::string kFolder = "/AssetBundles/1/ResourceAssets/Android/";

// Collects what the callbacks of one check and download report. An empty checked means that no
// report came, while 0 means that nothing has to be fetched; failures is a list so that a reason
// reported twice would show.
struct Outcome {
    std::optional<uint64_t> checked;  // the check's size report
    bool completed = false;
    std::vector<Reason> failures;
    struct Progress {
        uint64_t bytes, size, all;
        int current, count;
    };
    std::vector<Progress> progress;
};

// Builds two bundles, res and more, in memory and serves them from a local server. Tests change
// the served or stored files, then run a loader against them and compare with the bytes kept in
// set.
class ResourcePatch : public VT::ContentFixture {
protected:
    // The switch is turned on after the base set-up, and the base TearDown turns it off again,
    // together with the server address and the limits.
    void SetUp() override {
        ContentFixture::SetUp();
        AssetBundleManageInfo::RESOURCE_ASSETBUNDLE_USE = true;
        fs::path source = tmp.path() / "src";
        // Digits that do not compress, so the bundle is a few kilobytes.
        std::string digits;
        // A fixed start value gives the same digits on every run. Each digit comes from the upper
        // 16 bits: 12345 >> 16 is 0, giving '0', and the next x is 3554416254, whose upper half
        // 54236 gives '6'. The bundle has to stay above the 1000 bytes used by the limit cases.
        for (uint32_t x = 12345; digits.size() < 4000; x = x * 1103515245u + 12345u)
            digits += char('0' + (x >> 16) % 10);
        VT::WriteAll(source / "Res" / "r1.csv", "id,value\nstring,int\nr1,7" + digits + "\n");
        VT::WriteAll(source / "More" / "m1.csv", "id,value\nstring,int\nm1,2\n");
        std::string error;
        auto made = Engine::ContentSetBuilder::Make(source, &error);
        ASSERT_TRUE(made) << error;
        set = std::move(*made);
        for (auto& [name, bytes] : set.files) server.Put(kFolder + name, bytes);
        AssetBundleManageInfo::SetCdnServerUrlForTests(server.baseUrl());
    }
    // A new loader has no memory of earlier downloads, so what it knows about them comes from the
    // stored files, as after a restart.
    std::shared_ptr<AssetBundleResourceAssets> NewLoader() {
        auto loader = std::make_shared<AssetBundleResourceAssets>();
        loader->Initialize();
        return loader;
    }
    // Checks for the named bundles and, when the check reports, downloads.
    Outcome Patch(AssetBundleResourceAssets& loader, std::vector<std::string> names, bool download = true) {
        Outcome out;
        bool checkDone = false;
        // The answer comes through one of two callbacks in a later frame; the loop below runs
        // until either has been called.
        loader.CheckFileSize(
            names, [&](uint64_t size) { out.checked = size; }, [&](Reason r) { out.failures.push_back(r); });
        EXPECT_TRUE(RunUntil([&] { return out.checked || !out.failures.empty(); }));
        checkDone = true;
        // Download relies on the queue that the check has filled, so it is skipped when the check
        // failed.
        if (download && out.checked) {
            loader.Download(
                [&](uint64_t b, uint64_t s, uint64_t a, int c, int n) {
                    out.progress.push_back({b, s, a, c, n});
                },
                [&] { out.completed = true; }, [&](Reason r) { out.failures.push_back(r); });
            // The result is not tested here. A download that hangs leaves an Outcome with neither
            // completion nor failure, which the calling test then rejects.
            RunUntil([&] { return out.completed || !out.failures.empty(); }, 300);
        }
        RunFrames(5);  // nothing more may arrive
        (void)checkDone;
        return out;
    }

public:
    // Public because the functions in the failure table reach these members through a
    // ResourcePatch reference, which protected access from a derived test class does not allow.
    fs::path Local() const { return dataDir / "ResourceAssets"; }

    VT::LocalContentServer server;
    Engine::ContentSetBuilder::ContentSet set;
};

}  // namespace

// With bundles switched off, CheckPatch reports neither a size nor a failure; it only fires the
// completion delegate, in the next frame and not inside the call. Callers can therefore rely on
// the same asynchronous order in both modes.
TEST_F(ResourcePatch, WithTheSwitchOffTheCheckCompletesOneFrameLaterWithoutTheNetwork) {
    AssetBundleManageInfo::RESOURCE_ASSETBUNDLE_USE = false;
    auto loader = NewLoader();
    int completes = 0, checks = 0, fails = 0;
    loader->delegateDownloadComplete.Add([&] { ++completes; });
    loader->CheckPatch([&](uint64_t) { ++checks; }, [&](Reason) { ++fails; });
    EXPECT_EQ(completes, 0);
    RunFrames(1);
    EXPECT_EQ(completes, 1);
    RunFrames(10);
    EXPECT_EQ(checks, 0);
    EXPECT_EQ(fails, 0);
    EXPECT_EQ(server.TotalRequests(), 0);
}

TEST_F(ResourcePatch, RequestedBundleIsCheckedDownloadedWithProgressAndServed) {
    auto loader = NewLoader();
    Outcome out = Patch(*loader, {"Res"});
    ASSERT_TRUE(out.failures.empty()) << static_cast<int>(out.failures.front());
    ASSERT_TRUE(out.checked);
    // The expected size is that of the bundle alone; its manifest is fetched too but not counted.
    // The request says Res while the stored name is res, so the case of the name does not matter.
    const uint64_t size = set.files.at("res").size();
    EXPECT_EQ(*out.checked, size);
    EXPECT_TRUE(out.completed);
    ASSERT_FALSE(out.progress.empty());
    EXPECT_EQ(out.progress.back().current, 1);
    EXPECT_EQ(out.progress.back().count, 1);
    EXPECT_EQ(out.progress.back().all, size);
    EXPECT_EQ(out.progress.back().bytes, size);
    EXPECT_EQ(server.RequestCount(kFolder + "more"), 0) << "only what was asked for";

    // Stored: the bundle plain, its manifest encrypted; its assets are served by name.
    EXPECT_EQ(VT::ReadAll(Local() / "res"), set.files.at("res"));
    // Decrypted by the test helper rather than the loader, so an error made alike in writing and
    // reading would still show.
    auto manifest = VT::OpensslDecrypt(Local() / "res.manifest", tmp.path() / "plain");
    ASSERT_TRUE(manifest);
    EXPECT_EQ(*manifest, set.files.at("res.manifest"));
    EXPECT_TRUE(loader->IsDownloadedAsset("r1"));
    auto asset = loader->GetAssetFromAssetBundle<TextAsset>("r1", true, true);
    ASSERT_NE(asset, nullptr);
    EXPECT_NE(asset->text().find("r1,7"), std::string::npos);

    // A later check finds the stored bundle current: nothing to fetch.
    auto again = NewLoader();
    // Only the check runs. It compares the stored bundle with the catalogue and reports 0 bytes,
    // while the bundle still counts as downloaded.
    Outcome second = Patch(*again, {"res"}, false);
    ASSERT_TRUE(second.checked);
    EXPECT_EQ(*second.checked, 0u);
    EXPECT_TRUE(again->IsDownloadedAssetBundle("res"));
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

// Each case breaks one thing, then runs the same check and download for res. Whatever stage fails,
// the caller gets exactly one reason and no completion, and neither bundle nor manifest stays
// behind as a file.
TEST_F(ResourcePatch, EveryFailureReachesTheCallerOnceWithItsReason) {
    struct Case {
        const char* name;
        std::function<void(ResourcePatch&)> arrange;
        Reason reason;
    } cases[] = {
        {"manage file missing everywhere", [](ResourcePatch& t) { t.server.Remove(kFolder + "Android"); },
         Reason::MANAGE_NOT_EXIST},
        {"manage file garbage, none stored",
         [](ResourcePatch& t) { t.server.Answer(kFolder + "Android", 200, "garbage"); },
         Reason::MANAGE_INVALID},
        {"bundle request fails", [](ResourcePatch& t) { t.server.Remove(kFolder + "res"); },
         Reason::RESOURCE_NETWORK},
        {"manifest request fails", [](ResourcePatch& t) { t.server.Remove(kFolder + "res.manifest"); },
         Reason::MANIFEST_NETWORK},
        {"bundle does not open",
         [](ResourcePatch& t) { t.server.Put(kFolder + "res", std::string("garbage")); },
         Reason::RESOURCE_FILE_NULL},
        {"bundle over the per-file limit",
         [](ResourcePatch&) { AssetBundleManageInfo::SetDownloadLimitsForTests(1000, std::nullopt); },
         Reason::RESOURCE_NETWORK},
        {"bundle over the total limit",
         [](ResourcePatch&) { AssetBundleManageInfo::SetDownloadLimitsForTests(std::nullopt, 1000); },
         Reason::RESOURCE_NETWORK},
        {"bundle answered 204", [](ResourcePatch& t) { t.server.Answer(kFolder + "res", 204, ""); },
         Reason::RESOURCE_NETWORK},
        {"bundle answered with a sign-in page",
         [](ResourcePatch& t) { t.server.Answer(kFolder + "res", 302, "<html>Sign in</html>"); },
         Reason::RESOURCE_NETWORK},
        {"bundle that opens but is not the catalogue's",
         [](ResourcePatch& t) { t.server.Put(kFolder + "res", t.set.files.at("more")); },
         Reason::RESOURCE_INVALID},
        {"manifest that names another hash",
         [](ResourcePatch& t) { t.server.Put(kFolder + "res.manifest", t.set.files.at("more.manifest")); },
         Reason::RESOURCE_INVALID},
        {"bundle cannot be written",
         [](ResourcePatch& t) { VT::WriteAll(t.Local() / "res" / "in-the-way", "x"); }, Reason::DISK_FULL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the stored copies of the case before. A manage file left there would serve as a
        // fallback and hide the first two failures.
        fs::remove_all(Local());
        for (auto& [name, bytes] : set.files) server.Put(kFolder + name, bytes);
        // An override with zero uses left is skipped by the server, so this cancels the answers
        // set by earlier cases.
        server.Answer(kFolder + "Android", 200, "", 0);
        server.Answer(kFolder + "res", 200, "", 0);
        AssetBundleManageInfo::SetDownloadLimitsForTests(std::nullopt, std::nullopt);
        auto loader = NewLoader();
        // Runs after the resets above, which would otherwise undo it.
        c.arrange(*this);
        Outcome out = Patch(*loader, {"res"});
        ASSERT_EQ(out.failures.size(), 1u);
        EXPECT_EQ(out.failures[0], c.reason);
        EXPECT_FALSE(out.completed);
        EXPECT_FALSE(fs::exists(Local() / "res.manifest")) << "a failed bundle leaves no files";
        // Asks for a regular file because the last case puts a folder in this place.
        EXPECT_FALSE(fs::is_regular_file(Local() / "res")) << "a failed bundle leaves no files";
        EXPECT_FALSE(loader->IsDownloadedAsset("r1"));
    }
}

TEST_F(ResourcePatch, StoredCopyOfTheManageFileCoversAnUnreachableServer) {
    auto first = NewLoader();
    ASSERT_TRUE(Patch(*first, {"res"}).completed);
    // The server now answers 404 for the catalogue. The first loader has stored a copy, from which
    // the size of more can still be told.
    server.Remove(kFolder + "Android");
    auto loader = NewLoader();
    Outcome out = Patch(*loader, {"more"}, false);
    EXPECT_TRUE(out.failures.empty()) << "a network failure with a usable stored copy is not reported";
    ASSERT_TRUE(out.checked);
    EXPECT_EQ(*out.checked, set.files.at("more").size());
}

TEST_F(ResourcePatch, UnknownBundleIsNotQueued) {
    auto loader = NewLoader();
    // An empty list still fetches the catalogue, which AddDownloadList needs to recognise names,
    // but queues nothing.
    Outcome out = Patch(*loader, {}, false);
    ASSERT_TRUE(out.checked);
    std::vector<Reason> failures;
    loader->delegateDownloadFail.Add([&](Reason r) { failures.push_back(r); });
    // An unknown name is refused twice over: the call returns false and the fail delegate gets the
    // reason. MORE below is accepted because the case is ignored.
    EXPECT_FALSE(loader->AddDownloadList("nothing-like-it"));
    EXPECT_EQ(failures, std::vector<Reason>{Reason::RESOURCE_NOT_IN_LIST});
    EXPECT_TRUE(loader->downloadList().empty());
    EXPECT_TRUE(loader->AddDownloadList("MORE"));
    EXPECT_EQ(loader->downloadList().size(), 1u);
}

TEST_F(ResourcePatch, ManifestThatCannotBeStoredFailsTheDownload) {
    auto loader = NewLoader();
    Outcome out = Patch(*loader, {}, false);
    ASSERT_TRUE(out.checked);
    // A folder takes the manifest's place, so only that file cannot be written. The bundle itself
    // can be, hence the reason is MANIFEST_INVALID and not DISK_FULL.
    VT::WriteAll(Local() / "res.manifest" / "in-the-way", "x");
    ASSERT_TRUE(loader->AddDownloadList("res"));
    std::vector<Reason> failures;
    bool done = false;
    loader->Download(
        nullptr, [&] { done = true; }, [&](Reason r) { failures.push_back(r); });
    ASSERT_TRUE(RunUntil([&] { return done || !failures.empty(); }));
    EXPECT_EQ(failures, std::vector<Reason>{Reason::MANIFEST_INVALID});
}

TEST_F(ResourcePatch, DownloadedBundleWhoseManifestNoLongerDecryptsFailsTheNameTable) {
    ASSERT_TRUE(Patch(*NewLoader(), {"more"}).completed);
    auto loader = NewLoader();
    Outcome checked = Patch(*loader, {"res"}, false);
    ASSERT_TRUE(checked.checked);
    // Damaged only after the check, which would otherwise have removed the bundle itself. The
    // download of res then meets the bad file of another bundle when it builds the name table, and
    // fails for that reason.
    VT::WriteAll(Local() / "more.manifest", "no longer a ciphertext");
    std::vector<Reason> failures;
    loader->Download(nullptr, nullptr, [&](Reason r) { failures.push_back(r); });
    ASSERT_TRUE(RunUntil([&] { return !failures.empty(); }));
    EXPECT_EQ(failures, std::vector<Reason>{Reason::RESOURCE_MANIFEST_DECRYPT});
    EXPECT_FALSE(fs::exists(Local() / "more")) << "its files are deleted";
}

TEST_F(ResourcePatch, StoredManifestThatNoLongerDecryptsMakesTheBundleNotDownloaded) {
    ASSERT_TRUE(Patch(*NewLoader(), {"res"}).completed);
    // Here the damage is there before the check. The check deletes both files and reports no
    // failure; the bundle merely counts as not downloaded and can be requested again.
    VT::WriteAll(Local() / "res.manifest", "no longer a ciphertext");
    auto loader = NewLoader();
    Outcome out = Patch(*loader, {}, false);
    ASSERT_TRUE(out.checked);
    EXPECT_EQ(*out.checked, 0u) << "not queued either";
    EXPECT_FALSE(loader->IsDownloadedAssetBundle("res"));
    EXPECT_FALSE(fs::exists(Local() / "res"));
    EXPECT_FALSE(fs::exists(Local() / "res.manifest"));
}

// The catalogue names a bundle and a dependency with paths that lead upwards. From
// data/ResourceAssets, "../../x" would land directly in the temporary folder. Such names are
// dropped one by one, so res is still downloaded and the patch completes.
TEST_F(ResourcePatch, ServerNamingPathsOutsideTheFolderWritesNothingThere) {
    std::string json = R"({"format":"velqua-bundle-catalogue","version":1,"bundles":[)";
    json += R"({"name":"../../x","hash":"00000000000000000000000000000000","dependencies":[]},)";
    // Res keeps its real hash, since a bundle that does not match the catalogue would be refused
    // and the download would not complete.
    json += R"({"name":"res","hash":")" + set.catalogue.Find("res")->hash.ToString() +
            R"(","dependencies":["../y"]}]})";
    Engine::BundleArchiveWriter writer;
    ASSERT_TRUE(writer.Add("assetbundlemanifest.json", std::vector<uint8_t>(json.begin(), json.end())));
    server.Put(kFolder + "Android", *writer.Finish());
    server.Put(kFolder + "../../x", std::string("payload"));

    // Taken before the loader exists, so that the loop below looks only at files the patch has
    // added.
    auto before = VT::FilesBelow(tmp.path());
    auto loader = NewLoader();
    Outcome out = Patch(*loader, {"../../x", "res"});
    EXPECT_TRUE(out.completed);
    EXPECT_EQ(loader->GetAssetBundleData("../../x"), nullptr);
    EXPECT_TRUE(loader->GetAssetBundleData("res")->dependencyNames.empty());
    for (const std::string& f : VT::FilesBelow(tmp.path())) {
        if (before.count(f)) continue;
        EXPECT_TRUE(f.starts_with("data/ResourceAssets/")) << f;
    }
    EXPECT_FALSE(fs::exists(tmp.path() / "x"));
}
