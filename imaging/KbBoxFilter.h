#pragma once

#include "base/KbIImage.h"

#include <span>

// Box filters on the intensities of an image (any kind; gray bytes are read
// directly), written into 8-bit gray images (kbIsPlainGray). A box of width w
// averages the samples x - h .. x - h + w - 1 with h = (w - 1) / 2, so an even
// box reaches one sample further right than left; samples beyond either end
// repeat the end, and the average is rounded half away from zero. The cost per
// sample does not depend on the width. Each returns false, with nothing
// written, for a width below 1 or an output that does not fit.

// Row `row` of the image with one box of `width` into rowBuffer, which holds
// at least the image's width.
bool kbBoxFilterRow(int row, int width, const KbIImage& image, std::span<unsigned char> rowBuffer);

// Every row of the source through each box width in turn into the destination
// of the same size, which may be the source; each box rounds to bytes before
// the next runs. An empty list writes nothing, except that a source one pixel
// wide is copied.
bool kbBoxBlurRows(const KbIImage& source, std::span<const int> boxWidths, KbIImage& destination);

// The same along every column: each box runs down the columns in turn.
bool kbBoxBlurColumns(const KbIImage& source, std::span<const int> boxWidths, KbIImage& destination);

// A boxWidth x boxHeight box: rows first when boxWidth > 1, then columns when
// boxHeight > 1, into the output of the source's size. With neither above 1
// the output is left as it was.
bool kbBoxFilter(const KbIImage& source, int boxWidth, int boxHeight, KbIImage& output);
