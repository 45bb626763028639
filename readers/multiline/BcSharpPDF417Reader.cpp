#include "readers/multiline/BcSharpPDF417Reader.h"

#include "engine/BcBarcodeLocation.h"
#include "engine/BcReaderResult.h"
#include "readers/multiline/BcPDF417CodewordGrid.h"
#include "readers/multiline/BcStackedDataParser.h"
#include "readers/sharp1d/BcBinarizedScanlineCollection.h"
#include "readers/sharp1d/BcScanline.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorPDF417.h"
#include "symbologies/decoders/BcSymbologyDecoderPDF417.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr int32_t kMaxCodewords = 928;

// A byte-wide vote counter per bin; saturates instead of wrapping.
template <std::size_t N>
struct VoteBins {
    std::array<uint8_t, N> bins{};

    void vote(int32_t bin) {
        if (bin < 0 || static_cast<std::size_t>(bin) >= N)
            return;
        uint8_t& count = bins[static_cast<std::size_t>(bin)];
        if (count < std::numeric_limits<uint8_t>::max())
            ++count;
    }
    // The highest bin, the lowest index on ties.
    int32_t winner() const { return static_cast<int32_t>(std::max_element(bins.begin(), bins.end()) - bins.begin()); }
};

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
    return entry.value % 30;
}

void voteShape(const BcPdf417Row& row, ShapeVotes& votes) {
    const BcPdf417Codeword& first = row.codewords.front();
    const BcPdf417Codeword& last = row.codewords.back();
    const auto best = [&](uint8_t leftCluster, uint8_t rightCluster) {
        return std::make_pair(indicatorValue(first, BcPdf417Codeword::kFirstForward, leftCluster),
                              indicatorValue(last, BcPdf417Codeword::kFirstBackward, rightCluster));
    };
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

// The image point where run `run` of the (unreversed) waveform begins, rounded.
KbVector2<int> pointOfRun(const BcBinarizedWaveform& runs, const BcScanline& scanline, int64_t run) {
    if (run < 0 || static_cast<std::size_t>(run) > runs.runCount())
        return {-1, -1};
    const KbVector2<float> p = scanline.pointAt(runs.sumOfFirstRuns(static_cast<std::size_t>(run)));
    return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
}

} // namespace

BcSharpPDF417Reader::BcSharpPDF417Reader(const BcActiveSymbologyManager& manager)
    : BcISharpMultiScanlineSymbologyReader(manager, symbologyBit(BcSymbology::pdf417)),
      detector_(std::make_unique<BcSharpSymbologyDetectorPDF417>()),
      decoder_(std::make_unique<BcSymbologyDecoderPDF417>(std::make_shared<BcStackedDataParser>())) {}

BcSharpPDF417Reader::~BcSharpPDF417Reader() = default;

bool BcSharpPDF417Reader::collectRows(bool reversed, Shape& shape, std::vector<BcPDF417RowRecord>& records) {
    records.clear();
    ShapeVotes votes;
    for (const BinarizedScanlineCollection::Entry& entry : binarizedScanlines_->entries) {
        if (entry.scanline == nullptr)
            continue;
        BcBinarizedWaveform copy = entry.runs;
        if (reversed)
            copy.reverse();
        std::vector<BcPdf417Row> rows;
        detector_->detectAllRows(copy, rows);
        const auto runCount = static_cast<int64_t>(entry.runs.runCount());
        const auto unreversed = [&](int32_t run) -> int64_t {
            if (run < 0)
                return -1;
            return reversed ? runCount - run : run;
        };
        for (const BcPdf417Row& row : rows) {
            if (row.codewords.empty())
                continue;
            records.push_back({row.codewords, row.startRun, row.endRun, row.moduleWidth,
                               pointOfRun(entry.runs, *entry.scanline, unreversed(row.startRun)),
                               pointOfRun(entry.runs, *entry.scanline, unreversed(row.endRun))});
            voteShape(row, votes);
        }
    }
    shape.rows = votes.rowGroups.winner() + votes.rowsMod3.winner();
    shape.columns = votes.columns.winner();
    shape.ecLevel = votes.ecLevels.winner();
    return shape.rows >= 3 && shape.columns >= 1 && shape.rows * shape.columns <= kMaxCodewords;
}

bool BcSharpPDF417Reader::run() {
    results_.clear();
    detector_->setCodewordsPerRow(-1);
    if (!hasValidInput() || !binarizedScanlines_)
        return true;
    Shape shape;
    std::vector<BcPDF417RowRecord> records;
    if (!collectRows(false, shape, records) && !collectRows(true, shape, records))
        return true;

    const int64_t ecCodewordCount = int64_t{2} << shape.ecLevel;
    BcPDF417CodewordGrid grid(static_cast<std::size_t>(shape.rows), static_cast<std::size_t>(shape.columns) + 2,
                              shape.ecLevel);
    for (const BcPDF417RowRecord& record : records)
        grid.addRow(record.entries, record.startPoint, record.endPoint);
    detector_->setCodewordsPerRow(shape.columns + 2);

    bool decoded = false;
    return decodeGrid(grid, ecCodewordCount, decoded);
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
