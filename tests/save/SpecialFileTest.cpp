// Something other than a regular file where the record or the stored preferences belong
// (a FIFO, a folder, a link to a device): it is unreadable at once — start-up never waits
// on it — and it is kept aside while the game starts fresh.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <span>

#include "engine/prefs/Preferences.h"
#include "game/save/LocalDataManager.h"
#include "game/save/RecordFile.h"
#include "tests/save/SaveFixture.h"

namespace Velqua::Test {
namespace {

namespace fs = std::filesystem;

struct Special {
    const char* name;
    std::function<void(const fs::path&)> make;
};

const Special kSpecials[] = {
    {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    {"a folder", [](const fs::path& p) { fs::create_directories(p); }},
    {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
};

// Runs the step on a thread of its own; a step that blocks fails the test instead of hanging it.
bool FinishesSoon(std::function<void()> step) {
    auto done = std::async(std::launch::async, std::move(step));
    return done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
}

class SpecialFile : public SaveFixture {};

TEST_F(SpecialFile, AtTheRecordsPathItIsUnreadableAtOnce) {
    for (const Special& s : kSpecials) {
        SCOPED_TRACE(s.name);
        const fs::path path = RecordPath();
        fs::remove_all(path.parent_path());
        fs::create_directories(path.parent_path());
        s.make(path);
        RecordFile::ReadStatus status = RecordFile::ReadStatus::Loaded;
        ASSERT_TRUE(FinishesSoon([&] {
            status =
                RecordFile::Read(path.string(), [](std::span<const uint8_t>, std::string&) { return true; });
        })) << "the read waited";
        EXPECT_EQ(status, RecordFile::ReadStatus::Unreadable);
        std::error_code ec;
        EXPECT_FALSE(fs::exists(fs::symlink_status(path, ec)))
            << "kept aside, out of the way of the next save";
    }
}

TEST_F(SpecialFile, AtThePreferencesPathTheyStartEmptyAtOnce) {
    for (const Special& s : kSpecials) {
        SCOPED_TRACE(s.name);
        const fs::path path = dir.path() / "special" / "prefs.json";
        fs::remove_all(path.parent_path());
        fs::create_directories(path.parent_path());
        s.make(path);
        ASSERT_TRUE(FinishesSoon([&] { Engine::Preferences::Open(path.string()); })) << "the open waited";
        EXPECT_FALSE(Engine::Preferences::HasKey("anything"));
        Engine::Preferences::Close();
    }
}

}  // namespace
}  // namespace Velqua::Test
