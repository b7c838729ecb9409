// One game per data folder: the second start finds the lock held and reaches the first through
// its FIFO; a lock left by a process that ended is taken over; files at the lock's or the
// FIFO's path that are not ours (a link, a plain file) are refused and left as they were.
// Locks belong to an open file, so two objects in one process behave as two starts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "tests/support/TempDir.h"

#if VELQUA_HAS_WINDOW
#include "backends/sdl/SingleInstance.h"

namespace Velqua::Test {
namespace {

using Engine::Backend::SingleInstance;
using State = SingleInstance::State;

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SingleInstance, ASecondStartFindsTheFirstAndBringsItForward) {
    TempDir dir;
    std::atomic<int> raised{0};
    {
        SingleInstance first(dir.str());
        ASSERT_EQ(first.Acquire(), State::Owner);
        EXPECT_EQ(ReadAll(first.lockPath()), std::to_string(getpid()) + "\n");
        ASSERT_TRUE(first.Listen([&raised] { ++raised; }));

        SingleInstance second(dir.str());
        EXPECT_EQ(second.Acquire(), State::Running);
        EXPECT_EQ(second.otherPid(), getpid());
        EXPECT_TRUE(second.SignalOwner());
        for (int i = 0; i < 500 && raised == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(raised, 1);
        EXPECT_TRUE(second.SignalOwner()) << "as often as asked";
        for (int i = 0; i < 500 && raised < 2; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(raised, 2);
    }
    // The first has ended: its FIFO is gone, its lock free for the next start.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / SingleInstance::RAISE_FIFO));
    SingleInstance next(dir.str());
    EXPECT_EQ(next.Acquire(), State::Owner);
    EXPECT_FALSE(next.SignalOwner(0)) << "nobody listens";
}

TEST(SingleInstance, TheLockOfAGameThatEndedIsTakenOver) {
    TempDir dir;
    // What a crashed game leaves: the file with its process id, and no lock on it.
    std::ofstream(dir.path() / SingleInstance::LOCK_FILE) << "99999999\n";
    SingleInstance start(dir.str());
    EXPECT_EQ(start.Acquire(), State::Owner);
    EXPECT_EQ(start.otherPid(), 99999999);
    EXPECT_EQ(ReadAll(dir.path() / SingleInstance::LOCK_FILE), std::to_string(getpid()) + "\n");
}

TEST(SingleInstance, WhatIsNotOursAtTheirPathsIsRefusedAndLeftAlone) {
    TempDir dir;
    {
        // A link at the lock's path: not followed, the file it names untouched.
        std::ofstream(dir.path() / "elsewhere") << "keep";
        std::filesystem::create_symlink(dir.path() / "elsewhere", dir.path() / SingleInstance::LOCK_FILE);
        SingleInstance start(dir.str());
        EXPECT_EQ(start.Acquire(), State::Unusable);
        EXPECT_FALSE(start.Listen([] {}));
        EXPECT_EQ(ReadAll(dir.path() / "elsewhere"), "keep");
        std::filesystem::remove(dir.path() / SingleInstance::LOCK_FILE);
    }
    {
        // A folder at the lock's path.
        std::filesystem::create_directory(dir.path() / SingleInstance::LOCK_FILE);
        SingleInstance start(dir.str());
        EXPECT_EQ(start.Acquire(), State::Unusable);
        std::filesystem::remove(dir.path() / SingleInstance::LOCK_FILE);
    }
    {
        // A plain file where the FIFO goes: the game still holds its lock, nobody can reach
        // it, and the file stays as it was, also after the game ends.
        std::ofstream(dir.path() / SingleInstance::RAISE_FIFO) << "data";
        {
            SingleInstance start(dir.str());
            ASSERT_EQ(start.Acquire(), State::Owner);
            EXPECT_FALSE(start.Listen([] {}));
            SingleInstance second(dir.str());
            EXPECT_EQ(second.Acquire(), State::Running);
            EXPECT_FALSE(second.SignalOwner(0));
        }
        EXPECT_EQ(ReadAll(dir.path() / SingleInstance::RAISE_FIFO), "data");
    }
}

}  // namespace
}  // namespace Velqua::Test
#endif
