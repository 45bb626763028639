/*
 * Cuts the waveforms of a symbol's scanlines at common column boundaries and binarizes them column
 * by column. setup finds where the symbol's edges cross each scanline, then shifts every boundary
 * to the spot that is lightest over all scanlines together. After setup has returned true, next
 * gives one scanline and its runs per call, in list order, and may be called once for each
 * scanline. The scanlines and waveforms are kept by pointer, so they must outlive these calls.
 */
#include "readers/multiline/BcPDF417ColumnAligner.h"

#include "engine/BcBarcodeLocation.h"
#include "imaging/BcScanline.h"
#include "readers/sharp1d/BcBinarizedWaveform.h"
#include "readers/sharp1d/BcScanlineList.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr std::size_t modulesPerColumn = 17;
constexpr int offsetSteps = 20;
// How far a boundary may move to find its alignment, in modules: less for the row's
// end, which has the stop pattern's wide last bar beside it.
constexpr float columnSearch = 2.0f;
constexpr float rowEndSearch = 0.9f;
constexpr std::size_t barsPerColumn = 4;
constexpr std::size_t barsInStopPattern = 5;

using Point = KbVector2<float>;

Point toFloat(KbVector2<int> p) {
    return {float(p.x), float(p.y)};
}

float length(Point v) {
    return std::sqrt(kbSquaredLength(v));
}

// The crossing of the line through a along unit direction da with the line through b
// along unit direction db; none when they run parallel.
std::optional<Point> crossing(Point a, Point da, Point b, Point db) {
    // Both directions have unit length, so this is the sine of the angle between them, and t below
    // is a distance in pixels along da.
    const float denominator = kbCross(da, db);
    if (std::fabs(denominator) < 1e-5f)
        return std::nullopt;
    const float t = kbCross(b - a, db) / denominator;
    return a + da * t;
}

std::optional<Point> unit(Point v) {
    const float l = length(v);
    if (l <= 0.0f)
        return std::nullopt;
    return v * (1.0f / l);
}

// Fractions outside 0 to 1 go to the nearest end: of 101 samples, 0.5 gives 50 and 1.2 gives 100.
// A count of 0 would wrap around, which is why alignBoundaries turns empty waveforms away first.
std::size_t sampleIndex(std::size_t sampleCount, float fraction) {
    return std::size_t(float(sampleCount - 1) * std::clamp(fraction, 0.0f, 1.0f));
}

} // namespace

bool BcPDF417ColumnAligner::setup(const BcBarcodeLocation& location, const BcScanlineList& scanlines,
                                  const std::vector<Waveform<unsigned char>>& waveforms, std::size_t columnCount) {
    columnCount_ = columnCount;
    scanlines_ = &scanlines;
    waveforms_ = &waveforms;
    boundaries_.clear();
    next_ = 0;
    std::vector<ScanlineGeometry> geometry;
    // Waveforms and scanlines are matched by index, so their counts must agree.
    if (columnCount == 0 || waveforms.size() != scanlines.size() || !measureScanlines(location, geometry) ||
        !alignBoundaries(geometry)) {
        boundaries_.clear();
        scanlines_ = nullptr;
        return false;
    }
    current_ = scanlines.begin();
    return true;
}

bool BcPDF417ColumnAligner::measureScanlines(const BcBarcodeLocation& location,
                                             std::vector<ScanlineGeometry>& geometry) const {
    geometry.clear();
    const Point p0 = toFloat(location.corner(0));
    const Point p1 = toFloat(location.corner(1));
    const std::optional<Point> startEdge = unit(toFloat(location.corner(3)) - p0);
    const std::optional<Point> endEdge = unit(toFloat(location.corner(2)) - p1);
    if (!startEdge || !endEdge)
        return false;
    // The last column is the stop pattern, one module wider than the rest: 5 columns make 5 * 17 +
    // 1 = 86 modules.
    const float rowModules = float(modulesPerColumn * columnCount_ + 1);
    for (const BcScanline& scanline : *scanlines_) {
        const Point s = toFloat(scanline.start());
        const Point e = toFloat(scanline.end());
        // Start and module width are kept as fractions of this length, so they fit a waveform
        // however densely it was sampled.
        const float scanlineLength = length(e - s);
        const std::optional<Point> direction = unit(e - s);
        if (!direction)
            return false;
        const std::optional<Point> left = crossing(s, *direction, p0, *startEdge);
        const std::optional<Point> right = crossing(s, *direction, p1, *endEdge);
        if (!left || !right)
            return false;
        // Signed, so that a start edge lying before the scanline's start still places
        // the columns right.
        geometry.push_back({kbDot(*left - s, *direction) / scanlineLength,
                            length(*right - *left) / scanlineLength / rowModules});
    }
    return true;
}

bool BcPDF417ColumnAligner::alignBoundaries(const std::vector<ScanlineGeometry>& geometry) {
    const std::vector<Waveform<unsigned char>>& waveforms = *waveforms_;
    const std::size_t count = geometry.size();
    boundaries_.assign(count, std::vector<std::size_t>(columnCount_ + 1, 0));
    if (count == 0)
        return false;
    for (const Waveform<unsigned char>& waveform : waveforms)
        if (waveform.size() == 0)
            return false;
    // With a start of 0.1 and modules of 0.01, module 17 lies at 0.27, about sample 270 of 1001.
    const auto boundaryAt = [&](std::size_t j, float module, float offset) {
        return sampleIndex(waveforms[j].size(), geometry[j].moduleWidth * module + geometry[j].start + offset);
    };
    for (std::size_t k = 0; k <= columnCount_; ++k) {
        const bool rowEnd = k == columnCount_;
        const float module = float(modulesPerColumn * k + (rowEnd ? 1 : 0));
        // The first scanline's module width sets the step for all: a tenth of a module for a
        // column, 0.045 for the row's end.
        const float step = (rowEnd ? rowEndSearch : columnSearch) * geometry[0].moduleWidth / float(offsetSteps);
        // The lightest common spot: the space that ends the column before.
        float bestOffset = 0.0f;
        int64_t bestScore = std::numeric_limits<int64_t>::min();
        for (int i = -offsetSteps; i <= offsetSteps; ++i) {
            const float offset = float(i) * step;
            int64_t score = 0;
            for (std::size_t j = 0; j < count; ++j)
                score += waveforms[j][boundaryAt(j, module, offset)];
            // On a tie the later offset wins, so over evenly light samples the boundary moves as
            // far right as the search allows.
            if (score >= bestScore) {
                bestScore = score;
                bestOffset = offset;
            }
        }
        for (std::size_t j = 0; j < count; ++j) {
            boundaries_[j][k] = boundaryAt(j, module, bestOffset);
            // Boundaries may coincide but not run backwards: next subtracts them unsigned, and a
            // negative width would wrap to a huge piece.
            if (k > 0 && boundaries_[j][k] < boundaries_[j][k - 1])
                return false;
        }
    }
    return true;
}

const BcScanline& BcPDF417ColumnAligner::next(BcBinarizedWaveform& binarized) {
    const std::vector<std::size_t>& b = boundaries_[next_];
    const Waveform<unsigned char>& waveform = (*waveforms_)[next_];
    binarized = BcBinarizedWaveform();
    binarized.setFirstRunIsWhite(true);
    // The quiet zone up to the first boundary.
    binarized.appendRun(uint16_t(b[0] + 1), true);
    BcBinarizedWaveform column;
    for (std::size_t k = 1; k <= columnCount_; ++k) {
        const std::size_t first = b[k - 1];
        // Both boundary samples belong to the piece: 100 to 185 gives 86 samples.
        const std::size_t sampleCount = b[k] - first + 1;
        Waveform<unsigned char> piece(sampleCount);
        for (std::size_t i = 0; i < sampleCount; ++i)
            piece[i] = waveform[first + i];
        // The bar count and first colour steer binarize, so they are set anew before each column;
        // the last one has 5 bars instead of 4.
        setBarCount(k == columnCount_ ? barsInStopPattern : barsPerColumn);
        setStartsWhite(true);
        column = BcBinarizedWaveform();
        // A column that can't be read becomes one dark run of its full width, so the columns after
        // it keep their places.
        if (!binarize(piece, column) || column.runCount() == 0) {
            column = BcBinarizedWaveform();
            column.setFirstRunIsWhite(false);
            column.appendRun(uint16_t(sampleCount), false);
        }
        // The boundary sample belongs to the column before as well.
        for (std::size_t r = 0; r < column.runCount(); ++r) {
            // The first run gives up the shared sample, so a piece of 86 samples adds 85. A first
            // run of one sample vanishes altogether.
            const uint16_t width = uint16_t(column.run(r) - (r == 0 ? 1 : 0));
            if (width > 0)
                binarized.appendRun(width, column.isWhite(r));
        }
    }
    // All that follows the last boundary counts as light, without its samples being looked at.
    binarized.appendRun(uint16_t(waveform.size() - std::min(waveform.size(), b[columnCount_])), true);
    // The index and the scanline iterator advance together, so boundaries, waveform and returned
    // scanline stay matched.
    ++next_;
    return *current_++;
}
