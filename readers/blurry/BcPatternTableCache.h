#pragma once

#include "readers/blurry/SettingsBlurryGeneral.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class BcIPatternTableAccessor;
class BcPatternTable;

// The pattern tables of the blurry reader: one per symbology family and blur level of the
// current blur profile. Tables are loaded from files named by their expected digest in the
// data directory, generated where missing, written back when their digest is the expected
// one, and files that belong to no camera of the device are swept. The reader's worker
// configures the cache and runs the preparation steps; any thread may read tables and the
// configuration queries. Lock order: the process-wide file mutex before the table mutex.
class BcPatternTableCache {
public:
    // Loading, generating and checking walk the symbologies in this order.
    static constexpr std::array<uint32_t, 9> symbologies = {0x1, 0x2, 0x4, 0x8, 0x20, 0x10, 0x40, 0x80, 0x800};
    static constexpr int32_t supportedMask = 0x8FF;
    static constexpr std::string_view fileSuffix = ".korvane";

    explicit BcPatternTableCache(std::string dataDirectory);

    // Another profile object drops every table, even one of the same class, but keeps the
    // outgoing profile's tables aside until the next change: a camera switched there and
    // back finds its tables again instead of reading and preparing them anew.
    void setSettings(std::shared_ptr<const SettingsBlurryGeneral> settings);
    std::shared_ptr<const SettingsBlurryGeneral> settings() const;
    // Drops the kept-aside tables as well.
    void clearTables();
    void setActiveSymbologies(int32_t mask) { activeMask_ = mask & supportedMask; }
    bool matchesActiveSymbologies(int32_t mask) const { return (mask & supportedMask) == activeMask_; }
    bool hasActiveSymbologies() const { return activeMask_ != 0; }
    // The profile's blur levels; 0 without a profile.
    int32_t levelCount() const;

    // The preparation steps, in the order the worker runs them; each is false without a
    // profile. Loading deletes a file that exists but cannot be used (unreadable, damaged,
    // of another digest), so that a fresh one is written.
    bool loadCachedTables();
    bool generateMissingTables();
    bool writeTables();
    // Deletes the table files no camera of the device expects and old files of retired
    // names; the legacy names are kept.
    bool removeStaleFiles();

    bool loadTableFile(uint32_t bit, int32_t level);
    bool generateTable(uint32_t bit, int32_t level);
    // Never replaces an existing file; refuses a table whose digest is not the expected one
    // and a file the disk has no room for.
    bool writeTableFile(uint32_t bit, int32_t level, const BcPatternTable& table);
    // Empty without a profile.
    std::string tableFilePath(uint32_t bit, int32_t level) const;

    std::shared_ptr<const BcPatternTable> getTable(uint32_t bit, int32_t level) const;
    // The accessor of the bit's layout over its table; null without a table or for a bit
    // the blurry reader does not read.
    std::shared_ptr<BcIPatternTableAccessor> createAccessor(uint32_t bit, int32_t level) const;

    bool hasTable(uint32_t bit, int32_t level) const { return getTable(bit, level) != nullptr; }
    size_t tableCount() const;
    // Every active symbology has a table at every level.
    bool hasAllTables() const;
    // The table-file half of removeStaleFiles.
    bool removeUnknownTableFiles();

    // Bytes free where the files go; -1 when unknown. Replaceable so that a full disk can be
    // shown.
    using FreeSpaceProbe = std::function<int64_t(const std::string&)>;
    void setFreeSpaceProbe(FreeSpaceProbe probe) { freeSpace_ = std::move(probe); }

private:
    using SettingsPtr = std::shared_ptr<const SettingsBlurryGeneral>;

    std::string filePath(const SettingsBlurryGeneral& settings, uint32_t bit, int32_t level) const;
    // Stores the table under its key, or under the four keys of the EAN/UPC family, unless
    // the profile it was made for has been replaced meanwhile.
    void storeTable(const SettingsPtr& madeFor, uint32_t bit, int32_t level, std::shared_ptr<const BcPatternTable> table);
    // Takes the table of that digest back from those kept aside; false when none is.
    bool restoreAsideTable(const SettingsPtr& current, uint32_t bit, int32_t level);
    bool removeStaleFiles(bool legacyNamesToo);

    std::string dataDirectory_;
    std::atomic<int32_t> activeMask_{0};
    // Guards settings_ and tables_: the recognition thread reads both while the worker
    // replaces them.
    mutable std::mutex tablesMutex_;
    SettingsPtr settings_;
    std::map<int32_t, std::shared_ptr<const BcPatternTable>> tables_;
    // The previous profile's tables by their expected digest.
    std::map<std::string, std::shared_ptr<const BcPatternTable>> asideTables_;
    FreeSpaceProbe freeSpace_;
};

// The accessor of a symbology's table layout over the table (EAN-13 and UPC-A share one);
// null for a bit no blurry symbology carries.
std::shared_ptr<BcIPatternTableAccessor> createPatternTableAccessor(uint32_t bit,
                                                                   std::shared_ptr<const BcPatternTable> table);
