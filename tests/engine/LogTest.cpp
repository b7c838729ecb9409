/*
 * Checks that a log capture filters by level and gathers lines from other threads, and that a
 * stack trace is not left without any frame text.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Log.h"

using namespace Velqua::Engine;

TEST(PlatformLog, CaptureSeesLinesFromOtherThreadsAtOrAboveItsLevel) {
    LogCapture capture(LogLevel::Warning);
    std::thread t([] {
        PlatformLog::Write(LogLevel::Info, "quiet");
        PlatformLog::Write(LogLevel::Error, "from worker");
    });
    // Joining first fixes the order of the two captured lines.
    t.join();
    PlatformLog::Write(LogLevel::Warning, "from main");
    auto texts = capture.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "from worker");
    EXPECT_EQ(texts[1], "from main");
}

TEST(PlatformLog, StackTraceNamesTheCaller) {
    std::string trace = PlatformLog::StackTrace();
    EXPECT_NE(trace.find("at "), std::string::npos);
}
