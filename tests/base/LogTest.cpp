/*
 * Captures both standard streams while log calls run and compares the exact text. The cases fix
 * which stream a level goes to, which calls stay silent, and that only the format argument is
 * treated as a format.
 */
#include "base/KbLog.h"

#include <gtest/gtest.h>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

struct Output {
    std::string out;
    std::string err;
};

// Google Test allows one active capture per stream, so calls to this must not be nested. The
// flushes push out text still held in the C buffers before the captured output is collected.
template <typename Write>
Output capture(Write write) {
    CaptureStdout();
    CaptureStderr();
    write();
    std::fflush(stdout);
    std::fflush(stderr);
    return {GetCapturedStdout(), GetCapturedStderr()};
}

TEST(Log, LinesGoToTheStreamOfTheirLevel) {
    struct Case { KbLogLevel level; const char* out; const char* err; };
    for (const Case& c : {Case{KbLogLevel::Info, "INFO: a.cpp:12: x=5\n", ""},
                          {KbLogLevel::Warn, "", "WARN: a.cpp:12: x=5\n"},
                          {KbLogLevel::Critical, "", "CRITICAL: a.cpp:12: x=5\n"},
                          {KbLogLevel::Error, "", "ERROR: a.cpp:12: x=5\n"}}) {
        const Output output = capture([&] { kbLogAt("a.cpp", 12, c.level, true, "x=%d", 5); });
        EXPECT_EQ(output.out, c.out);
        EXPECT_EQ(output.err, c.err);
    }
    // The tagged form sends Error to stdout, whereas the form with file and line sends the same
    // level to stderr.
    const Output tagged = capture([] { kbLog("scanner", KbLogLevel::Error, true, "%s!", "hi"); });
    EXPECT_EQ(tagged.out, "ERROR: scanner: hi!\n");
    EXPECT_EQ(tagged.err, "");
}

TEST(Log, DebugUnknownAndDisabledWriteNothing) {
    const Output output = capture([] {
        kbLog("t", KbLogLevel::Debug, true, "a");
        kbLog("t", KbLogLevel::Info, false, "b");
        // Levels cast from numbers stand for values the logger does not know; they are dropped
        // even though the enabled flag is true.
        kbLog("t", static_cast<KbLogLevel>(5), true, "c");
        kbLogAt("f", 1, KbLogLevel::Debug, true, "d");
        kbLogAt("f", 1, KbLogLevel::Error, false, "e");
        kbLogAt("f", 1, static_cast<KbLogLevel>(-1), true, "f");
    });
    EXPECT_EQ(output.out, "");
    EXPECT_EQ(output.err, "");
}

// Percent signs in a tag or file name are text, never conversions that would read
// arguments that were not passed.
TEST(Log, PercentInTagOrFileNamePrintsLiterally) {
    const Output output = capture([] {
        kbLog("100%s %n", KbLogLevel::Info, true, "done");
        // The file name is printed as it is, while the format still expands: "%d%%" with 50 gives
        // "50%".
        kbLogAt("%s%d.cpp", 7, KbLogLevel::Warn, true, "%d%%", 50);
    });
    EXPECT_EQ(output.out, "INFO: 100%s %n: done\n");
    EXPECT_EQ(output.err, "WARN: %s%d.cpp:7: 50%\n");
}

}  // namespace
