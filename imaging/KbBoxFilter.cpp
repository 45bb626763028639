/*
 * Blurs gray lines by summing each window with kbWindowSums and turning the sum into a byte with
 * BoxAverage. Rows are filtered in scratch lines and only then written, so source and destination
 * may be one image. Columns take the same row code on a transposed copy, and kbBoxFilter chains
 * the two passes, the second reading the rounded bytes of the first.
 */
#include "imaging/KbBoxFilter.h"

#include "base/KbImageGray8U.h"
#include "base/KbGrayPixels.h"
#include "imaging/KbTransposeGray.h"
#include "imaging/KbWindowSums.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Every box sum of one width as its rounded average; a table of all sums for
// the widths that matter, the float division itself for very wide boxes.
class BoxAverage {
public:
    // The largest sum is 255 for each sample of the box, so width 3 needs 766 entries, 0 to 765.
    // Boxes above the limit leave the table empty, which operator() takes as the sign to divide.
    explicit BoxAverage(int width) : width_(static_cast<float>(width)) {
        if (width > kLargestTabulatedWidth)
            return;
        table_.resize(255 * static_cast<size_t>(width) + 1);
        for (size_t sum = 0; sum < table_.size(); ++sum)
            table_[sum] = divide(static_cast<int64_t>(sum));
    }

    // The sum must lie in 0 .. 255 * width, as it indexes the table unchecked.
    unsigned char operator()(int64_t sum) const {
        return table_.empty() ? divide(sum) : table_[static_cast<size_t>(sum)];
    }

private:
    static constexpr int kLargestTabulatedWidth = 1024;

    unsigned char divide(int64_t sum) const {
        // For width 2 a sum of 5 is 2.5 and gives 3.
        return static_cast<unsigned char>(std::roundf(static_cast<float>(sum) / width_));
    }

    float width_;
    std::vector<unsigned char> table_;
};

// One box over a line of n > 0 samples into out (not the input).
void boxLine(const unsigned char* in, int n, int width, const BoxAverage& average, unsigned char* out) {
    kbWindowSums(
        n, width, [in](int64_t i) { return in[i]; }, [&](int64_t x, int64_t sum) { out[x] = average(sum); });
}

bool fits(const KbIImage& source, const KbIImage& output) {
    return kbIsPlainGray(output) && output.width() == source.width() && output.height() == source.height();
}

}  // namespace

bool kbBoxFilterRow(int row, int width, const KbIImage& image, std::span<unsigned char> rowBuffer) {
    if (width < 1 || row < 0 || row >= image.height() || rowBuffer.size() < size_t(image.width()))
        return false;
    if (image.width() == 0)
        return true;
    std::vector<unsigned char> line(static_cast<size_t>(image.width()));
    KbGrayPixels(image).copyRow(row, line.data());
    boxLine(line.data(), image.width(), width, BoxAverage(width), rowBuffer.data());
    return true;
}

bool kbBoxBlurRows(const KbIImage& source, std::span<const int> boxWidths, KbIImage& destination) {
    if (!fits(source, destination) || std::any_of(boxWidths.begin(), boxWidths.end(), [](int w) { return w < 1; }))
        return false;
    // Without boxes only a source one pixel wide goes on; the loop over boxes then does nothing
    // and its rows are copied as they are.
    if ((boxWidths.empty() && source.width() != 1) || source.width() == 0)
        return true;
    // Built once per call, so that the tables are not refilled for each row.
    std::vector<BoxAverage> averages;
    averages.reserve(boxWidths.size());
    for (const int width : boxWidths)
        averages.emplace_back(width);
    const KbGrayPixels in(source);
    const int n = source.width();
    std::vector<unsigned char> line(static_cast<size_t>(n));
    std::vector<unsigned char> filtered(static_cast<size_t>(n));
    for (int y = 0; y < source.height(); ++y) {
        in.copyRow(y, line.data());
        for (size_t i = 0; i < boxWidths.size(); ++i) {
            boxLine(line.data(), n, boxWidths[i], averages[i], filtered.data());
            // The newest result is now in line, as input of the next box or for the final copy;
            // filtered is free to be overwritten.
            line.swap(filtered);
        }
        std::copy(line.begin(), line.end(), kbGrayRow(destination, y));
    }
    return true;
}

bool kbBoxBlurColumns(const KbIImage& source, std::span<const int> boxWidths, KbIImage& destination) {
    if (!fits(source, destination) || std::any_of(boxWidths.begin(), boxWidths.end(), [](int w) { return w < 1; }))
        return false;
    // Columns are filtered as the rows of the transposed image, so that every
    // pass walks memory row by row.
    KbImageGray8U transposed(source.height(), source.width());
    kbTransposeGray(source, transposed);
    kbBoxBlurRows(transposed, boxWidths, transposed);
    kbTransposeGray(transposed, destination);
    return true;
}

bool kbBoxFilter(const KbIImage& source, int boxWidth, int boxHeight, KbIImage& output) {
    if (boxWidth < 1 || boxHeight < 1 || !fits(source, output))
        return false;
    const int rowBox[] = {boxWidth};
    if (boxWidth > 1)
        kbBoxBlurRows(source, rowBox, output);
    const int columnBox[] = {boxHeight};
    // After a row pass the intermediate lies in output, so the columns start from there; otherwise
    // they read the source.
    if (boxHeight > 1)
        kbBoxBlurColumns(boxWidth > 1 ? output : source, columnBox, output);
    return true;
}
