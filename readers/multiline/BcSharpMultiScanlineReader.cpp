/*
 * Builds one sub-reader for each enabled symbology of an ordered table and runs them in turn on
 * the same image, location, direction and scanlines. The table is fixed at construction, while the
 * sub-readers are rebuilt from it whenever the symbology manager calls the listener, so a
 * sub-reader does not outlast a settings change in this list. A run ends at the first sub-reader
 * whose front result is recognized and takes over its results.
 */
#include "readers/multiline/BcSharpMultiScanlineReader.h"

#include "engine/BcIResult.h"
#include "engine/BcReaderResult.h"
#include "readers/multiline/BcSharpDataBar14Reader.h"
#include "readers/multiline/BcSharpDataBarExpandedReader.h"
#include "readers/multiline/BcSharpMicroPDF417Reader.h"
#include "readers/multiline/BcSharpPDF417Reader.h"
#include "readers/sharp1d/BcBinarizedScanlineCollection.h"

#include <utility>

namespace {

std::vector<BcSharpMultiScanlineReader::SubReaderRow> readersOfStackedCodes() {
    // Expanded goes before DataBar (14): its codes are the longer ones, where a failing DataBar
    // reader costs more than a failing Expanded reader on DataBar's codes.
    return {
        {BcSymbology::databarExpanded,
         [](const BcActiveSymbologyManager& m) { return std::make_shared<BcSharpDataBarExpandedReader>(m); }},
        {BcSymbology::databar,
         [](const BcActiveSymbologyManager& m) { return std::make_shared<BcSharpDataBar14Reader>(m); }},
        {BcSymbology::pdf417,
         [](const BcActiveSymbologyManager& m) { return std::make_shared<BcSharpPDF417Reader>(m); }},
        {BcSymbology::microPdf417,
         [](const BcActiveSymbologyManager& m) { return std::make_shared<BcSharpMicroPDF417Reader>(m); }},
    };
}

} // namespace

BcSharpMultiScanlineReader::BcSharpMultiScanlineReader(const BcActiveSymbologyManager& manager)
    : BcSharpMultiScanlineReader(manager, readersOfStackedCodes()) {}

BcSharpMultiScanlineReader::BcSharpMultiScanlineReader(const BcActiveSymbologyManager& manager,
                                                       std::vector<SubReaderRow> rows)
    : BcISharpMultiScanlineSymbologyReader(manager, kSymbologies), rows_(std::move(rows)),
      listener_([this](const BcActiveSymbologyManager&) { setupSymbologies(); }) {
    setupSymbologies();
    manager.addListener(listener_);
}

// The listener captures this, so it has to be removed before the object goes; a later settings
// change would otherwise call into a destroyed reader.
BcSharpMultiScanlineReader::~BcSharpMultiScanlineReader() { symbologyManager().removeListener(listener_.id); }

void BcSharpMultiScanlineReader::setupSymbologies() {
    while (!subReaders_.empty())
        subReaders_.pop_back();
    // Walking the table in order gives subReaders_ the order in which run tries them.
    for (const SubReaderRow& row : rows_)
        if (symbologyManager().isSymbologyEnabled(row.symbology))
            subReaders_.push_back(row.make(symbologyManager()));
}

bool BcSharpMultiScanlineReader::run() {
    results_.clear();
    // Without a binarized collection nothing counts as partial, and no sub-reader is skipped.
    const bool partial = binarizedScanlines_ && binarizedScanlines_->partial;
    for (const std::shared_ptr<BcISharpMultiScanlineSymbologyReader>& reader : subReaders_) {
        if (partial && (reader->supportedSymbologies() & kPartialScanlineSymbologies) == 0)
            continue;
        reader->setImage(image_);
        reader->setLocation(location_);
        reader->setDirection(direction_);
        reader->setScanlineCollection(scanlineCollection_);
        reader->setBinarizedScanlines(binarizedScanlines_);
        if (!reader->run())
            return false;
        const Results& found = reader->results();
        // Only the front result decides. Results of a sub-reader that recognized nothing are
        // dropped, so a run that finds no code returns true with results_ empty.
        if (!found.empty() && found.front()->isRecognized()) {
            results_ = found;
            return true;
        }
    }
    return true;
}
