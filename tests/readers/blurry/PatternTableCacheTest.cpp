/*
 * Takes the pattern table cache through its life with real files in a temporary directory. A
 * profile says which levels exist and which digest each table should have; the cache looks for a
 * file named after that digest, generates the tables it could not load and writes them for the
 * next run. The usual path is settings, active symbologies, load, generate, write, after which
 * tables, file names or pointers are compared. Pointer equality matters because caches in one
 * process share tables. Further tests cover damaged and stale files, refused writes, profile
 * changes and use from two threads.
 */
#include "readers/blurry/BcPatternTable.h"
#include "readers/blurry/BcPatternTableAccessorEANUPC.h"
#include "readers/blurry/BcPatternTableCache.h"
#include "readers/blurry/BcPatternTableDerivativeCache.h"
#include "readers/blurry/BcPatternTableKey.h"

#include "base/KbFileSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <thread>

namespace {

// A profile of two short kernels, so that its tables are quick to generate.
class TwoLevelSettings : public SettingsBlurryGeneral {
public:
    // Two calls give levels 0 and 1, so level 2 is out of range where a test asks for it. Their
    // kernels must differ, as the test with a shared digest relies on it.
    TwoLevelSettings() {
        addLevel("G14");
        addLevel("B9");
    }
    using SettingsBlurryGeneral::setTableDigest;
};

constexpr int32_t ean8 = 0x2;
constexpr int32_t msi = 0x800;

class PatternTableCacheTest : public ::testing::Test {
protected:
    // A fatal failure here makes the framework skip the test body, so no test runs with an empty
    // directory path.
    void SetUp() override { ASSERT_FALSE(directory.empty()); }
    void TearDown() override { kbRemoveDirectory(directory); }

    // Profile and symbologies come first, then the load, so that generation has only the missing
    // tables left to make and the write comes last. In a still empty directory the load finds no
    // file, yet must return true. The checks are EXPECT because ASSERT returns without a value,
    // which a function returning a pointer does not allow.
    std::unique_ptr<BcPatternTableCache> preparedCache(std::shared_ptr<const SettingsBlurryGeneral> profile) {
        auto cache = std::make_unique<BcPatternTableCache>(directory);
        cache->setSettings(std::move(profile));
        cache->setActiveSymbologies(ean8 | msi);
        EXPECT_TRUE(cache->loadCachedTables());
        EXPECT_TRUE(cache->generateMissingTables());
        EXPECT_TRUE(cache->writeTables());
        return cache;
    }

    // A set makes comparisons independent of the order in which the directory is listed.
    std::set<std::string> files() const {
        std::vector<std::string> names;
        kbListDirectory(directory, names);
        return {names.begin(), names.end()};
    }

    // The stream is a temporary, so the file is closed before this returns and a cache can read it
    // at once. An existing file of that name is truncated first.
    void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream(directory + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // A file that cannot be opened gives an empty vector.
    std::vector<uint8_t> readFile(const std::string& path) const {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    // The framework builds a new fixture object for each test, so each gets its own directory and
    // no file carries over.
    const std::string directory = kbMakeTemporaryDirectory();
    const std::shared_ptr<TwoLevelSettings> profile = std::make_shared<TwoLevelSettings>();
};

TEST(PatternTableKey, KeysAndTheirInverse) {
    // A key is the position of the symbology's bit times 1000 plus the level: 0x800 is bit 11, so
    // level 3 gives 11 * 1000 + 3 = 11003.
    EXPECT_EQ(tableKey(0x800, 3), 11003);
    EXPECT_EQ(tableKey(0x10, 0), 4000);
    EXPECT_EQ(tableKey(0x2, 1), 1001);
    // With no bit set the position counts as -1: -1 * 1000 + 2 = -998.
    EXPECT_EQ(tableKey(0, 2), -998);
    EXPECT_EQ(tableKeyBit(11003), 0x800u);
    EXPECT_EQ(tableKeyLevel(11003), 3);
}

TEST_F(PatternTableCacheTest, TablesAreGeneratedWrittenOnceAndLoadedNextTime) {
    const auto first = preparedCache(profile);
    // One EAN/UPC table serves all four EAN/UPC keys.
    ASSERT_TRUE(first->hasAllTables());
    // Four EAN/UPC bits at two levels make 8 keys, and msi at two levels makes 2 more.
    EXPECT_EQ(first->tableCount(), 10u);
    EXPECT_EQ(first->getTable(0x1, 1), first->getTable(0x8, 1));
    EXPECT_FALSE(first->hasTable(0x10, 0));
    // Ten keys but four files, since a file is named by its digest and the EAN/UPC keys of a level
    // share the one found under bit 0x1.
    const std::set<std::string> written = {
        profile->tableDigest(0x1, 0) + ".korvane", profile->tableDigest(0x1, 1) + ".korvane",
        profile->tableDigest(msi, 0) + ".korvane", profile->tableDigest(msi, 1) + ".korvane"};
    EXPECT_EQ(files(), written);

    BcPatternTableCache second(directory);
    second.setSettings(profile);
    second.setActiveSymbologies(ean8);
    ASSERT_TRUE(second.loadCachedTables());
    EXPECT_TRUE(second.hasAllTables());
    // Activating ean8 alone still fills the keys of its three sibling bits: 4 * 2 = 8.
    EXPECT_EQ(second.tableCount(), 8u);
    const auto loaded = second.getTable(0x4, 1);
    EXPECT_EQ(*loaded, *first->getTable(0x1, 1));
    // While the first cache holds its tables, the second shares them rather than reading them.
    EXPECT_EQ(loaded, first->getTable(0x1, 1));
    EXPECT_EQ(loaded->kernel().unscaled.size(), 9u);
    ASSERT_TRUE(loaded->derivativeCache());
    EXPECT_EQ(loaded->derivativeCache()->size(), loaded->rows().size());
    // A derivative is one element shorter than its row, having one for each pair of neighbouring
    // samples.
    EXPECT_EQ(loaded->derivativeCache()->derivative(0).size(), size_t(loaded->rows()[0].length - 1));
    // The file is already there, so the write is refused even though the table is the right one
    // for it.
    EXPECT_FALSE(second.writeTableFile(0x1, 1, *loaded));
}

// Tables shared between the caches of the process are those the file would give: once no
// cache holds them they are read again, and a profile that blurs with another kernel under
// the same digest gets its own.
TEST_F(PatternTableCacheTest, SharedTablesAreThoseTheFilesGive) {
    auto first = preparedCache(profile);
    // A copy rather than a pointer, so that nothing here keeps the shared table alive after the
    // reset.
    const BcPatternTable written = *first->getTable(msi, 1);
    first.reset();
    BcPatternTableCache again(directory);
    again.setSettings(profile);
    again.setActiveSymbologies(msi);
    ASSERT_TRUE(again.loadCachedTables());
    const auto reread = again.getTable(msi, 1);
    ASSERT_TRUE(reread);
    EXPECT_EQ(*reread, written);
    EXPECT_EQ(reread->kernel().unscaled.size(), written.kernel().unscaled.size());

    // Level 0 blurs with another kernel than level 1 but names level 1's file.
    auto otherKernel = std::make_shared<TwoLevelSettings>();
    // Both msi levels now lead to one file, while each level keeps its own kernel.
    otherKernel->setTableDigest(msi, 0, profile->tableDigest(msi, 1));
    BcPatternTableCache other(directory);
    other.setSettings(otherKernel);
    other.setActiveSymbologies(msi);
    ASSERT_TRUE(other.loadTableFile(msi, 0));
    const auto blurredOtherwise = other.getTable(msi, 0);
    // A different object with equal contents: table equality leaves the kernel out, as the taps
    // compared below differ. Sharing by digest alone would hand level 0 a table carrying level 1's
    // kernel.
    EXPECT_NE(blurredOtherwise, reread);
    EXPECT_EQ(*blurredOtherwise, written);
    EXPECT_EQ(blurredOtherwise->kernel().unscaled.size(), otherKernel->kernels()[0].size());
    const auto taps = [](const BcPatternTable& table) {
        const KbVector<int>& unscaled = table.kernel().unscaled;
        return std::vector<int>(unscaled.data(), unscaled.data() + unscaled.size());
    };
    EXPECT_NE(taps(*blurredOtherwise), taps(*reread));
}

// The digest covers the payload only, so a damaged header must be caught by the reading
// itself; either way the file is deleted and written anew.
TEST_F(PatternTableCacheTest, DamagedFilesAreDeletedAndRewritten) {
    // The returned cache is dropped at once. If it lived on, the caches below would share its
    // tables and the damaged file would not be read.
    preparedCache(profile);
    const std::string path = directory + "/" + profile->tableDigest(msi, 1) + ".korvane";
    const auto good = readFile(path);
    // Guards the fixed offsets used below. Byte 30 lies beyond the 16 header bytes, so it belongs
    // to the payload.
    ASSERT_GT(good.size(), 40u);
    using Damage = std::function<void(std::vector<uint8_t>&)>;
    // For the header counts case, the true table has 3 entries and 120 rows: 3 * 8 + 120 * 88 =
    // 10584 bytes. With 14 entries and 119 rows it is 112 + 10472, again 10584, so a check of the
    // size alone cannot notice.
    const std::pair<const char*, Damage> damages[] = {
        {"payload byte", [](auto& bytes) { bytes[30] ^= 0x40; }},
        {"cut in half", [](auto& bytes) { bytes.resize(bytes.size() / 2); }},
        {"empty", [](auto& bytes) { bytes.clear(); }},
        // 11 entries more and one row less keep the payload size: 11 * 8 == 88.
        {"header counts", [](auto& bytes) { bytes[5] += 11, bytes[7] -= 1; }},
        {"magic", [](auto& bytes) { bytes[0] = 0; }},
    };
    for (const auto& [name, damage] : damages) {
        SCOPED_TRACE(name);
        auto bytes = good;
        damage(bytes);
        // Leaves the damaged file as the only one, without those the previous round wrote.
        kbRemoveDirectory(directory);
        kbCreateDirectory(directory, true);
        writeFile(profile->tableDigest(msi, 1) + ".korvane", bytes);

        BcPatternTableCache cache(directory);
        cache.setSettings(profile);
        cache.setActiveSymbologies(msi);
        // A damaged file counts as a missing table, not as a failed load.
        ASSERT_TRUE(cache.loadCachedTables());
        EXPECT_FALSE(cache.hasTable(msi, 1));
        EXPECT_FALSE(kbFileExists(path));
        cache.generateMissingTables();
        cache.writeTables();
        ASSERT_TRUE(cache.hasTable(msi, 1));
        // Read from disk without the cache, to show that the regenerated table has the very digest
        // the profile names.
        BcPatternTable reread;
        std::string digest;
        const auto rewritten = readFile(path);
        ASSERT_TRUE(reread.deserialize(rewritten.data(), rewritten.size(), &digest));
        EXPECT_EQ(digest, profile->tableDigest(msi, 1));
    }
}

TEST_F(PatternTableCacheTest, WritesOnlyExpectedTablesWhereThereIsRoom) {
    BcPatternTableCache cache(directory);
    cache.setSettings(profile);
    // One key can be generated directly, without its symbology having been made active.
    ASSERT_TRUE(cache.generateTable(msi, 0));
    const auto table = cache.getTable(msi, 0);
    std::vector<uint8_t> bytes;
    table->serialize(bytes);
    const std::string path = cache.tableFilePath(msi, 0);

    // One byte less than the serialized table is too little room.
    cache.setFreeSpaceProbe([&](const std::string&) { return int64_t(bytes.size()) - 1; });
    EXPECT_FALSE(cache.writeTableFile(msi, 0, *table));
    EXPECT_FALSE(kbFileExists(path));
    // A negative answer from the probe does not block the write.
    cache.setFreeSpaceProbe([](const std::string&) { return int64_t{-1}; });
    EXPECT_TRUE(cache.writeTableFile(msi, 0, *table));
    EXPECT_TRUE(kbFileExists(path));

    // An existing file is never replaced, and a table of another digest is kept in memory only.
    EXPECT_FALSE(cache.writeTableFile(msi, 0, *table));
    // The cache uses this same profile object, so the new digest counts without another call of
    // setSettings.
    profile->setTableDigest(msi, 1, "00000000000000000000000000000000");
    ASSERT_TRUE(cache.generateTable(msi, 1));
    EXPECT_FALSE(cache.writeTableFile(msi, 1, *cache.getTable(msi, 1)));
    EXPECT_FALSE(kbFileExists(cache.tableFilePath(msi, 1)));
}

TEST_F(PatternTableCacheTest, StaleFilesAreSweptButLegacyAndOtherCameraFilesKept) {
    auto front = std::make_shared<TwoLevelSettings>();
    auto back = std::make_shared<TwoLevelSettings>();
    // The two profiles differ in this digest only, so its file survives solely on account of the
    // other camera.
    back->setTableDigest(msi, 0, "0123456789abcdef0123456789abcdef");
    front->setOtherCamera(back);
    const std::string current = front->tableDigest(msi, 1) + ".korvane";
    const std::string otherCamera = "0123456789abcdef0123456789abcdef.korvane";
    // One byte of content is enough because the sweep goes by name: the current file is kept
    // although it holds no readable table.
    for (const auto* name : {"lutavorne15", "lutavorne119", "lutavorne7", "lutavorne22", "x.korvane", "notes.txt"})
        writeFile(name, {1});
    writeFile(current, {1});
    writeFile(otherCamera, {1});

    BcPatternTableCache cache(directory);
    // Without a profile there is no telling stale files from current ones, so the sweep refuses
    // and must leave them alone.
    EXPECT_FALSE(cache.removeStaleFiles());
    EXPECT_TRUE(cache.tableFilePath(msi, 0).empty());
    cache.setSettings(front);
    ASSERT_TRUE(cache.removeStaleFiles());
    EXPECT_EQ(files(), (std::set<std::string>{"lutavorne15", "lutavorne119", "notes.txt", current, otherCamera}));
}

TEST_F(PatternTableCacheTest, WithoutSettingsNothingIsPrepared) {
    BcPatternTableCache cache(directory);
    cache.setActiveSymbologies(0xFFFF);
    // Bits 8 to 10 and 12 to 15 of 0xFFFF make no difference to the comparison, which leaves
    // 0x8FF.
    EXPECT_TRUE(cache.matchesActiveSymbologies(0x8FF));
    EXPECT_EQ(cache.levelCount(), 0);
    EXPECT_FALSE(cache.loadCachedTables());
    EXPECT_FALSE(cache.generateMissingTables());
    // Having nothing to write is a success, whereas loading and generating need a profile and
    // fail.
    EXPECT_TRUE(cache.writeTables());
    EXPECT_FALSE(cache.generateTable(msi, 0));
    EXPECT_TRUE(files().empty());
}

TEST_F(PatternTableCacheTest, AccessorsAndProfileChanges) {
    const auto cache = preparedCache(profile);
    EXPECT_TRUE(std::dynamic_pointer_cast<BcPatternTableAccessorEAN13UPCA>(cache->createAccessor(0x4, 0)));
    EXPECT_TRUE(std::dynamic_pointer_cast<BcPatternTableAccessorEAN8>(cache->createAccessor(0x2, 1)));
    // No table exists for 0x100 or 0x10 in this cache, and msi has no level 2; each case gives a
    // null accessor, not an error.
    EXPECT_FALSE(cache->createAccessor(0x100, 0));
    EXPECT_FALSE(cache->createAccessor(0x10, 0));
    EXPECT_FALSE(cache->createAccessor(msi, 2));

    // Identity decides: the same profile object keeps the tables, another one drops them even with
    // the same levels.
    cache->setSettings(profile);
    EXPECT_EQ(cache->tableCount(), 10u);
    cache->setSettings(std::make_shared<TwoLevelSettings>());
    EXPECT_EQ(cache->tableCount(), 0u);
}

// A camera switched there and back takes its tables from memory, without a file to read;
// an unload drops them too.
TEST_F(PatternTableCacheTest, ProfileSwitchedBackTakesItsTablesAgain) {
    const auto cache = preparedCache(profile);
    const auto table = cache->getTable(msi, 1);
    kbRemoveDirectory(directory);
    cache->setSettings(std::make_shared<TwoLevelSettings>());
    ASSERT_TRUE(cache->loadCachedTables());
    EXPECT_TRUE(cache->hasAllTables());
    EXPECT_EQ(cache->getTable(msi, 1), table);
    EXPECT_EQ(cache->getTable(0x4, 0), cache->getTable(ean8, 0));

    cache->setSettings(profile);
    // The load then succeeds with no tables, although the test still holds one of them through its
    // own pointer.
    cache->clearTables();
    ASSERT_TRUE(cache->loadCachedTables());
    EXPECT_EQ(cache->tableCount(), 0u);
}

// The recognition thread asks for the level count and tables while the worker swaps the
// profile; a reader of a replaced profile must never see it freed.
TEST_F(PatternTableCacheTest, ProfileSwapsRaceWithReaders) {
    BcPatternTableCache cache(directory);
    const std::shared_ptr<const SettingsBlurryGeneral> profiles[] = {profile, std::make_shared<TwoLevelSettings>()};
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done) {
            EXPECT_LE(cache.levelCount(), 2);
            cache.getTable(msi, 0);
            cache.hasActiveSymbologies();
        }
    });
    // Even rounds set the first profile with nothing active, odd rounds the second with msi, so
    // both values the reader asks about keep changing.
    for (int i = 0; i < 20000; ++i) {
        cache.setSettings(profiles[i % 2]);
        cache.setActiveSymbologies(i % 2 ? msi : 0);
    }
    // Must come before the join, or the reader would never leave its loop. The thread uses the
    // cache and this flag by reference, so it has to end before they go out of scope.
    done = true;
    reader.join();
}

}  // namespace
