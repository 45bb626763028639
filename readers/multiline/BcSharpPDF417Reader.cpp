/*
 * Reads PDF417 by letting many scanlines vote. Rows found on the handed scanlines first vote for
 * the symbol's shape through their row indicators, then fill a codeword grid of that shape, which
 * is decoded. When that fails, the grid's corners give a tighter location whose rescan adds to the
 * same grid before a second decoding. If there is still no barcode, the whole course is repeated
 * on scanlines laid along the image's own rows. The detector's codewords-per-row setting is shared
 * state: it is -1 while the shape is sought and the grid's width during a rescan.
 */
#include "readers/multiline/BcSharpPDF417Reader.h"

#include "base/KbIImage.h"
#include "engine/BcBarcodeLocation.h"
#include "engine/BcReaderResult.h"
#include "imaging/BcScanline.h"
#include "readers/multiline/BcPDF417CodewordGrid.h"
#include "readers/multiline/BcPDF417ColumnAligner.h"
#include "readers/multiline/BcPdf417Location.h"
#include "readers/multiline/BcStackedDataParser.h"
#include "readers/multiline/BcStackedRowDirection.h"
#include "readers/sharp1d/BcBinarizedScanlineCollection.h"
#include "readers/sharp1d/BcBinarizeWaveformHistogram.h"
#include "readers/sharp1d/BcBinarizeWaveformLocalPeaks.h"
#include "readers/sharp1d/BcScanlineCollectionDefault.h"
#include "readers/sharp1d/BcScanlineList.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorPDF417.h"
#include "symbologies/decoders/BcSymbologyDecoderPDF417.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// A PDF417 symbol holds at most 928 codewords. The bound rejects shapes pieced together from stray
// votes, such as 90 rows by 30 columns, which would make 2700.
constexpr int32_t kMaxCodewords = 928;

// A byte-wide vote counter per bin; saturates instead of wrapping.
template <std::size_t N>
struct VoteBins {
    std::array<uint8_t, N> bins{};

    void vote(int32_t bin) {
        if (bin < 0 || static_cast<std::size_t>(bin) >= N)
            return;
        uint8_t& count = bins[static_cast<std::size_t>(bin)];
        // Bins stop at 255, so two that both reach it tie and the lower index wins.
        if (count < std::numeric_limits<uint8_t>::max())
            ++count;
    }
    // The highest bin, the lowest index on ties.
    int32_t winner() const { return static_cast<int32_t>(std::max_element(bins.begin(), bins.end()) - bins.begin()); }
};

// The bin counts follow from indicator values of 0 to 29: row groups reach 29 * 3 + 1 = 88,
// columns 29 + 1 = 30, and error-correction levels end at 8. A value of 27 or more gives level 9,
// which vote ignores.
struct ShapeVotes {
    VoteBins<91> rowGroups;
    VoteBins<3> rowsMod3;
    VoteBins<31> columns;
    VoteBins<9> ecLevels;
};

// The value an indicator gives in the cluster the rule wants, or -1.
int32_t indicatorValue(const BcPdf417Codeword& entry, uint8_t kind, uint8_t cluster) {
    if (entry.flag != kind || entry.cluster != cluster || entry.value == BcPdf417Codeword::kNoValue)
        return -1;
    // An indicator codeword is 30 times its row group plus the shape value, so the remainder drops
    // the row's position: 95 belongs to row group 3 and gives 5.
    return entry.value % 30;
}

// Each row states part of the shape, depending on its cluster. A symbol of 20 rows, 5 columns and
// level 2 gives 19 / 3 = 6 for the row group (bin 19), 2 * 3 + 19 % 3 = 7 for level and remainder
// (bins 2 and 1), and 5 - 1 = 4 for the columns (bin 5).
void voteShape(const BcPdf417Row& row, ShapeVotes& votes) {
    const BcPdf417Codeword& first = row.codewords.front();
    const BcPdf417Codeword& last = row.codewords.back();
    const auto best = [&](uint8_t leftCluster, uint8_t rightCluster) {
        return std::make_pair(indicatorValue(first, BcPdf417Codeword::kFirstForward, leftCluster),
                              indicatorValue(last, BcPdf417Codeword::kFirstBackward, rightCluster));
    };
    // Both indicators of one row share a cluster, while each pair asks for two different ones, so
    // a row read straight fills at most one side of a pair and -1 loses to it. Both sides can be
    // present when a scanline slants from one row into another; the larger value then votes.
    const auto larger = [](std::pair<int32_t, int32_t> p) { return std::max(p.first, p.second); };
    if (const int32_t v = larger(best(0, 3)); v >= 0)
        votes.rowGroups.vote(v * 3 + 1);
    if (const int32_t v = larger(best(3, 6)); v >= 0) {
        votes.rowsMod3.vote(v % 3);
        votes.ecLevels.vote(v / 3);
    }
    if (const int32_t v = larger(best(6, 0)); v >= 0)
        votes.columns.vote(v + 1);
}

// The samples stretched to `factor` times their count, interpolated linearly and
// rounded half up, in whole numbers.
Waveform<unsigned char> upsampled(const Waveform<unsigned char>& samples, std::size_t factor) {
    Waveform<unsigned char> out;
    const std::size_t n = samples.size();
    out.resize(n * factor);
    for (std::size_t left = 0; left < n; ++left) {
        const std::size_t a = samples[left];
        // The last sample has no right neighbour and is interpolated with itself, which leaves a
        // flat tail. Output index left * factor holds the input sample unchanged, so dividing a
        // position by the factor leads back to it. With a factor of 4, samples 10 and 20 give (10
        // * 3 + 20 + 2) / 4 = 13 at j = 1.
        const std::size_t b = samples[std::min(left + 1, n - 1)];
        for (std::size_t j = 0; j < factor; ++j)
            out[left * factor + j] = static_cast<unsigned char>((a * (factor - j) + b * j + factor / 2) / factor);
    }
    return out;
}

// The image point where run `run` of the (unreversed) waveform begins, rounded.
KbVector2<int> pointOfRun(const BcBinarizedWaveform& runs, const BcScanline& scanline, int64_t run) {
    // A run equal to runCount is allowed: it stands for the end of the last run. Anything outside
    // gives the point (-1, -1).
    if (run < 0 || static_cast<std::size_t>(run) > runs.runCount())
        return {-1, -1};
    const KbVector2<float> p = scanline.pointAt(runs.sumOfFirstRuns(static_cast<std::size_t>(run)));
    return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
}

} // namespace

BcSharpPDF417Reader::BcSharpPDF417Reader(const BcActiveSymbologyManager& manager)
    : BcISharpMultiScanlineSymbologyReader(manager, symbologyBit(BcSymbology::pdf417)),
      detector_(std::make_unique<BcSharpSymbologyDetectorPDF417>()),
      decoder_(std::make_unique<BcSymbologyDecoderPDF417>(std::make_shared<BcStackedDataParser>())),
      columnAligner_(std::make_unique<BcPDF417ColumnAligner>()) {
    for (const int mode : {1, 0, 2})
        binarizers_.push_back(std::make_unique<BcBinarizeWaveformHistogram>(false, mode));
    binarizers_.push_back(std::make_unique<BcBinarizeWaveformLocalPeaks>());
}

BcSharpPDF417Reader::~BcSharpPDF417Reader() = default;

bool BcSharpPDF417Reader::collectRows(bool reversed, Shape& shape, std::vector<BcPDF417RowRecord>& records) {
    return binarizedScanlines_ && collectRows(*binarizedScanlines_, reversed, shape, records);
}

// Fills records with every non-empty row and shape with the winning votes. Both are overwritten by
// each call, also when it returns false, so a caller trying the other direction does not mix the
// two readings.
bool BcSharpPDF417Reader::collectRows(const BinarizedScanlineCollection& scanlines, bool reversed, Shape& shape,
                                      std::vector<BcPDF417RowRecord>& records) {
    records.clear();
    ShapeVotes votes;
    for (const BinarizedScanlineCollection::Entry& entry : scanlines.entries) {
        if (entry.scanline == nullptr)
            continue;
        // The entry's own runs stay as they are: the other direction reads them again, and image
        // points are taken from them below.
        BcBinarizedWaveform copy = entry.runs;
        if (reversed)
            copy.reverse();
        std::vector<BcPdf417Row> rows;
        detector_->detectAllRows(copy, rows);
        const auto runCount = static_cast<int64_t>(entry.runs.runCount());
        const auto unreversed = [&](int32_t run) -> int64_t {
            if (run < 0)
                return -1;
            // Run r counted from the end begins, in reading direction, at the boundary before run
            // runCount - r: with 60 runs, reversed run 4 starts where forward run 56 starts.
            // Negative indices are passed on so that they still give (-1, -1).
            return reversed ? runCount - run : run;
        };
        for (const BcPdf417Row& row : rows) {
            // voteShape takes the front and back codeword, so an empty row must not reach it.
            if (row.codewords.empty())
                continue;
            records.push_back({row.codewords, row.startRun, row.endRun, row.moduleWidth,
                               pointOfRun(entry.runs, *entry.scanline, unreversed(row.startRun)),
                               pointOfRun(entry.runs, *entry.scanline, unreversed(row.endRun))});
            voteShape(row, votes);
        }
    }
    // The row group bin is already 3 * group + 1, so adding the remainder gives the row count: 19
    // + 1 = 20. Without votes the winners are 0, and the test below then fails on rows or columns.
    shape.rows = votes.rowGroups.winner() + votes.rowsMod3.winner();
    shape.columns = votes.columns.winner();
    shape.ecLevel = votes.ecLevels.winner();
    return shape.rows >= 3 && shape.columns >= 1 && shape.rows * shape.columns <= kMaxCodewords;
}

// Returns false only when the decoder's run fails; missing input or an unread symbol gives true.
// The reversed reading is tried on the handed scanlines only where the forward one yields no
// plausible shape.
bool BcSharpPDF417Reader::run() {
    results_.clear();
    detector_->setCodewordsPerRow(-1);
    if (!hasValidInput() || !binarizedScanlines_)
        return true;
    Shape shape;
    std::vector<BcPDF417RowRecord> records;
    bool decoded = false;
    if (collectRows(false, shape, records) || collectRows(true, shape, records)) {
        if (!readGrid(shape, records, decoded))
            return false;
        if (decoded)
            return true;
    }

    // The handed scanlines may cross the rows at a slant; their undecoded result stays
    // unless reading along the image's own rows gives one.
    Results handed = std::move(results_);
    // A moved-from container has no guaranteed content, so it is emptied explicitly. The detector
    // is set back too, since readGrid leaves it at the width of the shape it tried.
    results_.clear();
    detector_->setCodewordsPerRow(-1);
    if (collectRowsAlongImageRows(shape, records) && !readGrid(shape, records, decoded))
        return false;
    if (results_.empty())
        results_ = std::move(handed);
    return true;
}

// Decodes up to twice: from the given records, then with the votes of a rescan added. `decoded` is
// only ever set to true here, so the caller has to pass it in as false.
bool BcSharpPDF417Reader::readGrid(const Shape& shape, const std::vector<BcPDF417RowRecord>& records, bool& decoded) {
    // Level n has 2^(n + 1) error-correction codewords: 2 at level 0, 8 at level 2, 512 at level
    // 8.
    const int64_t ecCodewordCount = int64_t{2} << shape.ecLevel;
    BcPDF417CodewordGrid grid(static_cast<std::size_t>(shape.rows), static_cast<std::size_t>(shape.columns) + 2,
                              shape.ecLevel);
    float widthSum = 0.0f;
    int widthCount = 0;
    for (const BcPDF417RowRecord& record : records) {
        // Only rows the grid accepts count towards the mean module width, which keeps rows that do
        // not fit the shape from shifting the rescan's narrow-run limit.
        if (grid.addRow(record.entries, record.startPoint, record.endPoint) && record.moduleWidth > 0.0f) {
            widthSum += record.moduleWidth;
            ++widthCount;
        }
    }
    const float moduleWidth = widthCount == 0 ? 0.0f : widthSum / static_cast<float>(widthCount);
    detector_->setCodewordsPerRow(shape.columns + 2);

    if (!decodeGrid(grid, ecCodewordCount, decoded))
        return false;
    if (decoded)
        return true;

    // The first result gives way to the rescan's.
    results_.clear();
    BcPDF417CodewordGrid::IndicatorCorners corners;
    if (!grid.indicatorQuadrilateral(corners, false))
        return true;
    const std::shared_ptr<BcBarcodeLocation> refined = pdf417LocationFromRowQuadrilateral(
        corners.quadrilateral, KbRectangle<int>{0, 0, image_->width(), image_->height()}, corners.topLeftRow, corners.bottomLeftRow,
        corners.topRightRow, corners.bottomRightRow, static_cast<int32_t>(grid.rows()));
    if (!refined)
        return true;
    rescanLocation(refined, grid, moduleWidth);
    return decodeGrid(grid, ecCodewordCount, decoded);
}

bool BcSharpPDF417Reader::collectRowsAlongImageRows(Shape& shape, std::vector<BcPDF417RowRecord>& records) {
    const std::shared_ptr<BcBarcodeLocation> square =
        locationAlongImageRows(*image_, *location_, kAlongRowsReach, &binarizedScanlines_->rowDirection);
    if (!square)
        return false;
    const int bandWidth = scanlineCollection_ ? scanlineCollection_->bandWidth() : 3;
    // A few scanlines first, spread over no more than the location covers across the
    // rows in the image: where none of them meets a start or a stop pattern, read either
    // way, no symbol lies along the rows, and the many would find none either.
    const std::shared_ptr<BcBarcodeLocation> band = bandAcrossRows(*image_, *square, *location_);
    if (!band)
        return false;
    // The count grows with the band's height, so that a tall band is not probed more thinly than
    // one scanline per kProbeSpacing.
    const int probeCount =
        std::max(kProbeScanlineCount, static_cast<int>(std::ceil(static_cast<float>(band->getHeight()) / kProbeSpacing)));
    if (!anyRow(binarizedScanlinesAlong(image_, band, probeCount, bandWidth, binarizers_, kMinRunCount).binarized))
        return false;
    const BinarizedScanlinesAlong alongRows =
        binarizedScanlinesAlong(image_, square, kAlongRowsScanlineCount, bandWidth, binarizers_, kMinRunCount);
    return collectRows(alongRows.binarized, false, shape, records) ||
           collectRows(alongRows.binarized, true, shape, records);
}

// Stops at the first row with codewords, read either way, without votes or image points; this
// keeps the probe cheaper than collectRows.
bool BcSharpPDF417Reader::anyRow(const BinarizedScanlineCollection& scanlines) {
    std::vector<BcPdf417Row> rows;
    for (const BinarizedScanlineCollection::Entry& entry : scanlines.entries)
        for (const bool reversed : {false, true}) {
            BcBinarizedWaveform copy = entry.runs;
            if (reversed)
                copy.reverse();
            detector_->detectAllRows(copy, rows);
            for (const BcPdf417Row& row : rows)
                if (!row.codewords.empty())
                    return true;
        }
    return false;
}

bool BcSharpPDF417Reader::decodeGrid(const BcPDF417CodewordGrid& grid, int64_t ecCodewordCount, bool& decoded) {
    std::vector<int32_t> codewords;
    std::vector<int32_t> erasures;
    grid.collectCodewords(codewords, erasures);
    decoder_->setSymbolValues(std::move(codewords));
    decoder_->setErasures(std::move(erasures));
    decoder_->setErrorCorrectionCount(ecCodewordCount);
    if (!decoder_->run())
        return false;

    // The result gets its own copy of the location. It is added even without a barcode, as nearly
    // recognized, which is what run may keep from the handed scanlines.
    auto result = std::make_shared<BcReaderResult>(BcIResult::kKindSharp1d,
                                                   std::make_shared<BcBarcodeLocation>(*location_), decoder_->barcode());
    result->setReaderValue(decoder_->correctedCount());
    if (decoder_->barcode()) {
        decoded = true;
        BcPDF417CodewordGrid::IndicatorCorners corners;
        if (grid.indicatorQuadrilateral(corners, true)) {
            result->setRefinedLocation(std::make_shared<BcBarcodeLocation>(
                std::vector<KbVector2<int>>(corners.quadrilateral.begin(), corners.quadrilateral.end())));
            result->setStatus(RECOGNIZED_WITH_LOCATION);
        } else {
            result->setStatus(RECOGNIZED_WITHOUT_LOCATION);
        }
    } else {
        result->setStatus(NEARLY_RECOGNIZED_WITH_LOCATION);
    }
    results_.push_back(std::move(result));
    return true;
}

// Reads the location with a number of scanlines proportional to the grid's rows, first through
// every binarizer, then through the column aligner, and adds all rows to the grid. Samples are
// stretched once up front and shared by both passes.
void BcSharpPDF417Reader::rescanLocation(const std::shared_ptr<BcBarcodeLocation>& location,
                                         BcPDF417CodewordGrid& grid, float moduleWidth) {
    const BcScanlineList scanlines(image_, location, 0,
                                   kScanlinesPerRow * static_cast<int>(grid.rows()));
    const auto narrowRunWidth = static_cast<uint16_t>(std::lround(moduleWidth * kNarrowRunFactor));
    std::vector<Waveform<unsigned char>> waveforms;
    for (const BcScanline& scanline : scanlines)
        waveforms.push_back(scanline.samples().empty() ? Waveform<unsigned char>()
                                                       : upsampled(scanline.samples(), kUpsamplingFactor));
    BcBinarizedWaveform binarized;
    for (const std::unique_ptr<BcIBinarizeWaveform>& binarizer : binarizers_) {
        // Each binarizer is reset once and then goes through the scanlines in order.
        binarizer->reset();
        std::size_t index = 0;
        for (const BcScanline& scanline : scanlines) {
            const Waveform<unsigned char>& waveform = waveforms[index++];
            if (waveform.empty())
                continue;
            binarized = BcBinarizedWaveform();
            binarizer->binarize(waveform, binarized);
            readRowsOnScanline(narrowRunWidth, scanline, binarized, grid);
        }
    }
    // Start pattern, row indicators, data and stop pattern.
    if (!columnAligner_->setup(*location, scanlines, waveforms, grid.columns() + 2))
        return;
    while (columnAligner_->hasNext()) {
        const BcScanline& scanline = columnAligner_->next(binarized);
        readRowsOnScanline(narrowRunWidth, scanline, binarized, grid);
    }
}

void BcSharpPDF417Reader::readRowsOnScanline(uint16_t narrowRunWidth, const BcScanline& scanline,
                                             BcBinarizedWaveform& binarized, BcPDF417CodewordGrid& grid) {
    if (binarized.runCount() < kMinRunCount)
        return;
    // Merging changes the runs in place, so the detector's run indices are valid only for the
    // merged waveform, which pointAt uses as well.
    binarized.mergeNarrowRuns(narrowRunWidth);
    std::vector<BcPdf417Row> rows;
    detector_->detectAllRows(binarized, rows);
    const auto pointAt = [&](int32_t run) -> KbVector2<int> {
        if (run < 0 || static_cast<std::size_t>(run) > binarized.runCount())
            return {-1, -1};
        // Runs are measured in stretched samples, while the scanline knows only its original ones.
        // With a factor of 4, position 50 falls on sample 12.
        const int position = binarized.sumOfFirstRuns(static_cast<std::size_t>(run)) / static_cast<int>(kUpsamplingFactor);
        const KbVector2<float> p = scanline.pointAt(position);
        return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
    };
    for (const BcPdf417Row& row : rows)
        if (row.codewords.size() >= 2)
            grid.addRow(row.codewords, pointAt(row.startRun), pointAt(row.endRun));
}
