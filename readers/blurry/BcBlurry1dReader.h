#pragma once

#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcIBlurry1dReader.h"
#include "imaging/BcScanline.h"
#include "readers/blurry/BcBlurryScanlineDecoder.h"
#include "readers/blurry/BcBlurrySymbologyRegistry.h"
#include "readers/blurry/BcPatternTableCache.h"
#include "readers/blurry/BcPatternTableCacheSource.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class BcBlurryReaderResult;
class SettingsBlurryGeneral;

// How far the pattern tables of the enabled symbologies are.
enum class BcBlurryTableState : int32_t { stale = 0, stopped = 1, preparing = 2, ready = 3 };

// Reads out-of-focus EAN/UPC, Code 128, Code 39, Code 93, ITF and MSI Plessey codes by
// matching scanline profiles against pattern tables of the device's blur levels. One worker
// thread of its own prepares the tables in the background (load, generate what is missing,
// write, sweep); run never waits for it and decodes with the tables there are.
//
// Locks: the worker holds workerMutex_ for a whole preparation pass, so the settings calls
// and the destructor wait while one runs; maskMutex_ guards the enabled mask, the blur
// settings pointer and the state changes they cause, and is taken after workerMutex_.
class BcBlurry1dReader : public BcIBlurry1dReader {
public:
    static constexpr int32_t minStartEndSpan = 6;
    static constexpr size_t minScanlineSamples = 16;

    BcBlurry1dReader(const BcActiveSymbologyManager& manager, CameraModel cameraModel,
                     KbDeviceProperties::Camera camera, const std::string& dataDirectory);
    ~BcBlurry1dReader() override;
    BcBlurry1dReader(const BcBlurry1dReader&) = delete;
    BcBlurry1dReader& operator=(const BcBlurry1dReader&) = delete;

    bool hasValidInput() const override;
    bool hasValidParameters() const override;
    // Appends one result for the location (or the supplied scanlines); false, appending
    // nothing, when no start and end candidates were found on the collection's scanlines.
    bool run() override;

    void setSymbolCounts(BcSymbology symbology, const std::set<uint16_t>& counts) override;
    // Throws std::system_error when the worker thread cannot be created.
    void startWorker() override;
    int32_t tableState() const override { return tableState_.load(); }
    int32_t waitForTables() override;
    void setCameraAndRestart(KbDeviceProperties::Camera camera) override;
    void unloadTables() override;

    // One preparation pass in the calling thread, beside the worker, unless the tables are
    // prepared for the enabled symbologies with the reader's settings already.
    void prepareTablesNow();
    // Scanlines to read instead of those of the image and location; empty for those.
    void setInputScanlines(std::vector<BcScanline> scanlines) { inputScanlines_ = std::move(scanlines); }
    int32_t enabledSymbologyMask() const;
    bool isPreparedFor(int32_t mask) const;
    double tableLoadSeconds() const { return tableLoadSeconds_.load(); }
    double tableGenerateSeconds() const { return tableGenerateSeconds_.load(); }
    const BcPatternTableCache& cache() const { return cache_; }
    std::shared_ptr<const SettingsBlurryGeneral> blurSettings() const;

protected:
    // Starts the worker; a test replaces it to see thread creation fail.
    virtual std::thread launchWorker();

private:
    struct Candidates {
        std::vector<BcBlurryCandidate> starts;
        std::vector<BcBlurryCandidate> ends;
    };

    void appendEmptyResult();
    bool readFromImage();
    bool readScanlines(const std::vector<BcScanline>& scanlines);
    bool findStartEndCandidates(const std::vector<BcScanline>& scanlines, Candidates& candidates);
    bool startEndFromLocation(const std::vector<BcScanline>& scanlines, Candidates& candidates);
    std::shared_ptr<BcBlurryReaderResult> decodeScanlines(const std::vector<BcScanline>& work,
                                                          const Candidates& candidates,
                                                          const std::vector<BcScanline>& input);

    // Under maskMutex_: takes the manager's enabled symbologies; a change in a readable one
    // makes the tables stale.
    void refreshEnabledMask();
    void workerLoop();
    bool needsPass() const;
    // Under maskMutex_: the cache takes the reader's settings and enabled symbologies.
    void beginPass();
    void prepareTables();

    std::vector<BcScanline> inputScanlines_;
    BcPatternTableCache cache_;
    BcPatternTableCacheSource source_;
    BcBlurrySymbologyRegistry registry_;
    BcBlurryScanlineDecoder decoder_;
    BcActiveSymbologyManager::Listener listener_;
    CameraModel cameraModel_;
    KbDeviceProperties::Camera camera_;
    std::shared_ptr<const SettingsBlurryGeneral> blurSettings_;
    int32_t enabledMask_ = 0;
    std::atomic<int32_t> tableState_{static_cast<int32_t>(BcBlurryTableState::ready)};
    std::atomic<double> tableLoadSeconds_{-1.0};
    std::atomic<double> tableGenerateSeconds_{-1.0};
    int32_t firstScanlineIndex_ = -1;
    int32_t lastScanlineIndex_ = -1;

    std::thread worker_;
    std::condition_variable workCondition_;
    std::condition_variable doneCondition_;
    mutable std::mutex workerMutex_;
    mutable std::mutex maskMutex_;
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> unloadRequested_{false};
};
