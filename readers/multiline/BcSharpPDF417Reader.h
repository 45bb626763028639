#pragma once

#include "base/KbVector2.h"
#include "engine/BcISharpMultiScanlineSymbologyReader.h"
#include "readers/sharp1d/BcPdf417Row.h"

#include <cstdint>
#include <memory>
#include <vector>

class BcBarcodeLocation;
class BcBinarizedWaveform;
class BcIBinarizeWaveform;
class BcPDF417ColumnAligner;
class BcPDF417CodewordGrid;
class BcScanline;
class BcSharpSymbologyDetectorPDF417;
class BcSymbologyDecoderPDF417;

// One row candidate of a scanline with the image points where it began and ended
// ((-1, -1) when its start or end was not found).
struct BcPDF417RowRecord {
    std::vector<BcPdf417Codeword> entries;
    int32_t startRun = -1;
    int32_t endRun = -1;
    float moduleWidth = -1.0f;
    KbVector2<int> startPoint{-1, -1};
    KbVector2<int> endPoint{-1, -1};
};

// Reads PDF417 from many scanlines across one location: the row indicators vote for
// the symbol's shape, every row candidate then votes for the codewords of the cells it
// crosses, and the best codeword of every cell goes to the decoder, unread cells as
// erasures. When that does not decode, it samples the symbol again, two scanlines per
// row along a location fitted to the row indicators, and adds those votes.
class BcSharpPDF417Reader : public BcISharpMultiScanlineSymbologyReader {
public:
    struct Shape {
        int32_t rows = 0;
        int32_t columns = 0;  // data columns
        int32_t ecLevel = 0;
    };

    explicit BcSharpPDF417Reader(const BcActiveSymbologyManager& manager);
    ~BcSharpPDF417Reader() override;

    bool hasValidInput() const override { return image_ && location_; }
    bool hasValidParameters() const override { return true; }
    // False only when the decoder's run fails.
    bool run() override;

    // Votes for the shape over every binarized scanline, read forwards or reversed;
    // false when the votes name no shape of at least 3 rows and 1 column that fits in
    // 928 codewords. `records` receives every row candidate.
    bool collectRows(bool reversed, Shape& shape, std::vector<BcPDF417RowRecord>& records);
    bool collectRows(const BinarizedScanlineCollection& scanlines, bool reversed, Shape& shape,
                     std::vector<BcPDF417RowRecord>& records);
    // collectRows both ways over scanlines of its own laid along the rows the image
    // shows over the location, for a location that does not run along them (a 2D
    // location has no reading direction).
    bool collectRowsAlongImageRows(Shape& shape, std::vector<BcPDF417RowRecord>& records);
    // Whether a row of codewords lies on any of the scanlines, read forwards or backwards.
    bool anyRow(const BinarizedScanlineCollection& scanlines);
    // Decodes the grid the row records fill, and when that fails, the grid again after
    // a rescan over the location its row indicators span. False only when the decoder's
    // run fails.
    bool readGrid(const Shape& shape, const std::vector<BcPDF417RowRecord>& records, bool& decoded);
    // Decodes the grid's best codewords and appends the result; `decoded` is set when
    // a code came out. False only when the decoder's run fails.
    bool decodeGrid(const BcPDF417CodewordGrid& grid, int64_t ecCodewordCount, bool& decoded);
    // Adds the rows read on scanlines of its own across the location, each upsampled
    // and binarized by every rescan binarizer and then column by column along aligned
    // codeword boundaries; moduleWidth sets the narrow-run width.
    void rescanLocation(const std::shared_ptr<BcBarcodeLocation>& location, BcPDF417CodewordGrid& grid,
                        float moduleWidth);
    void readRowsOnScanline(uint16_t narrowRunWidth, const BcScanline& scanline, BcBinarizedWaveform& binarized,
                            BcPDF417CodewordGrid& grid);

    static constexpr std::size_t kMinRunCount = 17;
    static constexpr int kScanlinesPerRow = 2;
    static constexpr int kAlongRowsScanlineCount = 90;
    static constexpr int kProbeScanlineCount = 9;
    // Probing scanlines lie no further apart than this many pixels however wide the
    // location, less than nine rows are high at three pixels per module: over a wide
    // location a symbol too long for a small one's scanlines to meet its ends.
    static constexpr float kProbeSpacing = 60.0f;
    // A 2D location often holds only the middle of a long symbol.
    static constexpr float kAlongRowsReach = 1.5f;
    static constexpr std::size_t kUpsamplingFactor = 2;
    static constexpr float kNarrowRunFactor = 0.25f;

private:
    std::unique_ptr<BcSharpSymbologyDetectorPDF417> detector_;
    std::unique_ptr<BcSymbologyDecoderPDF417> decoder_;
    std::vector<std::unique_ptr<BcIBinarizeWaveform>> binarizers_;
    std::unique_ptr<BcPDF417ColumnAligner> columnAligner_;
};
