/*
 * Checks the shell's helpers: composite text formatting, enum conversion, shuffling, folder
 * copying, debug logging, the main-thread queue and the cache of wait objects. Most tests call
 * static functions and compare the result or the captured log. The queue tests need the engine
 * fixture, because queued actions run only as frames are stepped. Debug's write flag is static, so
 * the test that turns it off also turns it on again.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Log.h"
#include "game/shell/Debug.h"
#include "game/shell/MainThreadQueue.h"
#include "game/shell/Utility.h"
#include "game/shell/YieldInstructionCache.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

using namespace Velqua;
using Velqua::Engine::FormatArg;

namespace {
enum class Fruit { NONE = 0, APPLE = 1, PEAR = 2 };
}  // namespace

template <>
struct Velqua::EnumTraits<Fruit> {
    // Pairs each name with its value, giving the enum the text names that the conversion by name
    // needs.
    static constexpr std::pair<std::string_view, Fruit> members[] = {
        {"NONE", Fruit::NONE}, {"APPLE", Fruit::APPLE}, {"PEAR", Fruit::PEAR}};
};

struct FormatCase {
    const char* format;
    std::vector<FormatArg> args;
    const char* expected;
};

TEST(CompositeFormat, FormatsTheWayTheStringTableExpects) {
    // D2 pads to two digits but never cuts, so 123 stays whole. F1 rounds the half in 2.25 away
    // from zero, to 2.3. A width of 5 aligns right and -5 left, and doubled braces stand for one.
    // Floats print the shortest digits that identify them, such as 3.1415927.
    const std::vector<FormatCase> cases = {
        {"{0}_{1}", {"uid", "bgm"}, "uid_bgm"},
        {"{0:D2}:{1:D2}", {5, 7}, "05:07"},
        {"{0:D2}", {123}, "123"},
        {"{0:n0}", {1234567}, "1,234,567"},
        {"{0:N0}", {-1234}, "-1,234"},
        {"{0:n0}", {999}, "999"},
        {"{0}", {0.1f}, "0.1"},
        {"{0}", {1.5f}, "1.5"},
        {"{0}", {100.0f}, "100"},
        {"{0}", {3.14159274f}, "3.1415927"},
        {"{0}", {1e-7f}, "1E-07"},
        {"{0:F1}", {2.25}, "2.3"},
        {"{0:0.0}", {1.0f}, "1.0"},
        {"{0:00}", {7}, "07"},
        {"[{0,5}]", {42}, "[   42]"},
        {"[{0,-5}]", {42}, "[42   ]"},
        {"{{{0}}}", {1}, "{1}"},
        {"{1}{0}", {"a", "b"}, "ba"},
        {"{0}m {1}cm", {1, 5}, "1m 5cm"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utility::UseStringBuilderArgs(c.format, c.args), c.expected) << c.format;
}

TEST(CompositeFormat, ABadFormatIsLoggedNotThrown) {
    Engine::LogCapture log(Engine::LogLevel::Error);
    // Index 1 does not exist with a single argument, and the next format is never closed. Both
    // keep the text written before the fault and log one error each.
    EXPECT_EQ(Utility::UseStringBuilder("a{1}", 5), "a");
    EXPECT_EQ(Utility::UseStringBuilder("a{0", 5), "a");
    EXPECT_EQ(log.Count(), 2u);
    // The shared builder starts empty on the next call.
    EXPECT_EQ(Utility::UseStringBuilder("{0}", "x"), "x");
}

TEST(UtilityHelpers, DiskFullTestIsCaseSensitive) {
    EXPECT_TRUE(Utility::IsDiskFull("Disk full"));
    EXPECT_FALSE(Utility::IsDiskFull("Disk Full"));
}

TEST(UtilityHelpers, EnumConversionByExactName) {
    Fruit f = Fruit::PEAR;
    EXPECT_TRUE(Utility::TryConvertEnumToEnum("APPLE", f));
    EXPECT_EQ(f, Fruit::APPLE);
    EXPECT_FALSE(Utility::TryConvertEnumToEnum("apple", f));
    // A failed conversion does not leave the old value: APPLE from the call before is overwritten
    // with NONE.
    EXPECT_EQ(f, Fruit::NONE);
}

TEST(UtilityHelpers, ShuffleKeepsEveryEntryAndLeavesOneEntryAlone) {
    std::vector<int> one{9};
    Utility::ShuffleList(one);
    EXPECT_EQ(one, std::vector<int>{9});
    std::vector<int> many{1, 2, 3, 4, 5, 6, 7, 8};
    Utility::ShuffleList(many);
    // The shuffled order is random, so the list is sorted first and only its contents are
    // compared.
    std::sort(many.begin(), many.end());
    EXPECT_EQ(many, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(UtilityHelpers, CopyAllFilesCopiesTreesAndReplacesTheDestinationWhenAsked) {
    Velqua::Test::TempDir dir;
    auto src = dir.path() / "src", dst = dir.path() / "dst";
    std::filesystem::create_directories(src / "a" / "b");
    std::ofstream(src / "a" / "b" / "f.txt") << "hello";
    std::filesystem::create_directories(dst);
    // A file that the source lacks shows whether the destination was replaced or merely added to.
    std::ofstream(dst / "stale.txt") << "old";
    ASSERT_TRUE(Utility::CopyAllFiles(src.string(), dst.string(), true));
    EXPECT_TRUE(std::filesystem::exists(dst / "a" / "b" / "f.txt"));
    EXPECT_FALSE(std::filesystem::exists(dst / "stale.txt"));
}

TEST(DebugLog, ParamsJoinWithCommaAndErrorsPassWhenInformationIsOff) {
    EXPECT_EQ(Debug::ToStringFromParams({1, "a"}), "1, a");
    EXPECT_EQ(Debug::ToStringFromParams({}), "");
    Engine::LogCapture log;
    Debug::bWrite = false;
    Debug::Log("hidden");
    Debug::LogWarning("hidden too");
    Debug::LogError("shown");
    Debug::bWrite = true;
    Debug::Log("colour", Debug::Color{});
    // Errors get through with bWrite off, while plain lines and warnings do not. The coloured line
    // leaves nothing in the capture even though bWrite is on again.
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"shown"});
}

TEST(DebugLog, ContextDumpFollowsTheWriterLayout) {
    DebugValue obj{DebugValue::Kind::Object, "Player", "", {{"coins", DebugValue::Plain("Int32", "5")}}, {}};
    DebugValue list{DebugValue::Kind::List, "List`1", "", {}, {{"0", DebugValue::Plain("String", "x")}}};
    std::string dump = Debug::DumpContexts({DebugValue::Null(), obj, list});
    // The null prints one Korean line saying that parameter[0] is null. An object lists its
    // members as (type)name=value, and a list adds its count and puts the index in brackets.
    EXPECT_EQ(dump,
              "parameter[0]이 null입니다\n"
              "Player\n{\n    (Int32)coins=5\n}\n"
              "List`1 (Count:1)\n{\n    (String)[0]=x\n}\n");
}

using Queue = Velqua::Test::EngineFixture;

TEST_F(Queue, PlainActionsRunOnePerFrameInOrderAndAParamActionAlongside) {
    auto* q = MainThreadQueue::Instance();
    std::vector<std::string> ran;
    // i is captured by value because the actions run long after the loop has ended.
    for (int i = 0; i < 3; ++i) q->AddThread([&ran, i] { ran.push_back("plain" + std::to_string(i)); });
    q->AddThread(Hashtable{{"k", std::string("v")}},
                 [&ran](const Hashtable& t) { ran.push_back("param " + std::any_cast<std::string>(t.at("k"))); });
    // One frame takes one action from each kind, hence plain0 and the param action together. The
    // two frames after it run plain1 and plain2.
    RunFrames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"plain0", "param v"}));
    RunFrames(2);
    EXPECT_EQ(ran.size(), 4u);
    EXPECT_EQ(ran.back(), "plain2");
}

TEST_F(Queue, ActionsFromAnotherThreadAllArriveOnTheMainThread) {
    auto* q = MainThreadQueue::Instance();
    // Atomic because an action run on the wrong thread would count here from that thread; ran is a
    // plain int, since only the main thread should touch it.
    std::atomic<int> wrongThread{0};
    int ran = 0;
    auto mainId = std::this_thread::get_id();
    std::thread producer([&] {
        for (int i = 0; i < 200; ++i)
            q->AddThread([&] {
                if (std::this_thread::get_id() != mainId) ++wrongThread;
                ++ran;
            });
    });
    // Frames run while the other thread is still adding.
    for (int f = 0; f < 400 && ran < 200; ++f) {
        RunFrames(1);
        // Joining only at the eleventh frame lets the earlier frames overlap with the adding.
        if (f == 10) producer.join();
    }
    // A std::thread destroyed while still joinable ends the program, so the join is repeated for a
    // loop that stopped early.
    if (producer.joinable()) producer.join();
    // One plain action runs per frame, so 200 more frames are enough to empty the queue whatever
    // is left.
    RunFrames(200);
    EXPECT_EQ(ran, 200);
    EXPECT_EQ(wrongThread.load(), 0);
}

TEST(WaitCache, SameSecondsSameObject) {
    // Comparing addresses shows that the cache returns one object per number of seconds, not
    // merely an equal one.
    EXPECT_EQ(&YieldInstructionCache::WaitForSeconds(1), &YieldInstructionCache::WaitForSeconds(1));
    EXPECT_NE(&YieldInstructionCache::WaitForSeconds(1), &YieldInstructionCache::WaitForSeconds(0.2f));
}

#include "game/shell/DebugSimpleInfo.h"

TEST_F(Queue, DebugInfoLineShowsServerPlatformVersionAndUser) {
    auto* info = DebugSimpleInfo::Instance();
    info->SetServer("S");
    info->SetUID("uid");
    EXPECT_EQ(info->InfoLine(), ",S,aos,1.0.3,uid:uid");
    // Reset empties the user id but keeps the server name.
    info->Reset();
    EXPECT_EQ(info->InfoLine(), ",S,aos,1.0.3,uid:");
}
