// The text content start-up: first launch copies the packaged set (encrypted), later
// launches use the stored one, a damaged stored set repairs itself (from the content
// server or by copying the packaged set again), and every table name resolves afterwards.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/bundle/BundleArchiveWriter.h"
#include "engine/bundle/BundleCatalogue.h"
#include "engine/bundle/ContentSetBuilder.h"
#include "engine/net/WebRequest.h"
#include "game/content/AssetBundleManager.h"
#include "game/shell/TextAssetSource.h"
#include "game/startup/VelqSDKInitializer.h"
#include "game/tables/TableManager.h"
#include "tests/content/ContentFiles.h"
#include "tests/content/ContentFixture.h"
#include "tests/content/LocalContentServer.h"

using namespace Velqua;
namespace VT = Velqua::Test;
using VT::ReadAll;
namespace fs = std::filesystem;

namespace {

// Each name is looked up bare, with no folder or extension, so the loader has to find the bundle
// that holds it. ExpectEveryTableResolves checks exactly this list: a new table is covered only
// once it is named here.
const char* const kTableNames[] = {"Booster",   "Cat",  "Cat_Pot", "Command",  "Config",
                                   "Equipment", "Food", "Item",    "Shop_Iap", "stringtable"};
// File names are appended directly, so the closing slash matters. Serving, overriding an answer
// and counting requests all build their path from this prefix and have to agree exactly.
const char* const kServerFolder = "/AssetBundles/1/TextAssets/Android/";

// Nothing here clears stored files or preferences between launches: a second Start() in one test
// is a relaunch over what the first left behind. A test that wants another first launch removes
// TextFolder() and the preferences itself.
class TextStartup : public VT::ContentFixture {
protected:
    // One launch: a fresh scene and manager run the whole sequence to its callback.
    AssetBundleTextAssets* Start(int maxFrames = 600) {
        // The reset comes first so that Instance() below belongs to the new launch. The counter is
        // zeroed as well, otherwise the wait would end at once on the previous launch's callback.
        Engine::World::Reset();
        completed = 0;
        AssetBundleManager::Instance()->Initialize([this] { ++completed; });
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The frame limit turns a stuck start-up into a failure instead of a
        // hang.
        EXPECT_TRUE(RunUntil([this] { return completed > 0; }, maxFrames)) << "start-up did not complete";
        EXPECT_EQ(completed, 1);
        return AssetBundleManager::Instance()->textAssets();
    }
    void ExpectEveryTableResolves(AssetBundleTextAssets* text) {
        // A fatal assertion leaves only this helper; the calling test carries on with its next
        // line.
        ASSERT_NE(text, nullptr);
        for (const char* name : kTableNames) {
            auto asset = text->GetAssetFromAssetBundle<TextAsset>(name, true, true);
            ASSERT_NE(asset, nullptr) << name;
            // A comma is just a sign that table text arrived rather than an empty asset. Tests
            // that care about the exact content compare ServedConfig() with PackagedConfig().
            EXPECT_NE(asset->text().find(','), std::string::npos) << name;
        }
    }
    // The names come from the packaged manage file, so the encryption check follows the content
    // set without a second list to maintain.
    std::vector<std::string> Bundles() const {
        auto archive = Engine::BundleArchive::OpenFile(VT::PackagedText() / "Android");
        return Engine::BundleCatalogue::FromManageFile(*archive)->GetAllAssetBundles();
    }
    // Serves the packaged set as the content server holds it.
    void ServePackagedSet(VT::LocalContentServer& server) {
        // Each file is keyed by the request path the loader will use. The address set afterwards
        // points at this server object, so the server has to stay alive for the launches that
        // should reach it.
        for (const auto& entry : fs::directory_iterator(VT::PackagedText()))
            server.Put(kServerFolder + entry.path().filename().string(), ReadAll(entry.path()));
        AssetBundleManageInfo::SetCdnServerUrlForTests(server.baseUrl());
    }
    // The file stays present but no longer decrypts, which is a different case from a deleted one.
    void Corrupt(const fs::path& p) { VT::WriteAll(p, "not a ciphertext of anything"); }
    // The content set built from our sources with one configuration value changed, as a
    // newer (or a tampered) set on a server would be.
    Engine::ContentSetBuilder::ContentSet SetWithGrassSpawnSec(int seconds) {
        // The change is made in a scratch copy, leaving the source tree alone. Removing the folder
        // first lets one test call this more than once.
        fs::path source = tmp.path() / "changed-source";
        fs::remove_all(source);
        fs::copy(fs::path(VELQUA_SOURCE_DIR) / "content" / "text", source, fs::copy_options::recursive);
        auto bytes = ReadAll(source / "Table" / "Config.csv");
        std::string config(bytes.begin(), bytes.end());
        // The trailing comma is part of the match, so a value such as 600 would not be taken for
        // 60. With seconds = 45, "grassSpawnSec,60," becomes "grassSpawnSec,45," and the rest of
        // the row keeps its place.
        const std::string line = "grassSpawnSec,60,";
        size_t at = config.find(line);
        EXPECT_NE(at, std::string::npos) << "the configuration holds grassSpawnSec 60";
        // The expectation above only records a failure, and replace() at npos would throw, so the
        // edit is guarded separately.
        if (at != std::string::npos)
            config.replace(at, line.size(), "grassSpawnSec," + std::to_string(seconds) + ",");
        VT::WriteAll(source / "Table" / "Config.csv", config);
        std::string error;
        // The whole set is rebuilt rather than one file patched, so that bundle, manifest and
        // manage file agree with each other on the changed content.
        auto set = Engine::ContentSetBuilder::Make(source, &error);
        EXPECT_TRUE(set.has_value()) << error;
        // After a failed build the set is empty, and a caller's files.at() then throws, ending
        // that test.
        return set ? std::move(*set) : Engine::ContentSetBuilder::ContentSet{};
    }
    // The configuration text the loader serves now.
    std::string ServedConfig(AssetBundleTextAssets* text) {
        // A missing asset becomes an empty string, which makes the callers' comparisons fail
        // without a null dereference.
        auto asset = text->GetAssetFromAssetBundle<TextAsset>("Config", true, true);
        return asset ? asset->text() : std::string();
    }
    // This reads the source table, not the packaged bundle, so comparing against it covers
    // packing, storing and loading together.
    std::string PackagedConfig() {
        auto source = ReadAll(VELQUA_SOURCE_DIR "/content/text/Table/Config.csv");
        return std::string(source.begin(), source.end());
    }
    // Runs a launch that shows the invalid-download dialog: presses it as often as it
    // comes back (at most `presses` times) and says whether start-up completed.
    bool StartPressingInvalidDialogs(int& presses) {
        // The launch is started by hand because Start() waits for completion alone and would use
        // up its frames while a dialog is open.
        Engine::World::Reset();
        completed = 0;
        AssetBundleManager::Instance()->Initialize([this] { ++completed; });
        // The parameter works both ways: it brings in the budget and takes back the number of
        // presses made. A caller that launches again has to set it anew.
        int budget = presses;
        presses = 0;
        // With a budget of 3 and a single dialog, round 0 presses it and sets presses to 1, then
        // round 1 finds the launch completed and returns true.
        for (int round = 0; round <= budget; ++round) {
            // Either event ends the wait, and completion is tested first. False means neither came
            // within the frame limit, so start-up is stuck without a dialog to press.
            if (!RunUntil([this] { return completed > 0 || dialog->open().has_value(); })) return false;
            if (completed > 0) return true;
            EXPECT_EQ(dialog->open()->message, "The File is invalid.\nDownload again");
            dialog->Press(true);
            ++presses;
        }
        // Once the rounds are used up, the last press may still let the launch finish, but a
        // dialog that is open again counts as failure.
        return RunUntil([this] { return completed > 0; }) && !dialog->open().has_value();
    }

    // A count rather than a flag, so that Start() can notice a callback that runs twice.
    int completed = 0;
};

}  // namespace

TEST_F(TextStartup, FirstStartStoresThePackagedSetEncryptedWithoutTheNetwork) {
    // The counter is static and may already hold requests from earlier tests, so the launch is
    // judged by the difference and not against zero.
    uint64_t network = Engine::WebRequest::networkRequestCount();
    AssetBundleTextAssets* text = Start();
    ExpectEveryTableResolves(text);
    EXPECT_EQ(text->copyCount(), 1);
    // The first launch leaves this preference as well as files, which is why tests that stage
    // several first launches clear both.
    EXPECT_EQ(Engine::Preferences::GetString("appVersion"), "1");
    EXPECT_EQ(Engine::WebRequest::networkRequestCount(), network);
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());

    // The manage file is stored as packaged; bundles and manifests decrypt (with openssl,
    // not our own cipher) to the packaged bytes and are not stored in the clear.
    EXPECT_EQ(ReadAll(TextFolder() / "Android"), ReadAll(VT::PackagedText() / "Android"));
    for (const std::string& bundle : Bundles()) {
        for (const std::string& file : {bundle, bundle + ".manifest"}) {
            auto plain = VT::OpensslDecrypt(TextFolder() / file, tmp.path() / "plain");
            // Fatal, because the next line dereferences the result.
            ASSERT_TRUE(plain.has_value()) << file;
            EXPECT_EQ(*plain, ReadAll(VT::PackagedText() / file)) << file;
            // The decrypted bytes alone do not show how the file lies on disk; this comparison
            // fails if it was stored as plain text.
            EXPECT_NE(ReadAll(TextFolder() / file), ReadAll(VT::PackagedText() / file)) << file;
        }
    }
}

TEST_F(TextStartup, AFileOfThePackagedSetThatCannotBeStoredIsLoggedAndTheOthersAreStored) {
    // A folder where the table bundle should go: that one copy cannot be renamed into place.
    fs::create_directories(TextFolder() / "table");
    // The returned loader is ignored, since the table bundle has no usable stored file here.
    // Start() still demands completion, so one failed copy must not hold up the launch.
    Start();
    bool told = false;
    // rfind with position 0 tests for a prefix. Prefix and path must occur in the same message, so
    // an error about another file does not count.
    for (const std::string& e : Errors())
        told |= e.rfind("EncryptFile: ", 0) == 0 &&
                e.find((TextFolder() / "table").string()) != std::string::npos;
    EXPECT_TRUE(told) << ::testing::PrintToString(Errors());
    EXPECT_EQ(ReadAll(TextFolder() / "Android"), ReadAll(VT::PackagedText() / "Android"));
    // "table" is left out because the folder occupies its place, yet its manifest is still
    // expected to be stored.
    for (const char* file : {"string", "string.manifest", "table.manifest"}) {
        auto plain = VT::OpensslDecrypt(TextFolder() / file, tmp.path() / "plain");
        ASSERT_TRUE(plain.has_value()) << file;
        EXPECT_EQ(*plain, ReadAll(VT::PackagedText() / file)) << file;
    }
    // A copy that fails at the rename must also clear away its temporary file.
    for (const auto& entry : fs::directory_iterator(TextFolder()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(TextStartup, SecondStartCopiesNothingAndServesTheSameNames) {
    // auto makes a copy of the name table, which therefore survives the world reset in the next
    // Start().
    auto first = Start()->assetBundleNames();
    // Rewriting the file with identical bytes would still move its time, so an equal stamp speaks
    // for a file left untouched and not merely unchanged.
    auto stamp = fs::last_write_time(TextFolder() / "table");
    VT::WriteAll(TextFolder() / "temp" / "table", "left over from a download that never finished");
    // The error check at the end should see messages from the second launch only.
    log->Clear();
    AssetBundleTextAssets* text = Start();
    EXPECT_EQ(text->copyCount(), 0);
    EXPECT_FALSE(fs::exists(TextFolder() / "temp")) << "an empty queue removes a left-over staging folder";
    EXPECT_EQ(fs::last_write_time(TextFolder() / "table"), stamp);
    // Equal sizes plus a successful lookup of each earlier name also rule out extra names in the
    // second table.
    ASSERT_EQ(text->assetBundleNames().size(), first.size());
    for (const auto& [asset, bundle] : first)
        EXPECT_EQ(*text->assetBundleNames().Find(asset), bundle) << asset;
    ExpectEveryTableResolves(text);
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

TEST_F(TextStartup, DamagedStoredSetIsRepairedByCopyingThePackagedSetAgain) {
    // The first two cases hit the manage file, the last two a manifest. With no server set,
    // copying the packaged files is the only repair left for all four.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
    } cases[] = {
        {"manage file deleted", [](const fs::path& f) { fs::remove(f / "Android"); }},
        {"manage file garbage", [](const fs::path& f) { VT::WriteAll(f / "Android", "garbage"); }},
        {"manifest corrupted, no server set", [this](const fs::path& f) { Corrupt(f / "table.manifest"); }},
        {"manifest missing, no server set", [](const fs::path& f) { fs::remove(f / "string.manifest"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins from a true first launch, so damage from the case before cannot carry
        // over.
        fs::remove_all(TextFolder());
        Engine::Preferences::DeleteAll();
        Start();
        c.damage(TextFolder());
        uint64_t network = Engine::WebRequest::networkRequestCount();
        AssetBundleTextAssets* text = Start();
        // The count belongs to the relaunch alone: an undamaged relaunch reports 0, so the 1 is
        // the repair and not the earlier first copy.
        EXPECT_EQ(text->copyCount(), 1);
        ExpectEveryTableResolves(text);
        EXPECT_EQ(Engine::WebRequest::networkRequestCount(), network);
        EXPECT_TRUE(text->downloadList().empty());
        EXPECT_FALSE(fs::exists(TextFolder() / "temp"));
    }
}

TEST_F(TextStartup, CorruptedManifestWithTheServerUnreachableCopiesThePackagedSetAgain) {
    Start();
    int port;
    {
        // Leaving the scope destroys the server before the launch, so a connection to its port is
        // refused at once and no timeout has to run out.
        VT::LocalContentServer gone;  // a port that was free a moment ago and is closed now
        port = gone.port();
    }
    AssetBundleManageInfo::SetCdnServerUrlForTests("http://127.0.0.1:" + std::to_string(port) + "/");
    Corrupt(TextFolder() / "table.manifest");
    // An already existing staging folder must disappear too when the repair comes from the
    // package.
    fs::create_directories(TextFolder() / "temp");
    AssetBundleTextAssets* text = Start();
    EXPECT_EQ(text->copyCount(), 1);
    ExpectEveryTableResolves(text);
    EXPECT_FALSE(fs::exists(TextFolder() / "temp"));
    EXPECT_TRUE(dialog->open() == std::nullopt);
}

TEST_F(TextStartup, CorruptedManifestIsDownloadedAgainFromTheContentServer) {
    Start();
    VT::LocalContentServer server;
    ServePackagedSet(server);
    Corrupt(TextFolder() / "table.manifest");
    AssetBundleTextAssets* text = Start();
    EXPECT_EQ(text->copyCount(), 0) << "the download repaired the set";
    // Only the manifest is damaged, but bundle and manifest are fetched as a pair. The intact
    // "string" bundle is not requested.
    EXPECT_EQ(server.RequestCount(std::string(kServerFolder) + "table"), 1);
    EXPECT_EQ(server.RequestCount(std::string(kServerFolder) + "table.manifest"), 1);
    EXPECT_EQ(server.RequestCount(std::string(kServerFolder) + "string"), 0);
    // The repaired file is decrypted with openssl too, which shows that a download is stored
    // encrypted just like a packaged copy.
    auto plain = VT::OpensslDecrypt(TextFolder() / "table.manifest", tmp.path() / "plain");
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(*plain, ReadAll(VT::PackagedText() / "table.manifest"));
    EXPECT_FALSE(fs::exists(TextFolder() / "temp"));
    ExpectEveryTableResolves(text);
}

TEST_F(TextStartup, FailedDownloadLeavesTheStoredFilesAndTheNextPassRepairs) {
    Start();
    VT::LocalContentServer server;
    ServePackagedSet(server);
    server.Remove(std::string(kServerFolder) +
                  "table.manifest");  // the bundle arrives, its manifest does not
    // The stored ciphertext is kept for the comparison at the end, before anything is damaged or
    // downloaded.
    auto storedBundle = ReadAll(TextFolder() / "table");
    Corrupt(TextFolder() / "table.manifest");
    AssetBundleTextAssets* text = Start();
    EXPECT_EQ(server.RequestCount(std::string(kServerFolder) + "table"), 1);
    EXPECT_EQ(text->copyCount(), 1) << "the name-table pass copied the packaged set again";
    EXPECT_FALSE(fs::exists(TextFolder() / "temp"));
    EXPECT_EQ(ReadAll(TextFolder() / "table"), storedBundle);
    ExpectEveryTableResolves(text);
}

TEST_F(TextStartup, DownloadThatDoesNotOpenAsksAndFetchesTheBundleAgainAfterThePress) {
    Start();
    VT::LocalContentServer server;
    ServePackagedSet(server);
    // The last argument limits the bad answer to one request. The first fetch gets this text, the
    // second gets the packaged bundle again, hence the later count of 2.
    server.Answer(std::string(kServerFolder) + "table", 200, "this is not a bundle archive", 1);
    Corrupt(TextFolder() / "table.manifest");

    // Start() would fail here, since this launch is meant to stop at the dialog.
    Engine::World::Reset();
    completed = 0;
    AssetBundleManager::Instance()->Initialize([this] { ++completed; });
    ASSERT_TRUE(RunUntil([this] { return dialog->open().has_value(); }));
    EXPECT_EQ(dialog->open()->message, "The File is invalid.\nDownload again");
    EXPECT_EQ(dialog->open()->positive, "OK");
    // Thirty more frames give a launch that ignores the dialog time to show itself, either by
    // completing or by sending a second request.
    RunFrames(30);
    EXPECT_EQ(completed, 0) << "the sequence waits for the press";
    EXPECT_EQ(server.RequestCount(std::string(kServerFolder) + "table"), 1);
    ASSERT_TRUE(dialog->Press(true));
    ASSERT_TRUE(RunUntil([this] { return completed > 0; }));
    EXPECT_EQ(server.RequestCount(std::string(kServerFolder) + "table"), 2);
    AssetBundleTextAssets* text = AssetBundleManager::Instance()->textAssets();
    EXPECT_EQ(text->copyCount(), 0);
    ExpectEveryTableResolves(text);
}

TEST_F(TextStartup, AnswersOtherThanA200WithABodyAreNoDownloadAndThePackagedSetServes) {
    struct Case {
        const char* name;
        int status;
        std::string body;
    } cases[] = {
        {"204 no content", 204, ""},
        {"200 with an empty body", 200, ""},
        {"206 with garbage", 206, "garbage, not a bundle"},
        {"301 with a portal page", 301, "<html>Sign in to the hotel network</html>"},
        {"302 with a portal page", 302, "<html>Sign in to the hotel network</html>"},
        {"304 not modified", 304, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(TextFolder());
        Engine::Preferences::DeleteAll();
        Start();
        // A new server for each case starts its request counts at zero.
        VT::LocalContentServer server;
        ServePackagedSet(server);
        // Only the bundle's answer is replaced; its manifest is still served normally, so the
        // bundle's response alone decides the outcome.
        server.Answer(std::string(kServerFolder) + "table", c.status, c.body);
        Corrupt(TextFolder() / "table.manifest");
        AssetBundleTextAssets* text = Start();
        EXPECT_FALSE(dialog->open().has_value()) << "nothing was downloaded, so nothing is invalid";
        EXPECT_EQ(server.RequestCount(std::string(kServerFolder) + "table"), 1);
        EXPECT_EQ(text->copyCount(), 1) << "the packaged set repaired the stored one";
        EXPECT_FALSE(fs::exists(TextFolder() / "temp"));
        ExpectEveryTableResolves(text);
        EXPECT_TRUE(log->Contains("that is not a download"));
    }
}

TEST_F(TextStartup, ABundleStillInvalidAfterTheDownloadAgainPressIsGivenUpForThePackagedSet) {
    Start();
    VT::LocalContentServer server;
    ServePackagedSet(server);
    server.Answer(std::string(kServerFolder) + "table", 200, "this is not a bundle archive");  // every time
    Corrupt(TextFolder() / "table.manifest");
    // The budget is larger than the one press expected, so a dialog that keeps returning shows up
    // as a wrong count below.
    int presses = 3;
    ASSERT_TRUE(StartPressingInvalidDialogs(presses)) << "start-up is held on the dialog";
    EXPECT_EQ(presses, 1) << "one dialog, one retry";
    // One request is the first attempt, the other the retry after the press.
    EXPECT_EQ(server.RequestCount(std::string(kServerFolder) + "table"), 2);
    AssetBundleTextAssets* text = AssetBundleManager::Instance()->textAssets();
    EXPECT_EQ(text->copyCount(), 1);
    EXPECT_FALSE(fs::exists(TextFolder() / "temp"));
    ExpectEveryTableResolves(text);
}

TEST_F(TextStartup, ADownloadedBundleWhoseHashIsNotTheCataloguesIsNotInstalled) {
    Start();
    auto storedBundle = ReadAll(TextFolder() / "table");
    // The changed bundle is well formed, so failing to open cannot be what refuses it; the hash
    // comparison has to.
    auto changed = SetWithGrassSpawnSec(1);
    VT::LocalContentServer server;
    ServePackagedSet(server);
    // A table bundle that opens and carries its own consistent manifest, but is not the one
    // the stored catalogue lists.
    server.Put(std::string(kServerFolder) + "table", changed.files.at("table"));
    server.Put(std::string(kServerFolder) + "table.manifest", changed.files.at("table.manifest"));
    Corrupt(TextFolder() / "table.manifest");
    int presses = 3;
    ASSERT_TRUE(StartPressingInvalidDialogs(presses));
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(server.RequestCount(std::string(kServerFolder) + "table"), 2);
    AssetBundleTextAssets* text = AssetBundleManager::Instance()->textAssets();
    EXPECT_TRUE(log->Contains("is not the catalogue's"));
    // Had the served bundle been installed, this text would hold grassSpawnSec 1 instead of 60.
    EXPECT_EQ(ServedConfig(text), PackagedConfig()) << "the packaged grassSpawnSec serves";
    EXPECT_EQ(ReadAll(TextFolder() / "table"), storedBundle) << "the stored bundle was not replaced";
    ExpectEveryTableResolves(text);

    // A manifest that disagrees with the catalogue is refused the same way, even with the
    // right bundle.
    server.Put(std::string(kServerFolder) + "table", ReadAll(VT::PackagedText() / "table"));
    // The previous launch repaired the manifest, so it must be damaged again to cause another
    // download.
    Corrupt(TextFolder() / "table.manifest");
    log->Clear();
    // The helper overwrote this with the number of presses, so the budget is set again.
    presses = 3;
    ASSERT_TRUE(StartPressingInvalidDialogs(presses));
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(log->Contains(".manifest names another hash"));
    ExpectEveryTableResolves(AssetBundleManager::Instance()->textAssets());
}

TEST_F(TextStartup, ATricklingServerIsLeftAfterTheLowSpeedWindowAndThePackagedSetServes) {
    Start();
    VT::LocalContentServer server;
    ServePackagedSet(server);
    server.Trickle(std::string(kServerFolder) + "table");  // a byte a second
    AssetBundleManageInfo::SetRequestTimeoutsForTests(1, 1);
    Corrupt(TextFolder() / "table.manifest");
    // Frames with a pause between them: up to about 12 s of real time for a 1 s window.
    AssetBundleTextAssets* text = Start(6000);
    EXPECT_EQ(server.RequestCount(std::string(kServerFolder) + "table"), 1);
    EXPECT_EQ(text->copyCount(), 1);
    EXPECT_FALSE(dialog->open().has_value());
    EXPECT_EQ(ServedConfig(text), PackagedConfig());
    ExpectEveryTableResolves(text);
}

namespace {

// A port on 127.0.0.1 that listens and never accepts, its queue already full: a new
// connection's handshake goes unanswered, as with a server that is gone from the network.
class UnansweredPort {
public:
    // If any set-up step fails, the constructor returns with _full still false, and the test is
    // skipped instead of giving a misleading result.
    UnansweredPort() {
        _listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        // The port in addr is zero, so the system picks a free one. getsockname writes it back
        // into addr, which the connections below then use as their target.
        if (bind(_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            listen(_listener, 0) != 0 ||
            getsockname(_listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        _port = ntohs(addr.sin_port);
        // Connect until one connection is left hanging: the queue is full from then on.
        for (int i = 0; i < 16; ++i) {
            // Non-blocking, so that connect() returns immediately and poll() decides how long to
            // wait.
            int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            // The descriptors are kept open until the destructor, because closing them early could
            // free places in the queue.
            _fillers.push_back(fd);
            connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
            pollfd p{fd, POLLOUT, 0};
            // Zero means 200 ms passed without the handshake being answered. An accepted or
            // refused connection makes poll() return a positive number, and the loop tries the
            // next one. How many fit despite a backlog of 0 depends on the system, so up to 16 are
            // tried.
            if (poll(&p, 1, 200) == 0) {
                _full = true;
                break;
            }
        }
    }
    ~UnansweredPort() {
        for (int fd : _fillers) close(fd);
        if (_listener >= 0) close(_listener);
    }
    bool full() const { return _full; }
    int port() const { return _port; }

private:
    int _listener = -1;
    int _port = 0;
    bool _full = false;
    std::vector<int> _fillers;
};

}  // namespace

TEST_F(TextStartup, AServerThatNeverAnswersTheConnectionIsLeftAfterTheConnectTimeout) {
    Start();
    // The object has to outlive the launch below, as its destructor closes the sockets that keep
    // the port unanswered.
    UnansweredPort port;
    if (!port.full()) GTEST_SKIP() << "this system answers every connection; no unanswered port to try";
    AssetBundleManageInfo::SetCdnServerUrlForTests("http://127.0.0.1:" + std::to_string(port.port()) + "/");
    AssetBundleManageInfo::SetRequestTimeoutsForTests(1, 1);  // the default is 5 s
    Corrupt(TextFolder() / "table.manifest");
    AssetBundleTextAssets* text = Start(6000);
    EXPECT_EQ(text->copyCount(), 1) << "the packaged set serves";
    EXPECT_FALSE(dialog->open().has_value());
    EXPECT_EQ(ServedConfig(text), PackagedConfig());
    ExpectEveryTableResolves(text);
}

TEST_F(TextStartup, DownloadOverTheSizeLimitsWritesNothingAndTheSetIsRepairedFromThePackage) {
    struct Case {
        const char* name;
        // Each case sets one limit and leaves the other unset, so either limit has to stop the
        // download without help from the other.
        std::optional<uint64_t> file, total;
    } cases[] = {{"per-file limit", 64, std::nullopt}, {"total limit", std::nullopt, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(TextFolder());
        Engine::Preferences::DeleteAll();
        Start();
        VT::LocalContentServer server;
        ServePackagedSet(server);
        AssetBundleManageInfo::SetDownloadLimitsForTests(c.file, c.total);
        Corrupt(TextFolder() / "table.manifest");
        AssetBundleTextAssets* text = Start();
        EXPECT_EQ(text->copyCount(), 1);
        EXPECT_FALSE(fs::exists(TextFolder() / "temp"));
        ExpectEveryTableResolves(text);
        // The limits are static and would otherwise still apply to the next case and to later
        // tests.
        AssetBundleManageInfo::SetDownloadLimitsForTests(std::nullopt, std::nullopt);
    }
}

TEST_F(TextStartup, ManageFileNamingPathsOutsideTheContentFolderWritesNothingThere) {
    // A packaged set whose manage file also lists "../../x" and "/tmp/abs": the copy, the
    // check and the name table must keep to the content folder.
    fs::path packaged = tmp.path() / "pkg";
    fs::create_directories(packaged / "TextAssets");
    // The genuine files are copied along, so the altered set remains usable and the launch can be
    // expected to succeed.
    for (const auto& entry : fs::directory_iterator(VT::PackagedText()))
        fs::copy_file(entry.path(), packaged / "TextAssets" / entry.path().filename());
    auto real = Engine::BundleCatalogue::FromManageFile(
        *Engine::BundleArchive::OpenFile(VT::PackagedText() / "Android"));
    std::string json = R"({"format":"velqua-bundle-catalogue","version":1,"bundles":[)";
    json += R"({"name":"../../x","hash":"00000000000000000000000000000000","dependencies":[]},)";
    // This entry also names "../../x" as a dependency, so the outside path appears in both places
    // where a catalogue can carry a name.
    json += R"({"name":"/tmp/abs","hash":"00000000000000000000000000000000","dependencies":["../../x"]},)";
    // The real bundles keep their own hashes and stay valid. Each raw string stops just inside a
    // JSON quote, and the next piece closes it after the value.
    for (const auto& b : real->Bundles())
        json += R"({"name":")" + b.name + R"(","hash":")" + b.hash.ToString() + R"(","dependencies":[]},)";
    // Each entry was written with a trailing comma, and JSON allows none before the closing
    // bracket.
    json.pop_back();
    json += "]}";
    Engine::BundleArchiveWriter writer;
    ASSERT_TRUE(writer.Add("assetbundlemanifest.json", std::vector<uint8_t>(json.begin(), json.end())));
    auto bytes = writer.Finish();
    ASSERT_TRUE(bytes);
    VT::WriteAll(packaged / "TextAssets" / "Android", std::string(bytes->begin(), bytes->end()));
    Engine::Application::SetPackagedDataPath(packaged.string());

    // Taken after the package has been built, so that only files made by the launch count as new.
    auto before = VT::FilesBelow(tmp.path());
    AssetBundleTextAssets* text = Start();
    ExpectEveryTableResolves(text);
    EXPECT_TRUE(log->Contains("../../x")) << "the refused name is logged";
    // The two added entries must be dropped, leaving as many bundles as the real catalogue has.
    EXPECT_EQ(text->assetBundleData().size(), real->Bundles().size());
    // The preferences are written behind: a write under way shows its temporary file.
    Engine::Preferences::Flush();
    // This looks only at new paths: files that were there before the launch are passed over.
    for (const std::string& f : VT::FilesBelow(tmp.path())) {
        if (before.count(f)) continue;
        EXPECT_TRUE(f.starts_with("data/TextAssets/") || f == "data/prefs.json") << f;
    }
    // Starting from data/TextAssets, "../../x" climbs two folders and would land directly in the
    // temporary folder.
    EXPECT_FALSE(fs::exists(tmp.path() / "x"));
    // Joining an absolute path to a folder with the filesystem library discards the folder, so an
    // unchecked name would be written exactly here.
    EXPECT_FALSE(fs::exists("/tmp/abs"));
}

TEST_F(TextStartup, WithTheCloudSwitchOnAStaleBundleIsFetchedAndAnUnreachableServerFallsBack) {
    AssetBundleManageInfo::JSON_ASSETBUNDLE_USE_CLOUD = true;
    Start();  // no server set: the stored copy after a first copy
    log->Clear();

    // The server's catalogue names a new hash for "table": only that bundle is fetched.
    VT::LocalContentServer server;
    ServePackagedSet(server);
    // Manage file, bundle and manifest are replaced together because they must agree on the new
    // hash. "string" keeps its packaged version, so its hash still matches and it is not
    // requested.
    auto newer = SetWithGrassSpawnSec(45);
    for (const char* file : {"Android", "table", "table.manifest"})
        server.Put(std::string(kServerFolder) + file, newer.files.at(file));
    AssetBundleTextAssets* text = Start();
    EXPECT_EQ(server.RequestCount(std::string(kServerFolder) + "table"), 1);
    EXPECT_EQ(server.RequestCount(std::string(kServerFolder) + "string"), 0);
    // Unlike a bundle, the manage file is compared directly, since it is stored without
    // encryption.
    EXPECT_EQ(VT::ReadAll(TextFolder() / "Android"), newer.files.at("Android"))
        << "the server's manage file is kept";
    EXPECT_FALSE(fs::exists(TextFolder() / "temp.tmp"));
    EXPECT_NE(ServedConfig(text).find("grassSpawnSec,45,"), std::string::npos)
        << "the newer table is installed";
    EXPECT_FALSE(dialog->open().has_value());
    ExpectEveryTableResolves(text);

    // Server gone and no stored manage file: the packaged set is copied and the miss logged.
    server.Remove(std::string(kServerFolder) + "Android");
    // With the server's copy and the stored one both gone, the package is the only source of a
    // manage file.
    fs::remove(TextFolder() / "Android");
    log->Clear();
    text = Start();
    EXPECT_EQ(text->copyCount(), 1);
    EXPECT_TRUE(log->Contains("에셋번들 관리를 위한 Android파일을 찾을 수 없습니다. "));
    ExpectEveryTableResolves(text);
}

TEST_F(TextStartup, DiskFullWhileStoringShowsTheNoticeWhoseButtonQuits) {
    // The handler is called directly with an error text, so no disk has to be filled.
    AssetBundleLoaderBase::ShowDiskFullAndQuit("Permission denied");
    // This wait is longer than the 0.6 s allowed for the real notice below, so the missing dialog
    // is not just a late one.
    RunFor(1.0);
    EXPECT_FALSE(dialog->open().has_value()) << "only a full disk is answered";
    AssetBundleLoaderBase::ShowDiskFullAndQuit("Disk full");
    RunFor(0.6);
    ASSERT_TRUE(dialog->open().has_value());
    // Showing the notice must not quit by itself; only the press does.
    EXPECT_FALSE(Engine::Application::quitRequested());
    ASSERT_TRUE(dialog->Press(true));
    EXPECT_TRUE(Engine::Application::quitRequested());
}

TEST_F(TextStartup, StartUpServesTheRealTablesThroughTheLoader) {
    Engine::World::Reset();
    bool content = false, tables = false;
    // The source is switched before the launch, so the table load in the callback already reads
    // from the bundles.
    VelqSDKInitializer::ServeTextAssetsFromBundles();
    AssetBundleManager::Instance()->Initialize([&] {
        content = true;
        // Tables are loaded from inside the content callback because their names resolve only once
        // the content start-up has finished.
        TableManager::Instance()->LoadAllData([&] { tables = true; });
    });
    // The callbacks hold references to the two local flags, so the test stays in this scope until
    // the last one has run.
    ASSERT_TRUE(RunUntil([&] { return tables; }));
    EXPECT_TRUE(content);
    ASSERT_TRUE(TableManager::Instance()->isLoadComplete());
    EXPECT_TRUE(TableManager::LocalString("130003").has_value());
    ASSERT_TRUE(TextAssetSource::Get("Config").has_value());
    auto source = VT::ReadAll(VELQUA_SOURCE_DIR "/content/text/Table/Config.csv");
    EXPECT_EQ(*TextAssetSource::Get("Config"), std::string(source.begin(), source.end()));
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
    // The text source is static, so it is cleared to keep later tests from reading through this
    // test's loader.
    TextAssetSource::Set(nullptr, nullptr);
}
