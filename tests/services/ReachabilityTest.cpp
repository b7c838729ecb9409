// The reachability watch: status changes may come from any thread, are handed to the main
// thread, and each change to verified asks once for the stored packets to be sent. The
// desktop checker reads offline without a server address and verified when one answers.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/services/Reachability.h"
#include "game/save/LocalPacketManager.h"
#include "game/services/IRVManager.h"
#include "tests/support/EngineFixture.h"

namespace Velqua::Test {
namespace {

using Status = Engine::Reachability::Status;

class ReachabilityWatch : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        LocalPacketManager::NewInstance();
        Engine::Reachability::SetCurrent(checker);
        IRVManager::Instance();
    }
    void TearDown() override {
        IRVManager::Release();
        Engine::Reachability::SetCurrent(nullptr);
        EngineFixture::TearDown();
    }
    // A change seen by the checker's own thread, then the frames that hand it over.
    void ChangeOnAnotherThread(Status status) {
        std::thread([this, status] { checker->Set(status); }).join();
        RunFrames(3);
    }
    int sends() { return LocalPacketManager::Instance().sendAllToServerCount(); }

    std::shared_ptr<Engine::ScriptedReachability> checker = std::make_shared<Engine::ScriptedReachability>();
};

TEST_F(ReachabilityWatch, EachChangeToVerifiedAsksForOneSendAndOtherChangesForNone) {
    struct Case {
        Status status;
        int sendsAfter;
    };
    const Case cases[] = {
        {Status::PENDING_VERIFICATION, 0},
        {Status::VERIFIED, 1},
        {Status::VERIFIED, 1},  // no change
        {Status::MISMATCH, 1},
        {Status::ERROR, 1},
        {Status::VERIFIED, 2},
        {Status::OFFLINE, 2},
        {Status::VERIFIED, 3},
    };
    for (const Case& c : cases) {
        ChangeOnAnotherThread(c.status);
        SCOPED_TRACE(static_cast<int>(c.status));
        EXPECT_EQ(sends(), c.sendsAfter);
        EXPECT_EQ(IRVManager::Instance()->currentNetStatus(), c.status);
    }
}

TEST_F(ReachabilityWatch, NothingIsHandedOverOnceTheWatchIsGone) {
    IRVManager::Release();
    ChangeOnAnotherThread(Status::VERIFIED);
    EXPECT_EQ(sends(), 0);
}

TEST(HttpReachability, WithoutAServerAddressItReadsOfflineAndProbesNothing) {
    Engine::HttpReachability checker({});
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(checker.status(), Status::OFFLINE);
    EXPECT_EQ(checker.probeCount(), 0);
}

TEST(HttpReachability, AServerThatAnswersIsVerifiedAndOneThatRefusesIsAMismatch) {
    httplib::Server server;
    server.Get("/",
               [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    server.Get("/gone", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread serve([&] { server.listen_after_bind(); });
    auto WaitFor = [](const Engine::Reachability& c, Status want) {
        for (int i = 0; i < 500 && c.status() != want; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return c.status();
    };
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    {
        Engine::HttpReachability checker({base + "/"});
        EXPECT_EQ(WaitFor(checker, Status::VERIFIED), Status::VERIFIED);
    }
    {
        Engine::HttpReachability checker({base + "/gone"});
        EXPECT_EQ(WaitFor(checker, Status::MISMATCH), Status::MISMATCH);
    }
    server.stop();
    serve.join();
    // Nobody listens any more: a network error, retried after a pause.
    Engine::HttpReachability checker({base + "/", 1, 1, 60});
    EXPECT_EQ(WaitFor(checker, Status::ERROR), Status::ERROR);
    for (int i = 0; i < 300 && checker.probeCount() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(checker.probeCount(), 2);
}

}  // namespace
}  // namespace Velqua::Test
