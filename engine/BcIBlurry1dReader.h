#pragma once

#include "base/KbDeviceProperties.h"
#include "engine/BcIReader1d.h"
#include "engine/BcSymbology.h"

#include <cstdint>
#include <set>

// The reader of out-of-focus 1D codes as the pipeline manager drives it. It prepares
// pattern tables for the enabled symbologies on a worker thread of its own.
class BcIBlurry1dReader : public BcIReader1d {
public:
    // The device's camera profile, from the device classifier.
    using CameraModel = int32_t;

    // The table state that means the tables are ready.
    static constexpr int32_t kTablesReady = 3;
    // EAN-13, EAN-8, UPC-A, UPC-E, Code 128, Code 39, Code 93, ITF and MSI Plessey.
    static constexpr uint32_t kReadableSymbologies = 0x8FF;

    // Written by the pipeline manager from the engine properties.
    struct Options {
        bool falsePositiveDetection = true;
        bool overlapCheck = true;
        bool forceStartEndFromLocation = false;
        int32_t blurAcceptanceThreshold = 100;
        int32_t scanlineCount = 1;
        int32_t syntheticScanlineCount = 0;
        float locationScalingFactorY = 0.6f;
    };

    using BcIReader1d::BcIReader1d;

    // The symbology's active symbol counts, which select the symbols it tries.
    virtual void setSymbolCounts(BcSymbology symbology, const std::set<uint16_t>& counts) = 0;
    // Starts preparing the pattern tables of the enabled symbologies in the background.
    virtual void startWorker() = 0;
    virtual int32_t tableState() const = 0;
    // Blocks until the preparation has ended; returns the table state. Not to be
    // called from the reader's own worker.
    virtual int32_t waitForTables() = 0;
    // Adopts another camera's blur profile and prepares its tables; the same camera
    // again does nothing.
    virtual void setCameraAndRestart(KbDeviceProperties::Camera camera) = 0;
    virtual void unloadTables() = 0;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    // Also read each scanline reversed; set from the registry before every run.
    bool extendedSearch() const { return extendedSearch_; }
    void setExtendedSearch(bool extended) { extendedSearch_ = extended; }
    Options& options() { return options_; }
    const Options& options() const { return options_; }

protected:
    bool enabled_ = true;
    bool extendedSearch_ = false;
    Options options_;
};
