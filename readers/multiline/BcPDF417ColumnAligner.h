#pragma once

#include "base/KbVector2.h"
#include "readers/sharp1d/BcBinarizeWaveformBarCountAware.h"
#include "readers/sharp1d/Waveform.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

class BcBarcodeLocation;
class BcBinarizedWaveform;
class BcScanline;
class BcScanlineList;

// Binarizes PDF417 scanlines codeword column by codeword column. Every column is 17
// modules wide (the stop pattern 18) and begins at module 17 k, so once the column
// boundaries are known on each scanline, each column can be split into exactly the
// four bars it holds (five for the stop pattern), which survives blur and defacement
// that defeat binarizing the whole line. The boundaries are placed from the location's
// start and end edges and then aligned across all scanlines at once.
class BcPDF417ColumnAligner : public BcBinarizeWaveformBarCountAware {
public:
    // Where the symbol lies on one scanline, as fractions of the scanline's length: the
    // crossing with the start edge and the width of one module.
    struct ScanlineGeometry {
        float start = 0.0f;
        float moduleWidth = 0.0f;
    };

    // Measures and aligns the boundaries of columnCount codeword columns (data columns
    // and 4) on every scanline; the waveforms are the scanlines' samples, stretched
    // alike, in list order. Both must outlive the iteration. False when the location's
    // edges give no geometry or the aligned boundaries are out of order.
    bool setup(const BcBarcodeLocation& location, const BcScanlineList& scanlines,
               const std::vector<Waveform<unsigned char>>& waveforms, std::size_t columnCount);
    // False when a scanline runs parallel to the start or the end edge.
    bool measureScanlines(const BcBarcodeLocation& location, std::vector<ScanlineGeometry>& geometry) const;
    bool alignBoundaries(const std::vector<ScanlineGeometry>& geometry);

    bool hasNext() const { return scanlines_ != nullptr && next_ < boundaries_.size(); }
    // Writes the column-wise binarization of the next scanline and returns that scanline.
    const BcScanline& next(BcBinarizedWaveform& binarized);

    const std::vector<std::vector<std::size_t>>& boundaries() const { return boundaries_; }

private:
    std::size_t columnCount_ = 0;
    const BcScanlineList* scanlines_ = nullptr;
    std::list<BcScanline>::const_iterator current_;
    const std::vector<Waveform<unsigned char>>* waveforms_ = nullptr;
    std::vector<std::vector<std::size_t>> boundaries_;
    std::size_t next_ = 0;
};
