#pragma once

#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcISharpMultiScanlineSymbologyReader.h"

#include <functional>
#include <memory>
#include <vector>

// The stage of sharp 1D reading that reads codes needing many scanlines of one
// location: it runs one sub-reader per enabled symbology, in a fixed order, on the
// scanlines the 1D reader hands it, and reports the first one that recognizes a
// code. The sub-reader list follows the symbology settings through a listener.
class BcSharpMultiScanlineReader : public BcISharpMultiScanlineSymbologyReader {
public:
    // databar | databar-expanded | pdf417 | micropdf417: the 1D reader hands a location
    // over only when one of these is enabled, so PDF417 must be among them to be read
    // when it is enabled alone.
    static constexpr uint32_t kSymbologies = 0x403400;
    // databar | databar-expanded: the sub-readers that read a partial collection. A DataBar
    // code's pairs read from the first binarizer's runs at a fraction of the cost of the
    // 1D passes that fail on its bars; the stacked codes' readers cost more than those.
    static constexpr uint32_t kPartialScanlineSymbologies = 0x3000;

    // One sub-reader: made while its symbology is enabled.
    struct SubReaderRow {
        BcSymbology symbology;
        std::function<std::shared_ptr<BcISharpMultiScanlineSymbologyReader>(const BcActiveSymbologyManager&)> make;
    };

    // The sub-readers of DataBar, DataBar Expanded, PDF417 and MicroPDF417, in this order.
    explicit BcSharpMultiScanlineReader(const BcActiveSymbologyManager& manager);
    // Other sub-readers, in reading order.
    BcSharpMultiScanlineReader(const BcActiveSymbologyManager& manager, std::vector<SubReaderRow> rows);
    ~BcSharpMultiScanlineReader() override;
    BcSharpMultiScanlineReader(const BcSharpMultiScanlineReader&) = delete;
    BcSharpMultiScanlineReader& operator=(const BcSharpMultiScanlineReader&) = delete;

    bool hasValidInput() const override { return image_ && location_; }
    bool hasValidParameters() const override { return true; }
    // False, with no results, when a sub-reader fails; later ones do not run then.
    bool run() override;

    // Rebuilds the sub-readers from the enabled symbologies, as new objects.
    void setupSymbologies();

    const std::vector<std::shared_ptr<BcISharpMultiScanlineSymbologyReader>>& subReaders() const {
        return subReaders_;
    }

private:
    std::vector<SubReaderRow> rows_;
    std::vector<std::shared_ptr<BcISharpMultiScanlineSymbologyReader>> subReaders_;
    BcActiveSymbologyManager::Listener listener_;
};
