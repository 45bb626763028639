#include "readers/sharp1d/BcSharp1dReader.h"

#include "base/KbIImage.h"
#include "engine/BcBarcodeLocation.h"
#include "engine/BcIBarcode.h"
#include "engine/BcIChecksum.h"
#include "engine/BcISharpMultiScanlineSymbologyReader.h"
#include "engine/BcReaderResult.h"
#include "engine/BcRecognitionStatus.h"
#include "readers/sharp1d/BcBinarizeWaveformDeblurred.h"
#include "readers/sharp1d/BcBinarizeWaveformHistogram.h"
#include "readers/sharp1d/BcBinarizeWaveformLocalPeaks.h"
#include "readers/sharp1d/BcBinarizedScanlineCollection.h"
#include "readers/sharp1d/BcHalfPixelScanline.h"
#include "readers/sharp1d/BcISharpSymbologyDetector.h"
#include "readers/sharp1d/BcQuietZoneAcrossBars.h"
#include "readers/sharp1d/BcScanlineBorderMargin.h"
#include "readers/sharp1d/BcScanlineCollectionDefault.h"
#include "readers/sharp1d/BcScanlineLocationRefiner.h"
#include "readers/sharp1d/BcSharp1dLocationFitting.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorPDF417.h"
#include "symbologies/decoders/BcISymbologyDecoder.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>
#include <utility>

namespace {

using S = BcSymbology;

constexpr std::size_t kMinimumRuns = 10;
// Scanlines in a row that read a location's one code show it clean.
constexpr int kCleanCodeRun = 4;

uint32_t bits(std::initializer_list<BcSymbology> symbologies) {
    uint32_t mask = 0;
    for (const BcSymbology s : symbologies)
        mask |= symbologyBit(s);
    return mask;
}

KbVector2<int> roundedPoint(KbVector2<float> p) {
    return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
}

// The image points where a reading's code starts and ends on its record.
void segmentEndPoints(const BcSharp1dScanlineRecord& record, const BcSharpDetectionResult& reading,
                      KbVector2<int>& start, KbVector2<int>& end) {
    const BcBinarizedWaveform& runs = record.runs;
    const auto position = [&runs](int32_t run) {
        const auto i = static_cast<std::size_t>(std::max(run, 0));
        return static_cast<int>(i < runs.runCount() ? runs.sumOfFirstRuns(i) : runs.totalWidth());
    };
    int a = position(reading.startRun);
    int b = position(reading.endRun);
    if (record.reversed) {
        const int n = static_cast<int>(record.scanline->size());
        a = n - 1 - a;
        b = n - 1 - b;
    }
    start = roundedPoint(record.scanline->pointAt(a));
    end = roundedPoint(record.scanline->pointAt(b));
}

// Whether the reading has been seen, its quiet zones checked, often enough to be
// decoded already: a further sighting of the same symbols is the whole code too, and
// needs no look at the image.
bool isConfirmed(const BcSharp1dFrameContext& context, BcSymbology symbology, const BcSharpDetectionResult& reading,
                 int32_t agreementCount) {
    const auto ofSymbology = context.readings.find(symbology);
    if (ofSymbology == context.readings.end())
        return false;
    const auto seen = ofSymbology->second.find(reading);
    return seen != ofSymbology->second.end() &&
           context.sourceScanlineCount(seen->second) >= static_cast<std::size_t>(std::max(agreementCount, 1));
}

// The scanline, or where it leaves the picture its copy extended beyond the edge.
const BcScanline* extendedAtImageBorder(const BcScanline& scanline, const KbIImage& image,
                                        BcSharp1dFrameContext& context) {
    std::optional<BcScanline> extended = extendBeyondImageBorder(scanline, image.width(), image.height());
    return extended ? context.addDerivedScanline(std::move(*extended), &scanline) : &scanline;
}

bool binarizeEnough(BcIBinarizeWaveform& binarizer, const Waveform<unsigned char>& samples, BcBinarizedWaveform& runs) {
    return binarizer.binarize(samples, runs) && runs.runCount() >= kMinimumRuns;
}

// Below two samples per module rounding to whole samples can make a narrow element
// as wide as a wide one.
constexpr float kFinestWholePixelModule = 2.0f;

// DataBar's characters are read from module counts fitted to each character's width,
// which half steps do not make surer: at 1.5 pixels per module they read no more codes
// so, and placed DataBar Limited codes' ends off the code.
const uint32_t kWholePixelSymbologies = bits({S::databar, S::databarExpanded, S::databarLimited});

bool hasFineModule(const std::vector<BcPatternCandidate>& candidates) {
    return std::any_of(candidates.begin(), candidates.end(),
                       [](const BcPatternCandidate& c) { return c.moduleWidth < kFinestWholePixelModule; });
}

// Symbologies whose codes carry nothing, without an optional check character,
// that tells a cut-off part from a whole code: their readings must show their
// quiet zones across the bars as well.
const uint32_t kCuttableSymbologies = bits({S::itf, S::code25, S::codabar, S::code11, S::code39, S::msiPlessey});

} // namespace

const uint32_t BcSharp1dReader::kSymbologies =
    bits({S::ean13, S::ean8, S::upca, S::upce, S::code128, S::code39, S::code93, S::itf, S::pdf417, S::msiPlessey,
          S::databar, S::databarExpanded, S::databarLimited, S::codabar, S::fiveDigitAddOn, S::twoDigitAddOn,
          S::code11, S::code25, S::microPdf417});

BcSharp1dReader::BcSharp1dReader(const BcActiveSymbologyManager& manager)
    : BcSharp1dReader(manager, nullptr) {}

BcSharp1dReader::BcSharp1dReader(const BcActiveSymbologyManager& manager,
                                 std::unique_ptr<BcISharpMultiScanlineSymbologyReader> multiScanlineReader)
    : BcISharp1dReader(manager, kSymbologies), multiScanlineReader_(std::move(multiScanlineReader)),
      pdf417Detector_(std::make_unique<BcSharpSymbologyDetectorPDF417>()) {
    auto histogram = std::make_unique<BcBinarizeWaveformHistogram>(true, BcBinarizeWaveformHistogram::kCloserToWhite);
    histogramBinarizer_ = histogram.get();
    binarizers_.push_back(std::move(histogram));
    auto localPeaks = std::make_unique<BcBinarizeWaveformLocalPeaks>();
    localPeaksBinarizer_ = localPeaks.get();
    binarizers_.push_back(std::move(localPeaks));
    // Last, for codes out of focus, whose narrow elements the thresholds lose; it gives no
    // runs for sharp profiles.
    binarizers_.push_back(std::make_unique<BcBinarizeWaveformDeblurred>());
    setupSymbologies();
    listener_ = BcActiveSymbologyManager::Listener([this](const BcActiveSymbologyManager&) { setupSymbologies(); });
    symbologyManager().addListener(listener_);
}

BcSharp1dReader::~BcSharp1dReader() { symbologyManager().removeListener(listener_.id); }

BcSymbology BcSharp1dReader::entrySymbology(BcSymbology symbology) {
    if (symbology == S::upca)
        return S::ean13;
    if (symbology == S::fiveDigitAddOn)
        return S::twoDigitAddOn;
    return symbology;
}

void BcSharp1dReader::setupSymbologies() {
    entries_ = buildSharp1dSymbologyEntries(symbologyManager());
    descriptions_.clear();
    anyColorInverted_ = false;
    for (const SymbologyEntry& entry : entries_) {
        anyColorInverted_ = anyColorInverted_ || entry.colorInverted;
        descriptions_.emplace(entry.detector->symbology(), &entry.detector->description());
    }
}

BcSharp1dReader::SymbologyEntry* BcSharp1dReader::findEntry(BcSymbology symbology) {
    const BcSymbology wanted = entrySymbology(symbology);
    for (SymbologyEntry& entry : entries_)
        if (entry.detector->symbology() == wanted)
            return &entry;
    return nullptr;
}

bool BcSharp1dReader::hasStackedReading() const {
    return multiScanlineReader_ &&
           (multiScanlineReader_->supportedSymbologies() & symbologyManager().getEnabledSymbologies()) != 0;
}

void BcSharp1dReader::collectScanlines(const std::shared_ptr<KbIImage>& image,
                                       const std::shared_ptr<BcBarcodeLocation>& location, FrameContext& context) {
    updateScanlineCollection(image, location, direction_);
    for (const BcScanline* scanline : scanlineCollection_->everyOtherScanline())
        context.addScanline(extendedAtImageBorder(*scanline, *image, context));
    for (const BcScanline& scanline : scanlineCollection_->colourPlaneScanlines())
        context.addScanline(extendedAtImageBorder(scanline, *image, context));
}

bool BcSharp1dReader::run() {
    readLocation(true);
    results_ = buildResults(frameContext_, location_);
    // A code read on the location's scanlines is what its bars are: the stacked readers
    // would only take the same bars for rows, at several times the cost of reading them.
    if (!frameContext_.codes.empty())
        return true;
    if (stackedReading_ == StackedReading::nothingRead || stackedReading_ == StackedReading::pending)
        stackedReading_ = readStackedCodes(false);
    if (stackedReading_ == StackedReading::failed)
        return false;
    if (stackedReading_ == StackedReading::read)
        results_.insert(results_.end(), multiScanlineReader_->results().begin(), multiScanlineReader_->results().end());
    return true;
}

void BcSharp1dReader::readWithoutStackedCodes() {
    readLocation(false);
    results_ = buildResults(frameContext_, location_);
}

void BcSharp1dReader::readLocation(bool withStackedCodes) {
    for (const std::unique_ptr<BcIBinarizeWaveform>& binarizer : binarizers_)
        binarizer->reset();
    frameContext_.clear();
    stackedReading_ = StackedReading::nothingRead;
    if (!hasValidInput() || location_->kind() != BcBarcodeLocation::kKind1d)
        return;
    if (entries_.empty() && !hasStackedReading())
        return;
    collectScanlines(image_, location_, frameContext_);
    if (readMainPass(frameContext_, withStackedCodes) || stackedReading_ != StackedReading::nothingRead)
        return;
    if (options_.glareCompensationEnabled && readBoundaryPass(frameContext_, false))
        return;
    if (readHalfPixelPass(frameContext_) || readInvertedPass(frameContext_))
        return;
    if (options_.glareCompensationEnabled)
        readBoundaryPass(frameContext_, true);
}

BcSharp1dReader::StackedReading BcSharp1dReader::readStackedCodes(bool partial) {
    if (!hasValidInput() || !hasStackedReading())
        return StackedReading::nothingRead;
    auto binarized = std::make_shared<BcISharpMultiScanlineSymbologyReader::BinarizedScanlineCollection>();
    binarized->partial = partial;
    if (location_->kind() == BcBarcodeLocation::kKind1d) {
        for (const ScanlineRecord& record : frameContext_.records)
            if (record.primary)
                binarized->entries.push_back({record.runs, record.scanline});
    } else {
        if (location_->score() < FLT_EPSILON)
            return StackedReading::nothingRead;
        updateScanlineCollection(image_, location_, direction_);
        const std::vector<const BcScanline*> scanlines = scanlineCollection_->everyOtherScanline();
        for (const std::unique_ptr<BcIBinarizeWaveform>& binarizer : binarizers_) {
            for (const BcScanline* scanline : scanlines) {
                BcBinarizedWaveform runs;
                if (binarizeEnough(*binarizer, scanline->samples(), runs))
                    binarized->entries.push_back({std::move(runs), scanline});
            }
        }
    }
    multiScanlineReader_->setImage(image_);
    multiScanlineReader_->setLocation(location_);
    multiScanlineReader_->setDirection(direction_);
    multiScanlineReader_->setScanlineCollection(scanlineCollection_);
    multiScanlineReader_->setBinarizedScanlines(std::move(binarized));
    if (!multiScanlineReader_->run())
        return StackedReading::failed;
    return anyResultRecognized(multiScanlineReader_->results()) ? StackedReading::read : StackedReading::nothingRead;
}

bool BcSharp1dReader::hasAddOns(BcSymbology symbology) {
    const SymbologyEntry* entry = findEntry(symbology);
    return entry != nullptr && !entry->addOns.empty();
}

bool BcSharp1dReader::readMainPass(FrameContext& context, bool withStackedCodes) {
    bool found = false;
    for (const std::unique_ptr<BcIBinarizeWaveform>& binarizer : binarizers_) {
        // A code that one binarizer's runs read is the location's: the next binarizer would
        // read the same bars again. Add-ons are looked for on every binarizer's runs.
        if (found && !hasAddOns(context.codes.front().barcode->symbology()))
            break;
        // Where the first binarizer's runs read no 1D code, the location's bars may be a
        // DataBar code's, which no 1D symbology reads: every further pass would fail on them
        // at several times the cost of the DataBar readers on these runs.
        if (!found && withStackedCodes && binarizer == binarizers_[1]) {
            stackedReading_ = readStackedCodes(true);
            if (stackedReading_ != StackedReading::nothingRead)
                return false;
            // No 1D code lies in a PDF417's rows: every further pass would fail on them. The
            // stacked readers take this binarizer's runs as well.
            if (mostlyPdf417Rows(context)) {
                recordScanlinesBinarizedBy(*binarizer, context);
                stackedReading_ = StackedReading::pending;
                return false;
            }
        }
        found = readScanlinesBinarizedBy(*binarizer, context) || found;
    }
    bool fromReversed = false;
    if (!found) {
        for (const ScanlineRecord& record : context.records)
            found = readScanlineWithEntries(*context.addReversedRecord(record), context) || found;
        if (!found)
            return false;
        fromReversed = true;
    }

    const SymbologyEntry* entry = findEntry(context.codes.front().barcode->symbology());
    if (entry == nullptr || entry->addOns.empty())
        return false;
    bool addOnFound = false;
    for (const ScanlineRecord& record : fromReversed ? context.reversedRecords : context.records) {
        for (const SymbologyEntry* addOn : entry->addOns) {
            KbVector2<int> start;
            KbVector2<int> end;
            addOnFound = readScanlineWithEntry(*addOn, record, context, false, start, end) || addOnFound;
        }
    }
    return addOnFound;
}

bool BcSharp1dReader::readScanlinesBinarizedBy(BcIBinarizeWaveform& binarizer, FrameContext& context) {
    const std::vector<const BcScanline*> scanlines(context.scanlines.begin(), context.scanlines.end());
    bool found = false;
    // True where the scanline read a code and the location holds that one code alone.
    const auto readsOneCode = [&](const BcScanline* scanline) {
        BcBinarizedWaveform runs;
        if (!binarizeEnough(binarizer, scanline->samples(), runs))
            return false;
        const bool read = readScanlineWithEntries(*context.addRecord(scanline, runs, true), context);
        found = read || found;
        return read && context.codes.size() == 1;
    };
    // A clean code reads on scanline after scanline, top to bottom: the scanlines after a run
    // of such reads would only repeat them. Its location's fit needs reads at both ends of the
    // code's height, so the rest are read from the last one up until as many read it again.
    // Another code read on the way, or add-ons to look for, have every scanline read.
    std::size_t next = 0;
    int run = 0;
    while (next < scanlines.size() && run < kCleanCodeRun)
        run = readsOneCode(scanlines[next++]) ? run + 1 : 0;
    if (run < kCleanCodeRun || hasAddOns(context.codes.front().barcode->symbology())) {
        while (next < scanlines.size())
            readsOneCode(scanlines[next++]);
        return found;
    }
    int below = 0;
    for (std::size_t last = scanlines.size(); last > next && (below < kCleanCodeRun || context.codes.size() > 1);
         --last)
        below += readsOneCode(scanlines[last - 1]) ? 1 : 0;
    return found;
}

void BcSharp1dReader::recordScanlinesBinarizedBy(BcIBinarizeWaveform& binarizer, FrameContext& context) {
    for (const BcScanline* scanline : context.scanlines) {
        BcBinarizedWaveform runs;
        if (binarizeEnough(binarizer, scanline->samples(), runs))
            context.addRecord(scanline, runs, true);
    }
}

bool BcSharp1dReader::mostlyPdf417Rows(const FrameContext& context) {
    if (!multiScanlineReader_ || (multiScanlineReader_->supportedSymbologies() & symbologyBit(S::pdf417)) == 0 ||
        !symbologyManager().isSymbologyEnabled(S::pdf417))
        return false;
    pdf417Detector_->setCodewordsPerRow(-1);
    const std::size_t total = context.records.size();
    std::size_t withRows = 0;
    std::vector<BcPdf417Row> rows;
    const auto anyRow = [&](const BcBinarizedWaveform& runs) {
        pdf417Detector_->detectAllRows(runs, rows);
        return std::any_of(rows.begin(), rows.end(), [](const BcPdf417Row& row) { return !row.codewords.empty(); });
    };
    std::size_t left = total;
    for (auto record = context.records.begin(); record != context.records.end() && 2 * (withRows + left) >= total;
         ++record, --left) {
        BcBinarizedWaveform runs = record->runs;
        if (!anyRow(runs)) {
            runs.reverse();
            if (!anyRow(runs))
                continue;
        }
        if (2 * ++withRows >= total)
            return true;
    }
    return false;
}

bool BcSharp1dReader::readHalfPixelPass(FrameContext& context) {
    std::vector<const SymbologyEntry*> fine;
    for (const auto& [symbology, candidates] : context.candidates) {
        if ((symbologyBit(symbology) & kWholePixelSymbologies) != 0)
            continue;
        // The averaged scanlines of the boundary pass count their samples in their own units.
        const bool anyFine = std::any_of(candidates.begin(), candidates.end(), [](const BcSharp1dCandidateRecord& c) {
            return !c.record->scanline->synthetic() && (hasFineModule(c.starts) || hasFineModule(c.ends));
        });
        if (const SymbologyEntry* entry = anyFine ? findEntry(symbology) : nullptr)
            fine.push_back(entry);
    }
    if (fine.empty())
        return false;
    // Their candidates lie in half-pixel samples, which the boundary estimate does not expect:
    // nothing reads candidates during the pass, so the whole-pixel ones are set aside and back.
    auto wholePixelCandidates = std::exchange(context.candidates, {});
    // As in the main pass, the scanlines are read backwards only when none reads forwards.
    std::vector<const ScanlineRecord*> records;
    const auto readWithFineEntries = [&](const ScanlineRecord& record) {
        KbVector2<int> start;
        KbVector2<int> end;
        return std::any_of(fine.begin(), fine.end(), [&](const SymbologyEntry* entry) {
            return readScanlineWithEntry(*entry, record, context, false, start, end);
        });
    };
    bool found = false;
    for (const BcScanline* scanline : context.scanlines) {
        if (scanline->synthetic())
            continue;
        const BcScanline* half = context.addDerivedScanline(halfPixelScanline(*scanline), context.sourceOf(scanline));
        // The histogram binarizer alone: the local-peaks one read next to nothing more at
        // half steps and doubled the pass's cost on noise and texture, where it always runs.
        BcBinarizedWaveform runs;
        if (!histogramBinarizer_->binarizeHalfPixelSteps(half->samples(), runs) || runs.runCount() < kMinimumRuns)
            continue;
        records.push_back(context.addRecord(half, runs, false));
        found = readWithFineEntries(*records.back()) || found;
    }
    for (std::size_t k = 0; !found && k < records.size(); ++k)
        found = readWithFineEntries(*context.addReversedRecord(*records[k])) || found;
    context.candidates = std::move(wholePixelCandidates);
    return found;
}

bool BcSharp1dReader::readInvertedPass(FrameContext& context) {
    if (!anyColorInverted_)
        return false;
    // Each scanline is inverted once and then binarized by every binarizer.
    std::vector<const BcScanline*> invertedScanlines;
    // A margin beyond the picture's edge takes the inverted light level.
    for (const BcScanline* extended : context.scanlines) {
        const BcScanline* scanline = context.sourceOf(extended);
        if (scanline->size() == 0)
            continue;
        Waveform<unsigned char> inverted(scanline->samples());
        for (std::size_t i = 0; i < inverted.size(); ++i)
            inverted[i] = static_cast<unsigned char>(255 - inverted[i]);
        invertedScanlines.push_back(
            extendedAtImageBorder(*context.addInvertedScanline(*scanline, inverted), *image_, context));
    }
    bool found = false;
    for (const std::unique_ptr<BcIBinarizeWaveform>& binarizer : binarizers_) {
        for (const BcScanline* scanline : invertedScanlines) {
            BcBinarizedWaveform runs;
            if (!binarizeEnough(*binarizer, scanline->samples(), runs))
                continue;
            const ScanlineRecord* record = context.addRecord(scanline, runs, false);
            found = readScanlineWithEntries(*record, context) || found;
        }
    }
    for (const ScanlineRecord& record : context.records)
        if (record.scanline->inverted())
            found = readScanlineWithEntries(*context.addReversedRecord(record), context) || found;
    return found;
}

bool BcSharp1dReader::readBoundaryPass(FrameContext& context, bool inverted) {
    if ((inverted && !anyColorInverted_) || !scanlineCollection_)
        return false;
    // The estimate is for codes that glare broke on every scanline. Once a code of the
    // location is read whole, it would at best read that code again, and the start and
    // end patterns that other symbologies find among its bars line up as well as a
    // code's: averaged, they give dozens of scanlines that are read in vain.
    if (!context.codes.empty())
        return false;
    CodeBoundaryEstimator estimator(context, descriptions_, inverted);
    estimator.estimate();
    bool found = false;
    for (const SyntheticScanline& synthetic : estimator.syntheticScanlines()) {
        // Placed where its samples were taken: the checks of a reading against the
        // image must look at the pixels it came from.
        BcScanline averaged(synthetic.sampled, synthetic.samples, false);
        averaged.setSynthetic(true);
        const BcScanline* scanline = scanlineCollection_->addScanline(averaged);
        context.addScanline(scanline);
        BcBinarizedWaveform runs;
        if (!binarizeEnough(*localPeaksBinarizer_, synthetic.samples, runs))
            continue;
        runs.mergeNarrowRunPairs(2);
        const ScanlineRecord* record = context.addRecord(scanline, runs, false);
        SymbologyEntry* entry = findEntry(synthetic.symbology);
        if (entry == nullptr)
            continue;
        KbVector2<int> start = synthetic.start;
        KbVector2<int> end = synthetic.end;
        bool read = readScanlineWithEntry(*entry, *record, context, true, start, end);
        if (!read && entry->detector->description().symmetricStartEnd()) {
            KbVector2<int> reversedStart = synthetic.end;
            KbVector2<int> reversedEnd = synthetic.start;
            read = readScanlineWithEntry(*entry, *context.addReversedRecord(*record), context, true, reversedStart,
                                         reversedEnd);
        }
        found = read || found;
    }
    return found;
}

bool BcSharp1dReader::readScanlineWithEntries(const ScanlineRecord& record, FrameContext& context) {
    for (const SymbologyEntry& entry : entries_) {
        KbVector2<int> start;
        KbVector2<int> end;
        if (readScanlineWithEntry(entry, record, context, false, start, end))
            return true;
    }
    return false;
}

bool BcSharp1dReader::readScanlineWithEntry(const SymbologyEntry& entry, const ScanlineRecord& record,
                                            FrameContext& context, bool boundaryPass, KbVector2<int>& start,
                                            KbVector2<int>& end) {
    const bool inverted = record.scanline->inverted();
    if ((record.reversed && entry.skipReversed) || (inverted && !entry.colorInverted))
        return false;
    BcISharpSymbologyDetector& detector = *entry.detector;
    const BcSymbology symbology = detector.symbology();
    std::vector<BcPatternCandidate> starts;
    std::vector<BcPatternCandidate> ends;
    detector.collectCandidates(record.runs, record.searchTables, starts, ends);
    if (starts.empty() && ends.empty())
        return false;
    context.addCandidates(&record, symbology, starts, ends);
    // An add-on's end is a quiet zone right after a digit, which has no end pattern of its own.
    if (starts.empty() || (ends.empty() && symbology != S::twoDigitAddOn))
        return false;

    const BcISymbologyDescription& description = detector.description();
    for (const BcPatternCandidate& candidate : starts) {
        detector.detect(record.runs, static_cast<int64_t>(candidate.firstRun) - 1);
        const BcSharpDetectionResult& result = detector.result();
        if (!result.found()) {
            const int32_t enough = std::max(
                3, (description.minimumSymbolCount() + (description.reportsStartStopValues() ? 1 : 0)) / 2);
            if (boundaryPass && result.symbolsRead > enough)
                context.failedObservations.push_back({&record, start, end, symbology, {}});
            continue;
        }
        BcSharpDetectionResult reading = result;
        reading.readerFlag = inverted ? 1 : 0;
        if (image_ && (symbologyBit(symbology) & kCuttableSymbologies) != 0 &&
            !isConfirmed(context, symbology, reading, entry.agreementCount) &&
            !quietZonesLieAcrossBars(*image_, record, result.startRun, result.endRun, description))
            continue;
        if (!boundaryPass)
            segmentEndPoints(record, reading, start, end);
        if (!entry.checksum->verify(reading.values)) {
            context.failedObservations.push_back({&record, start, end, symbology, {}});
            if (scanlineCollection_)
                scanlineCollection_->markSuccessful(context.sourceOf(record.scanline));
            continue;
        }
        const FrameContext::Readings& readings = context.addObservation(symbology, reading, &record, start, end);
        const std::shared_ptr<BcIBarcode> barcode = voteAndDecode(entry, readings, reading, context);
        if (!barcode) {
            context.failedObservations.push_back({&record, start, end, symbology, {}});
            continue;
        }
        barcode->setColorInverted(inverted);
        const auto votes = static_cast<int32_t>(context.sourceScanlineCount(readings.at(reading)));
        const auto known = std::find_if(context.codes.begin(), context.codes.end(),
                                        [&barcode](const CodeVote& vote) { return vote.barcode == barcode; });
        if (known != context.codes.end())
            known->votes = std::max(known->votes, votes);
        else
            context.codes.push_back({barcode, votes});
        return true;
    }
    return false;
}

std::shared_ptr<BcIBarcode> BcSharp1dReader::voteAndDecode(const SymbologyEntry& entry,
                                                           const FrameContext::Readings& readings,
                                                           const BcSharpDetectionResult& reading,
                                                           FrameContext& context) const {
    for (const auto& [seen, observations] : readings) {
        if (seen.values != reading.values)
            continue;
        // Only other scanlines confirm a reading: one scanline read again would repeat its misread.
        if (context.sourceScanlineCount(observations) < static_cast<std::size_t>(std::max(entry.agreementCount, 0)))
            continue;
        if (seen.values.empty())
            return nullptr;
        BcISymbologyDecoder& decoder = *entry.decoder;
        if (entry.detector->symbology() == S::databarLimited)
            decoder.setPairValues(std::vector<uint64_t>(seen.pairValues.begin(), seen.pairValues.end()));
        decoder.setSymbolValues(seen.values);
        if (!decoder.run() || !decoder.barcode())
            return nullptr;
        std::shared_ptr<BcIBarcode> barcode = decoder.barcode();
        const auto known = std::find_if(context.codes.begin(), context.codes.end(), [&barcode](const CodeVote& vote) {
            return vote.barcode->symbolValues() == barcode->symbolValues();
        });
        if (known != context.codes.end())
            barcode = known->barcode;
        if (options_.symbolCountCheckEnabled &&
            !entry.activeSymbolCounts.contains(static_cast<unsigned short>(seen.values.size())))
            return nullptr;
        for (const SegmentObservation& o : observations)
            context.addDecodedSegment(barcode->symbology(), o.record, o.start, o.end, barcode->symbolValues());
        return barcode;
    }
    return nullptr;
}

bool BcSharp1dReader::isInsideImage(const BcBarcodeLocation& location) const {
    if (!image_)
        return false;
    for (size_t i = 0; i < 4; ++i) {
        const KbVector2<int> c = location.corner(i);
        if (c.x < 0 || c.y < 0 || c.x > image_->width() || c.y > image_->height())
            return false;
    }
    return true;
}

std::vector<std::shared_ptr<BcReaderResult>> BcSharp1dReader::buildResults(
    const FrameContext& context, const std::shared_ptr<BcBarcodeLocation>& location) const {
    if (!location)
        return {};
    const auto makeResult = [&location]() {
        auto result = std::make_shared<BcReaderResult>(BcIResult::kKindSharp1d,
                                                       std::make_shared<BcBarcodeLocation>(*location), nullptr);
        result->setStatus(NO_BARCODE);
        return result;
    };
    const auto anyPrimary = [](const std::list<SegmentObservation>& observations) {
        return std::any_of(observations.begin(), observations.end(),
                           [](const SegmentObservation& o) { return o.record->primary; });
    };
    const std::shared_ptr<BcReaderResult> first = makeResult();

    if (context.codes.empty()) {
        if (context.failedObservations.empty()) {
            if (isInsideImage(*location)) {
                static const BcScanlineLocationRefiner refiner;
                if (std::shared_ptr<BcBarcodeLocation> refined = refiner.refine(context.records, *location))
                    first->setRefinedLocation(std::move(refined));
            }
            return {first};
        }
        first->setStatus(NEARLY_RECOGNIZED_WITH_LOCATION);
        const bool primaryOnly = anyPrimary(context.failedObservations);
        KbVector2<int> start;
        KbVector2<int> end;
        if (fallbackEndPoints(context.failedObservations, context.failedObservations.front().symbology, {}, primaryOnly,
                              start, end)) {
            auto refined = std::make_shared<BcBarcodeLocation>(*location);
            const BcBarcodeLocation::SideDirections directions = refined->setStartAndEnd(start, end);
            refined->setTopAndBottom(start, start);
            refined->ensureMinimumHeight(directions, minimumLocationExtent_);
            refined->setRefineHeight(true);
            first->setRefinedLocation(std::move(refined));
        }
        return {first};
    }

    const bool primaryOnly = anyPrimary(context.decodedSegments);
    const BcSharp1dLocationFitOptions fitOptions{options_.refinedLocationsEnabled, minimumLocationExtent_};
    const auto setCode = [&](BcReaderResult& result, const std::shared_ptr<BcIBarcode>& barcode) {
        result.setStatus(RECOGNIZED_WITH_LOCATION);
        result.setBarcode(barcode);
        if (auto refined = fitLocation(barcode->symbology(), *location, barcode->symbolValues(), context.decodedSegments,
                                       context.failedObservations, primaryOnly, fitOptions))
            result.setRefinedLocation(std::move(refined));
    };
    // A misread that two scanlines agreed on early is outvoted by a code of its symbology that
    // more scanlines read later. The first code's symbology stays first: an add-on comes after
    // its code however often it was read.
    auto best = context.codes.begin();
    for (auto code = std::next(best); code != context.codes.end(); ++code)
        if (code->barcode->symbology() == best->barcode->symbology() && code->votes > best->votes)
            best = code;
    setCode(*first, best->barcode);
    if (context.codes.size() == 1)
        return {first};

    // The most voted of the others, the earliest of equals.
    auto runnerUp = context.codes.end();
    for (auto code = context.codes.begin(); code != context.codes.end(); ++code)
        if (code != best && (runnerUp == context.codes.end() || code->votes > runnerUp->votes))
            runnerUp = code;
    const std::shared_ptr<BcReaderResult> second = makeResult();
    setCode(*second, runnerUp->barcode);
    const std::vector<KbPolygonExpandable> overlap = intersectPolygons(
        first->getLocation()->quadrilateral(), second->getLocation()->quadrilateral(), true);
    if (!overlap.empty() && overlap.front().size() >= 2 && polygonArea(overlap.front()) > 0.0f)
        return {first};
    return {first, second};
}
