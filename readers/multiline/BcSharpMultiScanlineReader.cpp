#include "readers/multiline/BcSharpMultiScanlineReader.h"

#include "engine/BcIResult.h"
#include "engine/BcReaderResult.h"
#include "readers/multiline/BcSharpDataBar14Reader.h"
#include "readers/multiline/BcSharpDataBarExpandedReader.h"
#include "readers/multiline/BcSharpMicroPDF417Reader.h"
#include "readers/multiline/BcSharpPDF417Reader.h"

#include <memory>

namespace {

template <class Reader>
std::shared_ptr<BcISharpMultiScanlineSymbologyReader> makeReader(const BcActiveSymbologyManager& manager) {
    return std::make_shared<Reader>(manager);
}

using SubReaderFactory = std::shared_ptr<BcISharpMultiScanlineSymbologyReader> (*)(const BcActiveSymbologyManager&);

struct SubReaderRow {
    BcSymbology symbology;
    SubReaderFactory make;
};

// In reading order.
constexpr SubReaderRow kSubReaders[] = {
    {BcSymbology::databar, makeReader<BcSharpDataBar14Reader>},
    {BcSymbology::databarExpanded, makeReader<BcSharpDataBarExpandedReader>},
    {BcSymbology::pdf417, makeReader<BcSharpPDF417Reader>},
    {BcSymbology::microPdf417, makeReader<BcSharpMicroPDF417Reader>},
};

} // namespace

BcSharpMultiScanlineReader::BcSharpMultiScanlineReader(const BcActiveSymbologyManager& manager)
    : BcISharpMultiScanlineSymbologyReader(manager, kSymbologies),
      listener_([this](const BcActiveSymbologyManager&) { setupSymbologies(); }) {
    setupSymbologies();
    manager.addListener(listener_);
}

BcSharpMultiScanlineReader::~BcSharpMultiScanlineReader() { symbologyManager().removeListener(listener_.id); }

void BcSharpMultiScanlineReader::setupSymbologies() {
    while (!subReaders_.empty())
        subReaders_.pop_back();
    for (const SubReaderRow& row : kSubReaders)
        if (symbologyManager().isSymbologyEnabled(row.symbology))
            subReaders_.push_back(row.make(symbologyManager()));
}

bool BcSharpMultiScanlineReader::run() {
    results_.clear();
    for (const std::shared_ptr<BcISharpMultiScanlineSymbologyReader>& reader : subReaders_) {
        reader->setImage(image_);
        reader->setLocation(location_);
        reader->setDirection(direction_);
        reader->setScanlineCollection(scanlineCollection_);
        reader->setBinarizedScanlines(binarizedScanlines_);
        if (!reader->run())
            return false;
        const Results& found = reader->results();
        if (!found.empty() && found.front()->isRecognized()) {
            results_ = found;
            return true;
        }
    }
    return true;
}
