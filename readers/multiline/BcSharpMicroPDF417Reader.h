#pragma once

#include "base/KbVector2.h"
#include "engine/BcISharpMultiScanlineSymbologyReader.h"
#include "readers/multiline/BcMicroPdf417RowSampling.h"
#include "readers/sharp1d/BcMicroPdf417Row.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class BcBinarizedWaveform;
struct BinarizedScanlinesAlong;
class BcIBinarizeWaveform;
class BcScanline;
class BcSharpSymbologyDetectorMicroPDF417;
class BcSymbologyDecoderMicroPDF417;

// A codeword seen in a MicroPDF417 grid cell, how often (saturating at 255), and the
// image points of the row it was first seen in.
struct MicroPdf417CodewordVote {
    int16_t codeword = 0;
    uint8_t votes = 1;
    KbVector2<int> firstStart{-1, -1};
    KbVector2<int> secondStart{-1, -1};
    KbVector2<int> end{-1, -1};
};

// The cells of a MicroPDF417 symbol by row address index (0..51) and column.
using MicroPdf417Grid = std::array<std::array<std::vector<MicroPdf417CodewordVote>, 4>, 52>;

struct MicroPdf417RowPoints {
    KbVector2<int> firstStart{-1, -1};
    KbVector2<int> secondStart{-1, -1};
    KbVector2<int> end{-1, -1};
};

// The distance (0..51) between the row address patterns of one row; -1 when they
// disagree, are too far apart, are more than three or fewer than two.
int32_t microPdf417RowRapDistance(const BcMicroPdf417Row& row);
// The row address index of the row an entry belongs to; -1 for a codeword.
int32_t microPdf417RowIndexFromRap(const BcMicroPdf417RowEntry& entry, int32_t columns, int32_t distance);
// Votes for the codewords of a row next to its row address patterns.
void microPdf417AddRowToGrid(MicroPdf417Grid& grid, const BcMicroPdf417Row& row, int32_t columns, int32_t distance,
                             const MicroPdf417RowPoints& points);
// Whether any symbol size has this many columns (of the composite layout when the
// distance is 32): the rows of a shape without one never decode.
bool microPdf417ShapeHasSizes(int32_t columns, int32_t distance);
// Rows from the row address index `first` to `last`.
struct MicroPdf417RowRange {
    int32_t first = 0;
    int32_t last = -1;
};
// The rows to decode, likeliest first: those from the first to the last row read when
// they make a size of the symbology (of its composite layout when the distance is 32).
// Otherwise a row at either end may not have been read, or a look-alike row outside
// the symbol read once: the sizes' ranges holding every row read more than once, those
// with the most rows read less rows unread first, then the shorter ones, two at most.
// None when the grid is empty.
std::vector<MicroPdf417RowRange> microPdf417RowRanges(const MicroPdf417Grid& grid, int32_t columns, int32_t distance);
// The best codeword of every cell of the rows, with the error-correction count of that
// size; false when the size is not one of the symbology's.
bool microPdf417CollectCodewords(const MicroPdf417Grid& grid, int32_t columns, int32_t distance,
                                 MicroPdf417RowRange rows, std::vector<int32_t>& codewords, int32_t& ecCount,
                                 std::vector<int32_t>& erasures);

// Whether a codeword of the row has the cluster of the row its first row address pattern
// names, as a codeword must to be voted into the grid (microPdf417AddRowToGrid). A row
// of a symbol read right has all its codewords so; the look-alikes of rows in a texture
// pair a row address pattern with codewords of any cluster, and modules placed too
// coarsely for their widths misread the codewords as well.
bool microPdf417RowClustersFit(const BcMicroPdf417Row& row, int32_t distance);

// Whether nearly all bars and spaces of the row's row address patterns and codewords are
// alike in width, as along the alternating modules of a 2D symbol's edge, which match
// both. No row of the symbology is: a row address pattern holds elements of one module
// and of two or more, a codeword one of three modules or more. `runs` is the scanline the
// row was read on; a reversed row's runs count from its end.
bool microPdf417RowIsEven(const BcBinarizedWaveform& runs, const BcMicroPdf417Row& row);

// A left or right row address pattern where a scanline met a side of the symbol:
// the image point of the symbol's outer edge there and the row address index of its row.
struct MicroPdf417SideSighting {
    bool right = false;
    int32_t row = 0;
    KbVector2<float> point;
};

// A side of the symbol against the row numbers: its point of row 0 and its step per row.
struct MicroPdf417SideLine {
    KbVector2<float> origin;
    KbVector2<float> step;

    KbVector2<float> at(float row) const { return origin + step * row; }
};

// Both sides of the symbol over the rows sighted there, from firstRow to lastRow.
struct MicroPdf417Sides {
    MicroPdf417SideLine left;
    MicroPdf417SideLine right;
    int32_t firstRow = 0;
    int32_t lastRow = -1;

    // Top-left, top-right, bottom-right, bottom-left: the sides at the first and last row.
    std::array<KbVector2<int>, 4> corners() const;
};

// Each side fitted to its own sightings as a straight line with a steady row pitch: the
// two sides' pitches differ where the symbol is seen at a slant. Rows are counted from 0
// at the first row address after the longest run of addresses not sighted. False without
// two rows sighted on each side.
bool microPdf417FitSides(const std::vector<MicroPdf417SideSighting>& sightings, MicroPdf417Sides& sides);

// A left row address pattern that a probing scanline met, seen from the image: the
// scanline's place among the probe's, which way it was read, how far along the rows the
// pattern's outer edge lies, its row address index and module width.
struct MicroPdf417RowStartSighting {
    int32_t scanline = 0;
    bool reversed = false;
    float along = 0;
    int32_t row = 0;
    float moduleWidth = 0;
};

// Whether three sightings, each on a later scanline than the one before and read the same
// way, lie at one edge (within two modules along the rows) with row address indices
// stepping on by one to three the same way each time: the left side of a symbol whose rows
// do not read whole, as where its far side is seen in perspective. Look-alikes in other
// codes and in textures repeat on neighbouring scanlines but do not count on.
bool microPdf417RowStartsAlign(const std::vector<MicroPdf417RowStartSighting>& sightings);

// Reads MicroPDF417, composite components included: the scanlines vote for the shape
// (columns, row address distance, direction), then for the codewords next to the row
// address patterns of every row, and the best codeword of every cell is decoded. When
// that fails, scanlines along the rows between the symbol's sides, fitted to the row
// address patterns seen there, add their votes; where the sides differ in height, as in
// perspective, they sample the rows evenly over their modules.
// A location that does not run along the rows is read along the image's own rows, every
// half pixel where whole pixels show a symbol's left side but no whole row.
class BcSharpMicroPDF417Reader : public BcISharpMultiScanlineSymbologyReader {
public:
    struct Shape {
        int32_t columns = 0;
        int32_t distance = 0;
        bool reversed = false;
    };

    explicit BcSharpMicroPDF417Reader(const BcActiveSymbologyManager& manager);
    ~BcSharpMicroPDF417Reader() override;

    bool hasValidInput() const override { return image_ && location_; }
    bool hasValidParameters() const override { return true; }
    // False only when the decoder's run fails.
    bool run() override;

    bool detectSymbolShape(Shape& shape);
    const MicroPdf417Grid& grid() const { return grid_; }
    // Adds the rows read on scanlines from each side to the other at the same row, a few
    // across each row from `margin` rows before the first sighted to as many after the
    // last (rows not sighted yet may lie on either side), each binarized by every
    // binarizer in turn.
    void rescanRows(const MicroPdf417Sides& sides, int32_t margin, const Shape& shape);

    static constexpr std::size_t kMinRunCount = 14;
    static constexpr int kRescanScanlineCount = 104;
    static constexpr int kRescanPasses = 3;
    static constexpr int32_t kRescanMargin = 3;
    static constexpr int kRescanMaxPerRow = 4;
    static constexpr int kProbeScanlineCount = 18;
    // Rows closer than this many pixels on either side are rescanned at half-pixel steps.
    static constexpr float kHalfPixelRowPitch = 4.0f;
    // Sides whose row pitches differ by more than this share show a symbol in perspective:
    // its rows are rescanned by MicroPdf417RowSampling.
    static constexpr float kPerspectivePitchShare = 0.1f;

private:
    bool detectShapeIn(const BinarizedScanlineCollection& scanlines, Shape& shape);
    // What probing scanlines show of a symbol: a row with row address patterns a valid
    // distance apart that is not even (microPdf417RowIsEven) and whose codewords fit its
    // row address (microPdf417RowClustersFit); such rows only with codewords that do not
    // fit, or left row address patterns that are not even either and align as a symbol's
    // side (microPdf417RowStartsAlign), both signs of modules too narrow for whole
    // pixels; or neither.
    enum class RowsSeen { none, sideOnly, row };

    // Reads the rows on scanlines over the location laid along the rows the image
    // shows there; false when those scanlines show no shape of a symbol size either.
    bool readAlongImageRows(Shape& shape);
    // Reads the rows on scanlines over `area`; false when they show no shape of a symbol size.
    bool readRowsAlong(const std::shared_ptr<BcBarcodeLocation>& area, bool halfPixels, Shape& shape);
    // `count` scanlines along `area`, sampled every pixel or every half pixel.
    BinarizedScanlinesAlong scanlinesAlong(const std::shared_ptr<BcBarcodeLocation>& area, int count,
                                           bool halfPixels) const;
    RowsSeen probeRows(const BinarizedScanlineCollection& scanlines);
    // The row candidates the detector finds on the runs with no shape known yet.
    const std::vector<BcMicroPdf417Row>& rowsOfAnyShape(const BcBinarizedWaveform& runs);
    // The decoded symbol's location runs along the sides fitted to the row address patterns
    // sighted, from its first to its last row; where they fit no two rows, through the ends
    // of its first and last rows in the grid.
    bool decodeGrid(const Shape& shape, bool& decoded);
    // Corners through the start and end points of the first and last rows seen.
    std::shared_ptr<BcBarcodeLocation> gridQuadrilateral(int32_t& firstRow, int32_t& lastRow) const;
    // Reads the rows of the shape on every entry with a scanline, adding its side patterns
    // as sightings and its row's codewords to the grid; runs an entry repeats are read once.
    // `shapeScanned`: the shape was just detected on these scanlines, whose row starts
    // are then taken as found rather than searched again.
    void readRows(const BinarizedScanlineCollection& scanlines, const Shape& shape, bool shapeScanned);
    // Refills the detector's rows and side patterns from the runs, from `starts` when
    // they were found on these runs already.
    void detectRow(const BcBinarizedWaveform& runs, const Shape& shape, const std::vector<BcMicroPdf417RowEntry>* starts);
    // Adds the side patterns as sightings and the first row's codewords to the grid.
    void addRow(const std::vector<BcMicroPdf417SidePattern>& sides, const std::vector<BcMicroPdf417Row>& rows,
                const BcBinarizedWaveform& runs, const BcScanline& scanline, const Shape& shape);
    // The image point of a sample of the scanline, of those sampled along a row seen in
    // perspective too.
    KbVector2<float> pointOn(const BcScanline& scanline, int32_t sample) const;

    std::unique_ptr<BcSharpSymbologyDetectorMicroPDF417> detector_;
    std::unique_ptr<BcSymbologyDecoderMicroPDF417> decoder_;
    std::vector<std::unique_ptr<BcIBinarizeWaveform>> binarizers_;
    MicroPdf417Grid grid_;
    std::vector<MicroPdf417SideSighting> sightings_;
    // The row starts that the last shape detection found on each entry it scanned: the
    // search for them costs most of a row's reading, and a texture holds them by the
    // thousand.
    std::vector<std::vector<BcMicroPdf417RowEntry>> shapeStarts_;
    std::vector<bool> shapeStartsFound_;
    // The rescan's scanlines sampled unevenly along rows seen in perspective, while they
    // are read.
    std::unordered_map<const BcScanline*, MicroPdf417RowSampling> rowSamplings_;
};
