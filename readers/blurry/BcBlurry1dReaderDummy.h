#pragma once

#include "engine/BcIBlurry1dReader.h"

// A blurry reader that reads nothing and prepares no tables: every operation does nothing,
// and the tables count as ready.
class BcBlurry1dReaderDummy : public BcIBlurry1dReader {
public:
    explicit BcBlurry1dReaderDummy(const BcActiveSymbologyManager& manager)
        : BcIBlurry1dReader(manager, kReadableSymbologies) {}

    bool hasValidInput() const override { return true; }
    bool hasValidParameters() const override { return true; }
    bool run() override {
        results_.clear();
        return true;
    }

    void setSymbolCounts(BcSymbology, const std::set<uint16_t>&) override {}
    void startWorker() override {}
    int32_t tableState() const override { return kTablesReady; }
    int32_t waitForTables() override { return kTablesReady; }
    void setCameraAndRestart(KbDeviceProperties::Camera) override {}
    void unloadTables() override {}
};
