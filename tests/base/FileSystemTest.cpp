/*
 * Tests the helpers that deal with the operating system: temporary directories, paths, listing,
 * creation and removal, disk space, process facts, device properties and random numbers. File
 * tests work inside a TemporaryDirectory and compare with std::filesystem or direct system calls.
 * Environment variables and the working directory belong to the whole process, so tests that
 * change them put them back. Failures are reported through return values, such as false, -1 or an
 * empty string, and the tests check these too.
 */
#include "base/KbCpu.h"
#include "base/KbDeviceProperties.h"
#include "base/KbFileSystem.h"
#include "base/KbString.h"
#include "base/KbProcess.h"
#include "base/KbRandom.h"
#include "base/KbThreadingConfig.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace {

// Sets or unsets environment variables for one scope.
class ScopedEnvironment {
public:
    void set(const char* name, const char* value) {
        remember(name);
        // A null value removes the variable, which the code under test can tell apart from an
        // empty one.
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnvironment() {
        // Restoring runs backwards because a name may be set more than once. If TEMP is set twice,
        // the second entry holds the first test value and the first entry the original, which must
        // be written last.
        for (auto entry = saved_.rbegin(); entry != saved_.rend(); ++entry) {
            const auto& [name, value] = *entry;
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        }
    }

private:
    void remember(const char* name) {
        const char* old = std::getenv(name);
        // The value is copied because a later setenv may invalidate the pointer; nullopt records
        // that the variable was not set.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

void touch(const fs::path& path) { std::ofstream(path) << "x"; }

TEST(TemporaryDirectory, TempThenTmpThenSlashTmp) {
    struct Case { const char* temp; const char* tmp; const char* expected; };
    // An empty TEMP still counts as set: the result is empty and TMP is not consulted. The
    // directories are only named here and need not exist.
    for (const Case& c : {Case{"/a", "/b", "/a"}, {nullptr, "/var/tmp", "/var/tmp"},
                          {nullptr, nullptr, "/tmp"}, {"", "/b", ""}}) {
        ScopedEnvironment environment;
        environment.set("TEMP", c.temp);
        environment.set("TMP", c.tmp);
        EXPECT_EQ(kbTemporaryDirectory(), c.expected);
        // Built after the variables are set, as its three paths are expected to follow them.
        const KbDeviceProperties properties;
        EXPECT_EQ(properties.writableDataPath(), c.expected);
        EXPECT_EQ(properties.secondDataPath(), c.expected);
        EXPECT_EQ(properties.thirdPath(), c.expected);
    }
}

TEST(TemporaryDirectory, MakesAFreshPrivateDirectory) {
    TemporaryDirectory root;
    ScopedEnvironment environment;
    environment.set("TEMP", root.path().c_str());
    const std::string first = kbMakeTemporaryDirectory();
    const std::string second = kbMakeTemporaryDirectory();
    EXPECT_TRUE(kbStartsWith(first, root.path() + "/korvane-"));
    EXPECT_NE(first, second);
    EXPECT_TRUE(fs::is_directory(first));
    // Readable, writable and searchable by the owner alone, mode 0700.
    EXPECT_EQ(fs::status(first).permissions(), fs::perms::owner_all);

    // The parent is not created when it is missing; the failure shows as an empty path.
    environment.set("TEMP", (root.path() + "/missing").c_str());
    EXPECT_EQ(kbMakeTemporaryDirectory(), "");
}

TEST(FileSystem, JoinPath) {
    // A slash is added only where one is lacking, and none after an empty directory, which would
    // turn a relative name into an absolute one.
    EXPECT_EQ(kbJoinPath("a/", "b"), "a/b");
    EXPECT_EQ(kbJoinPath("a", "b"), "a/b");
    EXPECT_EQ(kbJoinPath("", "b"), "b");
    EXPECT_EQ(kbJoinPath("/", "b"), "/b");
}

TEST(FileSystem, ListsVisibleEntriesOnly) {
    TemporaryDirectory directory;
    for (const char* name : {".hidden", "x", "y"})
        touch(fs::path(directory.path()) / name);
    fs::create_directory(fs::path(directory.path()) / "sub");
    // The listing appends to the vector, so an entry already there must survive.
    std::vector<std::string> names{"kept"};
    ASSERT_TRUE(kbListDirectory(directory.path(), names));
    // Directory order is unspecified, so the new names are sorted; the first element is left out
    // to show that it kept its place.
    std::sort(names.begin() + 1, names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "sub", "x", "y"}));
    EXPECT_FALSE(kbListDirectory(directory.path() + "/none", names));
}

TEST(FileSystem, ExistenceTests) {
    TemporaryDirectory directory;
    const std::string file = directory.path() + "/f";
    touch(file);
    EXPECT_TRUE(kbFileExists(file));
    EXPECT_FALSE(kbFileExists(file + "x"));
    EXPECT_TRUE(kbIsDirectory(directory.path()));
    EXPECT_FALSE(kbIsDirectory(file));
    EXPECT_FALSE(kbIsDirectory(""));
}

TEST(FileSystem, CreatesDirectoriesRecursively) {
    TemporaryDirectory directory;
    const std::string nested = directory.path() + "/a/b/c";
    EXPECT_EQ(kbCreateDirectory(nested, true), 0);
    EXPECT_TRUE(fs::is_directory(nested));
    // A directory that already exists is reported as -1, even in recursive mode.
    EXPECT_EQ(kbCreateDirectory(nested, true), -1);
    EXPECT_EQ(kbCreateDirectory(nested, false), -1);
    EXPECT_EQ(kbCreateDirectory(directory.path() + "/d", false), 0);
    // Without the recursive flag a missing parent is an error.
    EXPECT_EQ(kbCreateDirectory(directory.path() + "/e/f", false), -1);
    touch(directory.path() + "/file");
    // A regular file in the path cannot serve as a parent, so recursion fails as well.
    EXPECT_EQ(kbCreateDirectory(directory.path() + "/file/g", true), -1);
}

TEST(FileSystem, RelativeRecursiveCreationInTheWorkingDirectory) {
    TemporaryDirectory directory;
    // The working directory is remembered and set back before the temporary directory is
    // destroyed, so later tests do not run inside a removed one.
    const fs::path previous = fs::current_path();
    fs::current_path(directory.path());
    EXPECT_EQ(kbCreateDirectory("a/b/c", true), 0);
    EXPECT_TRUE(fs::is_directory("a/b/c"));
    fs::current_path(previous);
}

TEST(FileSystem, RemovesATree) {
    TemporaryDirectory directory;
    const fs::path tree = fs::path(directory.path()) / "tree";
    fs::create_directories(tree / "a" / "b");
    touch(tree / "a" / "b" / "f");
    // Hidden entries are left out of kbListDirectory, but removal has to find them, or the
    // directory would not be empty and could not be deleted.
    touch(tree / ".hidden");
    EXPECT_TRUE(kbRemoveDirectory(tree.string()));
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_FALSE(kbRemoveDirectory(tree.string()));
    touch(tree);
    // A regular file is refused and stays in place.
    EXPECT_FALSE(kbRemoveDirectory(tree.string()));
    EXPECT_TRUE(fs::exists(tree));
}

// Links inside the tree are removed as links; what they point to is left alone.
TEST(FileSystem, RemovalNeverFollowsSymbolicLinksOutOfTheTree) {
    TemporaryDirectory directory;
    const fs::path outside = fs::path(directory.path()) / "outside";
    fs::create_directories(outside / "deep");
    touch(outside / "precious");
    touch(outside / "deep" / "precious");
    const fs::path tree = fs::path(directory.path()) / "tree";
    fs::create_directories(tree / "sub");
    // Links to a directory, at the top and one level down, then one to a file and one to nothing.
    // The dangling link looks absent to a check that follows links, yet it would keep its
    // directory from being removed.
    fs::create_directory_symlink(outside, tree / "linkToDirectory");
    fs::create_directory_symlink(outside, tree / "sub" / "nestedLink");
    fs::create_symlink(outside / "precious", tree / "linkToFile");
    fs::create_symlink(tree / "missing", tree / "dangling");

    EXPECT_TRUE(kbRemoveDirectory(tree.string()));
    // symlink_status looks at the path itself without following a link.
    EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
    EXPECT_TRUE(fs::exists(outside / "precious"));
    EXPECT_TRUE(fs::exists(outside / "deep" / "precious"));

    // The path itself being a link: nothing behind it is touched.
    const fs::path link = fs::path(directory.path()) / "link";
    fs::create_directory_symlink(outside, link);
    EXPECT_FALSE(kbRemoveDirectory(link.string()));
    EXPECT_TRUE(fs::exists(outside / "precious"));
}

TEST(FileSystem, DiskSpace) {
    TemporaryDirectory directory;
    const int64_t free = kbFreeDiskSpace(directory.path());
    const int64_t total = kbTotalDiskSpace(directory.path());
    EXPECT_GE(free, 0);
    EXPECT_GE(total, free);
    const fs::space_info space = fs::space(directory.path());
    // Only the total is compared exactly, since other processes can change the free space between
    // two calls.
    EXPECT_EQ(total, static_cast<int64_t>(space.capacity));
    EXPECT_EQ(kbFreeDiskSpace("/no/such/path"), -1);
    EXPECT_EQ(kbTotalDiskSpace("/no/such/path"), -1);
}

TEST(Process, NameAndExecutablePath) {
    const std::string path = kbExecutablePath();
    // On Linux /proc/self/exe is a link to the running executable.
    EXPECT_EQ(path, fs::read_symlink("/proc/self/exe").string());
    EXPECT_EQ(kbProgramName(), fs::path(path).filename().string());
}

// Requests that round to no whole millisecond, or are not numbers, must not block the test.
TEST(Process, SleepOfNothingReturns) {
    for (const float seconds : {0.0f, 0.0004f, -1.0f, -INFINITY, NAN})
        kbSleep(seconds);
}

TEST(Process, ProcessorQueries) {
    EXPECT_EQ(kbCpuArchitecture(), 7);
    EXPECT_FALSE(kbCpuFeatureA());
    EXPECT_FALSE(kbCpuFeatureB());
    EXPECT_FALSE(kbCpuFeatureC());
#if defined(__x86_64__)
    EXPECT_TRUE(kbHasSse2());  // every x86-64 processor has it
#endif
}

TEST(Process, ThreadingRecordIsOneProcessWideInstance) {
    KbThreadingConfig& config = KbThreadingConfig::instance();
    EXPECT_EQ(&config, &KbThreadingConfig::instance());
    // These defaults hold only while nothing in the process has changed the shared record, so a
    // test that alters it must restore it.
    EXPECT_EQ(config.threadCount, -1);
    EXPECT_FALSE(config.multithreadingEnabled);
}

TEST(DeviceProperties, DefaultsAndIndependentCopies) {
    KbDeviceProperties properties;
    utsname name{};
    // The default device model is the machine name reported by uname, so it is read here instead
    // of being fixed.
    ASSERT_EQ(uname(&name), 0);
    EXPECT_EQ(properties.platform(), "linux");
    EXPECT_EQ(properties.deviceModel(), name.machine);
    EXPECT_EQ(properties.camera(), KbDeviceProperties::Unknown);
    EXPECT_EQ(properties.mode(), 0);
    EXPECT_EQ(properties.platformVersion(), "");
    EXPECT_EQ(properties.framework(), "");

    properties.setDeviceModel("iPhone3,1");
    properties.setCamera(KbDeviceProperties::BackFacing);
    // Changes to the copy must not reach the original, whose camera and mode are checked again
    // below.
    KbDeviceProperties copy = properties;
    copy.setCamera(KbDeviceProperties::FrontFacing);
    copy.setMode(4);
    EXPECT_EQ(properties.camera(), KbDeviceProperties::BackFacing);
    EXPECT_EQ(properties.mode(), 0);
    EXPECT_EQ(copy.deviceModel(), "iPhone3,1");
}

TEST(Random, DrawsStayInTheirRanges) {
    kbSeedRandom();
    for (int i = 0; i < 2000; ++i) {
        // Both ends of the float and integer ranges are included, while an index stays below its
        // count.
        const float f = kbRandomFloat(-2.0f, 3.0f);
        EXPECT_TRUE(f >= -2.0f && f <= 3.0f) << f;
        const uint32_t n = kbRandomInt(10, 12);
        EXPECT_TRUE(n >= 10 && n <= 12) << n;
        EXPECT_LT(kbRandomIndex(7), 7u);
    }
    EXPECT_EQ(kbRandomInt(5, 5), 5u);
    EXPECT_EQ(kbRandomIndex(1), 0u);
    // A count of 0 leaves no valid index, but the call still returns 0, so callers must check for
    // an empty range themselves.
    EXPECT_EQ(kbRandomIndex(0), 0u);
    // The number of values, 0xFFFFFFFF - 0 + 1, is 2^32 and wraps to 0 in 32 bits.
    kbRandomInt(0, 0xFFFFFFFFu);  // a full range must not divide by zero
}

TEST(Random, LowercaseStringsUseEveryLetter) {
    const std::string text = kbRandomLowercaseString(2000);
    ASSERT_EQ(text.size(), 2000u);
    EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; }));
    // The first and last letter show that neither end of the range is cut off. With even draws,
    // the chance that 2000 of them miss a given letter is (25/26)^2000, which is negligible.
    EXPECT_NE(text.find('a'), std::string::npos);
    EXPECT_NE(text.find('z'), std::string::npos);
    EXPECT_EQ(kbRandomLowercaseString(0), "");
}

}  // namespace
