/*
 * Turns a text into a module image in dependent steps: data codewords, choice of the size row,
 * error correction codewords appended to the same vector, then placement and drawing. A refusal in
 * one of the earlier steps returns no image and a reason. Drawing starts from an all-clear matrix,
 * where clear means dark, and sets the light modules, so the solid finder edges come from
 * positions it skips.
 */
#include "readers/twod/datamatrix/writer/DataMatrixWriter.h"

#include "readers/twod/datamatrix/writer/DataMatrixErrorCorrection.h"
#include "readers/twod/datamatrix/writer/DataMatrixHighLevelEncoder.h"
#include "readers/twod/datamatrix/writer/DataMatrixPlacement.h"

namespace zxing::datamatrix {
namespace {

DataMatrixWriteResult refusal(const char* error) { return {nullptr, error}; }

// Draws the finder L and clock border around every region; the image starts all dark.
std::shared_ptr<KbBitMatrix> drawSymbol(const KbImageGray8S& mapping, const DataMatrixSymbolSize& row) {
    const int regionWidth = row.regionWidth;
    const int regionHeight = row.regionHeight;
    const int dataWidth = mapping.width();
    const int dataHeight = mapping.height();
    auto image = std::make_shared<KbBitMatrix>(dataWidth + 2 * dataRegionColumns(row),
                                               dataHeight + 2 * dataRegionRows(row));
    int outY = 0;
    for (int y = 0; y < dataHeight; ++y) {
        // The clock row is drawn over the full width at the top of each row of regions, light at
        // odd positions. An 8 x 8 region uses output row 0 for it, 1 to 8 for data and 9 for the
        // solid bottom.
        if (y % regionHeight == 0) {
            for (int x = 1; x < image->width; x += 2)
                image->set(x, outY);
            ++outY;
        }
        int outX = 0;
        for (int x = 0; x < dataWidth; ++x) {
            if (x % regionWidth == 0)
                ++outX; // solid left edge
            // Compares with 1, so modules still at kUncoveredModule come out light.
            if (mapping.samples()[mapping.pixelOffset(x, y)] != 1)
                image->set(outX, outY);
            ++outX;
            if (x % regionWidth == regionWidth - 1) {
                if (y % 2 == 1)
                    image->set(outX, outY);
                ++outX;
            }
        }
        ++outY;
        if (y % regionHeight == regionHeight - 1)
            ++outY; // solid bottom edge
    }
    return image;
}

} // namespace

DataMatrixWriteResult encodeDataMatrixSymbol(const std::wstring& text, DataMatrixShape shape,
                                             const DataMatrixSizeLimits& limits) {
    if (text.empty())
        return refusal("empty text");
    std::vector<uint8_t> codewords = encodeDataMatrixCodewords(text, shape, limits);
    if (codewords.empty())
        return refusal("the text has a character above 254 or more data than any allowed symbol size holds");
    // Must come before error correction, which lengthens the vector: the size is looked up by data
    // codewords alone.
    const DataMatrixSymbolSize* row = findDataMatrixSymbolSize(int(codewords.size()), shape, limits);
    if (row == nullptr || dataRegionColumns(*row) == 0)
        return refusal("no allowed symbol size holds the data");
    bool failed = false;
    appendDataMatrixErrorCorrection(codewords, *row, failed);
    if (failed)
        return refusal("error correction failed");
    const std::unique_ptr<KbImageGray8S> mapping = placeDataMatrixModules(
        codewords, dataRegionColumns(*row) * row->regionWidth, dataRegionRows(*row) * row->regionHeight);
    return {drawSymbol(*mapping, *row), {}};
}

} // namespace zxing::datamatrix
