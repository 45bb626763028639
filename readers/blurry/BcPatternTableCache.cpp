/*
 * Fills a map from symbology and blur level to pattern tables, trying memory first, then a file,
 * then generation. Each step takes a snapshot of the profile, works without the table lock, and
 * hands its result to storeTable, which drops it if the profile was replaced in between. Files are
 * named by the digest the profile expects, and that digest is checked both on reading and on
 * writing. Below the single caches lies a process-wide map of weak references, through which
 * caches share tables that went through a file.
 */
#include "readers/blurry/BcPatternTableCache.h"

#include "base/KbFileSystem.h"
#include "readers/blurry/BcPatternTable.h"
#include "readers/blurry/BcPatternTableAccessorCode128.h"
#include "readers/blurry/BcPatternTableAccessorEANUPC.h"
#include "readers/blurry/BcPatternTableAccessorPairs.h"
#include "readers/blurry/BcPatternTableGeneration.h"
#include "readers/blurry/BcPatternTableKey.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <tuple>

namespace {

// Serialises every file operation of every cache of the process.
std::mutex& tableFileMutex() {
    static std::mutex mutex;
    return mutex;
}

constexpr std::string_view retiredPrefix = "lutavorne";
// These names start with the retired prefix themselves, so the sweep has to compare against this
// list before it deletes by prefix.
constexpr std::string_view legacyNames[] = {"lutavorne15", "lutavorne16",  "lutavorne17", "lutavorne18",
                                            "lutavorne19", "lutavorne119", "lutavorne20", "lutavorne21"};

// The tables every cache of the process has read from or written to a file, by the file and
// the kernel loading would give them: a second context (another camera's, or each set of
// symbologies a test run enables) finds them here instead of reading and preparing the same
// file again, which took each new context's set-up most of its time.
class LoadedTables {
public:
    using Key = std::tuple<std::string, int32_t, std::vector<int32_t>>;

    // The path alone would not do as a key: the kernel is set on a table after reading, so the
    // same file prepared for another module width or kernel is a different table.
    static Key keyOf(const std::string& path, uint32_t bit, const std::vector<int32_t>& kernel) {
        return {path, patternTableModuleWidth(bit), kernel};
    }

    // Gives null both for a key never remembered and for a table whose last owner has let go. The
    // weak reference is turned into an owning one under the lock, so a table found here stays
    // alive for the caller.
    static std::shared_ptr<const BcPatternTable> find(const Key& key) {
        const std::lock_guard lock(mutex());
        const auto found = tables().find(key);
        return found == tables().end() ? nullptr : found->second.lock();
    }

    // Does not keep the table alive; it can be found only as long as some cache or reader still
    // holds it.
    static void remember(Key key, const std::shared_ptr<const BcPatternTable>& table) {
        const std::lock_guard lock(mutex());
        auto& all = tables();
        // Entries of released tables go as new ones come, so the map stays as small as the
        // set of files in use.
        std::erase_if(all, [](const auto& entry) { return entry.second.expired(); });
        all[std::move(key)] = table;
    }

private:
    static std::mutex& mutex() {
        static std::mutex instance;
        return instance;
    }
    static std::map<Key, std::weak_ptr<const BcPatternTable>>& tables() {
        // The map is allocated once and never destroyed, so it is still there for code that runs
        // while the process's statics are being torn down.
        static std::map<Key, std::weak_ptr<const BcPatternTable>>& instance =
            *new std::map<Key, std::weak_ptr<const BcPatternTable>>;
        return instance;
    }
};

// Expects a single bit; a combined mask such as 0x3 is not recognised.
bool isEanUpc(uint32_t bit) { return bit == 0x1 || bit == 0x2 || bit == 0x4 || bit == 0x8; }

// In one read of the file's size: taken a byte at a time through the stream, the tables'
// files cost a tenth of the scanner's set-up.
bool readFile(const std::string& path, std::vector<uint8_t>& bytes) {
    // Opening at the end makes the first tellg the file's size. A file that cannot be opened gives
    // -1 and fails below, while an empty one is read successfully as zero bytes and left for the
    // parser to judge.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = file ? std::streamoff(file.tellg()) : -1;
    if (size < 0 || !file.seekg(0))
        return false;
    bytes.resize(size_t(size));
    return bool(file.read(reinterpret_cast<char*>(bytes.data()), size));
}

}  // namespace

BcPatternTableCache::BcPatternTableCache(std::string dataDirectory)
    : dataDirectory_(std::move(dataDirectory)), freeSpace_(kbFreeDiskSpace) {}

// Profiles are compared by pointer, not by content. Everything happens under one lock, so no
// reader can see the new profile together with the old one's tables.
void BcPatternTableCache::setSettings(std::shared_ptr<const SettingsBlurryGeneral> settings) {
    const std::lock_guard lock(tablesMutex_);
    if (settings == settings_)
        return;
    asideTables_.clear();
    for (const auto& [key, table] : tables_) {
        // The old profile is not null here: tables are stored only for the profile they were made
        // for, so without a profile the map is empty and the loop does not run.
        const std::string& digest = settings_->tableDigest(tableKeyBit(key), tableKeyLevel(key));
        // Tables the profile expects no digest of cannot be told apart.
        if (table && digest != SettingsBlurryGeneral::missingDigest)
            asideTables_[digest] = table;
    }
    tables_.clear();
    settings_ = std::move(settings);
}

// Returns an owning pointer, so a caller can go on working with its snapshot after the profile has
// been replaced.
std::shared_ptr<const SettingsBlurryGeneral> BcPatternTableCache::settings() const {
    const std::lock_guard lock(tablesMutex_);
    return settings_;
}

void BcPatternTableCache::clearTables() {
    const std::lock_guard lock(tablesMutex_);
    tables_.clear();
    asideTables_.clear();
}


int32_t BcPatternTableCache::levelCount() const {
    const auto current = settings();
    return current ? current->levelCount() : 0;
}

// The result says only that there was a profile. Tables that could not be loaded are left for
// generateMissingTables.
bool BcPatternTableCache::loadCachedTables() {
    const auto current = settings();
    if (!current)
        return false;
    for (const uint32_t bit : symbologies) {
        if ((activeMask_ & static_cast<int32_t>(bit)) == 0)
            continue;
        for (int32_t level = 0; level < current->levelCount(); ++level) {
            // The first EAN/UPC bit that loads fills the keys of all four, so the other three are
            // skipped here.
            if (hasTable(bit, level) || restoreAsideTable(current, bit, level))
                continue;
            // Held from the load attempt to the deletion, so that no other cache can write a fresh
            // file in between and lose it. loadTableFile must not take this mutex itself, as it is
            // not recursive.
            const std::lock_guard fileLock(tableFileMutex());
            if (loadTableFile(bit, level))
                continue;
            const std::string path = filePath(*current, bit, level);
            if (kbFileExists(path))
                std::remove(path.c_str());
        }
    }
    return true;
}

bool BcPatternTableCache::loadTableFile(uint32_t bit, int32_t level) {
    const auto current = settings();
    // The level is checked before it indexes the kernels below.
    if (!current || level < 0 || level >= current->levelCount() || patternTableFamily(bit) < 0)
        return false;
    const std::string path = filePath(*current, bit, level);
    if (!kbFileExists(path))
        return false;
    const std::vector<int32_t>& kernel = current->kernels()[static_cast<size_t>(level)];
    const LoadedTables::Key key = LoadedTables::keyOf(path, bit, kernel);
    // A hit saves reading, parsing and preparing the file; the table is shared as it is, which
    // works because it is const from here on.
    if (auto loaded = LoadedTables::find(key)) {
        storeTable(current, bit, level, std::move(loaded));
        return true;
    }
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes))
        return false;
    auto table = std::make_shared<BcPatternTable>();
    std::string digest;
    // The digest worked out from the content must match the expected one; a matching file name is
    // not enough.
    if (!table->deserialize(bytes.data(), bytes.size(), &digest) || digest != current->tableDigest(bit, level))
        return false;
    // The kernel is set and the derivatives are built while this function is still the only owner.
    // Once remembered or stored, the table is shared between threads and must not change.
    table->setKernel(patternTableKernel(bit, kernel));
    table->buildDerivativeCache();
    LoadedTables::remember(key, table);
    storeTable(current, bit, level, std::move(table));
    return true;
}

// A table comes back when the current profile expects the same digest under which it was put
// aside, whatever its level was before.
bool BcPatternTableCache::restoreAsideTable(const SettingsPtr& current, uint32_t bit, int32_t level) {
    std::shared_ptr<const BcPatternTable> table;
    {
        // The lock ends with this block because storeTable takes the same mutex, which is not
        // recursive. The copied pointer keeps the table alive in between.
        const std::lock_guard lock(tablesMutex_);
        const auto found = asideTables_.find(current->tableDigest(bit, level));
        if (found == asideTables_.end())
            return false;
        table = found->second;
    }
    storeTable(current, bit, level, std::move(table));
    return true;
}

// A table that cannot be generated is passed over without stopping the others, so a true result
// does not mean that all are present; hasAllTables tells that.
bool BcPatternTableCache::generateMissingTables() {
    const auto current = settings();
    if (!current)
        return false;
    for (const uint32_t bit : symbologies) {
        if ((activeMask_ & static_cast<int32_t>(bit)) == 0)
            continue;
        for (int32_t level = 0; level < current->levelCount(); ++level)
            if (!hasTable(bit, level))
                generateTable(bit, level);
    }
    return true;
}

bool BcPatternTableCache::generateTable(uint32_t bit, int32_t level) {
    const auto current = settings();
    if (!current || level < 0 || level >= current->levelCount())
        return false;
    // Runs without any lock, so readers are not held up by the generation.
    auto table = generatePatternTable(bit, current->kernels()[static_cast<size_t>(level)]);
    if (!table)
        return false;
    table->buildDerivativeCache();
    storeTable(current, bit, level, std::move(table));
    return true;
}

void BcPatternTableCache::storeTable(const SettingsPtr& madeFor, uint32_t bit, int32_t level,
                                     std::shared_ptr<const BcPatternTable> table) {
    const std::lock_guard lock(tablesMutex_);
    // Without this check a table finished late would be filed under the same bit and level of a
    // new profile with a different kernel.
    if (settings_ != madeFor)
        return;
    if (!isEanUpc(bit)) {
        tables_[tableKey(bit, level)] = std::move(table);
        return;
    }
    // The four keys share one table object, so whichever member is active finds it.
    for (const uint32_t member : {0x1u, 0x2u, 0x4u, 0x8u})
        tables_[tableKey(member, level)] = table;
}

bool BcPatternTableCache::writeTables() {
    std::map<int32_t, std::shared_ptr<const BcPatternTable>> tables;
    SettingsPtr current;
    {
        // Copying the map and the profile together gives a matching pair, and letting the lock go
        // keeps readers free during the slow writes. It also keeps the lock order, since the file
        // mutex is taken below.
        const std::lock_guard lock(tablesMutex_);
        tables = tables_;
        current = settings_;
    }
    for (const auto& [key, table] : tables) {
        if (!table)
            continue;
        // Taken anew for each table, so other caches can get at their files between two writes.
        const std::lock_guard fileLock(tableFileMutex());
        const uint32_t bit = tableKeyBit(key);
        const int32_t level = tableKeyLevel(key);
        // A profile replaced meanwhile names other files.
        if (writeTableFile(bit, level, *table) && current && current == settings())
            LoadedTables::remember(
                LoadedTables::keyOf(filePath(*current, bit, level), bit, current->kernels()[static_cast<size_t>(level)]),
                table);
    }
    return true;
}

// The caller holds the file mutex, as writeTables does; otherwise another cache could create the
// file between the existence test and the write. False also means that the file was already there.
bool BcPatternTableCache::writeTableFile(uint32_t bit, int32_t level, const BcPatternTable& table) {
    const auto current = settings();
    if (!current)
        return false;
    const std::string path = filePath(*current, bit, level);
    if (kbFileExists(path))
        return false;
    std::vector<uint8_t> bytes;
    std::string digest;
    table.serialize(bytes, &digest);
    const int64_t free = freeSpace_ ? freeSpace_(dataDirectory_) : -1;
    // A negative value means the free space is unknown, and the write is then simply tried. With
    // 4096 bytes free a table of 5000 bytes is refused, while one of exactly 4096 passes.
    if (free >= 0 && free < static_cast<int64_t>(bytes.size()))
        return false;
    // A table with another digest may still be used from memory, but under this name the next load
    // would reject and delete it.
    if (digest != current->tableDigest(bit, level))
        return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the last buffered bytes, so a disk that fills up at the very end shows in
    // the fail test only after this call.
    file.close();
    if (file.fail()) {
        // A partial file would only be deleted again by the next load.
        std::remove(path.c_str());
        return false;
    }
    return true;
}

std::string BcPatternTableCache::tableFilePath(uint32_t bit, int32_t level) const {
    const auto current = settings();
    return current ? filePath(*current, bit, level) : std::string();
}

std::string BcPatternTableCache::filePath(const SettingsBlurryGeneral& settings, uint32_t bit, int32_t level) const {
    return dataDirectory_ + "/" + settings.tableDigest(bit, level) + std::string(fileSuffix);
}

bool BcPatternTableCache::removeStaleFiles() { return removeStaleFiles(true); }

bool BcPatternTableCache::removeUnknownTableFiles() { return removeStaleFiles(false); }

bool BcPatternTableCache::removeStaleFiles(bool legacyNamesToo) {
    // The file mutex comes first, and settings() then takes the table mutex inside it, which is
    // the order used throughout.
    const std::lock_guard fileLock(tableFileMutex());
    const auto current = settings();
    if (!current)
        return false;
    std::vector<std::string> names;
    if (!kbListDirectory(dataDirectory_, names))
        return false;
    for (const auto& name : names) {
        const std::string path = dataDirectory_ + "/" + name;
        // A name with the retired prefix is settled in this branch and does not reach the suffix
        // test. "lutavorne17" is listed and stays, while "lutavorne22" is deleted.
        if (legacyNamesToo && name.starts_with(retiredPrefix)) {
            if (std::find(std::begin(legacyNames), std::end(legacyNames), name) != std::end(legacyNames))
                continue;
            std::remove(path.c_str());
            continue;
        }
        // The suffix is cut off to get the digest back from the name: "abc.korvane" is looked up
        // as "abc". The ends_with test comes first, so the length passed to substr cannot wrap
        // around.
        if (name.ends_with(fileSuffix) && !current->hasTableDigest(name.substr(0, name.size() - fileSuffix.size())))
            std::remove(path.c_str());
    }
    return true;
}

// The returned pointer owns the table, so a reader can finish with it even if the map is cleared
// meanwhile.
std::shared_ptr<const BcPatternTable> BcPatternTableCache::getTable(uint32_t bit, int32_t level) const {
    const std::lock_guard lock(tablesMutex_);
    const auto found = tables_.find(tableKey(bit, level));
    return found == tables_.end() ? nullptr : found->second;
}

std::shared_ptr<BcIPatternTableAccessor> BcPatternTableCache::createAccessor(uint32_t bit, int32_t level) const {
    auto table = getTable(bit, level);
    if (!table)
        return nullptr;
    return createPatternTableAccessor(bit, std::move(table));
}

std::shared_ptr<BcIPatternTableAccessor> createPatternTableAccessor(uint32_t bit,
                                                                   std::shared_ptr<const BcPatternTable> table) {
    const auto symbology = static_cast<int32_t>(bit);
    // The cache files one table under all four EAN/UPC bits, and it is the bit that decides here
    // how its rows are read. A new symbology needs a case here as well as an entry in symbologies
    // and supportedMask.
    switch (bit) {
    case 0x1:
    case 0x4: return std::make_shared<BcPatternTableAccessorEAN13UPCA>(std::move(table), symbology);
    case 0x2: return std::make_shared<BcPatternTableAccessorEAN8>(std::move(table), symbology);
    case 0x8: return std::make_shared<BcPatternTableAccessorUPCE>(std::move(table), symbology);
    case 0x10: return std::make_shared<BcPatternTableAccessorCode128>(std::move(table), symbology);
    case 0x20: return std::make_shared<BcPatternTableAccessorCode39>(std::move(table), symbology);
    case 0x40: return std::make_shared<BcPatternTableAccessorCode93>(std::move(table), symbology);
    case 0x80: return std::make_shared<BcPatternTableAccessorITF>(std::move(table), symbology);
    case 0x800: return std::make_shared<BcPatternTableAccessorMSIPlessey>(std::move(table), symbology);
    default: return nullptr;
    }
}

// Counts keys, not distinct tables: one EAN/UPC table at three levels counts as twelve.
size_t BcPatternTableCache::tableCount() const {
    const std::lock_guard lock(tablesMutex_);
    return static_cast<size_t>(
        std::count_if(tables_.begin(), tables_.end(), [](const auto& entry) { return entry.second != nullptr; }));
}

// Also true when there is nothing to check, that is without a profile or without an active
// symbology. Each lookup locks on its own, so the answer is no single snapshot if the profile
// changes during the walk.
bool BcPatternTableCache::hasAllTables() const {
    const int32_t levels = levelCount();
    for (const uint32_t bit : symbologies)
        if ((activeMask_ & static_cast<int32_t>(bit)) != 0)
            for (int32_t level = 0; level < levels; ++level)
                if (!hasTable(bit, level))
                    return false;
    return true;
}
